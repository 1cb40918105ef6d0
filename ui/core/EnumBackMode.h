#pragma once

namespace DUI {

// How a background image is drawn: at its own size from the top-left corner, or nine-slice over
// the whole client area with a corner size.
enum enumBackMode {
    BACKMODE_ORIGINAL = 0,
    BACKMODE_NINE_SLICE = 1,
};

}

#pragma once

namespace DUI {

// How a background image is drawn: at its own size from the top-left corner, or nine-slice over
// the whole client area with a corner size.
enum enumBackMode {
    BackModeImage = 0,
    BackModeFrame = 1,
};

}

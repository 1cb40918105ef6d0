#pragma once

namespace DUI {

// A position relative to a span: from an edge, from the centre or as a percentage.
struct POSITION_ITEM {
    int mode = 0;
    float value = 0;
    int fromEnd = 0;
};

}

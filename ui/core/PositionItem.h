#pragma once

#include "ui/core/VeloraApi.h"

namespace DUI {

// A position relative to a span: from an edge, from the centre or as a percentage.
struct VELORA_API POSITION_ITEM {
    int mode = 0;
    float value = 0;
    int fromEnd = 0;
};

}

#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One callout of the mouse picture; the control owns it.
struct VELORA_API MouseLabelItem {
    // The label sits right of the second point on this side, left of the first point on any other.
    static constexpr int RightSide = 1;

    CString text;
    int key = 0;
    int side = 0;
    // The two ends of the line, in the picture's unscaled coordinates.
    CPoint first;
    CPoint second;
    // The label in control coordinates as last drawn: where the callout is hit.
    RECT labelRect {};
};

}

#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One record of the macro event list: an event or the delay between two. Records with one time
// stamp form a group that is lit, changed and deleted together.
struct VELORA_API RecordItem {
    enum Type : int { Delay = 1, KeyDown = 2, KeyUp = 3, ButtonDown = 4, ButtonUp = 5 };

    CString text;
    int type = 0;
    // The key or button code of an event, the milliseconds of a delay.
    int value = 0;
    int timeStamp = 0;
    // The row in the list's drawing as last drawn: where the record is hit.
    RECT rect {};
};

}

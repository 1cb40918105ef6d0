#pragma once

#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class MControl;

// The window timers with a fixed meaning; control timers get the other ids.
enum TimerId : UINT {
    TimerCaretBlink = 6553,
    TimerBannerProgress = 99,
    TimerBannerCountdown = 88,
    TimerBannerDelay = 66,
};

// One timer of a control, on its window.
struct VELORA_API ControlTimerInfo {
    HWND window = nullptr;
    UINT key = 0;
    UINT timerId = 0;
    int killed = 0;
    MControl* control = nullptr;
};

}

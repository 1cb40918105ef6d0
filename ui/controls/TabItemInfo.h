#pragma once

#include "platform/base/CString.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class MControl;

enum TAB_TYPE : int {
    TabHorizontal = 0,
    TabVertical = 1,
};

// One tab of an MTabCtrl, kept by value; the control releases the icon.
struct VELORA_API TabItemInfo {
    int visible = 1;
    Gdiplus::Image* image = nullptr;
    int frameWidth = 0;
    int imageHeight = 0;
    int frameCount = 3;
    RECT itemRect {};
    CString text;
    int id = 0;
    RECT buttonRect {};
    int buttonState = 0;
    int showTip = 0;
    // Not owned by the tab.
    MControl* page = nullptr;
};

}

#pragma once

#include "platform/base/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a notification-area icon shows and whom it tells about clicks.
struct TrayIconState {
    HWND window = nullptr;
    UINT id = 0;
    UINT callbackMessage = 0; // 0: clicks are not reported
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<std::uint32_t> iconPixels; // 0xAARRGGBB, not premultiplied, rows top-down
    std::string tip; // UTF-8
};

// Posts the callback message for a mouse message on the icon, as the notification area does.
void ReportTrayClick(const TrayIconState& state, UINT mouseMessage);

// The pixels of an icon as the desktop's tray protocols carry them; false for an invalid icon.
bool ReadIconPixels(HICON icon, TrayIconState& state);

}

#pragma once

#include "platform/base/WinTypes.h"

// What the profile list asks of the main window, posted to it as WM_PROFILEACTION with the action in
// wParam and the profile id in lParam.
constexpr UINT WM_PROFILEACTION = 1705;

enum ProfileAction : WPARAM {
    SelectProfile = 0,
    ImportProfileFile = 1,
    ExportProfileFile = 2,
};

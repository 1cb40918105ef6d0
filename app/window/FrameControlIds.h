#pragma once

// The ids of the main window's frame and home page controls that the handlers show, hide and read.
#include "platform/base/WinTypes.h"

namespace FrameControlId {

constexpr UINT MousePicture = 31;
constexpr UINT StatusText = 37;
constexpr UINT CloseButton = 38;
constexpr UINT MinimizeButton = 39;
constexpr UINT SettingsButton = 40;
constexpr UINT MaximizeButton = 41;
constexpr UINT BatteryGauge = 43;
constexpr UINT DeviceState = 44;
constexpr UINT ProfileButton = 45;
constexpr UINT ResetButton = 46;
constexpr UINT TabBackground = 47;
constexpr UINT TabStrip = 48;
constexpr UINT HomePage = 49;
constexpr UINT SoftwareSettings = 55;
constexpr UINT DeviceList = 56;
constexpr UINT NoDevicePanel = 57;
constexpr UINT NoDeviceText = 58;

}

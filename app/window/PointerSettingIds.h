#pragma once

// The ids of a pointer-settings group the main window routes; no page of the program builds its controls.
#include "platform/base/WinTypes.h"

namespace PointerSettingId {

constexpr UINT SpeedSlider = 252;
constexpr UINT SpeedLabel = 255;
constexpr UINT PrecisionCheck = 256;
constexpr UINT WheelLinesEdit = 261;
constexpr UINT PageScrollRadio = 262;
constexpr UINT LineScrollRadio = 263;

}

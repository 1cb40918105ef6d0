#pragma once

// The colour pickers work in hue, saturation and lightness, each 0..1, over COLORREF (red in the
// low byte). All arithmetic is in 32-bit floats and every conversion to an integer truncates: the
// pickers' round trips depend on it (pure green comes back with red 4).
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// One channel of an HSL colour, from the two lightness bounds and the channel's hue.
VELORA_API float HueToRgb(float m1, float m2, float hue);
VELORA_API void RgbToHsl(COLORREF color, float& hue, float& saturation, float& lightness);
VELORA_API COLORREF HslToRgb(float hue, float saturation, float lightness);

}

#pragma once

// The ring both colour palettes draw around the chosen colour: a light circle over a dark one.
#include "platform/gdiplus/Gdiplus.h"

namespace DUI {

constexpr float RingSize = 8.0f;
constexpr Gdiplus::ARGB RingLight = 0xFEFFFFFF;
constexpr Gdiplus::ARGB RingShadow = 0xFE808080;

}

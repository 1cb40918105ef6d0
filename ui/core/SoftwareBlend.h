#pragma once

// The software paths of the gradient drawing, used when the system's blend and gradient functions
// cannot be bound.
#include "platform/gdi/Gdi.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// Blends the source rectangle onto the destination with the source's alpha taken as straight alpha
// and scaled by the constant alpha; 1 on success, 0 when a temporary surface cannot be made.
VELORA_API BOOL SoftAlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
    int sourceWidth, int sourceHeight, BLENDFUNCTION blend);

// Fills the rectangle with bands running from colour 2 (bottom or right) to colour 1; the band count
// follows from the steps.
VELORA_API void FillGradientBands(HDC dc, const RECT& rect, DWORD color1, DWORD color2, bool vertical, int steps);

}

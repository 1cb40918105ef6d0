#pragma once

// What the skinned controls draw alike: a title on one line, the grey of a disabled title, the cells
// of a state strip, and the conversions their drawing calls need.
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/Gdiplus.h"

namespace DUI {

// A title on one line whose trailing spaces count in its measured width.
constexpr INT NoWrapMeasureTrailingSpaces
    = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
constexpr Gdiplus::ARGB DisabledTitleColor = 0xFF808080;
// The cells of a state strip: normal, hover, pressed, disabled.
constexpr int FrameCount = 4;

inline COLORREF ToColorRef(const Gdiplus::Color& color) { return RGB(color.GetR(), color.GetG(), color.GetB()); }

inline Gdiplus::REAL Real(int value) { return static_cast<Gdiplus::REAL>(value); }

// A control's alignment value as a string alignment: `centre` and `far` are the values that mean those.
inline Gdiplus::StringAlignment AlignmentOf(UINT value, UINT centre, UINT far)
{
    if (value == centre)
        return Gdiplus::StringAlignmentCenter;
    if (value == far)
        return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

}

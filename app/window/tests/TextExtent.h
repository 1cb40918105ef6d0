#pragma once

// The extent of a text in a control's font, laid out as the controls lay out their titles: on one line, or
// wrapped at the width given.
#include "platform/gdiplus/Gdiplus.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/MControlFont.h"

#include <memory>

namespace windowtest {

inline Gdiplus::SizeF Measure(DUI::MControlFont& control, const CString& text, float wrapWidth = 0)
{
    std::unique_ptr<Gdiplus::FontFamily> installed;
    Gdiplus::FontFamily* family = control.GetFontFamily(control.GetTextFont());
    if (!family) {
        installed = std::make_unique<Gdiplus::FontFamily>(control.GetTextFont());
        family = installed.get();
    }
    Gdiplus::Font font(
        family, static_cast<Gdiplus::REAL>(control.GetFontWidth()), control.GetFontStyle(), Gdiplus::UnitPixel);
    Gdiplus::Bitmap canvas(1, 1);
    Gdiplus::Graphics graphics(&canvas);
    Gdiplus::StringFormat format;
    format.SetFormatFlags(wrapWidth > 0 ? 0 : DUI::NoWrapMeasureTrailingSpaces);
    Gdiplus::RectF bounds;
    graphics.MeasureString(text, text.GetLength(), &font,
        Gdiplus::RectF(0, 0, wrapWidth > 0 ? wrapWidth : 10000.0f, 10000.0f), &format, &bounds);
    return { bounds.Width, bounds.Height };
}

}

#include "app/dialogs/WrappedTextHeight.h"

#include "platform/gdiplus/Gdiplus.h"
#include "ui/core/MControlFont.h"

#include <cmath>
#include <memory>

namespace {

// The flags a multi-line label lays its title out with: no clipping, trailing spaces measured.
constexpr INT kLabelLayout = 0x4800;

}

int WrappedTextHeight(DUI::MControlFont& control, const CString& text, int width)
{
    if (text.IsEmpty())
        return 0;
    std::unique_ptr<Gdiplus::FontFamily> installed;
    Gdiplus::FontFamily* family = control.GetFontFamily(control.GetTextFont());
    if (!family) {
        installed = std::make_unique<Gdiplus::FontFamily>(control.GetTextFont().GetString());
        if (!installed->IsAvailable())
            return 0;
        family = installed.get();
    }
    const Gdiplus::Font font(
        family, static_cast<Gdiplus::REAL>(control.GetFontWidth()), control.GetFontStyle(), Gdiplus::UnitPixel);
    Gdiplus::Bitmap canvas(1, 1);
    Gdiplus::Graphics graphics(&canvas);
    Gdiplus::StringFormat format;
    format.SetFormatFlags(kLabelLayout);
    Gdiplus::RectF bounds;
    graphics.MeasureString(text.GetString(), text.GetLength(), &font,
        Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(width), 1e6f), &format, &bounds);
    return static_cast<int>(std::ceil(bounds.Height));
}

/*
 * Builds a font and a centred text format from a control once, then uses them to measure and draw.
 * The font pointer doubles as the ready flag: while it is empty, Width gives 0 and Draw does
 * nothing.
 */
#include "ui/controls/ButtonTitle.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/MControlFont.h"

#include <cwchar>

namespace DUI {

ButtonTitle::ButtonTitle(MControlFont& control)
    : m_hint(control.GetTextRenderingHint())
{
    CString face = control.GetTextFont();
    // The control's own lookup comes first; only when it finds nothing is the family sought by
    // name among the installed ones.
    Gdiplus::FontFamily* family = control.GetFontFamily(face);
    if (!family) {
        m_installed = std::make_unique<Gdiplus::FontFamily>(face);
        // Leaving here keeps m_font empty, which is what IsReady reports.
        if (!m_installed->IsAvailable())
            return;
        family = m_installed.get();
    }
    m_font = std::make_unique<Gdiplus::Font>(
        family, static_cast<Gdiplus::REAL>(control.GetFontWidth()), control.GetFontStyle(), Gdiplus::UnitPixel);
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
}

void ButtonTitle::Draw(
    Gdiplus::Graphics& graphics, const wchar_t* text, const Gdiplus::RectF& layout, const Gdiplus::Brush& brush)
{
    if (!m_font || !text || !*text)
        return;
    // The hint stays set on the caller's Graphics after the text is drawn.
    graphics.SetTextRenderingHint(m_hint);
    graphics.DrawString(text, static_cast<INT>(std::wcslen(text)), m_font.get(), layout, &m_format, &brush);
}

bool ButtonTitle::IsReady() const { return m_font != nullptr; }

Gdiplus::REAL ButtonTitle::Width(Gdiplus::Graphics& graphics, const wchar_t* text) const
{
    if (!m_font || !text || !*text)
        return 0;
    Gdiplus::RectF bounds;
    // Measured from a point, not a rectangle, so no layout width limits the result.
    graphics.MeasureString(
        text, static_cast<INT>(std::wcslen(text)), m_font.get(), Gdiplus::PointF(0, 0), &m_format, &bounds);
    return bounds.Width;
}

void ButtonTitle::CutToLayout() { m_format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter); }

}

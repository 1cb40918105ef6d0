/*
 * Paints a label by drawing its title with GDI+ into the control's memory DC, from inside the
 * callback given to DrawBuffered. Font, colour, alignment and the multi-line switch are read anew
 * at each rendering.
 */
#include "ui/controls/MText.h"

#include "ui/controls/ControlLook.h"

#include <cwchar>
#include <memory>

namespace DUI {

namespace {

    // StringFormatFlagsNoClip (0x4000) plus StringFormatFlagsMeasureTrailingSpaces (0x0800); as
    // the no-wrap flag is absent, long text breaks into lines.
    constexpr INT NoClipMeasureTrailingSpaces = 0x4800;

}

MText::MText(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible)
    : MControlFont(parent, id, rect, title, visible, 0, 1)
{
}

void MText::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int, int) {
        ::SetBkMode(m_memDC, TRANSPARENT);
        RenderTitle();
    });
}

void MText::RenderTitle()
{
    if (m_title.IsEmpty())
        return;
    std::unique_ptr<Gdiplus::Font> font = CreateFaceFont(m_fontSize);
    if (!font)
        return;
    Gdiplus::SolidBrush brush(m_textColor);
    Gdiplus::Graphics graphics(m_memDC);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::StringFormat format;
    format.SetAlignment(AlignmentOf(m_alignment, 1, 2));
    format.SetLineAlignment(AlignmentOf(m_vAlignment, 4, 8));
    format.SetFormatFlags(m_multiLine ? NoClipMeasureTrailingSpaces : NoWrapMeasureTrailingSpaces);
    const wchar_t* text = m_title;
    // The layout starts at 0,0 and not at the corner of m_rect, because the memory DC has the
    // control's own origin.
    graphics.DrawString(text, static_cast<INT>(std::wcslen(text)), font.get(),
        Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(m_rect.Width()), static_cast<Gdiplus::REAL>(m_rect.Height())),
        &format, &brush);
}

void MText::EnableMultiLine(int multiLine) { m_multiLine = multiLine; }

int MText::IsMultiLine() const { return m_multiLine; }

}

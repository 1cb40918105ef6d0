/*
 * Lays out and draws a one-line rich edit with its decoration. SetControlRect hands the text host
 * the area left inside the padding. DrawControl paints the icon, the bottom line and the tip into
 * the buffer and then draws the text over them. Whether the field is empty decides the tip's size
 * and place.
 */
#include "ui/controls/CLogonEdit.h"

#include "ui/controls/CTxtWinHost.h"
#include "ui/controls/ControlLook.h"

namespace DUI {

namespace {
    constexpr LONG SingleLineStyle = 0x100080;
    constexpr int FontPixels = 16;
    // In the order left, top, right, bottom. Once there is a host, SetControlRect replaces the top
    // and bottom with TextTop and TextBottom.
    constexpr RECT LogonPadding { 50, 16, 5, 5 };
    constexpr int TextTop = 14;
    constexpr int TextBottom = 5;
    constexpr Gdiplus::ARGB LineColor = 0xFE898989;
    constexpr int LabelSize = 9;
    constexpr int PlaceholderSize = 14;
    constexpr int IconLeft = 5;
    constexpr int IconTop = 16;
}

CLogonEdit::CLogonEdit(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int enabled)
    : MRichEdit(parent, id, rect, text, visible, enabled)
{
    m_style = SingleLineStyle;
    m_fontSize = FontPixels;
    m_padding = LogonPadding;
}

void CLogonEdit::SetControlRect(CRect rect)
{
    m_rect = rect;
    // The rectangle is kept even without a host, but there is no text area to place yet.
    if (!m_host)
        return;
    m_padding.top = TextTop;
    m_padding.bottom = TextBottom;
    // A control 200 by 50 at (10, 20) gets a text area from x 60 to 205 and y 34 to 65.
    CRect text(rect.left + m_padding.left, rect.top + TextTop, rect.right - m_padding.right, rect.bottom - TextBottom);
    PlaceBars(text, false, 0);
    m_host->SetClientRect(text);
}

int CLogonEdit::OnControlMouseMove(UINT, CPoint) { return 0; }

void CLogonEdit::DrawControl(HDC& dc, CRect update)
{
    DrawBuffered(dc, [&](int width, int height) {
        Gdiplus::Graphics graphics(m_memDC);
        if (m_icon && m_icon->GetLastStatus() == Gdiplus::Ok)
            graphics.DrawImage(m_icon, Gdiplus::Rect(IconLeft, IconTop, m_iconWidth, m_iconHeight));
        Gdiplus::Pen line(Gdiplus::Color(LineColor), 1);
        // The last pixel row is height - 1; a line at height would fall outside the buffer.
        graphics.DrawLine(&line, 0, height - 1, width, height - 1);
        Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
        if (!m_tip.IsEmpty() && family) {
            ::SetBkMode(m_memDC, TRANSPARENT);
            Gdiplus::Font label(family, static_cast<Gdiplus::REAL>(LabelSize), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::Font placeholder(
                family, static_cast<Gdiplus::REAL>(PlaceholderSize), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush { Gdiplus::Color(LineColor) };
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            Gdiplus::StringFormat format;
            format.SetAlignment(Gdiplus::StringAlignmentNear);
            format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
            format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
            auto layoutWidth = static_cast<Gdiplus::REAL>(width - 60);
            if (!IsTitleEmpty()) {
                graphics.DrawString(
                    m_tip, m_tip.GetLength(), &label, Gdiplus::RectF(2, 0, layoutWidth, 16), &format, &brush);
            } else {
                // Centres a 16 pixel line between the paddings and moves it one pixel down: height
                // 50 with paddings 14 and 5 gives 15 / 2 + 14 + 1 = 22.
                int top = (height - m_padding.top - m_padding.bottom - 16) / 2 + m_padding.top + 1;
                graphics.DrawString(m_tip, m_tip.GetLength(), &placeholder,
                    Gdiplus::RectF(
                        static_cast<Gdiplus::REAL>(m_padding.left), static_cast<Gdiplus::REAL>(top), layoutWidth, 16),
                    &format, &brush);
            }
        }
    });
    // The text is not part of the buffered picture, so it comes last or the decoration would cover
    // it.
    DrawText(dc, update);
}

}

/*
 * Lays out and paints a rich edit whose text is held to one line. A new rectangle is turned into
 * vertical padding and a text band, and that band places the bars and the host; painting copies
 * the frame column of the current state, then draws the text over it.
 */
#include "ui/controls/MEditEx.h"

#include "ui/controls/CTxtWinHost.h"

namespace DUI {

namespace {
    constexpr LONG SingleLineStyle = 0x100080;
    constexpr int HalfBand = 8;
    constexpr int PlaceholderDrop = 2;
}

MEditEx::MEditEx(MObject* parent, UINT id, CRect rect, const wchar_t* text, int visible, int enabled)
    : MRichEdit(parent, id, rect, text, visible, enabled)
{
    m_style = SingleLineStyle;
}

void MEditEx::SetControlRect(CRect rect)
{
    m_rect = rect;
    if (!m_host)
        return;
    // A control 30 pixels high has a half of 15, so the band runs from 7 to 23.
    int half = (rect.bottom - rect.top) / 2;
    m_padding.top = half - HalfBand;
    m_padding.bottom = half - HalfBand;
    CRect text(rect.left + m_padding.left, rect.top + half - HalfBand, rect.right - m_padding.right,
        rect.bottom - half + HalfBand);
    PlaceBars(text, false, 0);
    m_host->SetClientRect(text);
}

void MEditEx::DrawControl(HDC& dc, CRect update)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (DrawFrameColumns(dc, width, height, true, true, PlaceholderDrop))
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
    DrawText(dc, update);
}

}

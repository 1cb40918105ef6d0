/*
 * Draws either a button with a cell for each state or a single progress cell, chosen by whether
 * m_progress is above 0. DrawControl renders the chosen kind into the memory buffer while m_update
 * is clear, and otherwise shows what the buffer already holds. Both kinds share the button's image
 * strip: its frames are the four faces of the button, and the first two serve as the empty and the
 * filled bar.
 */
#include "ui/controls/DownloadButton.h"

#include "ui/controls/ButtonTitle.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/OwnedImageStrip.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"

#include <algorithm>

namespace DUI {

DownloadButton::DownloadButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MPushButton(parent, id, rect, title, visible, enabled)
{
    SetAlignment(1);
}

DownloadButton::~DownloadButton() = default;

int DownloadButton::SetIconImage(const wchar_t* fileName, int frameCount)
{
    return OwnedImageStrip::Replace(m_iconHeld, m_icon, m_iconFrameWidth, m_iconHeight, m_iconFrameCount,
        OwnedImageStrip::FromSkin(fileName), frameCount);
}

void DownloadButton::SetDownloadProcess(int percent)
{
    // A download may report the same percentage many times; only a new one costs a repaint.
    if (percent == m_progress)
        return;
    m_progress = percent;
    UpdateControl(RepaintContent, 0);
}

void DownloadButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    bool downloading = m_progress > 0;
    if (!m_update) {
        if (downloading)
            RenderProgressCell(dc, width, height);
        else
            RenderButtonCells(dc, width, height);
    }
    // The progress buffer holds one cell, so cell 0 is shown whatever state the button is in; a
    // button shows the cell of its state.
    StateStrip::Show(dc, m_memDC, m_rect, downloading ? 0 : m_state.Get());
}

void DownloadButton::RenderButtonCells(HDC& dc, int width, int height)
{
    // For a button 100 pixels wide the buffer is 400 wide. With every state drawn in advance, a
    // new state is shown by copying another cell.
    UpdateMemDC(dc, FrameCount * width, height);
    ButtonTitle title(*this);
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int cell, const CRect& area) {
        if (m_image)
            MRender::DrawImageFrame(
                graphics, m_image, area, m_frameWidth * cell, 0, m_frameWidth, m_frameHeight, m_frameSize);
        // The pressed title moves one pixel right and down, while the frame behind it stays in
        // place.
        int shift = cell == PushButtonState::Pressed ? 1 : 0;
        title.Draw(graphics, m_title,
            Gdiplus::RectF(static_cast<float>(area.left + shift), static_cast<float>(shift), static_cast<float>(width),
                static_cast<float>(height)),
            cell == PushButtonState::Disabled ? disabled : normal);
    });
}

void DownloadButton::RenderProgressCell(HDC& dc, int width, int height)
{
    UpdateMemDC(dc, width, height);
    // Past 100 % the bar stays inside the button.
    int filled = width * std::min(m_progress, 100) / 100;
    ButtonTitle title(*this);
    Gdiplus::SolidBrush brush(m_textColor);
    CString percent;
    // The text shows the value as it was given: at 130 it reads 130% over a full bar.
    percent.Format(L"%d%%", m_progress);
    StateStrip::Render(m_memDC, dc, m_rect, 1, [&](Gdiplus::Graphics& graphics, int, const CRect& area) {
        if (m_image) {
            MRender::DrawImageFrame(graphics, m_image, area, 0, 0, m_frameWidth, m_frameHeight, m_frameSize);
            // The second frame covers the left part of the first. A small percentage can round
            // down to no width, as 1 % of 60 pixels does, and then no bar is drawn.
            if (filled > 0)
                MRender::DrawImageFrame(graphics, m_image, CRect(0, 0, filled, height), m_frameWidth, 0, m_frameWidth,
                    m_frameHeight, m_frameSize);
        }
        title.Draw(graphics, percent, Gdiplus::RectF(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
            brush);
    });
}

void DownloadButton::SetTextRect(CRect text) { m_textRect = text; }

void DownloadButton::SetFrameSize(int size) { m_frameSize = size; }

int DownloadButton::GetDownloadProcess() const { return m_progress; }

CSize DownloadButton::GetIconSize() const { return CSize(m_iconFrameWidth, m_iconHeight); }

}

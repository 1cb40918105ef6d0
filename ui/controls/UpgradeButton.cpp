/*
 * Draws a push button by rendering its state frames side by side into a memory DC and then showing
 * the frame of the current state from it. The strip is rebuilt only while m_update is zero, so a
 * change of state needs no more than the final Show call. Image and title go into the same strip,
 * the title last so that it lies over the image.
 */
#include "ui/controls/UpgradeButton.h"

#include "ui/controls/ButtonTitle.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"

namespace DUI {

UpgradeButton::UpgradeButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MPushButton(parent, id, rect, title, visible, enabled)
{
    SetAlignment(1);
}

void UpgradeButton::SetUpgradeStatus(int status)
{
    // Setting the status it already has asks for no repaint.
    if (status == m_status)
        return;
    m_status = status;
    UpdateControl(RepaintContent, 0);
}

void UpgradeButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        // Only equal sizes are drawn one to one. Otherwise the source frame is scaled: with
        // 20-pixel frames, cell 2 is read from x 40.
        bool unscaled = m_frameWidth == width && m_frameHeight == height;
        ButtonTitle title(*this);
        Gdiplus::SolidBrush normal(m_textColor);
        Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
        StateStrip::Render(
            m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int cell, const CRect& area) {
                if (m_image && unscaled)
                    StateStrip::DrawFrame(graphics, m_image, CSize(width, height), cell, area.TopLeft());
                else if (m_image)
                    MRender::DrawImageFrame(
                        graphics, m_image, area, m_frameWidth * cell, 0, m_frameWidth, m_frameHeight, m_frameSize);
                int shift = cell == PushButtonState::Pressed ? 1 : 0;
                title.Draw(graphics, m_title,
                    Gdiplus::RectF(static_cast<float>(area.left + shift), static_cast<float>(shift),
                        static_cast<float>(width), static_cast<float>(height)),
                    cell == PushButtonState::Disabled ? disabled : normal);
            });
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_state.Get());
}

int UpgradeButton::GetUpgradeStatus() const { return m_status; }

}

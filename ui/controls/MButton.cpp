/*
 * Draws a push button from a cached bitmap that holds its states side by side, and turns mouse
 * input into state changes and notifications for the parent. The bitmap is rendered only while
 * m_update is zero; each draw then shows the cell that m_state selects. Titles and icons are
 * therefore part of every cell, not painted on top at show time.
 */
#include "ui/controls/MButton.h"

#include "platform/window/WinUser.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/OwnedImageStrip.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/MRender.h"

namespace DUI {

MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : FaceStateControl(parent, id, rect, title, visible, enabled)
{
    SetAlignment(1);
}

MButton::~MButton() = default;

int MButton::SetIconImage(const wchar_t* fileName, int frameCount)
{
    // The owning pointer, the raw pointer and the frame measures are handed over together, because
    // drawing reads m_icon with those sizes.
    return OwnedImageStrip::Replace(m_iconHeld, m_icon, m_iconFrameWidth, m_iconHeight, m_iconFrameCount,
        OwnedImageStrip::FromSkin(fileName), frameCount);
}

int MButton::OnControlMouseMove(UINT flags, CPoint point)
{
    // A pressed button leaves the cursor alone, so dragging off it does not bring back the arrow
    // here.
    if (m_enabled && m_state != StatePressed)
        SetCursorEx(PtInRect(point) ? L"hand" : L"arrow");
    return FaceStateControl::OnControlMouseMove(flags, point);
}

int MButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    SetCursorEx(L"hand");
    int previous = m_state;
    m_state = StatePressed;
    // The state is already pressed when the parent hears of it. A repeated press is still
    // reported, but skips the repaint and returns 0.
    Notify(NotifyPress);
    if (previous == StatePressed)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MButton::OnControlLButtonUp(UINT, CPoint point) { return ReleaseFace(point, NotifyClick); }

int MButton::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    // Only tells whether the key matches; state and notifications stay untouched. A zero
    // m_accelKey matches nothing, and the modifiers must be equal, not merely included.
    return m_accelKey && key == m_accelKey && modifiers == m_accelModifiers;
}

void MButton::DrawControl(HDC& dc, CRect) { DrawStateFrames(dc, false); }

void MButton::DrawStateFrames(HDC& dc, bool imageOnly)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        const CSize frame(m_frameWidth, m_frameHeight);
        const CSize icon(DrawScaled(m_iconFrameWidth), DrawScaled(m_iconHeight));
        StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            if (!imageOnly) {
                if (m_image)
                    MRender::DrawImageFrameMID(graphics, m_image, cell, m_frameWidth * i, 0, m_frameWidth,
                        m_frameHeight, m_frameSize, m_frameSize, m_frameSize, m_frameSize, m_drawScale);
                return;
            }
            // Without a strip only the frames are missing: the icon still shows.
            StateStrip::DrawFrame(graphics, m_image, frame, i,
                CRect(cell.TopLeft(), CSize(DrawScaled(m_frameWidth), DrawScaled(m_frameHeight))));
            if (m_icon) {
                // Centred, then moved right by 2 and up by 4 scaled units. At scale 1, a 16 by 16
                // icon in a 40 by 40 button lands 14 from the cell's left and 8 from the top. Each
                // state uses the icon's frame 0.
                const CPoint at(
                    cell.left + (width - icon.cx) / 2 + DrawScaled(2), (height - icon.cy) / 2 - DrawScaled(4));
                StateStrip::DrawFrame(graphics, m_icon, CSize(m_iconFrameWidth, m_iconHeight), 0, CRect(at, icon));
            }
        });
        // The titles go on in a second pass, since the strip rendering would otherwise cover them.
        if (!imageOnly) {
            Gdiplus::Graphics graphics(m_memDC);
            RenderTitles(graphics, width, height);
        }
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_state);
}

void MButton::RenderTitles(Gdiplus::Graphics& graphics, int width, int height)
{
    if (m_title.IsEmpty())
        return;
    std::unique_ptr<Gdiplus::Font> font = StateStrip::TitleFont(*this, m_fontSize);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    for (int i = 0; i < FrameCount; ++i) {
        int shift = i == StatePressed ? 1 : 0;
        // An empty m_textRect gives the title the whole cell; otherwise the rectangle counts from
        // the button's own corner and is repeated in each cell. With a width of 80, cell 2 starts
        // at x = 160. The pressed title sits one pixel further right and down.
        Gdiplus::RectF layout = m_textRect.IsRectEmpty()
            ? Gdiplus::RectF(static_cast<float>(i * width + shift), static_cast<float>(shift),
                static_cast<float>(width), static_cast<float>(height))
            : Gdiplus::RectF(static_cast<float>(m_textRect.left + i * width + shift),
                static_cast<float>(m_textRect.top + shift), static_cast<float>(m_textRect.Width()),
                static_cast<float>(m_textRect.Height()));
        graphics.DrawString(m_title, m_title.GetLength(), font.get(), layout, &format,
            i == StateDisabled ? static_cast<Gdiplus::Brush*>(&disabled) : &normal);
    }
}

void MButton::SetFrameSize(int size) { m_frameSize = size; }

void MButton::SetTextRect(CRect rect) { m_textRect = rect; }

CSize MButton::GetIconSize() const { return CSize(m_iconFrameWidth, m_iconHeight); }

void MButton::Notify(UINT code) { m_parent->OnBaseMessage(m_id, code, 0, 0); }

}

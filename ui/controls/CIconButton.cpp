/*
 * Draws a button from a cache of four cells side by side, one for each state, so a change of state
 * only needs another cell copied. RenderCells fills each cell with the window's background, the
 * skin frame, the icon and the title in that state's colour. TitleBox decides once for all cells
 * where the title goes, using the rectangles given to SetTextRect, which are relative to the
 * button.
 */
#include "ui/controls/CIconButton.h"

#include "ui/controls/ButtonTitle.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/OwnedImageStrip.h"
#include "ui/core/MRender.h"

namespace DUI {

namespace {
    // Between a title cut short and the icon after it, and the button's edge before it.
    constexpr Gdiplus::REAL TitleGap = 6;
}

CIconButton::CIconButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MPushButton(parent, id, rect, title, visible, enabled)
{
    SetAlignment(1);
    SetTextColor(Gdiplus::Color(0xFFFFFFFF));
}

CIconButton::~CIconButton() = default;

void CIconButton::SetTextButtonColor(
    Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed, Gdiplus::Color disabled)
{
    SetTextColor(normal);
    m_hoverColor = hover;
    m_pressedColor = pressed;
    m_disabledColor = disabled;
}

int CIconButton::SetIconImage(const wchar_t* fileName, int frameCount)
{
    return OwnedImageStrip::Replace(m_iconHeld, m_icon, m_iconFrameWidth, m_iconHeight, m_iconFrameCount,
        OwnedImageStrip::FromSkin(fileName), frameCount);
}

int CIconButton::OnControlMouseMove(UINT flags, CPoint point)
{
    // A pressed button ignores moves, so it keeps both its look and its cursor while it is held.
    if (!m_enabled || m_state.Get() == PushButtonState::Pressed)
        return 0;
    SetCursorEx(PtInRect(point) ? L"hand" : L"arrow");
    return MPushButton::OnControlMouseMove(flags, point);
}

void CIconButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    // With m_update set the cells are reused. In a button 80 wide, state 2 is copied from x 160.
    if (!m_update)
        RenderCells(dc, width, height);
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state.Get() * width, 0, SRCCOPY);
}

void CIconButton::RenderCells(HDC& dc, int width, int height)
{
    UpdateMemDC(dc, FrameCount * width, height);
    Gdiplus::Graphics graphics(m_memDC);
    // The background has to go in first, because the skin, the icon and the title are blended over
    // it.
    for (int i = 0; i < FrameCount; ++i) {
        ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
        if (m_image) {
            MRender::DrawImageFrame(graphics, m_image, CRect(i * width, 0, (i + 1) * width, height), m_frameWidth * i,
                0, m_frameWidth, m_frameHeight, m_frameSize);
        }
    }
    if (m_title.IsEmpty())
        return;
    ButtonTitle title(*this);
    // The box does not depend on the state, so it is worked out before the loop and only shifted
    // by i * width.
    const Gdiplus::RectF box = TitleBox(title, graphics);
    const Gdiplus::Color colors[FrameCount] = { m_textColor, m_hoverColor, m_pressedColor, m_disabledColor };
    for (int i = 0; i < FrameCount; ++i) {
        if (m_icon) {
            // A single-frame icon serves every state; a longer strip is read at the index of the
            // cell.
            int sourceX = m_iconFrameCount == 1 ? 0 : m_iconFrameWidth * i;
            graphics.DrawImage(m_icon,
                Gdiplus::Rect(i * width + m_iconRect.left, (height - m_iconHeight) / 2, m_iconFrameWidth, m_iconHeight),
                sourceX, 0, m_iconFrameWidth, m_iconHeight, Gdiplus::UnitPixel);
        }
        Gdiplus::SolidBrush brush(colors[i]);
        title.Draw(graphics, m_title,
            Gdiplus::RectF(static_cast<Gdiplus::REAL>(i * width) + box.X, box.Y, box.Width, box.Height), brush);
    }
}

Gdiplus::RectF CIconButton::TitleBox(ButtonTitle& title, Gdiplus::Graphics& graphics) const
{
    Gdiplus::RectF box(static_cast<Gdiplus::REAL>(m_textRect.left + 1), static_cast<Gdiplus::REAL>(m_textRect.top + 1),
        static_cast<Gdiplus::REAL>(m_textRect.Width()), static_cast<Gdiplus::REAL>(m_textRect.Height()));
    // An icon before the title's middle leads it; only one that follows it can be reached.
    if (!m_icon || m_iconRect.left <= m_textRect.CenterPoint().x || m_iconRect.left >= m_textRect.right)
        return box;
    const Gdiplus::REAL roomEnd = static_cast<Gdiplus::REAL>(m_iconRect.left) - TitleGap;
    // A centred title ends at half the sum of both widths past the box's start: in a box at 10
    // that is 100 wide, a title 60 wide ends at 90. It stays centred with an icon at 100, where
    // the room ends at 94, but not with one at 90.
    if (box.X + (box.Width + title.Width(graphics, m_title)) / 2 <= roomEnd)
        return box;
    title.CutToLayout();
    // With the icon at 90 the room ends at 84; a text rectangle starting at 9 then gives a box
    // from 15 that is 69 wide.
    box.X = static_cast<Gdiplus::REAL>(m_textRect.left) + TitleGap;
    box.Width = roomEnd - box.X;
    return box;
}

void CIconButton::SetTextRect(CRect text, CRect icon)
{
    m_textRect = text;
    m_iconRect = icon;
}

void CIconButton::SetFrameSize(int size) { m_frameSize = size; }

CSize CIconButton::GetIconSize() const { return CSize(m_iconFrameWidth, m_iconHeight); }

}

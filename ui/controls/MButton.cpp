#include "ui/controls/MButton.h"

#include "platform/window/WinUser.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr int FrameCount = 4;
    constexpr DWORD DisabledTitleColor = 0xFF808080;
    constexpr INT NoWrapMeasureTrailingSpaces = 0x1800;

}

MButton::MButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
{
    SetAlignment(1);
    if (!enabled)
        m_state = StateDisabled;
}

MButton::~MButton() { delete m_icon; }

int MButton::SetIconImage(const wchar_t* fileName, int frameCount)
{
    delete m_icon;
    m_icon = nullptr;
    m_iconFrameWidth = 0;
    m_iconHeight = 0;
    if (!fileName)
        return 0;
    // A strip cannot hold fewer than one frame; dividing by a smaller count has no meaning.
    frameCount = std::max(frameCount, 1);
    Gdiplus::Image* icon = MRender::LoadImageFromFile(GetSkinDirectory() + fileName);
    if (!icon)
        return 0;
    m_icon = icon;
    m_iconHeight = static_cast<int>(icon->GetHeight());
    m_iconFrameWidth = static_cast<int>(icon->GetWidth() / static_cast<UINT>(frameCount));
    m_iconFrameCount = frameCount;
    return 1;
}

int MButton::ChangeState(int state)
{
    if (state == m_state)
        return 0;
    m_state = state;
    UpdateControl(RepaintState, 0);
    return 1;
}

void MButton::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? StateNormal : StateDisabled;
    UpdateControl(RepaintState, 0);
}

int MButton::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_state == StatePressed)
        return 0;
    bool inside = PtInRect(point);
    SetCursorEx(inside ? L"hand" : L"arrow");
    return ChangeState(inside ? StateHover : StateNormal);
}

int MButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    SetCursorEx(L"hand");
    int previous = m_state;
    m_state = StatePressed;
    Notify(NotifyPress);
    if (previous == StatePressed)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MButton::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    bool inside = PtInRect(point);
    bool click = inside && m_state == StatePressed;
    if (!ChangeState(inside ? StateHover : StateNormal))
        return 0;
    if (click)
        Notify(NotifyClick);
    return 1;
}

int MButton::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    return m_accelKey && key == m_accelKey && modifiers == m_accelModifiers;
}

void MButton::DrawControl(HDC& dc, CRect) { DrawStateFrames(dc, false); }

void MButton::DrawStateFrames(HDC& dc, bool imageOnly)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        for (int i = 0; i < FrameCount; ++i) {
            ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (!m_image)
                continue;
            if (imageOnly) {
                graphics.DrawImage(m_image, Gdiplus::Rect(i * width, 0, m_frameWidth, m_frameHeight), m_frameWidth * i,
                    0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
            } else {
                MRender::DrawImageFrame(graphics, m_image, CRect(i * width, 0, (i + 1) * width, height),
                    m_frameWidth * i, 0, m_frameWidth, m_frameHeight, m_frameSize);
            }
            if (imageOnly && m_icon) {
                graphics.DrawImage(m_icon,
                    Gdiplus::Rect(i * width + (width - m_iconFrameWidth) / 2 + 2, (height - m_iconHeight) / 2 - 4,
                        m_iconFrameWidth, m_iconHeight),
                    0, 0, m_iconFrameWidth, m_iconHeight, Gdiplus::UnitPixel);
            }
        }
        if (!imageOnly)
            RenderTitles(graphics, width, height);
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
}

void MButton::RenderTitles(Gdiplus::Graphics& graphics, int width, int height)
{
    if (m_title.IsEmpty())
        return;
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    Gdiplus::Font font = family
        ? Gdiplus::Font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel)
        : Gdiplus::Font(m_fontFace, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    for (int i = 0; i < FrameCount; ++i) {
        int shift = i == StatePressed ? 1 : 0;
        Gdiplus::RectF layout = m_textRect.IsRectEmpty()
            ? Gdiplus::RectF(static_cast<float>(i * width + shift), static_cast<float>(shift),
                static_cast<float>(width), static_cast<float>(height))
            : Gdiplus::RectF(static_cast<float>(m_textRect.left + i * width + shift),
                static_cast<float>(m_textRect.top + shift), static_cast<float>(m_textRect.Width()),
                static_cast<float>(m_textRect.Height()));
        graphics.DrawString(m_title, m_title.GetLength(), &font, layout, &format,
            i == StateDisabled ? static_cast<Gdiplus::Brush*>(&disabled) : &normal);
    }
}

}

#include "ui/controls/CCheckButton.h"

#include "platform/window/WinUser.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr int FrameCount = 8;
    constexpr int CheckedFrames = 4;
    constexpr int HoverOffset = 1;
    constexpr int PressedOffset = 2;
    constexpr int DisabledOffset = 3;
    constexpr DWORD DisabledTitleColor = 0xFF808080;
    constexpr INT NoWrapMeasureTrailingSpaces = 0x1800;
    constexpr UINT SpaceKey = 0x20;

}

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
{
    m_tabStop = 1;
    m_frameCount = FrameCount;
    SetVAlignment(4);
    SetTextColor(Gdiplus::Color(0xFFC8C8C8));
}

int CCheckButton::ChangeFrame(int frame)
{
    if (frame == m_frame)
        return 0;
    m_frame = frame;
    UpdateControl(RepaintState, 0);
    return 1;
}

int CCheckButton::SetCheck(int check)
{
    if (!m_enabled)
        return m_check;
    m_frame = check ? CheckedFrames : 0;
    if (check != m_check) {
        m_check = check;
        UpdateControl(RepaintState, 0);
    }
    return m_check;
}

int CCheckButton::SetControlFocus(int focus)
{
    MControlFont::SetControlFocus(focus);
    if (!m_visible || !m_enabled)
        return 0;
    m_focus = focus;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void CCheckButton::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    int base = m_check ? CheckedFrames : 0;
    m_frame = enabled ? base : base + DisabledOffset;
    UpdateControl(RepaintState, 0);
}

int CCheckButton::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_pressed)
        return 0;
    int base = m_check ? CheckedFrames : 0;
    return ChangeFrame(PtInRect(point) ? base + HoverOffset : base);
}

int CCheckButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    m_pressed = 1;
    if (m_check)
        m_focus = 1;
    return ChangeFrame((m_check ? CheckedFrames : 0) + PressedOffset);
}

int CCheckButton::OnControlLButtonUp(UINT, CPoint point)
{
    int wasPressed = m_pressed;
    m_pressed = 0;
    if (!m_enabled)
        return 0;
    bool inside = PtInRect(point);
    if (inside && wasPressed) {
        m_check = !m_check;
        m_parent->OnBaseMessage(m_id, NotifyClick, 0, 0);
    }
    int base = m_check ? CheckedFrames : 0;
    return ChangeFrame(inside ? base + HoverOffset : base);
}

int CCheckButton::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    bool accelerator = m_accelKey && key == m_accelKey && modifiers == m_accelModifiers;
    bool space = m_focus && key == SpaceKey && modifiers == 0;
    if (!accelerator && !space)
        return 0;
    if (m_enabled) {
        m_check = !m_check;
        m_frame = m_check ? CheckedFrames : 0;
        UpdateControl(RepaintState, 0);
    }
    m_parent->OnBaseMessage(m_id, NotifyKeyCheck, 0, m_check);
    return 1;
}

int CCheckButton::TakeCachedImage(ImgResInfo* info, int frameCount)
{
    if (!info)
        return 0;
    m_frameCount = frameCount;
    m_image = info->image;
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    return 1;
}

int CCheckButton::SetImage(UINT resourceId, CString resourceType, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeCachedImage(m_manager->AddImgResInfo(resourceId, resourceType, frameCount, 1), frameCount);
}

int CCheckButton::SetImage(const wchar_t* fileName, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeCachedImage(m_manager->AddImgResInfo(fileName, frameCount), frameCount);
}

void CCheckButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        for (int i = 0; i < FrameCount; ++i) {
            ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (m_image) {
                graphics.DrawImage(m_image,
                    Gdiplus::Rect(i * width, (height - m_frameHeight) / 2, m_frameWidth, m_frameHeight),
                    m_frameWidth * i, 0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
            }
        }
        RenderTitles(graphics, width, height);
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_frame * width, 0, SRCCOPY);
}

void CCheckButton::RenderTitles(Gdiplus::Graphics& graphics, int width, int height)
{
    if (m_title.IsEmpty())
        return;
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    Gdiplus::Font font = family
        ? Gdiplus::Font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel)
        : Gdiplus::Font(m_fontFace, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::Size bounds = MRender::GetTextBounds(font, format, m_title);
    int textWidth = bounds.Width;
    int textHeight = bounds.Height;
    int offsetX = m_alignment == 1 ? (width - textWidth) / 2 : m_alignment == 2 ? width - textWidth : 0;
    int offsetY = m_vAlignment == 4 ? (height - textHeight) / 2 : m_vAlignment == 8 ? height - textHeight : 0;
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush checked(m_checkedTextColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    for (int i = 0; i < FrameCount; ++i) {
        Gdiplus::Brush* brush = &normal;
        if (i == DisabledOffset || i == CheckedFrames + DisabledOffset)
            brush = &disabled;
        else if (i >= CheckedFrames)
            brush = &checked;
        Gdiplus::RectF layout(static_cast<float>(i * width + offsetX + m_frameWidth + 8),
            static_cast<float>(offsetY + 2), static_cast<float>(width - offsetX - m_frameWidth - 3),
            static_cast<float>(textHeight));
        graphics.DrawString(m_title, m_title.GetLength(), &font, layout, &format, brush);
    }
}

}

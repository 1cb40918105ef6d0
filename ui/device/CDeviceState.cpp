/*
 * Paints a status text over a stretched image. DrawControl passes Render to DrawBuffered, and
 * Render draws into m_memDC, the image first so that the text lies on top. Without an image the
 * text is still drawn; without a title or a font the image stays alone.
 */
#include "ui/device/CDeviceState.h"

#include "ui/controls/ControlLook.h"

#include <cwchar>
#include <memory>

namespace DUI {

CDeviceState::CDeviceState(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
{
}

void CDeviceState::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int, int) { Render(); });
}

void CDeviceState::Render()
{
    Gdiplus::Graphics graphics(m_memDC);
    auto width = static_cast<Gdiplus::REAL>(m_rect.Width());
    auto height = static_cast<Gdiplus::REAL>(m_rect.Height());
    if (m_image)
        graphics.DrawImage(m_image, Gdiplus::RectF(0, 0, width, height));
    if (m_title.IsEmpty())
        return;
    std::unique_ptr<Gdiplus::Font> font = CreateFaceFont(m_fontSize);
    // The background is already in the buffer here, so a missing font costs only the text.
    if (!font)
        return;
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    const wchar_t* text = m_title;
    graphics.DrawString(text, static_cast<INT>(std::wcslen(text)), font.get(), Gdiplus::RectF(0, 0, width, height),
        &format, m_textBrush);
}

}

/*
 * Draws a device tile into an off-screen bitmap as two copies side by side, one for the normal
 * look and one for hover and press, and copies the matching one to the target DC. The mouse
 * handlers move m_buttonState between its values and notify the parent on press and release. A
 * change of state only selects the other copy, while a new picture, status or mode asks for a
 * content repaint. m_picture owns the image and m_image only points at it.
 */
#include "ui/device/CDeviceCtrl.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"

#include <cwchar>

namespace DUI {

namespace {

    constexpr Gdiplus::ARGB UnavailableTitle = 0xFF808080;
    constexpr Gdiplus::ARGB UnavailableSideTitle = 0xFFC8C8C8;

}

CDeviceCtrl::CDeviceCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
}

// m_picture is destroyed before the base class destructor runs, so the pointer is cleared here and
// cannot refer to a deleted image there.
CDeviceCtrl::~CDeviceCtrl() { m_image = nullptr; }

int CDeviceCtrl::SetImage(const wchar_t* fileName, int frameCount)
{
    // Resetting m_picture deletes the old image, so m_image must let go of it first.
    m_image = nullptr;
    m_picture.reset(MRender::LoadImageFromFile(fileName ? fileName : L""));
    m_image = m_picture.get();
    // A count of zero or less is taken as one, which avoids a division by zero; a strip 300 wide
    // with 3 frames gives 100.
    const unsigned count = frameCount > 0 ? static_cast<unsigned>(frameCount) : 1u;
    m_frameWidth = m_picture ? static_cast<int>(m_picture->GetWidth() / count) : 0;
    m_frameHeight = m_picture ? static_cast<int>(m_picture->GetHeight()) : 0;
    m_frameCount = frameCount;
    UpdateControl(RepaintContent, 0);
    return m_picture ? 1 : 0;
}

void CDeviceCtrl::SetDeviceStatus(int status)
{
    m_deviceStatus = status;
    UpdateControl(RepaintContent, 0);
}

void CDeviceCtrl::SetShowMode(int mode)
{
    if (mode == m_showMode)
        return;
    m_showMode = mode;
    UpdateControl(RepaintContent, 0);
}

void CDeviceCtrl::SetButtonState(int state)
{
    if (state == m_buttonState)
        return;
    m_buttonState = state;
    UpdateControl(RepaintState, 0);
}

int CDeviceCtrl::OnControlMouseMove(UINT, CPoint point)
{
    if (!Responds())
        return 0;
    // A pressed tile stays pressed while the mouse moves; only the other two states follow the
    // pointer.
    if (m_buttonState != StatePressed)
        SetButtonState(m_rect.PtInRect(point) ? StateHover : StateNormal);
    return 1;
}

int CDeviceCtrl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!Responds())
        return 0;
    if (m_rect.PtInRect(point)) {
        // The state changes before the parent is told, so a parent that asks GetButtonState sees
        // the new value.
        SetButtonState(StatePressed);
        if (m_parent)
            m_parent->OnBaseMessage(m_id, NotifyLButtonDown, 0, 0);
    }
    return 1;
}

int CDeviceCtrl::OnControlLButtonUp(UINT, CPoint point)
{
    if (!Responds())
        return 0;
    if (m_rect.PtInRect(point)) {
        SetButtonState(StateNormal);
        if (m_parent)
            m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
    }
    return 1;
}

void CDeviceCtrl::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (!m_update)
        Render(dc);
    // The second copy is the hovered and pressed look.
    const int source = m_buttonState == StateHover || m_buttonState == StatePressed ? width : 0;
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, source, 0, SRCCOPY);
}

void CDeviceCtrl::Render(HDC& dc)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    UpdateMemDC(dc, 2 * width, height);
    // Both halves start with what dc already shows under the tile, so translucent colours such as
    // the default m_backColor blend with the background.
    for (int copy = 0; copy < 2; ++copy)
        ::BitBlt(m_memDC, copy * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
    Gdiplus::Graphics graphics(m_memDC);
    for (int copy = 0; copy < 2; ++copy) {
        if (m_showMode != 0) {
            Gdiplus::SolidBrush back(m_backColor);
            graphics.FillRectangle(&back, copy * width, 0, width, height);
        }
        // The copy number doubles as the shift, so the second look sits one pixel right and down.
        RenderCopy(graphics, copy * width, copy);
    }
}

void CDeviceCtrl::RenderCopy(Gdiplus::Graphics& graphics, int left, int shift)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    auto drawPicture = [&](int x, int y) {
        if (m_picture)
            graphics.DrawImage(m_picture.get(), Gdiplus::Rect(x, y, m_frameWidth, m_frameHeight), 0, 0, m_frameWidth,
                m_frameHeight, Gdiplus::UnitPixel);
    };
    if (m_title.IsEmpty()) {
        drawPicture((width - m_frameWidth) / 2 + left + shift, (height - m_frameHeight) / 2 + shift);
        return;
    }
    Gdiplus::RectF titleBox;
    Gdiplus::ARGB unavailable;
    Gdiplus::StringFormat format;
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    if (m_showMode == 0) {
        // The picture is centred above the title strip: in a tile 200 high, a frame of 110 starts
        // at (200 - 110 - 30) / 2 = 30 and ends at 140, and the title box runs from 165 to 195.
        drawPicture((width - m_frameWidth) / 2 + left + shift, (height - m_frameHeight - 30) / 2 + shift);
        titleBox = Gdiplus::RectF(Real(left + shift), Real(height - 35 + shift), Real(width), 30);
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        unavailable = UnavailableTitle;
    } else {
        drawPicture(left + 5 + shift, shift);
        titleBox = Gdiplus::RectF(Real(left + 238 + shift), Real(60 + shift), 190, 30);
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        unavailable = UnavailableSideTitle;
    }
    // Without a font family the tile keeps its picture and goes without a title.
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    if (!family)
        return;
    Gdiplus::Font font(family, Real(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::SolidBrush brush(m_deviceStatus == 0 ? Gdiplus::Color(unavailable) : m_textColor);
    const wchar_t* text = m_title;
    graphics.DrawString(text, static_cast<INT>(std::wcslen(text)), &font, titleBox, &format, &brush);
}

void CDeviceCtrl::SetBackColor(Gdiplus::Color color) { m_backColor = color; }

int CDeviceCtrl::GetButtonState() const { return m_buttonState; }

int CDeviceCtrl::GetDeviceStatus() const { return m_deviceStatus; }

int CDeviceCtrl::GetShowMode() const { return m_showMode; }

// The status starts at 0, so the mouse handlers return 0 until SetDeviceStatus gives another
// value.
bool CDeviceCtrl::Responds() const { return m_enabled && m_deviceStatus != 0; }

}

/*
 * Draws a frame image with a strip over it from a cache of four cells, and turns mouse input into
 * looks, presses and clicks. m_face holds the state: each handler asks it whether the look changed
 * and repaints only then. DrawControl copies the cell at the state's index, so a change of state
 * needs no new rendering.
 */
#include "ui/controls/CPhotoFrame.h"

#include "ui/controls/OwnedImageStrip.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"

#include <algorithm>

namespace DUI {

namespace {

    // One cell more than the looks in State, so that a state index of 3 still falls inside the
    // cache.
    constexpr int Quarters = 4;
    constexpr int OverlayCorner = 12;

}

CPhotoFrame::CPhotoFrame(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : OwnedPicture(parent, id, rect, visible, enabled)
{
}

CPhotoFrame::~CPhotoFrame() = default;

int CPhotoFrame::SetPhotoFrame(const wchar_t* fileName, int frameCount)
{
    return OwnedImageStrip::Replace(m_frameImageHeld, m_frameImage, m_frameImageWidth, m_frameImageHeight,
        m_frameImageCount, OwnedImageStrip::FromSkin(fileName), frameCount);
}

int CPhotoFrame::SetPhotoFrame(UINT resourceId, CString resourceType, int frameCount)
{
    return OwnedImageStrip::Replace(m_frameImageHeld, m_frameImage, m_frameImageWidth, m_frameImageHeight,
        m_frameImageCount, OwnedImageStrip::FromResource(resourceId, resourceType), frameCount);
}

int CPhotoFrame::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || !m_face.Move(PtInRect(point)))
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int CPhotoFrame::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    bool changed = m_face.Press();
    // The parent hears of each press inside an enabled control, even one that leaves the look as
    // it was. The state is recorded first, so a handler that calls GetState sees the press.
    m_parent->OnBaseMessage(m_id, NotifyLButtonDown, 0, 0);
    if (!changed)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int CPhotoFrame::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // A release outside is passed on too, so that m_face learns the button is up; m_face decides
    // whether it was a click.
    PushButtonState::Release release = m_face.Up(PtInRect(point));
    if (!release.changed)
        return 0;
    UpdateControl(RepaintState, 0);
    // The parent is told last, and no member is used after its handler returns.
    if (release.click)
        m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
    return 1;
}

void CPhotoFrame::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update)
        RenderQuarters(dc, width, height);
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_face.Get() * width, 0, SRCCOPY);
}

void CPhotoFrame::RenderQuarters(HDC& dc, int width, int height)
{
    UpdateMemDC(dc, Quarters * width, height);
    // Every quarter holds the frame image, so that no state shows an undrawn cache.
    StateStrip::Render(m_memDC, dc, m_rect, Quarters, [&](Gdiplus::Graphics& graphics, int quarter, const CRect& cell) {
        DrawShownPicture(graphics, { m_frameImage, m_frameImageWidth, m_frameImageHeight }, cell);
        if (m_image && quarter <= StatePressed) {
            // Each state shows its own frame of the strip, the last one for states beyond the strip.
            int frame = std::min(quarter, m_frameCount - 1);
            // With a strip of two frames, quarter 0 shows frame 0 and quarters 1 and 2 show frame
            // 1.
            MRender::DrawImageFrame(graphics, m_image, CRect(0, 0, width, height), m_frameWidth * frame, 0,
                m_frameWidth, m_frameHeight, OverlayCorner);
        }
        // A transform or clip left on the graphics could carry over into the next quarter.
        graphics.ResetTransform();
        graphics.ResetClip();
    });
}

int CPhotoFrame::GetState() const { return m_face.Get(); }

}

/*
 * Plays a multi-frame image by keeping one current frame number, which the timer advances and the
 * drawing selects in the image. Setting an image counts its frames, and with fewer than two the
 * control refuses to run. The timer steps only while the control runs and is visible. SetRunState
 * and, once hover animation is on, the pointer both set the run flag and the frame to start from.
 */
#include "ui/controls/CGifPicture.h"

#include "ui/core/ControlCodes.h"

#include <vector>

namespace DUI {

namespace {

    // The cache keeps the image as a strip of this many frames; the animation does not use it.
    constexpr int CacheFrameCount = 4;

}

CGifPicture::CGifPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_runTimer = 1;
}

int CGifPicture::SetImage(const wchar_t* fileName, int)
{
    if (!MControlFont::SetImage(fileName, CacheFrameCount))
        return 0;
    OnSetImage(m_image);
    return 1;
}

void CGifPicture::OnSetImage(Gdiplus::Image* image)
{
    UINT dimensions = image ? image->GetFrameDimensionsCount() : 0;
    // A null image counts as zero dimensions, so it also ends with no frames and nothing to draw.
    if (dimensions == 0) {
        m_gifFrameCount = 0;
        m_image = nullptr;
        return;
    }
    std::vector<GUID> ids(dimensions);
    if (image->GetFrameDimensionsList(ids.data(), dimensions) != Gdiplus::Ok) {
        m_gifFrameCount = 0;
        return;
    }
    m_gifFrameCount = static_cast<int>(image->GetFrameCount(&ids[0]));
}

int CGifPicture::SetRunState(int run, int frame)
{
    if (m_gifFrameCount < 2)
        return 0;
    m_run = run != 0;
    m_currentFrame = frame;
    UpdateControl(RepaintState, 0);
    return 1;
}

void CGifPicture::SelectActiveFrame(int frame)
{
    if (m_image && m_gifFrameCount > 1 && frame >= 0 && frame < m_gifFrameCount)
        m_image->SelectActiveFrame(&m_dimension, static_cast<UINT>(frame));
}

void CGifPicture::ActiveNextFrame()
{
    if (m_gifFrameCount < 2)
        return;
    // This counter is separate from m_currentFrame, which the timer steps; with 3 frames it goes
    // 1, 2, 0.
    if (++m_nextFrame >= m_gifFrameCount)
        m_nextFrame = 0;
    SelectActiveFrame(m_nextFrame);
}

int CGifPicture::OnControlTimer()
{
    if (!m_run || !m_visible)
        return 0;
    // Four calls only count and the fifth steps the frame.
    if (++m_tick < TicksPerFrame)
        return 0;
    m_tick = 0;
    // A frame set beyond the image stays where it is.
    int frame = m_currentFrame;
    if (frame >= m_gifFrameCount)
        return 0;
    // With 4 frames, 2 goes to 3 and 3 wraps to 0. The result is stored once, so another thread
    // never reads the frame count itself as a frame.
    m_currentFrame = frame + 1 == m_gifFrameCount ? 0 : frame + 1;
    UpdateControl(RepaintContent, 0);
    return 0;
}

int CGifPicture::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_pressed || !m_hoverAnimation || m_gifFrameCount < 2)
        return 0;
    m_run = PtInRect(point) ? 1 : 0;
    m_currentFrame = 0;
    UpdateControl(RepaintState, 0);
    return 0;
}

void CGifPicture::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int width, int height) {
        if (m_image) {
            // The image object itself remembers the selected frame, so it is selected right before
            // it is drawn.
            SelectActiveFrame(m_currentFrame);
            Gdiplus::Graphics graphics(m_memDC);
            graphics.DrawImage(m_image, Gdiplus::Rect(0, 0, width, height));
        }
    });
}

void CGifPicture::SetMouseMoveActive(bool active) { m_hoverAnimation = active; }

int CGifPicture::IsRunning() const { return m_run; }

int CGifPicture::GetCurrentFrame() const { return m_currentFrame; }

int CGifPicture::GetGifFrameCount() const { return m_gifFrameCount; }

int CGifPicture::IsAnimate() const { return m_gifFrameCount > 1 ? 1 : 0; }

}

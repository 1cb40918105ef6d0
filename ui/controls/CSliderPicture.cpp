/*
 * Moves a cached picture into view in steps. SetRun sets the start and end for the chosen side,
 * OnControlTimer advances the position and invalidates the control, and DrawControl copies the
 * part reached so far and fills the rest with a plain colour. Position, end, mode and run flag are
 * atomic because the timer and the painting share them.
 */
#include "ui/controls/CSliderPicture.h"

#include "platform/window/WinUser.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr COLORREF UncoveredColor = 0xF2F2F2;
    constexpr int StepsPerSlide = 100;

}

CSliderPicture::CSliderPicture(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : OwnedPicture(parent, id, rect, visible, enabled)
{
    m_runTimer = 1;
}

int CSliderPicture::SetRun(int run, SLIDER_MODE mode)
{
    if (!m_enabled)
        return m_run;
    // The exchange yields the old value, so a repeated call restarts the slide without asking for
    // a content repaint.
    bool changed = m_run.exchange(run) != run;
    m_slideMode = mode;
    switch (mode) {
    case FromLeft:
        // This mode counts a shown width from 0, while the other two hold an edge in the
        // coordinates of m_rect; ShowSlide relies on that difference.
        m_position = 0;
        m_end = m_rect.Width();
        break;
    case FromTop:
        m_position = m_rect.top;
        m_end = m_rect.bottom;
        break;
    case FromRight:
        m_position = m_rect.right;
        m_end = m_rect.left;
        break;
    default:
        break;
    }
    if (changed)
        UpdateControl(RepaintContent, 0);
    return run;
}

// Whole pixels only: a travel of 250 gives steps of 2 and so 125 steps, and a travel of 60 gives
// 0, which is raised to 1.
int CSliderPicture::StepLength(int travel) const { return std::max(travel / StepsPerSlide, 1); }

int CSliderPicture::OnControlTimer()
{
    if (!m_run || !m_visible)
        return 0;
    if (++m_tick < m_stepInterval)
        return 0;
    bool finished = false;
    switch (m_slideMode) {
    case FromLeft:
        finished = (m_position += StepLength(m_rect.Width())) >= m_end;
        break;
    case FromTop:
        finished = (m_position += StepLength(m_rect.Height())) >= m_end;
        break;
    case FromRight:
        // The edge moves towards smaller values here, so the end is reached from above.
        finished = (m_position -= StepLength(m_rect.Width())) <= m_end;
        break;
    default:
        break;
    }
    m_tick = 0;
    // Cleared before the invalidation, so the paint that follows shows the last position and then
    // hides the control.
    if (finished)
        m_run = 0;
    // The cached image stays: only the uncovered part changes.
    if (m_manager)
        ::InvalidateRect(m_manager->GetPaintWnd(), &m_rect, FALSE);
    return 1;
}

void CSliderPicture::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        StateStrip::Render(m_memDC, dc, m_rect, 1, [this](Gdiplus::Graphics& graphics, int, const CRect& cell) {
            DrawShownPicture(graphics, { m_image, m_frameWidth, m_frameHeight }, cell);
        });
    }
    ShowSlide(dc, width, height);
    if (m_visible && !m_run) {
        SetControlVisible(0);
        UpdateControl(RepaintContent, 1);
    }
}

void CSliderPicture::ShowSlide(HDC& dc, int width, int height)
{
    const CRect& r = m_rect;
    switch (m_slideMode) {
    case FromLeft: {
        // The last step may overshoot: 350 pixels in steps of 3 end at 351. The source starts at
        // width - shown, so the picture's right side enters first, as if pushed in from the left.
        int shown = std::clamp<int>(m_position, 0, width);
        ::BitBlt(dc, r.left, r.top, shown, height, m_memDC, width - shown, 0, SRCCOPY);
        RECT rest { r.left + shown, r.top, r.left + width, r.top + height };
        MRender::FillSolidRect(dc, &rest, UncoveredColor);
        break;
    }
    case FromTop: {
        int edge = std::clamp<int>(m_position, r.top, r.bottom);
        int shown = edge - r.top;
        ::BitBlt(dc, r.left, r.top, width, shown, m_memDC, 0, height - shown, SRCCOPY);
        RECT rest { r.left, edge, r.left + width, r.bottom };
        MRender::FillSolidRect(dc, &rest, UncoveredColor);
        break;
    }
    case FromRight: {
        // The edge travels left and the source stays at column 0, so here the picture's left side
        // leads.
        int edge = std::clamp<int>(m_position, r.left, r.right);
        ::BitBlt(dc, edge, r.top, r.right - edge, height, m_memDC, 0, 0, SRCCOPY);
        RECT rest { r.left, r.top, edge, r.top + height };
        MRender::FillSolidRect(dc, &rest, UncoveredColor);
        break;
    }
    default:
        break;
    }
}

int CSliderPicture::IsRunning() const { return m_run; }

int CSliderPicture::GetPosition() const { return m_position; }

}

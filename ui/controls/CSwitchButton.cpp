/*
 * Turns presses into an on/off value and draws it from one of two image strips. A press sets
 * m_held, the release inside the control flips m_check and tells the parent, and DrawControl
 * renders the strip that fits m_check, with m_state choosing the frame shown. The control owns
 * both strip images.
 */
#include "ui/controls/CSwitchButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

CSwitchButton::CSwitchButton(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_tabStop = 1;
    SetVAlignment(4);
    // Needed here because SetControlEnabled returns early when the value doesn't change.
    if (!enabled)
        m_state = StateDisabled;
}

CSwitchButton::~CSwitchButton()
{
    delete m_on.image;
    delete m_off.image;
}

bool CSwitchButton::LoadStrip(Strip& strip, const wchar_t* file, int frameCount)
{
    // The old image goes first and the fields are reset, so a failed load leaves an empty strip
    // and no dangling pointer.
    delete strip.image;
    strip = Strip {};
    if (!file)
        return false;
    strip.image = MRender::LoadImageFromFile(GetSkinDirectory() + file);
    if (!strip.image)
        return false;
    // A width of 160 with 4 frames gives 40; the caller guarantees a count of at least 1.
    strip.frameWidth = static_cast<int>(strip.image->GetWidth() / static_cast<UINT>(frameCount));
    strip.height = static_cast<int>(strip.image->GetHeight());
    return true;
}

int CSwitchButton::SetImage(const wchar_t* onFile, const wchar_t* offFile, int frameCount)
{
    // A strip holds at least one frame.
    frameCount = std::max(frameCount, 1);
    if (LoadStrip(m_on, onFile, frameCount))
        m_frameCount = frameCount;
    LoadStrip(m_off, offFile, frameCount);
    return 1;
}

// The parent gets no click message from here, unlike after a press.
int CSwitchButton::SetCheck(int check)
{
    // A disabled switch keeps showing its disabled frame.
    m_state = m_enabled ? StateNormal : StateDisabled;
    if (check == m_check)
        return m_check;
    m_check = check;
    UpdateControl(RepaintContent, 0);
    return m_check;
}

void CSwitchButton::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? StateNormal : StateDisabled;
    UpdateControl(RepaintState, 0);
}

int CSwitchButton::OnControlMouseMove(UINT, CPoint point)
{
    // While the button is held the frame stays as it is, even if the mouse leaves.
    if (!m_enabled || m_held)
        return 0;
    int state = PtInRect(point) ? StateActive : StateNormal;
    if (state == m_state)
        return 0;
    m_state = state;
    UpdateControl(RepaintState, 0);
    return 1;
}

int CSwitchButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    // Set before the early return below: under the mouse the active frame is already showing, but
    // the press must still be remembered.
    m_held = 1;
    if (m_state == StateActive)
        return 0;
    m_state = StateActive;
    UpdateControl(RepaintContent, 0);
    return 1;
}

int CSwitchButton::OnControlLButtonUp(UINT, CPoint point)
{
    // Read and cleared first, so that a release ends the press even when the switch is disabled or
    // the mouse is outside.
    int held = m_held;
    m_held = 0;
    if (!m_enabled)
        return 0;
    int previousState = m_state;
    int previousCheck = m_check;
    if (PtInRect(point)) {
        if (held) {
            // Flips 0 to 1 and 1 to 0, and works for these two values only.
            m_check = 1 - m_check;
            if (m_parent)
                m_parent->OnBaseMessage(m_id, NotifyClick, 0, m_check);
        }
    } else {
        m_state = StateNormal;
    }
    // Compared after the parent's handler ran, so a handler that sets the old value again leaves
    // nothing to repaint here. A new check value needs the other strip, a new state just another
    // frame.
    if (m_check != previousCheck) {
        UpdateControl(RepaintContent, 0);
        return 1;
    }
    if (m_state != previousState) {
        UpdateControl(RepaintState, 0);
        return 1;
    }
    return 0;
}

int CSwitchButton::OnControlKeyDown(UINT, UINT, UINT) { return 0; }

void CSwitchButton::DrawControl(HDC& dc, CRect)
{
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * m_rect.Width(), m_rect.Height());
        const Strip& strip = m_check ? m_on : m_off;
        StateStrip::Render(m_memDC, dc, m_rect, FrameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            if (!strip.image)
                return;
            graphics.DrawImage(strip.image, Gdiplus::Rect(cell.left, cell.top, cell.Width(), cell.Height()),
                strip.frameWidth * i, 0, strip.frameWidth, strip.height, Gdiplus::UnitPixel);
        });
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_state);
}

int CSwitchButton::GetCheck() const { return m_check; }

int CSwitchButton::GetState() const { return m_state; }

}

/*
 * Passes mouse, wheel, key, timer and paint calls down a tree of controls. A pointer call first
 * lets the control change the point, then goes to the child kept in m_hotChild or to the control's
 * own handler. Mouse moves choose that child by hover, and a button press looks for it again. The
 * press also sets m_pressed, which keeps moves on the same child until the release clears it.
 * Child lists are walked under m_controlLock and areas under m_areaLock.
 */
#include "ui/core/MControl.h"

#include "ui/core/ChildWalk.h"
#include "ui/core/PaintManager.h"
#include "ui/core/TextSample.h"

namespace DUI {

namespace {

    // The scroll bars of a panel live outside its scrolled content.
    bool TakesUnshiftedPoint(const MControl* child) { return child->GetControlID() == 1 || child->GetControlID() == 2; }

}

// Children with control ID 1 or 2 get the point as it came in, the others the one changed by
// OnMousePointChange. If that call turns (10, 20) into (10, 120), child 1 is tested at (10, 20)
// and child 7 at (10, 120). A hit test and the call that follows it must use the same point.
CPoint MControl::PointForChild(const MControl* child, CPoint original, CPoint shifted) const
{
    return TakesUnshiftedPoint(child) ? original : shifted;
}

int MControl::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_visible || !m_response)
        return 0;
    // Saved first, because OnMousePointChange changes point in place and some children still need
    // the old value.
    CPoint original = point;
    OnMousePointChange(point);

    if (m_hotChild) {
        CPoint childPoint = PointForChild(m_hotChild, original, point);
        // While the button is held, the hot child keeps getting moves even after the pointer has
        // left it, so a drag does not break off at its edge. Otherwise the child must contain the
        // point and agree through OnCheckMouseResponse.
        if ((m_hotChild->PtInRect(childPoint) && m_hotChild->OnCheckMouseResponse(flags, childPoint)) || m_pressed)
            return m_hotChild->OnMouseMove(flags, childPoint) ? 1 : 0;
    }
    // Remembered for the return value: leaving a child gives 1 even if nothing else takes the
    // move.
    MControl* oldHot = m_hotChild;
    m_hotChild = nullptr;

    // The tooltip is set only when the manager holds another control's ID, so moves inside one
    // control do not set it again and again.
    if (!m_tooltip.IsEmpty() && PtInRect(point) && OnCheckMouseResponse(flags, point) && m_manager
        && m_manager->GetTooltipCtrlID() != static_cast<int>(m_id)) {
        m_manager->SetTooltip(m_tooltip, m_rect);
        m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
    }

    OnControlSetCursor(flags, point);
    int result = OnControlMouseMove(flags, point);
    // A pressed control without a hot child keeps the move to itself, so dragging across its
    // children does not make one of them hot.
    if (m_pressed)
        return result;

    {
        CriticalSectionLock guard(&m_controlLock);
        // Every child gets the move, not just the one under the pointer, so the child just left
        // also learns of it. Where children overlap, the last one that takes the move and contains
        // the point becomes hot.
        for (MControl* child : m_controls) {
            CPoint childPoint = PointForChild(child, original, point);
            if (child->OnMouseMove(flags, childPoint)) {
                result = 1;
                if (child->PtInRect(childPoint))
                    m_hotChild = child;
            }
        }
    }
    return oldHot || m_hotChild ? 1 : result;
}

// Shared by the left and right buttons: routed is the method called on a child, own is this
// control's handler for a press that no child gets.
int MControl::RouteButtonDown(UINT flags, CPoint point, RoutedButton routed, ButtonHandler own)
{
    if (!m_visible || !m_response)
        return 0;
    CPoint original = point;
    OnMousePointChange(point);
    m_pressed = m_rect.PtInRect(point) ? 1 : 0;

    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls) {
            // The loop does not stop at the first match, so of two overlapping children the later
            // one in the list gets the press.
            if (child->PtInRect(PointForChild(child, original, point)) && child->IsVisible() && child->IsEnabled()
                && child->GetRresponse())
                m_hotChild = child;
        }
    }
    if (m_hotChild)
        return (m_hotChild->*routed)(flags, PointForChild(m_hotChild, original, point)) ? 1 : 0;

    // Reached only when no child got the press. As each child runs the same routing, focus lands
    // on the deepest control pressed. The old holder loses focus before this one gains it, and the
    // manager is told last.
    if (m_manager && m_manager->GetFocusControl() != this) {
        if (MControl* old = m_manager->GetFocusControl())
            old->SetControlFocus(0);
        SetControlFocus(1);
        m_manager->SetFocusControlPointer(this);
    }
    return (this->*own)(flags, point);
}

// The release goes to m_hotChild without a hit test, so a child that was pressed gets its release
// even when the pointer is outside it by then.
int MControl::RouteButtonUp(UINT flags, CPoint point, RoutedButton routed, ButtonHandler own)
{
    if (!m_visible || !m_response)
        return 0;
    CPoint original = point;
    OnMousePointChange(point);
    m_pressed = 0;
    if (m_hotChild)
        return (m_hotChild->*routed)(flags, PointForChild(m_hotChild, original, point)) ? 1 : 0;
    return (this->*own)(flags, point);
}

// The child is offered the double click first. If it returns 0 and its GetDblClk() is 0, it gets a
// button down instead, so the second of two fast clicks still counts as a press. The control
// treats itself the same way through m_dblClk.
int MControl::RouteDoubleClick(UINT flags, CPoint point, RoutedButton routedDouble, RoutedButton routedDown,
    ButtonHandler ownDown, ButtonHandler ownDouble)
{
    if (!m_visible || !m_response)
        return 0;
    CPoint original = point;
    OnMousePointChange(point);
    m_pressed = 0;
    if (m_hotChild) {
        CPoint childPoint = PointForChild(m_hotChild, original, point);
        if ((m_hotChild->*routedDouble)(flags, childPoint))
            return 1;
        if (m_hotChild->GetDblClk() == 0)
            return (m_hotChild->*routedDown)(flags, childPoint);
        return 0;
    }
    if (m_dblClk == 0)
        return (this->*ownDown)(flags, point);
    return (this->*ownDouble)(flags, point);
}

int MControl::OnLButtonDown(UINT flags, CPoint point)
{
    // Naming OnLButtonDown itself as the routed method makes the child route among its own
    // children, so the press goes down level by level.
    return RouteButtonDown(flags, point, &MControl::OnLButtonDown, &MControl::OnControlLButtonDown);
}

int MControl::OnRButtonDown(UINT flags, CPoint point)
{
    return RouteButtonDown(flags, point, &MControl::OnRButtonDown, &MControl::OnControlRButtonDown);
}

int MControl::OnLButtonUp(UINT flags, CPoint point)
{
    return RouteButtonUp(flags, point, &MControl::OnLButtonUp, &MControl::OnControlLButtonUp);
}

int MControl::OnRButtonUp(UINT flags, CPoint point)
{
    return RouteButtonUp(flags, point, &MControl::OnRButtonUp, &MControl::OnControlRButtonUp);
}

int MControl::OnLButtonDblClk(UINT flags, CPoint point)
{
    return RouteDoubleClick(flags, point, &MControl::OnLButtonDblClk, &MControl::OnLButtonDown,
        &MControl::OnControlLButtonDown, &MControl::OnControlLButtonDblClk);
}

int MControl::OnRButtonDblClk(UINT flags, CPoint point)
{
    return RouteDoubleClick(flags, point, &MControl::OnRButtonDblClk, &MControl::OnRButtonDown,
        &MControl::OnControlRButtonDown, &MControl::OnControlRButtonDblClk);
}

// A child under the pointer that does not take the wheel leaves it to the control that holds it.
int MControl::OnScroll(int type, UINT direction, CPoint point)
{
    if (!m_visible || !m_response || !m_enabled)
        return 0;
    CPoint original = point;
    OnMousePointChange(point);
    MControl* tried = nullptr;
    if (m_hotChild) {
        CPoint childPoint = PointForChild(m_hotChild, original, point);
        if (m_hotChild->PtInRect(childPoint) && m_hotChild->OnCheckMouseResponse(direction, childPoint)) {
            if (m_hotChild->OnScroll(type, direction, childPoint))
                return 1;
            // Noted so that the loop at the end does not offer the same wheel step to this child
            // twice.
            tried = m_hotChild;
        }
    }
    if (!m_rect.PtInRect(original))
        return 0;
    // The control's own handler comes before the remaining children under the pointer.
    if (OnControlScroll(type, direction, point))
        return 1;
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        CPoint childPoint = PointForChild(child, original, point);
        if (child != tried && child->PtInRect(childPoint) && child->OnScroll(type, direction, childPoint))
            return 1;
    }
    return 0;
}

// Follows the focused children down to the last one, then offers the key to that control's hot
// child, its own handler and its children in turn, until one returns nonzero. A hidden control on
// the way ends the search with 0.
int MControl::OnKeyDown(UINT key, UINT repeat, UINT modifiers)
{
    MControl* target = this;
    while (true) {
        if (!target->IsVisible() || !target->GetRresponse())
            return 0;
        MControl* focusedChild = nullptr;
        {
            // Released before the next level is entered, so the search for the focus holds one
            // control's lock at a time.
            CriticalSectionLock guard(&target->m_controlLock);
            for (MControl* child : target->m_controls) {
                if (child->IsFocused()) {
                    focusedChild = child;
                    break;
                }
            }
        }
        if (!focusedChild)
            break;
        if (!focusedChild->IsVisible())
            return 0;
        target = focusedChild;
    }
    if (target->m_hotChild && target->m_hotChild->OnKeyDown(key, repeat, modifiers))
        return 1;
    if (target->OnControlKeyDown(key, repeat, modifiers))
        return 1;
    CriticalSectionLock guard(&target->m_controlLock);
    for (MControl* child : target->m_controls) {
        if (child->OnKeyDown(key, repeat, modifiers))
            return 1;
    }
    return 0;
}

// The control's own handler runs on each call, while a child needs a running timer and must be
// visible. The loop does not stop at a child that returns nonzero, so one busy child does not hold
// up the others.
int MControl::OnTimer()
{
    int result = OnControlTimer();
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        if (child->IsRunTimer() && child->IsVisible() && child->OnTimer())
            result = 1;
    }
    return result ? 1 : 0;
}

// Areas are drawn first, then the control, then its sub-controls, so what comes later lies on top.
void MControl::Draw(HDC& dc, CRect update)
{
    CRect overlap;
    if (!m_visible || !overlap.IntersectRect(&m_rect, &update))
        return;
    {
        CriticalSectionLock guard(&m_areaLock);
        for (MControl* area : m_areas) {
            CRect areaRect = area->GetRect();
            if (overlap.IntersectRect(&areaRect, &m_rect))
                area->Draw(dc, update);
        }
    }
    DrawControl(dc, update);
    DrawSubControls(dc, update);
}

// Uses the same visibility and overlap test as Draw. Children are asked even when this control
// adds nothing itself, and a parent's rectangle comes before those of its children.
void MControl::AddRenewedRects(const CRect& update, std::vector<CRect>& rects)
{
    CRect overlap;
    if (!m_visible || !overlap.IntersectRect(&m_rect, &update))
        return;
    // A control without a kept picture draws straight onto the frame.
    if (!m_update && m_memDC) {
        const CRect part = RenewedPart(update);
        if (!part.IsRectEmpty())
            rects.push_back(part);
    }
    VisitAreasThenControls(m_areaLock, m_areas, m_controlLock, m_controls,
        [&](MControl* child) { child->AddRenewedRects(update, rects); });
}

// A hidden control ends the walk for its whole branch, so text in its children is not collected
// either.
void MControl::AddShownTextSamples(std::vector<TextSample>& samples)
{
    if (!m_visible)
        return;
    AddTextSamples(samples);
    VisitAreasThenControls(
        m_areaLock, m_areas, m_controlLock, m_controls, [&](MControl* child) { child->AddShownTextSamples(samples); });
}

// Adds nothing by default; a control with text overrides it, as MControlFont does.
void MControl::AddTextSamples(std::vector<TextSample>&) { }

// Ignores the update area: a 100 by 50 control touched at one corner still reports 100 by 50.
CRect MControl::RenewedPart(const CRect&) { return m_rect; }
}

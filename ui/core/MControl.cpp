/*
 * Holds what controls have in common: a rectangle, state flags, two lists of owned children and
 * cached off-screen pictures. Setters such as SetRect, SetVisible and SetEnabled store the value
 * through a virtual hook and then send a repaint request up to the parent's OnControlUpdate. The
 * picture made by UpdateMemDC is reused while m_update is nonzero, and ReleaseRenderings drops it
 * for a whole subtree. The area list and the control list each have their own lock. Tooltips,
 * timers and InvalidateRect work through the paint manager, so they do nothing until SetManager
 * has supplied one.
 */
#include "ui/core/MControl.h"

#include "ui/core/ChildWalk.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <cwchar>

namespace DUI {

MControl::MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response)
    : m_parent(parent)
    , m_id(id)
    , m_rect(rect)
    , m_visible(visible)
    , m_enabled(enabled)
    , m_response(response)
{
    InitializeCriticalSection(&m_areaLock);
    InitializeCriticalSection(&m_controlLock);
}

// The order matters: children are removed while m_manager is still set, so the manager forgets
// them too, and the locks are deleted last because RemoveAllControl enters both of them.
MControl::~MControl()
{
    // A control deleted by its owner directly leaves no pointer behind in the paint manager.
    if (m_manager)
        m_manager->ForgetControl(this);
    RemoveAllControl();
    ReleaseMemDC();
    ReleaseAnimateDC();
    DeleteCriticalSection(&m_areaLock);
    DeleteCriticalSection(&m_controlLock);
}

const wchar_t* MControl::GetClassNameW() { return L"MControl"; }

void MControl::InitControl(PaintManager*) { }

// A hidden control is never hit. The right and bottom edges lie outside, so a control from 0 to 10
// takes x = 9 but not x = 10.
int MControl::PtInRect(CPoint point) { return m_visible && m_rect.PtInRect(point) ? 1 : 0; }

int MControl::DrawSubControls(HDC& dc, CRect update)
{
    // The lock is held through the whole pass, so no child can be removed and deleted by another
    // thread while it draws. Later children draw over earlier ones.
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        if (child->IsVisible())
            child->Draw(dc, update);
    }
    return 1;
}

int MControl::IsDraw(CPoint) { return 0; }

// Passes the new state down to the children in m_controls that overlap this control; m_areas is
// left as it is. The colour is only handed on here, for overrides to use.
void MControl::SetUpdate(int update, COLORREF backColor)
{
    m_update = update;
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        CRect overlap;
        CRect childRect = child->GetRect();
        // The overlap itself is not used, only whether there is one: rectangles that merely share
        // an edge intersect in nothing, and such a child is skipped.
        if (overlap.IntersectRect(&m_rect, &childRect))
            child->SetUpdate(update, backColor);
    }
}

int MControl::SetControlFocus(int focus)
{
    // Only the loss of focus is spread to the children. Gaining it changes nothing here, since one
    // control takes the focus and not its whole subtree.
    if (focus == 0) {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls)
            child->SetControlFocus(0);
    }
    return 0;
}

void MControl::InitUI(CRect) { }

int MControl::OnMousePointChange(CPoint&) { return 0; }

int MControl::OnCheckMouseResponse(UINT, CPoint) { return 1; }

LRESULT MControl::OnWindowMessage(UINT, WPARAM, LPARAM) { return 0; }

LRESULT MControl::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

// Stores the rectangle without any repaint; SetRect wraps this hook and adds the request.
void MControl::SetControlRect(CRect rect) { m_rect = rect; }

void MControl::SetControlVisible(int visible) { m_visible = visible; }

void MControl::SetControlWndVisible(int) { }

void MControl::SetControlEnabled(int enabled) { m_enabled = enabled; }

int MControl::OnControlTimer() { return 0; }

HBITMAP MControl::GetControlDropBitmap() { return nullptr; }

int MControl::OnControlMouseMove(UINT, CPoint) { return 0; }

int MControl::OnControlSetCursor(UINT, CPoint point)
{
    // Returning 0 reports that no cursor was set here, either because none was chosen through
    // SetCursorEx or because the point is outside.
    if (!m_cursor || !m_rect.PtInRect(point))
        return 0;
    ::SetCursor(m_cursor);
    return 1;
}

int MControl::OnControlLButtonDown(UINT, CPoint) { return 0; }
int MControl::OnControlLButtonUp(UINT, CPoint) { return 0; }
int MControl::OnControlLButtonDblClk(UINT, CPoint) { return 0; }
int MControl::OnControlScroll(int, UINT, CPoint) { return 0; }
int MControl::OnControlRButtonDown(UINT, CPoint) { return 0; }
int MControl::OnControlRButtonUp(UINT, CPoint) { return 0; }
int MControl::OnControlRButtonDblClk(UINT, CPoint) { return 0; }

int MControl::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    // A key of 0 means no accelerator, so the first test keeps a control without one from
    // matching. The modifiers must be equal, not merely included: an accelerator with one modifier
    // does not fire when a second is held too.
    return m_accelKey != 0 && m_accelKey == key && m_accelModifiers == modifiers ? 1 : 0;
}

void MControl::OnPositionChange() { }

// The rectangle passed in is ignored and the control's whole area is invalidated.
void MControl::InvalidateRect(const RECT*, int erase)
{
    if (!m_manager || !::IsWindow(m_manager->GetPaintWnd()))
        return;
    m_manager->InvalidateRect(m_rect, erase);
}

void MControl::SetManager(PaintManager* manager)
{
    // Stored before InitControl runs, so that an override can already use m_manager.
    m_manager = manager;
    InitControl(manager);
}

void MControl::SetParent(MObject* parent) { m_parent = parent; }

void MControl::RequestRepaint(CRect rect, int flag)
{
    if (m_parent)
        m_parent->OnControlUpdate(rect, flag, this);
}

// Repaints the smallest rectangle around the old and the new place, so that what the control
// uncovers is drawn again. Moving from (0, 0, 10, 10) to (20, 0, 30, 10) requests (0, 0, 30, 10).
// The union has to be taken before SetControlRect, which overwrites the old place.
void MControl::SetRect(CRect rect)
{
    CRect both;
    both.UnionRect(&m_rect, &rect);
    SetControlRect(rect);
    if (m_visible)
        RequestRepaint(both, RepaintContent);
}

void MControl::SetRect(int x, int y, int width, int height) { SetRect(CRect(x, y, x + width, y + height)); }

void MControl::SetDrawScale(float scale)
{
    if (scale == m_drawScale)
        return;
    m_drawScale = scale;
    if (m_visible)
        RequestRepaint(m_rect, RepaintContent);
}

float MControl::GetDrawScale() const { return m_drawScale; }

// Adding a half before the cut to int rounds a positive length to the nearest pixel: 10 at scale
// 1.25 gives 12.5 + 0.5, so 13.
int MControl::DrawScaled(int length) const { return static_cast<int>(static_cast<float>(length) * m_drawScale + 0.5f); }

void MControl::SetVisible(int visible) { SetVisible(visible, 1); }

// The repaint is requested when hiding as well as when showing, since what lay beneath a hidden
// control must appear again. A call that changes nothing returns before it frees a picture or
// wakes a timer.
void MControl::SetVisible(int visible, int repaint)
{
    if (visible == m_visible)
        return;
    SetControlVisible(visible);
    // Comes after the flag is cleared and before the repaint request, so the pictures are dropped
    // once the control counts as hidden.
    if (!visible)
        ReleaseRenderings();
    if (repaint)
        RequestRepaint(m_rect, RepaintContent);
    // A control shown again (or one beneath it) may take up an animation it had to leave.
    if (visible)
        WakeAnimation();
}

void MControl::SetEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    SetControlEnabled(enabled);
    if (m_visible)
        RequestRepaint(m_rect, RepaintContent);
}

// A nonzero force sends the request even for a hidden control.
void MControl::UpdateControl(int flag, int force)
{
    if (m_visible || force)
        RequestRepaint(m_rect, flag);
}

// Mind the argument order: force comes before flag here, while the overload without a rectangle
// takes flag first. Both are ints, so the compiler does not notice a swap.
void MControl::UpdateControl(CRect rect, int force, int flag)
{
    if (m_visible || force)
        RequestRepaint(rect, flag);
}

void MControl::UpdateAControl(int flag, int force)
{
    if (!m_visible && !force)
        return;
    // The sense is inverted: flag 0 stores 1, the value UpdateAnimateDC also leaves, and a nonzero
    // flag stores 0.
    m_animateUpdate = flag == 0 ? 1 : 0;
    RequestRepaint(m_rect, RepaintState);
}

// Climbs the parents until it meets an MDialog, which counts as visible. One hidden control on the
// way, a missing parent or a parent that is neither dialog nor control gives 0. The control's own
// flag is not looked at.
int MControl::IsParentVisible()
{
    if (!m_parent)
        return 0;
    if (m_parent->IsClass(L"MDialog"))
        return 1;
    auto* parent = dynamic_cast<MControl*>(m_parent);
    if (!parent)
        return 0;
    return parent->IsParentVisible() && parent->IsVisible() ? 1 : 0;
}

// Searches depth first, a child's whole subtree before its next sibling, and the controls before
// the areas. With duplicate ids the first one met in that order wins. The control itself is not
// compared, only what is inside it.
MControl* MControl::GetControl(UINT id)
{
    {
        // The inner block releases this lock before the area lock is taken, so this control's two
        // locks are not held together.
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls) {
            if (child->GetControlID() == id)
                return child;
            if (MControl* found = child->GetControl(id))
                return found;
        }
    }
    CriticalSectionLock guard(&m_areaLock);
    for (MControl* child : m_areas) {
        if (child->GetControlID() == id)
            return child;
        if (MControl* found = child->GetControl(id))
            return found;
    }
    return nullptr;
}

// Deletes a child found in m_controls; areas are not searched. The result is 0 whether or not
// something was removed, so it tells the caller nothing. The pointer must not be used after a
// successful removal.
int MControl::RemoveControl(MControl* child)
{
    if (!child)
        return 0;
    {
        CriticalSectionLock guard(&m_controlLock);
        if (std::find(m_controls.begin(), m_controls.end(), child) == m_controls.end())
            return 0;
    }
    // Asked before ForgetControl, while the manager still knows the child as its focus control.
    if (m_manager && m_manager->GetFocusControl() == child)
        child->SetControlFocus(0);
    // Outside the list lock: forgetting may take the multimedia-timer lock, which comes first.
    if (m_manager)
        m_manager->ForgetControl(child);
    CriticalSectionLock guard(&m_controlLock);
    // Searched for again because the lock was free in between: another thread may have changed the
    // list, and a position found earlier could be invalid.
    auto position = std::find(m_controls.begin(), m_controls.end(), child);
    if (position == m_controls.end())
        return 0;
    m_controls.erase(position);
    // Cleared before the delete, so that m_hotChild does not point to a freed control.
    if (m_hotChild == child)
        m_hotChild = nullptr;
    delete child;
    return 0;
}

void MControl::RemoveAllControl()
{
    // The lists are swapped into locals, so each lock is held only for the swap. Forgetting and
    // deleting then run without this control's locks, and anyone walking the lists meanwhile finds
    // them empty instead of half deleted.
    std::vector<MControl*> areas;
    std::vector<MControl*> controls;
    {
        CriticalSectionLock guard(&m_areaLock);
        areas.swap(m_areas);
    }
    {
        CriticalSectionLock guard(&m_controlLock);
        controls.swap(m_controls);
        m_hotChild = nullptr;
    }
    for (MControl* child : areas) {
        if (m_manager)
            m_manager->ForgetControl(child);
        delete child;
    }
    for (MControl* child : controls) {
        if (m_manager)
            m_manager->ForgetControl(child);
        delete child;
    }
}

// Takes ownership but sets neither the child's parent nor its manager. Duplicates are not checked,
// and RemoveAllControl deletes every entry, so a child must be added once and to one list only.
void MControl::AddControl(MControl* child)
{
    if (!child)
        return;
    CriticalSectionLock guard(&m_controlLock);
    m_controls.push_back(child);
}

void MControl::AddArea(MControl* child)
{
    if (!child)
        return;
    CriticalSectionLock guard(&m_areaLock);
    m_areas.push_back(child);
}

void MControl::CollectSubtree(std::vector<MControl*>& out)
{
    out.push_back(this);
    VisitAreasThenControls(
        m_areaLock, m_areas, m_controlLock, m_controls, [&](MControl* child) { child->CollectSubtree(out); });
}

int MControl::OnFocus(int focus) { return SetControlFocus(focus); }

int MControl::IsFocusControl() { return m_manager && m_manager->GetFocusControl() == this ? 1 : 0; }

// Chooses the cursor that OnControlSetCursor will show; nothing changes on screen yet. The names
// are case-sensitive, and a null or unknown name keeps the previous choice. The result is 0 in
// each case.
LRESULT MControl::SetCursorEx(const wchar_t* name)
{
    struct NamedCursor {
        const wchar_t* name;
        LPCWSTR id;
    };
    static const NamedCursor cursors[] = {
        { L"arrow", IDC_ARROW },
        { L"wait", IDC_WAIT },
        { L"cross", IDC_CROSS },
        { L"sizewe", IDC_SIZEWE },
        { L"sizens", IDC_SIZENS },
        { L"hand", IDC_HAND },
        { L"help", IDC_HELP },
    };
    if (!name)
        return 0;
    for (const NamedCursor& cursor : cursors) {
        if (std::wcscmp(cursor.name, name) == 0) {
            // System cursors loaded without a module are shared, so m_cursor is never destroyed.
            m_cursor = ::LoadCursorW(nullptr, cursor.id);
            break;
        }
    }
    return 0;
}

// Only stores the text for GetTooltip; the overload with a rectangle is the one that hands a tip
// to the paint manager.
void MControl::SetTooltip(const wchar_t* text) { m_tooltip = text ? text : L""; }

void MControl::SetTooltip(CString text, CRect rect)
{
    if (!m_manager)
        return;
    m_manager->SetTooltip(text, rect);
    // Records which control the tip belongs to; ClearTooltip sets the id back to 0.
    m_manager->SetTooltipCtrlID(static_cast<int>(m_id));
}

void MControl::ClearTooltip()
{
    if (!m_manager)
        return;
    m_manager->ClearTooltip();
    m_manager->SetTooltipCtrlID(0);
}

HBITMAP MControl::GetDropBitmap() { return GetControlDropBitmap(); }

// The former bitmap is selected back first, because GDI does not delete a bitmap still selected
// into a DC. Clearing the handles makes a second call harmless and makes UpdateMemDC build a new
// buffer even at an unchanged size.
void MControl::ReleaseMemDC()
{
    if (m_memDC) {
        ::SelectObject(m_memDC, m_memPrevious);
        ::DeleteDC(m_memDC);
    }
    if (m_memBitmap)
        ::DeleteObject(m_memBitmap);
    m_memDC = nullptr;
    m_memBitmap = nullptr;
    m_memPrevious = nullptr;
}

void MControl::ReleaseRenderings()
{
    std::vector<MControl*> subtree;
    CollectSubtree(subtree);
    for (MControl* control : subtree) {
        control->ReleaseMemDC();
        control->ReleaseAnimateDC();
        // Marks the picture as stale. Otherwise DrawBuffered would skip painting and copy from a
        // DC that no longer exists.
        control->m_update = 0;
    }
}

void MControl::ReleaseAnimateDC()
{
    if (m_animateDC) {
        ::SelectObject(m_animateDC, m_animatePrevious);
        ::DeleteDC(m_animateDC);
    }
    if (m_animateBitmap)
        ::DeleteObject(m_animateBitmap);
    m_animateDC = nullptr;
    m_animateBitmap = nullptr;
    m_animatePrevious = nullptr;
}

// Makes sure a buffer of the given size exists and marks it as current, so the caller must fill it
// straight away, as DrawBuffered does. At an unchanged size the old buffer is kept with its old
// pixels.
void MControl::UpdateMemDC(HDC& dc, int cx, int cy)
{
    m_update = 1;
    if (cx == m_memCx && cy == m_memCy && m_memDC)
        return;
    ReleaseMemDC();
    m_memCx = cx;
    m_memCy = cy;
    m_memDC = ::CreateCompatibleDC(dc);
    // Made compatible with the target and not with m_memDC: a new memory DC holds a monochrome
    // bitmap, and a bitmap matched to it would have no colours.
    m_memBitmap = ::CreateCompatibleBitmap(dc, cx, cy);
    if (m_memDC && m_memBitmap)
        m_memPrevious = ::SelectObject(m_memDC, m_memBitmap);
}

void MControl::UpdateAnimateDC(HDC& dc, int cx, int cy)
{
    m_animateUpdate = 1;
    // Unlike UpdateMemDC this starts over on each call, even at the same size, so no pixels carry
    // over from the previous picture.
    ReleaseAnimateDC();
    m_animateCx = cx;
    m_animateCy = cy;
    m_animateDC = ::CreateCompatibleDC(dc);
    m_animateBitmap = ::CreateCompatibleBitmap(dc, cx, cy);
    if (m_animateDC && m_animateBitmap)
        m_animatePrevious = ::SelectObject(m_animateDC, m_animateBitmap);
}

void MControl::AddMTimer()
{
    if (m_manager)
        m_manager->AddMTimer(this);
}

void MControl::WakeAnimation()
{
    if (m_manager)
        m_manager->WakeAnimationTimer();
}

// Calls the parent directly with this control's id and returns its answer; no Windows message is
// sent. Without a parent the result is 0.
LRESULT MControl::SendMessageW(UINT code, WPARAM wParam, LPARAM lParam)
{
    if (!m_parent)
        return 0;
    return m_parent->OnBaseMessage(m_id, code, wParam, lParam);
}

// Turns a position item into a coordinate between start and end. The examples below use start 10
// and end 110.
int MControl::PositionItem2Value(POSITION_ITEM item, int start, int end)
{
    switch (item.mode) {
    // A distance from one edge, its fraction cut off: 20 gives 30 from the start and 90 from the
    // end.
    case 0: {
        int value = static_cast<int>(item.value);
        return item.fromEnd ? end - value : start + value;
    }
    // An offset from the middle, here 60: 20 gives 80, or 40 with fromEnd.
    case 1: {
        int value = static_cast<int>(item.value);
        int centre = start + (end - start) / 2;
        return item.fromEnd ? centre - value : centre + value;
    }
    // A percentage of the span: 25 gives 35. A value above 100 stops at end, and fromEnd has no
    // effect.
    case 2: {
        int value = start + static_cast<int>(static_cast<float>(end - start) * item.value / 100);
        return std::min(value, end);
    }
    default:
        return 0;
    }
}

std::vector<MControl*>* MControl::GetControls() { return &m_controls; }

CRITICAL_SECTION* MControl::GetControlLock() { return &m_controlLock; }

CString MControl::GetTooltip() const { return m_tooltip; }

void MControl::SetTooltipCtrlID(int) { }

int MControl::GetTooltipCtrlID() const { return 0; }

int MControl::OnKeyUp() { return 0; }

PaintManager* MControl::GetManager() const { return m_manager; }

MObject* MControl::GetParantObject() const { return m_parent; }

UINT MControl::GetControlID() const { return m_id; }

CRect MControl::GetRect() const { return m_rect; }

// The control's own flag only; whether its ancestors are shown is answered by IsParentVisible.
int MControl::IsVisible() const { return m_visible; }

int MControl::IsEnabled() const { return m_enabled; }

int MControl::IsFocused() const { return m_focused; }

int MControl::GetUpdate() const { return m_update; }

int MControl::IsRunTimer() const { return m_runTimer; }

void MControl::SetRunTimer(int run) { m_runTimer = run; }

int MControl::GetDblClk() const { return m_dblClk; }

int MControl::IsTabStop() const { return m_tabStop; }

void MControl::SetTabStop(int tabStop) { m_tabStop = tabStop; }

int MControl::GetRresponse() const { return m_response; }

void MControl::SetRresponse(int response) { m_response = response; }

int MControl::IsDragDrop() const { return m_dragDrop; }

void MControl::SetDragDrop(int dragDrop) { m_dragDrop = dragDrop; }

int MControl::IsPressed() const { return m_pressed; }

MControl* MControl::GetHotChild() const { return m_hotChild; }

// Null before the first UpdateMemDC and again after ReleaseRenderings. The control keeps
// ownership, so callers must not delete it or hold on to it.
HDC MControl::GetMemDC() const { return m_memDC; }

HCURSOR MControl::GetCursor() const { return m_cursor; }

// A key of 0 switches the accelerator off, as OnControlKeyDown tests for it.
void MControl::SetAccelerator(UINT key, UINT modifiers)
{
    m_accelKey = key;
    m_accelModifiers = modifiers;
}

MControl* MControl::GetFocusControl(MControl*) { return nullptr; }

MControl* MControl::GetNextFocusableControl(MControl*) { return nullptr; }

MControl* MControl::GetPrevFocusableControl(MControl*) { return nullptr; }

}

/*
 * Keeps the window's top-level controls in two lists, areas and controls, each behind its own
 * critical section, and deletes the listed controls when they are removed or cleared. Before such
 * a delete, ForgetControl takes the control and its descendants out of the timers, posted work,
 * hover, focus, caret and tooltip. Focus traversal walks the control list alone. The remaining
 * methods store size limits or pass calls on to the window handle.
 */
#include "ui/core/PaintManager.h"

#include "ui/core/ControlFactory.h"
#include "ui/core/MControl.h"

#include <algorithm>

namespace DUI {

MControl* PaintManager::CreateControl(
    UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    MControl* control
        = ControlFactory::Construct(ControlFactory::PaintManagerFactory, className, parent, id, rect, title, a, b);
    if (!control)
        return nullptr;
    return AddControl(kind, control);
}

MControl* PaintManager::CreateArea(
    MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return CreateControl(0, parent, className, id, rect, title, a, b);
}

MControl* PaintManager::CreateControl(
    MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return CreateControl(1, parent, className, id, rect, title, a, b);
}

// A kind other than 0 or 1 gets the manager but enters neither list, so GetControl and the clear
// methods do not reach it.
MControl* PaintManager::AddControl(UINT kind, MControl* control)
{
    if (!control)
        return nullptr;
    // Set before the control is listed, so a thread that finds it in the list finds its manager
    // too.
    control->SetManager(this);
    if (kind == 0) {
        CriticalSectionLock guard(&m_areaLock);
        m_areas.push_back(control);
    } else if (kind == 1) {
        CriticalSectionLock guard(&m_controlLock);
        m_controls.push_back(control);
    }
    return control;
}

// With duplicate ids the control list wins over the areas, and a top-level control over its own
// descendants. The two locks are taken in turn, not together, and are released by the time the
// caller has the pointer.
MControl* PaintManager::GetControl(UINT id)
{
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* control : m_controls) {
            if (control->GetControlID() == id)
                return control;
            if (MControl* found = control->GetControl(id))
                return found;
        }
    }
    CriticalSectionLock guard(&m_areaLock);
    for (MControl* control : m_areas) {
        if (control->GetControlID() == id)
            return control;
        if (MControl* found = control->GetControl(id))
            return found;
    }
    return nullptr;
}

void PaintManager::ForgetControl(MControl* control)
{
    if (!control)
        return;
    std::vector<MControl*> gone;
    control->CollectSubtree(gone);
    auto isGone = [&gone](const MControl* candidate) {
        return candidate && std::find(gone.begin(), gone.end(), candidate) != gone.end();
    };

    // The entry count spares a control that was never registered the wait for the multimedia
    // timer's lock.
    bool registered = std::any_of(gone.begin(), gone.end(), [](MControl* c) { return c->m_mtimerEntries > 0; });
    if (registered) {
        CriticalSectionLock guard(&m_mtimerLock);
        std::erase_if(m_mtimerControls, [&](MControl* c) {
            if (!isGone(c))
                return false;
            // Runs once per list entry: a control listed twice loses both entries and two from its
            // count.
            --c->m_mtimerEntries;
            return true;
        });
    }
    // After the multimedia list: a tick in progress may still post for the control until then.
    ForgetPostedWork(gone);
    for (MControl* c : gone)
        KillTimer(c);

    // The pressed button and the capture go with the hovered control, so they are reset along with
    // it.
    if (isGone(m_hoverControl)) {
        m_hoverControl = nullptr;
        m_buttonDown = 0;
        if (m_captured) {
            ReleaseCapture();
            m_captured = 0;
        }
    }
    if (isGone(m_focusControl))
        m_focusControl = nullptr;
    if (isGone(m_caretOwner)) {
        ShowCaret(0);
        m_caretOwner = nullptr;
    }
    // The tooltip remembers its control by id, not by pointer, and 0 means none, so the ids of the
    // whole subtree are compared.
    if (m_tooltipControlId != 0 && std::any_of(gone.begin(), gone.end(), [this](MControl* c) {
            return static_cast<int>(c->GetControlID()) == m_tooltipControlId;
        }))
        ClearTooltip();
}

// Removes only members of the control list; an area or a nested control is left untouched.
void PaintManager::RemoveControl(MControl* control)
{
    if (!control)
        return;
    {
        CriticalSectionLock guard(&m_controlLock);
        if (std::find(m_controls.begin(), m_controls.end(), control) == m_controls.end())
            return;
    }
    // Called without the control lock, since it takes other locks of its own.
    ForgetControl(control);
    CriticalSectionLock guard(&m_controlLock);
    // Searched again because the list may have changed while the lock was free.
    auto position = std::find(m_controls.begin(), m_controls.end(), control);
    if (position == m_controls.end())
        return;
    m_controls.erase(position);
    delete control;
}

// The swap empties the list under its lock, and the deleting happens outside it. Lookups meanwhile
// see an empty list, and a control added meanwhile survives.
void PaintManager::ClearList(std::vector<MControl*>& list, CRITICAL_SECTION& lock)
{
    std::vector<MControl*> taken;
    {
        CriticalSectionLock guard(&lock);
        taken.swap(list);
    }
    for (MControl* control : taken) {
        ForgetControl(control);
        delete control;
    }
}

void PaintManager::ClearAreaControls() { ClearList(m_areas, m_areaLock); }

void PaintManager::ClearControls()
{
    ClearList(m_controls, m_controlLock);
    // Also drops a hover or focus that still points into the areas, which the call above does not
    // cover.
    m_hoverControl = nullptr;
    m_focusControl = nullptr;
}

void PaintManager::ClearAllControls()
{
    ClearAreaControls();
    ClearControls();
}

// Null just drops the focus. Both controls are told before the pointer moves, so during these
// calls GetFocusControl still returns the old one.
void PaintManager::SetFocusControl(MControl* control)
{
    if (control == m_focusControl)
        return;
    if (m_focusControl)
        m_focusControl->SetControlFocus(0);
    if (control)
        control->SetControlFocus(1);
    m_focusControl = control;
}

namespace {

    bool IsTabCandidate(MControl* control)
    {
        return control->IsVisible() && control->IsEnabled() && control->IsTabStop();
    }

    // Finds the candidate after the focus, wrapping round at the end. With A, B, C and the focus
    // on B, it tries C, then A, then B itself. Without a focus it gives the first candidate; a
    // focus that is not in the list, such as a nested control, gives null.
    template <typename Iterator> MControl* NextCandidate(Iterator begin, Iterator end, MControl* focus)
    {
        bool passed = false;
        bool seen = false;
        for (Iterator it = begin; it != end; ++it) {
            // Tested before the comparison below, so the focused control itself can only come back
            // from the second pass.
            if (passed && IsTabCandidate(*it))
                return *it;
            if (*it == focus) {
                passed = true;
                seen = true;
            }
        }
        if (!seen && focus)
            return nullptr;
        for (Iterator it = begin; it != end; ++it) {
            if (IsTabCandidate(*it))
                return *it;
        }
        return nullptr;
    }

}

MControl* PaintManager::GetNextFocusableControl()
{
    CriticalSectionLock guard(&m_controlLock);
    return NextCandidate(m_controls.begin(), m_controls.end(), m_focusControl);
}

MControl* PaintManager::GetPrevFocusableControl()
{
    CriticalSectionLock guard(&m_controlLock);
    // Reverse iterators turn the same search backwards: without a focus it gives the last
    // candidate.
    return NextCandidate(m_controls.rbegin(), m_controls.rend(), m_focusControl);
}

HWND PaintManager::SetCapture()
{
    if (!m_window || !::IsWindow(m_window))
        return nullptr;
    // Returns the window that had the capture before, so null does not by itself mean failure.
    // m_captured is left to the caller.
    return ::SetCapture(m_window);
}

int PaintManager::ReleaseCapture()
{
    if (!m_window || !::IsWindow(m_window))
        return 0;
    return ::ReleaseCapture();
}

void PaintManager::SetWindowMaxSize(int cx, int cy)
{
    m_maxCx = cx;
    m_maxCy = cy;
}

void PaintManager::GetWindowManSize(int& cx, int& cy) const
{
    cx = m_maxCx;
    cy = m_maxCy;
}

void PaintManager::SetWindowMixSize(int cx, int cy)
{
    m_minCx = cx;
    m_minCy = cy;
}

void PaintManager::GetWindowMinSize(int& cx, int& cy) const
{
    cx = m_minCx;
    cy = m_minCy;
}

void PaintManager::GetClientRect(CRect& rect) const { ::GetClientRect(m_window, &rect); }

void PaintManager::GetWindowRect(CRect& rect) const { ::GetWindowRect(m_window, &rect); }

void PaintManager::GetClientSize(int& width, int& height) const
{
    CRect client;
    ::GetClientRect(m_window, &client);
    width = client.Width();
    height = client.Height();
}

LRESULT PaintManager::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_window || !::IsWindow(m_window))
        return 0;
    // Waits for the window procedure's answer, even from another thread, so hold no lock that the
    // window's thread may need.
    return ::SendMessageW(m_window, message, wParam, lParam);
}

}

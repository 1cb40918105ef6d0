/*
 * Lays out, draws and scrolls the children of a container. SetControlRect measures the content,
 * places the two bars and sets their ranges; the offsets computed from the bars' positions then
 * shift drawing, mouse points and repaint regions by the same amount. The bars live in the same
 * list as the content, so the loops have to tell them apart by pointer or id. Notifications climb
 * to the parent, while a child's update request ends as an invalidated region at the paint
 * manager.
 */
#include "ui/core/MPanel.h"

#include "ui/core/CScrollHorizontal.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/PaintManager.h"

#include <algorithm>

namespace DUI {

namespace {

    // Maps a bar position between 0 and its range onto the hidden part of the content, so that the
    // end of the bar shows the end of the content. With content 500, visible 200, range 500 and
    // position 250 the shift is 300 * 250 / 500 = 150.
    int Offset(int content, int visible, const MScroll* bar)
    {
        int range = bar->GetScrollMaxRange();
        // Content that fits is never shifted, wherever a bar that moves rows of its own stands.
        if (range <= 0 || content <= visible)
            return 0;
        // The product is formed in 64 bits, since two large int values could overflow before the
        // division brings them down.
        return static_cast<int>(static_cast<long long>(content - visible) * bar->GetScrollCurrentPos() / range);
    }

}

MPanel::MPanel(MObject* parent, UINT id, CRect rect, int visible)
    : MControlFont(parent, id, rect, L"", visible, 1, 1)
{
    // These rectangles are only placeholders; SetControlRect below moves the bars to the right and
    // bottom edges, recognising them by their ids.
    m_vertical = new CScrollVertical(this, VerticalBarId, CRect(-m_barThickness, 0, 0, 0), 1);
    m_horizontal = new CScrollHorizontal(this, HorizontalBarId, CRect(0, -m_barThickness, 0, 0), 1);
    // Not shared yet: no lock needed.
    m_controls.push_back(m_vertical);
    // Being first in the list, the bars are offered window messages before the content and are
    // found first by GetControl.
    m_controls.push_back(m_horizontal);
    m_dblClk = 1;
    // There is no content yet, so both extents come out as 0 and neither bar is needed.
    MPanel::SetControlRect(rect);
}

LRESULT MPanel::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // Goes through the virtual OnMessage, so a derived panel can catch its children's
    // notifications there before they climb further.
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MPanel::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

void MPanel::InitControl(PaintManager* manager)
{
    // From here on OnControlUpdate also looks for children that lie over a changed one.
    m_initialised = 1;
    MControlFont::InitControl(manager);
    // Giving a control its paint manager initialises it.
    for (MScroll* bar : { static_cast<MScroll*>(m_vertical), static_cast<MScroll*>(m_horizontal) })
        bar->SetManager(manager);
}

void MPanel::DrawControl(HDC&, CRect) { }

bool MPanel::IsScrollBar(const MControl* child) const { return child == m_vertical || child == m_horizontal; }

int MPanel::DrawSubControls(HDC& dc, CRect update)
{
    const CPoint offset(HorizontalOffset(), VerticalOffset());
    // Without a shift the children can draw straight to the target, and no off-screen copy is
    // needed.
    if (offset.x == 0 && offset.y == 0)
        return MControl::DrawSubControls(dc, update);
    CRect shown;
    if (!shown.IntersectRect(&m_rect, &update))
        return 1;
    // The children draw where they lie in the content, into a bitmap seen through the offset.
    CRect content = shown;
    // Turns window coordinates into content coordinates: under a vertical offset of 150, the strip
    // from 0 to 200 becomes 150 to 350.
    content.OffsetRect(offset.x, offset.y);
    HDC memory = ::CreateCompatibleDC(dc);
    // The bitmap reaches from the origin to the far corner of the shown content, so the children
    // can draw at their own coordinates without a moved origin.
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, content.right, content.bottom);
    if (memory && bitmap) {
        // What is already painted on the target is copied in first; parts that the children leave
        // unpainted would otherwise lose their background when the result is copied back.
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        ::BitBlt(memory, content.left, content.top, shown.Width(), shown.Height(), dc, shown.left, shown.top, SRCCOPY);
        {
            CriticalSectionLock guard(&m_controlLock);
            for (MControl* child : m_controls) {
                if (!IsScrollBar(child) && child->IsVisible())
                    child->Draw(memory, content);
            }
        }
        ::BitBlt(dc, shown.left, shown.top, shown.Width(), shown.Height(), memory, content.left, content.top, SRCCOPY);
        ::SelectObject(memory, previous);
    }
    // GDI does not delete a bitmap that is still selected into a device context, which is why the
    // previous one was put back first. Each handle is tested alone because one can fail without
    // the other.
    if (bitmap)
        ::DeleteObject(bitmap);
    if (memory)
        ::DeleteDC(memory);
    // The bars come last, with the unshifted update rectangle and directly on the target, so they
    // cover the content and do not scroll with it.
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        if (IsScrollBar(child) && child->IsVisible())
            child->Draw(dc, update);
    }
    return 1;
}

int MPanel::VerticalOffset() const { return Offset(m_virtualHeight, m_rect.Height(), m_vertical); }

int MPanel::HorizontalOffset() const { return Offset(m_virtualWidth, m_rect.Width(), m_horizontal); }

int MPanel::OnMousePointChange(CPoint& point)
{
    if (!m_scrollEnabled)
        return 0;
    // When the content fits both ways there is nothing to shift. Otherwise the point moves into
    // content coordinates, where the children's rectangles lie, and 1 reports the mapping even if
    // the bars stand at 0.
    if (m_virtualHeight <= m_rect.Height() && m_virtualWidth <= m_rect.Width())
        return 0;
    point.x += HorizontalOffset();
    point.y += VerticalOffset();
    return 1;
}

int MPanel::OnCheckMouseResponse(UINT, CPoint) { return 1; }

LRESULT MPanel::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The first child that answers ends the walk, and its result is reduced to 1. The lock is held
    // while the children work, so another thread cannot change the list under the loop.
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        if (child->OnWindowMessage(message, wParam, lParam))
            return 1;
    }
    return 0;
}

CRect MPanel::PlaceBar(MControl* bar, const CRect& rect)
{
    // The bar keeps the full length of its edge and only its thickness is set: with right at 300
    // and thickness 5, the vertical bar spans 295 to 300. An id other than VerticalBarId goes to
    // the bottom edge.
    CRect placed = rect;
    if (bar->GetControlID() == VerticalBarId)
        placed.left = rect.right - m_barThickness;
    else
        placed.top = rect.bottom - m_barThickness;
    // Read before the move, so that one repaint of the union clears the old place and shows the
    // new one.
    const CRect old = bar->GetRect();
    bar->SetControlRect(placed);
    CRect both;
    both.UnionRect(&old, &placed);
    return both;
}

void MPanel::SetControlRect(CRect rect)
{
    m_rect = rect;
    // The extents are measured afresh, so values given through SetVirtualHeight or SetVirtualWidth
    // last only until the next layout. Without a content child both stay 0.
    m_virtualHeight = 0;
    m_virtualWidth = 0;
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls) {
            UINT id = child->GetControlID();
            if (id != VerticalBarId && id != HorizontalBarId) {
                // The last content child decides the extents.
                m_virtualHeight = child->GetRect().bottom - rect.top;
                m_virtualWidth = child->GetRect().right - rect.left;
                continue;
            }
            const CRect swept = PlaceBar(child, rect);
            // A hidden bar is moved too, so that it is in place when it is shown later, but it
            // needs no repaint.
            if (child->IsVisible())
                RequestParentRepaint(swept, child);
        }
    }
    // Shows a bar only while its content overflows and asks for a repaint only when that changes.
    // The range is the whole content extent, not the hidden part; Offset does the scaling.
    auto fit = [this](MScroll* bar, int content, int visible) {
        int needed = content > visible ? 1 : 0;
        if ((bar->IsVisible() != 0) != (needed != 0)) {
            bar->SetControlVisible(needed);
            RequestParentRepaint(bar->GetRect(), bar);
        }
        bar->SetScrollMaxRange(content);
    };
    // Needs the extents gathered by the loop above, so it cannot run earlier.
    fit(m_vertical, m_virtualHeight, rect.Height());
    fit(m_horizontal, m_virtualWidth, rect.Width());
}

void MPanel::SetControlVisible(int visible)
{
    // The children keep their own visibility flags; only the panel's flag changes.
    m_visible = visible;
    SetControlWndVisible(visible);
}

void MPanel::SetControlWndVisible(int) { }

void MPanel::SetControlEnabled(int enabled)
{
    m_enabled = enabled;
    CriticalSectionLock guard(&m_controlLock);
    for (MControl* child : m_controls) {
        // Children already in the wanted state are skipped, so only real changes cause a repaint.
        if (child->IsEnabled() == enabled)
            continue;
        child->SetControlEnabled(enabled);
        if (child->IsVisible())
            RequestParentRepaint(child->GetRect(), child);
    }
}

int MPanel::OnControlScroll(int, UINT direction, CPoint)
{
    if (!m_scrollEnabled || m_virtualHeight < m_rect.Height())
        return 0;
    int old = m_vertical->GetScrollCurrentPos();
    int step = m_vertical->GetScrollStep();
    // Direction 1 moves towards the end, any other value back. At position 95 with step 10 and
    // range 100, 105 is clamped to 100. The inner max keeps the upper bound from falling below 0,
    // for which std::clamp is undefined.
    int moved = std::clamp(old + (direction == 1 ? step : -step), 0, std::max(m_vertical->GetScrollMaxRange(), 0));
    m_vertical->SetScrollCurrentPos(moved);
    // At either end nothing moves and nothing is repainted, yet the scroll still counts as
    // handled.
    if (moved == old)
        return 1;
    if (m_visible)
        RequestParentRepaint(m_rect, this);
    if (m_vertical->IsVisible())
        RequestParentRepaint(m_vertical->GetRect(), m_vertical);
    return 1;
}

LRESULT MPanel::OnControlUpdate(CRect rect, int flag, MControl* control)
{
    if (!control)
        return 0;
    if (flag)
        control->SetUpdate(0, 0);
    // Only what the child covers and what is drawn over it changes: the panel's own image stays.
    CRect region = WhereShown(rect, control);
    if (m_initialised) {
        CriticalSectionLock guard(&m_controlLock);
        bool passed = false;
        // List order is drawing order, so children after the changed one may lie over it. Each
        // visible one that overlaps is marked for update, and its whole rectangle joins the
        // region.
        for (MControl* child : m_controls) {
            if (child == control) {
                passed = true;
                continue;
            }
            CRect childRect = child->GetRect();
            CRect overlap;
            // Both rectangles are still in content coordinates here; the shift is applied only to
            // what goes into the region.
            if (passed && child->IsVisible() && overlap.IntersectRect(&childRect, &rect)) {
                child->SetUpdate(0, 0);
                CRect shown = WhereShown(childRect, child);
                region.UnionRect(&region, &shown);
            }
        }
    }
    if (m_manager)
        m_manager->InvalidateRect(region, TRUE);
    return 0;
}

CRect MPanel::WhereShown(CRect rect, const MControl* child) const
{
    // The bars stay in place; the content moves by the scroll offset.
    if (!IsScrollBar(child))
        rect.OffsetRect(-HorizontalOffset(), -VerticalOffset());
    return rect;
}

void MPanel::RequestParentRepaint(CRect rect, MControl* control)
{
    if (m_parent)
        m_parent->OnControlUpdate(rect, RepaintContent, control);
}

// The panel itself takes no part in timer, mouse or key input: these hooks answer 0 until a
// derived panel overrides them.
int MPanel::OnControlTimer() { return 0; }
int MPanel::OnControlMouseMove(UINT, CPoint) { return 0; }
int MPanel::OnControlLButtonDown(UINT, CPoint) { return 0; }
int MPanel::OnControlLButtonUp(UINT, CPoint) { return 0; }
int MPanel::OnControlLButtonDblClk(UINT, CPoint) { return 0; }
int MPanel::OnControlRButtonDown(UINT, CPoint) { return 0; }
int MPanel::OnControlRButtonUp(UINT, CPoint) { return 0; }
int MPanel::OnControlRButtonDblClk(UINT, CPoint) { return 0; }
int MPanel::OnControlKeyDown(UINT, UINT, UINT) { return 0; }
int MPanel::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

MControl* MPanel::CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return CreateControl(0, this, className, id, rect, title, a, b);
}

MControl* MPanel::CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return CreateControl(1, this, className, id, rect, title, a, b);
}

MControl* MPanel::CreateControl(
    UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    MControl* control
        = ControlFactory::Construct(ControlFactory::PanelFactory, className, parent, id, rect, title, a, b);
    if (!control)
        return nullptr;
    // A child made before the panel has a manager stays without one at this point.
    if (m_manager)
        control->SetManager(m_manager);
    // The new child does not change the extents yet; the next SetControlRect measures it. With any
    // other kind the control joins neither list, and GetControl cannot find it.
    if (kind == 0) {
        CriticalSectionLock guard(&m_areaLock);
        m_areas.push_back(control);
    } else if (kind == 1) {
        CriticalSectionLock guard(&m_controlLock);
        m_controls.push_back(control);
    }
    return control;
}

MControl* MPanel::GetControl(UINT id)
{
    // Controls are searched before areas, and a child's own GetControl is asked before its next
    // sibling. The first match wins, so ids 1 and 2 give this panel's bars rather than a nested
    // panel's.
    for (auto* list : { &m_controls, &m_areas }) {
        for (MControl* child : *list) {
            if (child->GetControlID() == id)
                return child;
            if (MControl* found = child->GetControl(id))
                return found;
        }
    }
    return nullptr;
}

MControl* MPanel::GetScrollVertical() const { return m_vertical; }

MControl* MPanel::GetScrollHorizontal() const { return m_horizontal; }

void MPanel::SetVirtualHeight(int height) { m_virtualHeight = height; }

void MPanel::SetVirtualWidth(int width) { m_virtualWidth = width; }

int MPanel::GetVirtualHeight() const { return m_virtualHeight; }

int MPanel::GetVirtualWidth() const { return m_virtualWidth; }

void MPanel::SetEnableScroll(int enable) { m_scrollEnabled = enable; }

int MPanel::GetEnableScroll() const { return m_scrollEnabled; }

}

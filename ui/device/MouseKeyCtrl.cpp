/*
 * Shows a column of rows with descriptions and turns pointer input into hover, selection, tooltips
 * and notices to the parent. Each drawing lays the rows out from the top and stores every row's
 * rectangle, and the mouse handlers work from those rectangles, so a row can be hit only after it
 * was drawn. The rows, hover, selection and scale share one lock; the mouse handlers copy what
 * they need under it and call the parent or the tooltip after leaving it.
 */
#include "ui/device/MouseKeyCtrl.h"

#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

#include <optional>

namespace DUI {

namespace {

    constexpr int RowHeight = 30;
    // The gap below each row is not scaled and belongs to no row.
    constexpr int RowGap = 10;
    constexpr int TextIndent = 80;
    constexpr COLORREF TextColor = RGB(255, 255, 255);
    constexpr UINT TextFormat = DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS;

    // Truncates: a row of 30 at scale 1.25 is 37 high, and with the fixed gap the next one starts
    // 47 lower.
    int Scaled(int value, float scale) { return static_cast<int>(static_cast<float>(value) * scale); }

}

MouseKeyCtrl::MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
}

MouseKeyCtrl::~MouseKeyCtrl() = default;

void MouseKeyCtrl::Repaint() { UpdateControl(RepaintContent, 0); }

void MouseKeyCtrl::Notify(UINT code, int row)
{
    // The row can be -1 when the pointer is on no row. It then arrives as a WPARAM with all bits
    // set, so the receiver must cast it back to int.
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, static_cast<WPARAM>(row), 0);
}

int MouseKeyCtrl::AddItem(CString name, CString description, int key)
{
    auto row = std::make_unique<MouseKeyItem>();
    row->name = name;
    row->description = description;
    row->key = key;
    const int index = m_rows.Add(std::move(row));
    Repaint();
    return index;
}

int MouseKeyCtrl::DeleteAllItems()
{
    m_rows.Clear();
    Repaint();
    return 1;
}

void MouseKeyCtrl::SetSelectItem(int index)
{
    // Repaints without telling the parent; only mouse input sends notices.
    if (m_rows.Select(index))
        Repaint();
}

int MouseKeyCtrl::GetSelectItem() { return m_rows.Selection(); }

int MouseKeyCtrl::GetItemKeyValue(int index) { return m_rows.Read(index, &MouseKeyItem::key, 0); }

CString MouseKeyCtrl::GetItemKeyName(int index) { return m_rows.Read(index, &MouseKeyItem::name, CString()); }

CString MouseKeyCtrl::GetItemKeyDesc(int index) { return m_rows.Read(index, &MouseKeyItem::description, CString()); }

int MouseKeyCtrl::SetItemKeyDesc(int key, CString description)
{
    // The result is not looked at: the call returns 1 and repaints even if no row has this key.
    m_rows.ChangeFirstWithKey(key, &MouseKeyItem::description, description);
    Repaint();
    return 1;
}

void MouseKeyCtrl::SetItemText(int index, CString name)
{
    if (m_rows.Change(index, &MouseKeyItem::name, name))
        Repaint();
}

void MouseKeyCtrl::SetScaleValue(float scale)
{
    CriticalSectionLock guard(m_rows.Lock());
    // Asks for no repaint, so rows are hit at their old rectangles until something else causes a
    // drawing.
    m_scale = scale;
}

CRect MouseKeyCtrl::GetItemRect(int index) { return m_rows.DrawnRect(index, &MouseKeyItem::rect, m_rect.TopLeft()); }

void MouseKeyCtrl::SetControlRect(CRect rect)
{
    m_rect = rect;
    Repaint();
}

void MouseKeyCtrl::DrawControl(HDC& dc, CRect)
{
    if (m_rect.IsRectEmpty())
        return;
    DrawBuffered(dc, [&](int, int) { DrawRows(m_memDC); });
}

void MouseKeyCtrl::DrawRows(HDC dc)
{
    const int width = m_rect.Width();
    HFONT font = GetGDIFont();
    CriticalSectionLock guard(m_rows.Lock());
    // Scale 1.5 makes rows 45 high and starts them at 0, 55, 110 and so on.
    const int rowHeight = Scaled(RowHeight, m_scale);
    const int textLeft = Scaled(TextIndent, m_scale);
    {
        // The GDI+ object lives only in this block. It must be gone before the text below is drawn
        // through GDI on the same device context, as the two must not be mixed on it.
        Gdiplus::Graphics graphics(dc);
        int y = 0;
        for (int i = 0; i < m_rows.Count(); ++i, y += rowHeight + RowGap) {
            MouseKeyItem& row = m_rows[i];
            // Set before the image check, so that rows without an image still get their text
            // placed and can be hit. The continue still advances y, which the loop header does.
            row.rect = CRect(0, y, width, y + rowHeight);
            if (!m_image)
                continue;
            // A lit row takes the second frame of the image, one frame width to the right.
            const bool lit = i == m_rows.hover || i == m_rows.selection;
            graphics.DrawImage(m_image, Gdiplus::Rect(0, y, width, rowHeight), lit ? m_frameWidth : 0, 0, m_frameWidth,
                m_frameHeight, Gdiplus::UnitPixel);
        }
    }
    for (const std::unique_ptr<MouseKeyItem>& row : m_rows.Items()) {
        if (row->description.IsEmpty())
            continue;
        CRect text(textLeft, row->rect.top, width, row->rect.bottom);
        MRender::DrawTextW(dc, text, row->description, TextColor, font, TextFormat);
    }
}

void MouseKeyCtrl::ClearOwnTooltip()
{
    // Moves reach every control as the pointer passes from one to the next: a tooltip that the
    // next control has just shown stays.
    if (m_manager && m_manager->GetTooltipCtrlID() == static_cast<int>(m_id))
        ClearTooltip();
}

int MouseKeyCtrl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const bool inside = m_rect.PtInRect(point) != 0;
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    int previous;
    int hover = -1;
    std::optional<CString> tooltip;
    CRect tooltipRect;
    {
        CriticalSectionLock guard(m_rows.Lock());
        previous = m_rows.hover;
        // On false, previous is still the row under the pointer, and its tooltip is shown. A move
        // that changes the hover clears this control's tooltip and repaints instead, so the
        // tooltip comes with a later move inside the row.
        if (!m_rows.MoveHover(local, inside, &MouseKeyItem::rect)) {
            const MouseKeyItem& row = m_rows[previous];
            // Copied while locked, because the row may be deleted once the lock is released. The
            // rectangle is shifted from control to window coordinates.
            tooltip = row.description;
            tooltipRect = row.rect;
            tooltipRect.OffsetRect(m_rect.left, m_rect.top);
        }
        hover = m_rows.hover;
    }
    if (tooltip) {
        SetTooltip(*tooltip, tooltipRect);
        return 1;
    }
    ClearOwnTooltip();
    if (hover != previous)
        Repaint();
    return 0;
}

int MouseKeyCtrl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 1;
    if (m_rect.PtInRect(point)) {
        int row;
        {
            CriticalSectionLock guard(m_rows.Lock());
            // Taken even when no row is hovered: a press on a gap clears the selection and reports
            // -1.
            m_rows.selection = m_rows.hover;
            row = m_rows.selection;
        }
        Notify(NotifyPressed, row);
    }
    Repaint();
    return 1;
}

int MouseKeyCtrl::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int row = -1;
    bool released = false;
    {
        CriticalSectionLock guard(m_rows.Lock());
        // Needs a selection, so the release after a press on a gap sends nothing. The hovered row
        // is taken afresh: pressing row 2 and releasing on row 3 reports 2, then 3.
        if (m_rect.PtInRect(point) && m_rows.selection != -1) {
            m_rows.selection = m_rows.hover;
            row = m_rows.selection;
            released = true;
        }
    }
    if (released)
        Notify(NotifyReleased, row);
    Repaint();
    return 1;
}

}

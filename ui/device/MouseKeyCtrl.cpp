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

    int Scaled(int value, float scale) { return static_cast<int>(static_cast<float>(value) * scale); }

}

MouseKeyCtrl::MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
    InitializeCriticalSection(&m_rowLock);
}

MouseKeyCtrl::~MouseKeyCtrl()
{
    {
        CriticalSectionLock guard(&m_rowLock);
        m_rows.clear();
    }
    DeleteCriticalSection(&m_rowLock);
}

void MouseKeyCtrl::Repaint() { UpdateControl(RepaintContent, 0); }

void MouseKeyCtrl::Notify(UINT code, int row)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, static_cast<WPARAM>(row), 0);
}

int MouseKeyCtrl::AddItem(CString name, CString description, int key)
{
    auto row = std::make_unique<MouseKeyItem>();
    row->name = name;
    row->description = description;
    row->key = key;
    int index;
    {
        CriticalSectionLock guard(&m_rowLock);
        m_rows.push_back(std::move(row));
        index = static_cast<int>(m_rows.size()) - 1;
    }
    Repaint();
    return index;
}

int MouseKeyCtrl::DeleteAllItems()
{
    {
        CriticalSectionLock guard(&m_rowLock);
        m_rows.clear();
        m_hover = -1;
        m_selection = -1;
    }
    Repaint();
    return 1;
}

void MouseKeyCtrl::SetSelectItem(int index)
{
    {
        CriticalSectionLock guard(&m_rowLock);
        if (index == m_selection)
            return;
        m_selection = index;
    }
    Repaint();
}

int MouseKeyCtrl::GetSelectItem()
{
    CriticalSectionLock guard(&m_rowLock);
    return m_selection;
}

int MouseKeyCtrl::GetItemKeyValue(int index)
{
    CriticalSectionLock guard(&m_rowLock);
    return IsValidIndex(index) ? m_rows[static_cast<size_t>(index)]->key : 0;
}

CString MouseKeyCtrl::GetItemKeyName(int index)
{
    CriticalSectionLock guard(&m_rowLock);
    return IsValidIndex(index) ? m_rows[static_cast<size_t>(index)]->name : CString();
}

CString MouseKeyCtrl::GetItemKeyDesc(int index)
{
    CriticalSectionLock guard(&m_rowLock);
    return IsValidIndex(index) ? m_rows[static_cast<size_t>(index)]->description : CString();
}

int MouseKeyCtrl::SetItemKeyDesc(int key, CString description)
{
    {
        CriticalSectionLock guard(&m_rowLock);
        for (const std::unique_ptr<MouseKeyItem>& row : m_rows) {
            if (row->key == key) {
                row->description = description;
                break;
            }
        }
    }
    Repaint();
    return 1;
}

void MouseKeyCtrl::SetItemText(int index, CString name)
{
    {
        CriticalSectionLock guard(&m_rowLock);
        if (!IsValidIndex(index) || m_rows[static_cast<size_t>(index)]->name == name)
            return;
        m_rows[static_cast<size_t>(index)]->name = name;
    }
    Repaint();
}

void MouseKeyCtrl::SetScaleValue(float scale)
{
    CriticalSectionLock guard(&m_rowLock);
    m_scale = scale;
}

CRect MouseKeyCtrl::GetItemRect(int index)
{
    CriticalSectionLock guard(&m_rowLock);
    if (!IsValidIndex(index))
        return CRect();
    CRect row(m_rows[static_cast<size_t>(index)]->rect);
    if (!row.IsRectEmpty())
        row.OffsetRect(m_rect.left, m_rect.top);
    return row;
}

void MouseKeyCtrl::SetControlRect(CRect rect)
{
    m_rect = rect;
    Repaint();
}

void MouseKeyCtrl::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    if (!m_update) {
        UpdateMemDC(dc, width, height);
        ::BitBlt(m_memDC, 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
        DrawRows(m_memDC);
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

void MouseKeyCtrl::DrawRows(HDC dc)
{
    const int width = m_rect.Width();
    HFONT font = GetGDIFont();
    CriticalSectionLock guard(&m_rowLock);
    const int rowHeight = Scaled(RowHeight, m_scale);
    const int textLeft = Scaled(TextIndent, m_scale);
    {
        Gdiplus::Graphics graphics(dc);
        int y = 0;
        for (size_t i = 0; i < m_rows.size(); ++i, y += rowHeight + RowGap) {
            MouseKeyItem& row = *m_rows[i];
            row.rect = CRect(0, y, width, y + rowHeight);
            if (!m_image)
                continue;
            const bool lit = static_cast<int>(i) == m_hover || static_cast<int>(i) == m_selection;
            graphics.DrawImage(m_image, Gdiplus::Rect(0, y, width, rowHeight), lit ? m_frameWidth : 0, 0, m_frameWidth,
                m_frameHeight, Gdiplus::UnitPixel);
        }
    }
    for (const std::unique_ptr<MouseKeyItem>& row : m_rows) {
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
        CriticalSectionLock guard(&m_rowLock);
        previous = m_hover;
        if (inside && IsValidIndex(m_hover) && CRect(m_rows[static_cast<size_t>(m_hover)]->rect).PtInRect(local)) {
            const MouseKeyItem& row = *m_rows[static_cast<size_t>(m_hover)];
            tooltip = row.description;
            tooltipRect = row.rect;
            tooltipRect.OffsetRect(m_rect.left, m_rect.top);
        } else {
            for (size_t i = 0; inside && i < m_rows.size() && hover == -1; ++i)
                if (CRect(m_rows[i]->rect).PtInRect(local))
                    hover = static_cast<int>(i);
            m_hover = hover;
        }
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
            CriticalSectionLock guard(&m_rowLock);
            m_selection = m_hover;
            row = m_selection;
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
        CriticalSectionLock guard(&m_rowLock);
        if (m_rect.PtInRect(point) && m_selection != -1) {
            m_selection = m_hover;
            row = m_selection;
            released = true;
        }
    }
    if (released)
        Notify(NotifyReleased, row);
    Repaint();
    return 1;
}

}

#pragma once

#include "ui/controls/ComboItem.h"
#include "ui/core/MPanel.h"

#include <vector>

namespace DUI {

// The rows of a combo box's drop-down: copies of the combo's items, the row under the pointer
// highlighted, the row released on reported to the drop-down window.
class VELORA_API CComboBoxList : public MPanel {
public:
    static constexpr int DefaultRowHeight = 30;

    CComboBoxList(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~CComboBoxList() override;

    int AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color);
    int DelAllItems();
    int GetItemCount();
    int GetListHeight();
    // The rows' height, at the combo's scale.
    void SetRowHeight(int height);
    int GetHoverRow() const;
    int GetFirstVisibleRow() const;
    int GetLastVisibleRow() const;
    // Keyboard: moves the highlight by rows, or reports the highlighted row as chosen.
    int MoveHover(int rows);
    int ChooseHover();

    void DrawControl(HDC& dc, CRect update) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    void SetTextColor(Gdiplus::Color color) override;
    virtual void SetAlignment(UINT horizontal, UINT vertical);

private:
    void Repaint(int flag);
    // Shows the vertical bar exactly when the rows do not fit, and gives it their height as range.
    void FitScrollBar();
    int ScrollOffset() const;
    void ScrollRowIntoView(int row);

    std::vector<ComboItem*> m_items;
    CRITICAL_SECTION m_itemLock;
    int m_hoverRow = -1;
    int m_pressedRow = -1;
    int m_rowHeight = DefaultRowHeight;
    int m_firstVisible = -1;
    int m_lastVisible = -1;
    int m_firstRowOffset = 0;
    Gdiplus::StringFormat m_format;
    Gdiplus::Color m_colors[4];
};

}

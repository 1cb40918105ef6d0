/*
 * Declares a tab strip whose tabs live as TabItemInfo values in one vector and are addressed by
 * index. Mouse, scroll and key events come in through handlers overridden from the base classes,
 * while the owner inserts, selects, hides and sizes tabs through the public methods. Tab width and
 * tab height each have a current, a normal and a minimum field, so the two strip directions do not
 * share sizes. The hover and selection fields are indexes into the same vector, so code that adds
 * or removes tabs has to keep them in step.
 */
#pragma once

#include "ui/controls/TabItemInfo.h"
#include "ui/core/MControlFont.h"

#include <vector>

namespace DUI {

// A strip of tabs, horizontal or vertical; selecting a tab notifies the owner and shows that tab's
// page while hiding the pages of the others.
class VELORA_API MTabCtrl : public MControlFont {
public:
    MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MTabCtrl() override;

    const wchar_t* GetClassNameW() override;
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void DrawControl(HDC& dc, CRect update) override;
    int OnCheckMouseResponse(UINT flags, CPoint point) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlVisible(int visible) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;
    virtual int OnControlKeyUp(UINT key, UINT repeat, UINT modifiers);

    int InsertItem(UINT id, const wchar_t* text, const wchar_t* imageFile, MControl* page, int frameCount, int width);
    int GetItemCount() const;
    TabItemInfo* GetItemInfo(int index);
    int SetSelectItem(int index);
    int GetSelectItem() const;
    void SetTabCtrlWidth(int width);
    void SetTabCtrlHeight(int height);
    int GetCtrlWidth() const;
    int GetCtrlHeight() const;
    void SetItemWidth(int normal, int minimum, int relayout);
    void SetItemHeight(int normal, int minimum, int relayout);
    void RefreshItems();
    void DeleteItem(int index);
    int SetItemText(int index, CString text);
    void SetItemVisible(int index, int visible);
    int GetItemVisible(int index) const;
    int GetItemID(int index) const;
    void SetLeftRightPading(int left, int right);
    void SetTopBottomPading(int top, int bottom);
    void SetTabType(TAB_TYPE type);
    void RefreshItemData();
    void SetTabCtrlVisible(int show);
    // The item comes by non-const reference, so the call may write to it although the control
    // itself is const; pass a tab that is allowed to change.
    int PtInTabButton(CPoint point, TabItemInfo& item) const;
    void SetTabTooltip(int index, CString text);
    void ClearTabTooltip();
    void EnableAnimateChangeTab(int enable);
    void SetUpdataRect(CRect rect);
    // Only "MTabLayout" is made here; the page becomes a child of this control and is deleted with it.
    MControl* CreatePanel(const wchar_t* className, UINT id, CRect rect);

private:
    int ValidIndex(int index) const;
    // Const and given bare lengths, it cannot store its result in the control; the caller has to.
    // It names no axis, unlike the separate width and height fields.
    int FitItemSize(int normal, int minimum, int span) const;
    void FitItems();
    void ShowPages(int selected);
    // Empties a hidden tab's rectangles; true when the tab is hidden.
    bool ClearIfHidden(size_t index);
    void DrawVerticalTabs(Gdiplus::Graphics& graphics, int state, int columnX);
    void DrawHorizontalTabs(Gdiplus::Graphics& graphics, int state, int bandY);
    void CopyItem(HDC& dc, int index, CPoint source, CSize slot);

    TAB_TYPE m_type = TabHorizontal;
    // Held by value: inserting or deleting a tab can move the others in memory, so a pointer or
    // reference to an element must not be kept across such a change.
    std::vector<TabItemInfo> m_items;
    std::vector<RECT> m_separators;
    int m_defaultTabWidth = 0;
    int m_itemWidth = 0;
    int m_normalItemWidth = 0;
    int m_minItemWidth = 0;
    int m_stripHeight = 0;
    int m_itemHeight = 0;
    int m_normalItemHeight = 0;
    int m_minItemHeight = 0;
    int m_stripWidth = 0;
    int m_hover = -1;
    // -1 is no vector index, so a new control starts without a selected tab.
    int m_selected = -1;
    int m_animate = 0;
    int m_previous = -1;
    int m_padLeft = 0;
    int m_padRight = 0;
    int m_padTop = 0;
    int m_padBottom = 0;
    int m_tooltipOn = 1;
    int m_lastTooltip = -1;
    CRect m_updateRect;
    bool m_tabPressed = false;
};

}

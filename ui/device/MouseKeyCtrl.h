#pragma once

#include "ui/core/MPanel.h"
#include "ui/device/LockedItems.h"
#include "ui/device/MouseKeyItem.h"

namespace DUI {

// The key page's list of the mouse's keys: one row per key with the description of its function,
// 30 pixels high before scaling with a gap of 10 below; a click selects a key, hovering shows the
// description as a tooltip. Rows are looked up by index or by the page's key value.
class VELORA_API MouseKeyCtrl : public MPanel {
public:
    static constexpr UINT NotifyPressed = 1;
    static constexpr UINT NotifyReleased = 2;

    MouseKeyCtrl(MObject* parent, UINT id, CRect rect, int visible);
    ~MouseKeyCtrl() override;
    MouseKeyCtrl(const MouseKeyCtrl&) = delete;
    MouseKeyCtrl& operator=(const MouseKeyCtrl&) = delete;

    int AddItem(CString name, CString description, int key);
    int DeleteAllItems();
    void SetSelectItem(int index);
    int GetSelectItem();
    int GetItemKeyValue(int index);
    CString GetItemKeyName(int index);
    // The row's description; "" for an index outside the list.
    CString GetItemKeyDesc(int index);
    // The first row with the key value takes the description.
    int SetItemKeyDesc(int key, CString description);
    void SetItemText(int index, CString name);
    // Takes effect at the next drawing.
    void SetScaleValue(float scale);
    // Where the row was last drawn, in window coordinates; empty before it was drawn or for a bad index.
    CRect GetItemRect(int index);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    void Repaint();
    void Notify(UINT code, int row);
    void ClearOwnTooltip();
    void DrawRows(HDC dc);

    LockedItems<MouseKeyItem> m_rows;
    // Under the rows' lock.
    float m_scale = 1.0f;
};

}

#pragma once

#include "platform/base/CriticalSection.h"
#include "ui/core/MPanel.h"
#include "ui/device/ReportItem.h"

#include <atomic>
#include <memory>
#include <vector>

namespace DUI {

// The row of report-rate buttons: one rounded button every 120 pixels at the control's draw scale, closer together
// (and narrower when they must) where the control is too narrow for all of them, the hovered and the selected one
// outlined in the selection colour. Presses and releases over a button reach the owner with the button's index in
// wParam.
class VELORA_API ReporteCtrl : public MPanel {
public:
    static constexpr int ButtonStep = 120;

    ReporteCtrl(MObject* parent, UINT id, CRect rect, int visible);
    ~ReporteCtrl() override;

    int AddItem(CString text, int keyValue, int extraValue);
    int DeleteAllItems();
    void SetSelectItem(int index);
    void SetSelectItemValue(int keyValue);
    int GetSelectItem() const;
    int GetHoverItem() const;
    int GetItemCount();
    int GetItemKeyValue(int index);
    CString GetItemKeyName(int index);
    void SetItemText(int index, CString text);
    // The button's rectangle in control coordinates as last drawn; empty outside the items.
    CRect GetItemRect(int index);
    void SetScaleValue(float scale);
    float GetScaleValue() const;

    // A rectangle with its left corners rounded.
    static void DrawRectange(
        Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill);

    void DrawControl(HDC& dc, CRect update) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;

private:
    void Render(Gdiplus::Graphics& graphics);
    int Step(int count) const;
    void NotifyAtHover(UINT code);

    // Declared before the items so that it outlives them.
    CRITICAL_SECTION m_itemLock;
    std::vector<std::unique_ptr<ReportItem>> m_items;
    std::atomic<int> m_hover { -1 };
    std::atomic<int> m_selection { -1 };
    float m_scale = 1.0f;
};

}

#pragma once

#include "platform/base/CriticalSection.h"
#include "ui/core/MPanel.h"
#include "ui/device/DPIItem.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace DUI {

class ValueEditWnd2;

// The row of DPI stage cards: each card shows its stage's colour as a band on top, its value and
// "DPI n". A click on the band marks the stage for colour editing (notification 9), elsewhere it
// selects the stage (2); a press on the value opens an in-place edit (30), whose every change is
// reported (26) and whose close (29, sent before the typed value is taken) commits the value.
// The owner asks GetSelectItem and GetColorItem: notifications carry no index. The worker may set
// stages from its thread; SetSelectItem and ClearList then close an open edit on the window's
// thread and wait for it.
class VELORA_API DPIControl : public MPanel {
public:
    static constexpr int CardStep = 130;
    static constexpr int BandHeight = 40;
    static constexpr int ValueBelowRange = 50;
    static constexpr int ValueAboveRange = 26000;

    DPIControl(MObject* parent, UINT id, CRect rect, int visible, int unused);
    ~DPIControl() override;

    int AddItem(int value, int color);
    void ClearList();
    void SetDPIValue(int index, int value);
    void SetDPIColorValue(int index, int color);
    int GetDPIValue(int index);
    int GetDPIColorValue(int index);
    void SetSelectItem(int index);
    int GetSelectItem() const;
    int GetColorItem() const;
    int GetItemCount();
    int GetHoverItem() const;
    int GetHoverPart() const;
    // The cards' size against their design size (130 pixels apart, 110 wide, in a control 80 high).
    void SetScaleValue(float scale);
    // Control-local rectangles of a stage; empty outside the stages.
    CRect GetCardRect(int index);
    CRect GetEntryRect(int index);

    void ShowEdit();
    void HideEdit();
    // Closes the value editor without taking what was typed and without telling the owner.
    void CancelEdit();
    CString GetEditText();
    void SetEditText(const wchar_t* text);
    CString GetTitleEx() const;
    void SetEditWindow(ValueEditWnd2* editor);
    ValueEditWnd2* GetEditWindow() const;
    HFONT GetDefaultFont();
    COLORREF GetEditBKColor() const;
    COLORREF GetEditTextColor() const;

    // A shape with rounded top corners, and one with rounded bottom corners; a non-zero outline
    // draws the selection colour around it first.
    static void DrawRectange(
        Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill, int outline);
    static void DrawRectange2(
        Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill, int outline);

    void DrawControl(HDC& dc, CRect update) override;
    CRect RenewedPart(const CRect& update) override;
    void SetUpdate(int update, COLORREF backColor) override;
    int SetControlFocus(int focus) override;
    void SetControlRect(CRect rect) override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    void SetControlTitle(const wchar_t* title) override;

private:
    void PlaceStage(DPIItem& item, int index) const;
    // The control-local part of the kept image that a paint of update renews; under the stage lock.
    CRect PartToRenew(const CRect& update) const;
    void Render(Gdiplus::Graphics& graphics);
    void RenderCard(Gdiplus::Graphics& graphics, const DPIItem& item, int index, Gdiplus::FontFamily* family);
    // Runs the call on the window's thread, waiting for it.
    void OnWindowThread(const std::function<void()>& call);
    void Select(int index);
    // Asks for a repaint of one card, given control-local, already marked stale.
    void RepaintCard(CRect card);
    void RepaintAll();
    void CloseEdit();
    bool IsEditShown() const;
    void DestroyEditor();
    bool InBand(const CRect& card, CPoint local) const;
    int Scaled(int value) const;
    float ScaledReal(float value) const;
    void Notify(UINT code);

    // Declared before the stages so that it outlives them.
    CRITICAL_SECTION m_stageLock;
    std::vector<std::unique_ptr<DPIItem>> m_stages;
    // Control-local area of the cached image that no paint has renewed yet; under the stage lock.
    CRect m_stale;
    std::atomic<int> m_hover { -1 };
    std::atomic<int> m_hoverPart { -1 };
    std::atomic<int> m_selection { 0 };
    std::atomic<int> m_colorItem { -1 };
    int m_cardWidth = 110;
    float m_scale = 1.0f;
    ValueEditWnd2* m_editor = nullptr;
    bool m_endTold = false;
};

}

#pragma once

// The container control: holds child controls, owns a vertical and a horizontal scroll bar and
// shows its content shifted when the content is larger than the panel. Notifications of its
// children pass up unchanged.
#include "ui/core/MControlFont.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class CScrollHorizontal;
class CScrollVertical;

class VELORA_API MPanel : public MControlFont {
public:
    // Ids 1 and 2 inside a panel belong to its scroll bars.
    static constexpr UINT VerticalBarId = 1;
    static constexpr UINT HorizontalBarId = 2;

    MPanel(MObject* parent, UINT id, CRect rect, int visible);

    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, int flag, MControl* control) override;
    void InitControl(PaintManager* manager) override;
    void DrawControl(HDC& dc, CRect update) override;
    // Scrolled content is drawn shifted by the offset and cut to the panel; the bars stay in place.
    int DrawSubControls(HDC& dc, CRect update) override;
    int OnMousePointChange(CPoint& point) override;
    int OnCheckMouseResponse(UINT flags, CPoint point) override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    void SetControlVisible(int visible) override;
    void SetControlWndVisible(int visible) override;
    void SetControlEnabled(int enabled) override;
    int OnControlTimer() override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlLButtonDblClk(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;
    int OnControlRButtonDown(UINT flags, CPoint point) override;
    int OnControlRButtonUp(UINT flags, CPoint point) override;
    int OnControlRButtonDblClk(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

    virtual MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    // The panel's factory; kind 0 appends to the area list, 1 to the control list, others nowhere.
    virtual MControl* CreateControl(
        UINT kind, MObject* parent, const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    virtual MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    virtual int OnControlKeyUp(UINT key, UINT repeat, UINT modifiers);

    MControl* GetControl(UINT id);
    MControl* GetScrollVertical() const;
    MControl* GetScrollHorizontal() const;
    void SetVirtualHeight(int height);
    void SetVirtualWidth(int width);
    int GetVirtualHeight() const;
    int GetVirtualWidth() const;
    void SetEnableScroll(int enable);
    int GetEnableScroll() const;
    // The content shift derived from the bars' positions.
    int VerticalOffset() const;
    int HorizontalOffset() const;

protected:
    // Lays a scroll bar child along its edge of the rectangle; returns where it was and is, to repaint.
    VELORA_INTERNAL CRect PlaceBar(MControl* bar, const CRect& rect);

    int m_initialised = 0;
    int m_virtualHeight = 0;
    int m_virtualWidth = 0;
    CScrollVertical* m_vertical = nullptr;
    CScrollHorizontal* m_horizontal = nullptr;
    int m_barThickness = 5;
    int m_scrollEnabled = 1;

private:
    void RequestParentRepaint(CRect rect, MControl* control);
    bool IsScrollBar(const MControl* child) const;
    // Where a child's rectangle shows in the window.
    CRect WhereShown(CRect rect, const MControl* child) const;
};

}

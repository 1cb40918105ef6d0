#pragma once

#include "platform/base/CString.h"
#include "platform/base/CriticalSection.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MObject.h"
#include "ui/core/PositionItem.h"
#include "ui/core/VeloraApi.h"

#include <atomic>
#include <vector>

namespace DUI {

class PaintManager;
struct TextSample;

// Base of every control: geometry, flags, two child lists, a cached rendering and the routing of
// mouse and keyboard input to the children.
class VELORA_API MControl : public MObject {
public:
    MControl(MObject* parent, UINT id, CRect rect, int visible, int enabled, int response);
    ~MControl() override;

    const wchar_t* GetClassNameW() override;
    virtual void InitControl(PaintManager* manager);
    virtual int PtInRect(CPoint point);
    virtual void DrawControl(HDC& dc, CRect update) = 0;
    virtual int DrawSubControls(HDC& dc, CRect update);
    virtual int IsDraw(CPoint point);
    virtual void SetUpdate(int update, COLORREF backColor);
    virtual int SetControlFocus(int focus);
    virtual void InitUI(CRect rect);
    virtual int OnMousePointChange(CPoint& point);
    virtual int OnCheckMouseResponse(UINT flags, CPoint point);
    virtual LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
    virtual void SetControlRect(CRect rect);
    virtual void SetControlVisible(int visible);
    virtual void SetControlWndVisible(int visible);
    virtual void SetControlEnabled(int enabled);
    virtual int OnControlTimer();
    virtual HBITMAP GetControlDropBitmap();
    virtual int OnControlMouseMove(UINT flags, CPoint point);
    virtual int OnControlSetCursor(UINT flags, CPoint point);
    virtual int OnControlLButtonDown(UINT flags, CPoint point);
    virtual int OnControlLButtonUp(UINT flags, CPoint point);
    virtual int OnControlLButtonDblClk(UINT flags, CPoint point);
    // Direction 1 is towards the end (content moves up), 0 towards the start.
    virtual int OnControlScroll(int type, UINT direction, CPoint point);
    virtual int OnControlRButtonDown(UINT flags, CPoint point);
    virtual int OnControlRButtonUp(UINT flags, CPoint point);
    virtual int OnControlRButtonDblClk(UINT flags, CPoint point);
    virtual int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers);
    virtual void OnPositionChange();
    virtual void InvalidateRect(const RECT* rect, int erase);
    // The texts the control itself draws; none by default.
    virtual void AddTextSamples(std::vector<TextSample>& samples);
    // What a paint of update draws of this control from a new picture of the window beneath it while its kept
    // picture is stale, in window coordinates: all of it, unless the control knows which part changed.
    virtual CRect RenewedPart(const CRect& update);

    void SetManager(PaintManager* manager);
    void SetParent(MObject* parent);

    void SetRect(CRect rect);
    void SetRect(int x, int y, int width, int height);
    // The scale the control's page is laid out at: what it draws at fixed pixel sizes follows it.
    void SetDrawScale(float scale);
    float GetDrawScale() const;
    // A length given at the design size, at the control's scale.
    int DrawScaled(int length) const;
    void SetVisible(int visible);
    void SetVisible(int visible, int repaint);
    void SetEnabled(int enabled);
    void UpdateControl(int flag, int force);
    void UpdateControl(CRect rect, int force, int flag);
    void UpdateAControl(int flag, int force);
    int IsParentVisible();

    MControl* GetControl(UINT id);
    int RemoveControl(MControl* child);
    void RemoveAllControl();
    // The current children in drawing order; not to be kept across changes.
    std::vector<MControl*>* GetControls();
    // Held by whoever walks the control list from outside.
    CRITICAL_SECTION* GetControlLock();
    // Children are owned by the control from here on.
    void AddControl(MControl* child);
    void AddArea(MControl* child);

    int OnFocus(int focus);
    int IsFocusControl();
    LRESULT SetCursorEx(const wchar_t* name);
    void SetTooltip(const wchar_t* text);
    CString GetTooltip() const;
    void SetTooltip(CString text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int);
    int GetTooltipCtrlID() const;
    HBITMAP GetDropBitmap();

    void UpdateMemDC(HDC& dc, int cx, int cy);
    // Shows the control through its buffer; a stale buffer first takes the background under the
    // control and what paint(width, height) draws on it.
    template <class Paint> void DrawBuffered(HDC& dc, Paint&& paint)
    {
        const int width = m_rect.Width();
        const int height = m_rect.Height();
        if (!m_update) {
            UpdateMemDC(dc, width, height);
            ::BitBlt(m_memDC, 0, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            paint(width, height);
        }
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
    }
    void UpdateAnimateDC(HDC& dc, int cx, int cy);
    // Frees the cached renderings of this control and of everything inside it: a hidden page holds no
    // pixels, and showing it draws them again.
    void ReleaseRenderings();
    void AddMTimer();
    // Asks the paint manager's animation timer to run again: the control has begun to animate.
    void WakeAnimation();

    LRESULT SendMessageW(UINT code, WPARAM wParam, LPARAM lParam);

    int OnMouseMove(UINT flags, CPoint point);
    int OnLButtonDown(UINT flags, CPoint point);
    int OnLButtonUp(UINT flags, CPoint point);
    int OnLButtonDblClk(UINT flags, CPoint point);
    int OnRButtonDown(UINT flags, CPoint point);
    int OnRButtonUp(UINT flags, CPoint point);
    int OnRButtonDblClk(UINT flags, CPoint point);
    int OnScroll(int type, UINT direction, CPoint point);
    int OnKeyDown(UINT key, UINT repeat, UINT modifiers);
    int OnKeyUp();
    int OnTimer();
    void Draw(HDC& dc, CRect update);
    // Adds the rectangles of this control and of its children that Draw(update) would draw from a new picture of
    // what lies beneath them, to renew the picture they keep: all of each must be drawn afresh first.
    void AddRenewedRects(const CRect& update, std::vector<CRect>& rects);
    // Adds the texts this control and its shown children draw, in their fonts.
    void AddShownTextSamples(std::vector<TextSample>& samples);

    PaintManager* GetManager() const;
    MObject* GetParantObject() const;
    UINT GetControlID() const;
    CRect GetRect() const;
    int IsVisible() const;
    int IsEnabled() const;
    int IsFocused() const;
    int GetUpdate() const;
    int IsRunTimer() const;
    void SetRunTimer(int run);
    int GetDblClk() const;
    int IsTabStop() const;
    void SetTabStop(int tabStop);
    int GetRresponse() const;
    void SetRresponse(int response);
    int IsDragDrop() const;
    void SetDragDrop(int dragDrop);
    int IsPressed() const;
    MControl* GetHotChild() const;
    HDC GetMemDC() const;
    HCURSOR GetCursor() const;
    void SetAccelerator(UINT key, UINT modifiers);
    MControl* GetFocusControl(MControl*);
    MControl* GetNextFocusableControl(MControl*);
    MControl* GetPrevFocusableControl(MControl*);

    // This control and every descendant, parents before children.
    void CollectSubtree(std::vector<MControl*>& out);

    static int PositionItem2Value(POSITION_ITEM item, int start, int end);

protected:
    MObject* m_parent;
    PaintManager* m_manager = nullptr;
    UINT m_id;
    CRect m_rect;
    float m_drawScale = 1.0f;
    std::atomic<int> m_visible;
    int m_enabled;
    int m_dragDrop = 0;
    int m_response;
    int m_tabStop = 0;
    int m_dblClk = 0;
    int m_pressed = 0;
    int m_focused = 0;
    UINT m_accelKey = 0;
    UINT m_accelModifiers = 0;
    // Written by repaint requests on the multimedia-timer thread, read while drawing.
    std::atomic<int> m_update { 0 };
    std::atomic<int> m_animateUpdate { 0 };
    std::atomic<int> m_runTimer { 0 };
    int m_running = 0;
    std::vector<MControl*> m_areas;
    std::vector<MControl*> m_controls;
    CRITICAL_SECTION m_areaLock;
    CRITICAL_SECTION m_controlLock;
    MControl* m_hotChild = nullptr;
    int m_memCx = 0;
    int m_memCy = 0;
    HBITMAP m_memBitmap = nullptr;
    HDC m_memDC = nullptr;
    HGDIOBJ m_memPrevious = nullptr;
    int m_animateCx = 0;
    int m_animateCy = 0;
    HBITMAP m_animateBitmap = nullptr;
    HDC m_animateDC = nullptr;
    HGDIOBJ m_animatePrevious = nullptr;
    CString m_tooltip;
    HCURSOR m_cursor = nullptr;

private:
    friend class PaintManager;
    // Entries in the paint manager's multimedia-timer list, so that removal takes that lock only when needed.
    std::atomic<int> m_mtimerEntries { 0 };

    using ButtonHandler = int (MControl::*)(UINT, CPoint);
    using RoutedButton = int (MControl::*)(UINT, CPoint);
    int RouteButtonDown(UINT flags, CPoint point, RoutedButton routed, ButtonHandler own);
    int RouteButtonUp(UINT flags, CPoint point, RoutedButton routed, ButtonHandler own);
    int RouteDoubleClick(UINT flags, CPoint point, RoutedButton routedDouble, RoutedButton routedDown,
        ButtonHandler ownDown, ButtonHandler ownDouble);
    CPoint PointForChild(const MControl* child, CPoint original, CPoint shifted) const;
    void RequestRepaint(CRect rect, int flag);
    void ReleaseMemDC();
    void ReleaseAnimateDC();
};

}

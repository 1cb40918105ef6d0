#pragma once

// Base of every top-level skinned window: window messages go to its own virtual handlers first and
// then to the paint manager it owns; its top-level controls see it as their parent object.
#include "ui/core/AirBladderTypes.h"
#include "ui/core/EnumBackMode.h"
#include "ui/core/MObject.h"
#include "ui/core/MWindow.h"
#include "ui/core/PaintManager.h"
#include "ui/core/VeloraApi.h"

#include <vector>

namespace DUI {

class MControl;

// Posted with a result code in wParam; ends in WM_CLOSE with the same code, which ShowModal returns.
constexpr UINT WM_USERCLOSEWINDOW = WM_USER + 66;

class VELORA_API MDialog : public MWindow, public MObject {
public:
    MDialog();
    // The window must have been destroyed before.
    ~MDialog() override;

    // The MObject part, as the top-level controls' parent.
    const wchar_t* GetClassNameW() override;
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnControlUpdate(CRect rect, int flag, MControl* control) override;

    // The MWindow part.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;
    void OnDestroyMessage(HWND window) override;

    virtual POINT GetAirBladderPoint(MControl* control, UINT type);
    virtual void OnMinimize();
    virtual void OnMaximize();
    // Where a dialog creates its controls.
    virtual void InitUI(CRect client);
    // Where a dialog lays its controls out again; may run before InitUI, with no controls yet.
    virtual void UISize(CRect client);
    virtual LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    virtual int OnCreate(CREATESTRUCTW* create);
    virtual int OnSize(UINT type, int width, int height);
    virtual int OnMouseMove(UINT flags, CPoint point);
    virtual int OnMouseLeave(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseHover(WPARAM wParam, LPARAM lParam);
    virtual int OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual int OnLButtonDown(UINT flags, CPoint point);
    virtual int OnLButtonUp(UINT flags, CPoint point);
    virtual int OnLButtonDblClk(UINT flags, CPoint point);
    virtual int OnRButtonDown(UINT flags, CPoint point);
    virtual int OnRButtonUp(UINT flags, CPoint point);
    virtual int OnRButtonDblClk(UINT flags, CPoint point);
    virtual int OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual int OnNcHitTest(CPoint point);
    virtual int OnGetMinMaxInfo(MINMAXINFO* info);
    virtual int OnNcCalcSize(int calculate, NCCALCSIZE_PARAMS* params);
    virtual int OnNcActivate(int active);
    virtual int OnWindowPosChanging(WINDOWPOS* position);
    virtual int OnWindowPosChanged(WINDOWPOS* position);
    virtual int OnPaint();
    virtual void OnTimer(UINT id);
    virtual int OnNcPaint();
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int PostNcDestroy();

    void DoOK();
    void DoCancel();
    void DoClose();
    void DoYes();
    void DoNo();

    // Null for a class name the factory does not list.
    MControl* CreateArea(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* CreateControl(const wchar_t* className, UINT id, CRect rect, const wchar_t* title, int a, int b);
    MControl* GetControl(UINT id);
    std::vector<MControl*>* GetControls();
    void SetFocusControl(MControl* control);

    int LoadBKImage(CString file);
    int LoadBKImage(UINT resourceId, CString resourceType);
    void SetBackMode(enumBackMode mode, int corner);
    void SetScrollResID(UINT vertical, UINT horizontal);
    void SetLayeredWindow(int layered);
    void EnableWndDrag(int enable);
    void SetCaptionRect(CRect rect);
    void SetMTimer(UINT milliseconds);
    void KillMTimer(UINT id);
    void SetMessage(CString text, CRect rect, int fontSize);
    void SetProgress(int target, CString text, CRect rect);
    void SetTooltip(CString text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int id) { m_tooltipCtrlId = id; }
    int GetTooltipCtrlID() const { return m_tooltipCtrlId; }
    int SetAirBladderMsg(const wchar_t* text, POINT point, AIRBLADDER_TYPE type);
    void SetupBackTranslucent();

    void CreateShadow(int show, bool force);
    int SetSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    int SetShadowColor(COLORREF color);
    void SetShadowShow(int show);
    void SetShadowImage(const wchar_t* file, CRect corners);
    void SetShadowImage(UINT resourceId, CRect corners);

    PaintManager& GetPaintManager() { return m_paintManager; }
    CRect GetClientRectangle() const { return m_clientRect; }

protected:
    PaintManager m_paintManager;
    COLORREF m_colorKey = 0xFFFFFF;
    int m_opacity = 255;
    int m_tooltipCtrlId = 0;
    CRect m_clientRect;

private:
    void PostClose(UINT code);
    bool HasWindow() const;
};

}

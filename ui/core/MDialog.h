#pragma once

// Base of every top-level skinned window: window messages go to its own virtual handlers first and
// then to the paint manager it owns; its top-level controls see it as their parent object.
#include "ui/core/AirBladderTypes.h"
#include "ui/core/MPaintedWindow.h"
#include "ui/core/VeloraApi.h"

#include <vector>

namespace DUI {

class VELORA_API MDialog : public MPaintedWindow {
public:
    MDialog();
    // The window must have been destroyed before.
    ~MDialog() override;

    const wchar_t* GetClassNameW() override;
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int PreTranslateMessage(MSG* message) override;
    int OnInitDialog() override;

    virtual POINT GetAirBladderPoint(MControl* control, UINT type);
    virtual void OnMinimize();
    virtual void OnMaximize();
    // The window manager's close (Alt+F4, a title bar's close button): a dialog answers it as its Cancel.
    virtual void OnSystemClose();
    int OnCreate(CREATESTRUCTW* create) override;
    int OnSize(UINT type, int width, int height) override;
    int OnWindowPosChanging(WINDOWPOS* position) override;

    void DoOK();
    void DoCancel();
    void DoClose();
    void DoYes();
    void DoNo();

    std::vector<MControl*>* GetControls();
    void SetFocusControl(MControl* control);

    void EnableWndDrag(int enable);
    void SetCaptionRect(CRect rect);
    void SetMTimer(UINT milliseconds);
    void KillMTimer(UINT id);
    void SetMessage(CString text, CRect rect, int fontSize);
    void SetProgress(int target, CString text, CRect rect);
    void SetTooltip(CString text, CRect rect);
    void ClearTooltip();
    void SetTooltipCtrlID(int id);
    int GetTooltipCtrlID() const;
    int SetAirBladderMsg(const wchar_t* text, POINT point, AIRBLADDER_TYPE type);

    void CreateShadow(int show, bool force);
    int SetSize(int size);
    int SetSharpness(UINT sharpness);
    int SetDarkness(UINT darkness);
    int SetPosition(int x, int y);
    int SetShadowColor(COLORREF color);
    void SetShadowShow(int show);
    void SetShadowImage(const wchar_t* file, CRect corners);
    void SetShadowImage(UINT resourceId, CRect corners);

    CRect GetClientRectangle() const;

protected:
    int m_tooltipCtrlId = 0;
    CRect m_clientRect;

private:
    void PostClose(UINT code);
    bool HasWindow() const;
};

}

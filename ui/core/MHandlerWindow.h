#pragma once

// A window whose messages each go to one virtual handler, the one dispatch point of the library's
// top-level windows (dialogs, pop-ups and tips). The handlers' results are not the message's result:
// after its handler a message goes on to the window's next stage, except erasing and the close request,
// which are answered at once.
#include "platform/base/Geometry.h"
#include "ui/core/MWindow.h"
#include "ui/core/VeloraApi.h"

#include <optional>

namespace DUI {

// Posted with a result code in wParam; ends in WM_CLOSE with the same code, which ShowModal returns.
constexpr UINT WM_USERCLOSEWINDOW = WM_USER + 66;

class VELORA_API MHandlerWindow : public MWindow {
public:
    // Posts WM_CLOSE with the same parameters while the window has a handle; returns 1.
    virtual LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM lParam);
    // The handlers below do nothing by default; they return 0 unless said otherwise.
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
    virtual int OnSetFocus(MWindow* previous);
    virtual int OnKillFocus(MWindow* next);
    virtual int OnWindowPosChanging(WINDOWPOS* position);
    // Returns 1.
    virtual int OnWindowPosChanged(WINDOWPOS* position);
    virtual int OnPaint();
    virtual void OnTimer(UINT id);
    virtual int OnNcPaint();
    // Returns 1.
    virtual int OnClose();
    virtual int OnDestroy();
    virtual int PostNcDestroy();

protected:
    // Calls the message's handler; the answer when the message ends here, nothing when it goes on.
    // Keys are left to the windows that take them.
    std::optional<LRESULT> DispatchToHandlers(UINT message, WPARAM wParam, LPARAM lParam);
};

}

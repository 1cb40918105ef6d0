/*
 * Feeds message numbers straight into the dispatch and checks which typed handler they reach. A
 * subclass overrides the handlers so that a call leaves a text holding its unpacked parameters,
 * and a table gives for each message the text and the result to expect. Each row gets a new window
 * object, so its list holds what that one message caused. A result and "no result" are kept apart
 * by the optional that the dispatch returns.
 */
#include "ui/core/MHandlerWindow.h"

#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Names each handler call with its unpacked parameters; every handler answers 7, which the dispatch
// must not take for the message's result.
class HandlerLog : public DUI::MHandlerWindow {
public:
    // Passes the three values on unchanged and hands back the optional as it is, so a row can tell
    // an empty answer from an answer of 0.
    std::optional<LRESULT> Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DispatchToHandlers(message, wParam, lParam);
    }

    // Answers 9 instead of the usual 7, because this answer does become the message's result: the
    // table expects the same 9 back from the dispatch.
    LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM) override { return Log("UserClose " + std::to_string(wParam), 9); }
    int OnCreate(CREATESTRUCTW*) override { return Log("Create"); }
    int OnSize(UINT type, int width, int height) override
    {
        return Log("Size " + std::to_string(type) + " " + Point(width, height));
    }
    int OnMouseMove(UINT flags, CPoint point) override { return Log("MouseMove", flags, point); }
    int OnMouseLeave(WPARAM, LPARAM) override { return Log("MouseLeave"); }
    int OnMouseHover(WPARAM, LPARAM) override { return Log("MouseHover"); }
    // Overridden although no row expects it: should the dispatch call it, the WM_MOUSEWHEEL row
    // finds an entry where it wants an empty list. OnKeyDown and PostNcDestroy keep watch in the
    // same way.
    int OnMouseWheel(UINT, short, CPoint) override { return Log("MouseWheel"); }
    int OnLButtonDown(UINT flags, CPoint point) override { return Log("LButtonDown", flags, point); }
    int OnLButtonUp(UINT flags, CPoint point) override { return Log("LButtonUp", flags, point); }
    int OnLButtonDblClk(UINT flags, CPoint point) override { return Log("LButtonDblClk", flags, point); }
    int OnRButtonDown(UINT flags, CPoint point) override { return Log("RButtonDown", flags, point); }
    int OnRButtonUp(UINT flags, CPoint point) override { return Log("RButtonUp", flags, point); }
    int OnRButtonDblClk(UINT flags, CPoint point) override { return Log("RButtonDblClk", flags, point); }
    int OnKeyDown(UINT, UINT, UINT) override { return Log("KeyDown"); }
    int OnNcActivate(int active) override { return Log("NcActivate " + std::to_string(active)); }
    int OnSetFocus(MWindow*) override { return Log("SetFocus"); }
    int OnKillFocus(MWindow*) override { return Log("KillFocus"); }
    int OnWindowPosChanging(WINDOWPOS*) override { return Log("PosChanging"); }
    int OnWindowPosChanged(WINDOWPOS*) override { return Log("PosChanged"); }
    int OnPaint() override { return Log("Paint"); }
    void OnTimer(UINT id) override { Log("Timer " + std::to_string(id)); }
    int OnClose() override { return Log("Close"); }
    int OnDestroy() override { return Log("Destroy"); }
    int PostNcDestroy() override { return Log("PostNcDestroy"); }

    // In call order. The whole list is compared, so a second handler run by the same message fails
    // the row too.
    std::vector<std::string> calls;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    int Log(std::string call, int result = 7)
    {
        calls.push_back(std::move(call));
        return result;
    }
    // Joins name, flags and point: MouseMove with flags 1 at (-5, 7) gives "MouseMove 1 -5,7".
    int Log(const char* name, UINT flags, CPoint point)
    {
        return Log(std::string(name) + " " + std::to_string(flags) + " " + Point(point.x, point.y));
    }
};

TEST(MHandlerWindowTest, EachMessageReachesItsOneHandlerWithItsParametersUnpacked)
{
    constexpr std::optional<LRESULT> GoesOn = std::nullopt;
    // As a WORD, -5 is 65531. The handler must see -5 again, so the dispatch has to take the
    // halves of lParam as signed numbers; a plain unsigned low word would log 65531.
    const LPARAM negativePoint = MAKELPARAM(static_cast<WORD>(-5), 7);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call; // null: no handler runs
        std::optional<LRESULT> answer;
    };
    // The first two rows expect a result: erasing the background is answered with 1 without a
    // handler, and the user close passes on its handler's 9. For the others the handler's 7 must
    // not show up.
    const Case cases[] = {
        { WM_ERASEBKGND, 0, 0, nullptr, 1 },
        { DUI::WM_USERCLOSEWINDOW, 5, 0, "UserClose 5", 9 },
        { WM_CREATE, 0, 0, "Create", GoesOn },
        { WM_DESTROY, 0, 0, "Destroy", GoesOn },
        { WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(300, 200), "Size 2 300,200", GoesOn },
        { WM_SETFOCUS, 0, 0, "SetFocus", GoesOn },
        { WM_KILLFOCUS, 0, 0, "KillFocus", GoesOn },
        { WM_PAINT, 0, 0, "Paint", GoesOn },
        { WM_CLOSE, 0, 0, "Close", GoesOn },
        { WM_WINDOWPOSCHANGING, 0, 0, "PosChanging", GoesOn },
        { WM_WINDOWPOSCHANGED, 0, 0, "PosChanged", GoesOn },
        { WM_NCACTIVATE, 1, 0, "NcActivate 1", GoesOn },
        { WM_TIMER, 10, 0, "Timer 10", GoesOn },
        { WM_MOUSEMOVE, MK_LBUTTON, negativePoint, "MouseMove 1 -5,7", GoesOn },
        { WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), "LButtonDown 1 3,4", GoesOn },
        { WM_LBUTTONUP, 0, MAKELPARAM(3, 4), "LButtonUp 0 3,4", GoesOn },
        { WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4), "LButtonDblClk 1 3,4", GoesOn },
        { WM_RBUTTONDOWN, MK_RBUTTON, negativePoint, "RButtonDown 2 -5,7", GoesOn },
        { WM_RBUTTONUP, 0, MAKELPARAM(8, 9), "RButtonUp 0 8,9", GoesOn },
        { WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(8, 9), "RButtonDblClk 2 8,9", GoesOn },
        { WM_MOUSEHOVER, 0, MAKELPARAM(8, 9), "MouseHover", GoesOn },
        { WM_MOUSELEAVE, 0, 0, "MouseLeave", GoesOn },
        // Left to the windows that take them, or to the next stage.
        { WM_KEYDOWN, VK_ESCAPE, 1, nullptr, GoesOn },
        { WM_MOUSEWHEEL, 0, 0, nullptr, GoesOn },
        { WM_NCDESTROY, 0, 0, nullptr, GoesOn },
        { WM_COMMAND, 1, 0, nullptr, GoesOn },
    };
    for (const Case& test : cases) {
        // The rows have no names, so a failure is told by its message number.
        SCOPED_TRACE(test.message);
        HandlerLog window;
        EXPECT_EQ(window.Dispatch(test.message, test.wParam, test.lParam), test.answer);
        // A null text has to become an empty list, as a std::string must not be built from a null
        // pointer.
        const std::vector<std::string> expected
            = test.call ? std::vector<std::string> { test.call } : std::vector<std::string> {};
        EXPECT_EQ(window.calls, expected);
    }
}

}

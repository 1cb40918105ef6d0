/*
 * Implements the tooltip window: it waits over a tool, shows that tool's text near the pointer and
 * hides it again. TooltipWindowProc keeps a TooltipState in a window property from WM_NCCREATE to
 * WM_NCDESTROY. Relayed mouse moves reach Relay, which picks a tool and starts the show timer;
 * when that fires, Show measures, places and reveals the window and starts the hide timer. Hide is
 * the common way back to rest. The state points into its own tool list, so Hide has to run before
 * tools are added or removed.
 */
#include "platform/gdi/Gdi.h"
#include "platform/window/CommCtrl.h"
#include "platform/window/WindowManager.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::window {

namespace {

    constexpr wchar_t StateProperty[] = L"TooltipState";
    constexpr UINT_PTR ShowTimer = 1;
    constexpr UINT_PTR HideTimer = 2;
    constexpr int BelowPointer = 20;
    constexpr COLORREF FrameColor = RGB(118, 118, 118);

    // Owner and id together identify a tool. The rectangle is in the owner's client coordinates,
    // the same as the relayed mouse positions.
    struct Tool {
        HWND owner;
        UINT_PTR id;
        RECT rect;
        std::wstring text;
    };

    // What one tooltip window knows: its tools, its look and which tool it shows.
    struct TooltipState {
        // pending and shown point at elements here; growing or erasing the vector would leave them
        // dangling.
        std::vector<Tool> tools;
        bool active = true;
        // Zero or less means no limit: the text breaks only at its own line ends.
        int maxWidth = -1;
        COLORREF back = GetSysColor(COLOR_INFOBK);
        COLORREF text = GetSysColor(COLOR_INFOTEXT);
        RECT margin { 4, 2, 4, 2 };
        // The tool whose show timer is running; null when none waits.
        const Tool* pending = nullptr;
        const Tool* shown = nullptr;
        // The pointer's last relayed screen position over a tool not yet shown; Show places the
        // window from it.
        POINT anchor {};
    };

    // Null before WM_NCCREATE and once WM_NCDESTROY has removed the property.
    TooltipState* StateOf(HWND window) { return static_cast<TooltipState*>(GetPropW(window, StateProperty)); }

    Tool* FindTool(TooltipState& state, const TOOLINFOW* info)
    {
        if (!info)
            return nullptr;
        for (Tool& tool : state.tools) {
            if (tool.owner == info->hwnd && tool.id == info->uId)
                return &tool;
        }
        return nullptr;
    }

    // Where rectangles overlap, the tool added first wins. Tools with empty text are passed over,
    // so pointing at one counts as being over none.
    const Tool* ToolAt(TooltipState& state, const MSG& message)
    {
        POINT point { GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam) };
        for (const Tool& tool : state.tools) {
            if (tool.owner == message.hwnd && PtInRect(&tool.rect, point) && !tool.text.empty())
                return &tool;
        }
        return nullptr;
    }

    // Can be called in any state: killing a timer that isn't running merely fails.
    void Hide(HWND window, TooltipState& state)
    {
        KillTimer(window, ShowTimer);
        KillTimer(window, HideTimer);
        state.pending = nullptr;
        state.shown = nullptr;
        if (IsWindowVisible(window))
            ShowWindow(window, SW_HIDE);
    }

    RECT TextBounds(HWND window, TooltipState& state, const std::wstring& text)
    {
        HDC dc = GetDC(window);
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        // Without a limit, the 10000 is just a width for measuring; DT_CALCRECT then shrinks it to
        // the text.
        RECT bounds { 0, 0, state.maxWidth > 0 ? state.maxWidth : 10000, 0 };
        DrawTextW(dc, text.c_str(), -1, &bounds, DT_CALCRECT | DT_NOPREFIX | (state.maxWidth > 0 ? DT_WORDBREAK : 0));
        // The stock font is taken out of the DC before the DC is released.
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
        return bounds;
    }

    void Show(HWND window, TooltipState& state, const Tool& tool)
    {
        RECT text = TextBounds(window, state, tool.text);
        // The extra 2 is the frame, one pixel on each side: text 100 wide with margins of 4 and 4
        // gives 110.
        int width = text.right + state.margin.left + state.margin.right + 2;
        int height = text.bottom + state.margin.top + state.margin.bottom + 2;
        POINT at = state.anchor;
        HMONITOR monitor = MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST);
        MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
        GetMonitorInfoW(monitor, &info);
        int x = std::min<int>(at.x, info.rcWork.right - width);
        int y = at.y + BelowPointer;
        // With no room below, the tip goes above the pointer: at y 1030 with height 21 and a work
        // area ending at 1040, 1071 is too low, so y becomes 1007.
        if (y + height > info.rcWork.bottom)
            y = at.y - height - 2;
        // Set before the window appears, because Paint draws the text of the shown tool.
        state.shown = &tool;
        SetWindowPos(window, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(window, nullptr, TRUE);
        // A double-click time of 500 ms keeps the tip up for 5 seconds.
        SetTimer(window, HideTimer, GetDoubleClickTime() * 10, nullptr);
    }

    // Any relayed message other than a move hides the tip, as does a move that meets no tool.
    void Relay(HWND window, TooltipState& state, const MSG* message)
    {
        if (!message || !state.active)
            return;
        if (message->message != WM_MOUSEMOVE) {
            Hide(window, state);
            return;
        }
        const Tool* tool = ToolAt(state, *message);
        if (!tool) {
            Hide(window, state);
            return;
        }
        if (state.shown == tool)
            return;
        POINT screen { GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam) };
        ClientToScreen(message->hwnd, &screen);
        state.anchor = screen;
        // The timer starts when the pointer enters the tool and is not restarted by further moves,
        // though the anchor keeps following them.
        if (state.pending != tool) {
            state.pending = tool;
            SetTimer(window, ShowTimer, GetDoubleClickTime(), nullptr);
        }
    }

    void Paint(HWND window, TooltipState& state)
    {
        PAINTSTRUCT paint {};
        HDC dc = BeginPaint(window, &paint);
        RECT client;
        GetClientRect(window, &client);
        HBRUSH frame = CreateSolidBrush(FrameColor);
        // The whole area gets the frame colour first; filling the inside then leaves a frame one
        // pixel wide.
        FillRect(dc, &client, frame);
        DeleteObject(frame);
        RECT inside { 1, 1, client.right - 1, client.bottom - 1 };
        HBRUSH back = CreateSolidBrush(state.back);
        FillRect(dc, &inside, back);
        DeleteObject(back);
        if (state.shown) {
            RECT text { inside.left + state.margin.left, inside.top + state.margin.top,
                inside.right - state.margin.right, inside.bottom - state.margin.bottom };
            HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, state.text);
            DrawTextW(dc, state.shown->text.c_str(), -1, &text, DT_NOPREFIX | DT_WORDBREAK);
            SelectObject(dc, previous);
        }
        EndPaint(window, &paint);
    }

    std::wstring TextOf(const TOOLINFOW* info) { return info && info->lpszText ? info->lpszText : L""; }

}

// The common controls' tooltip: tools over rectangles of their owners, shown after the pointer
// rests on one (the owner relays its mouse messages) and hidden by any button, wheel or leaving.
LRESULT TooltipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state must exist before the lookup below. The message itself still goes on to
    // DefWindowProcW.
    if (message == WM_NCCREATE)
        SetPropW(window, StateProperty, new TooltipState);
    TooltipState* state = StateOf(window);
    if (message == WM_NCDESTROY) {
        // The property goes first, so a later message finds no state instead of a deleted one.
        RemovePropW(window, StateProperty);
        delete state;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!state)
        return DefWindowProcW(window, message, wParam, lParam);
    auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    switch (message) {
    case TTM_ADDTOOLW:
        if (!info || FindTool(*state, info))
            return FALSE;
        // push_back may move the tools, so the pointers to them are cleared first.
        Hide(window, *state);
        state->tools.push_back({ info->hwnd, info->uId, info->rect, TextOf(info) });
        return TRUE;
    case TTM_DELTOOLW:
        Hide(window, *state);
        std::erase_if(state->tools,
            [info](const Tool& tool) { return info && tool.owner == info->hwnd && tool.id == info->uId; });
        return 0;
    case TTM_NEWTOOLRECTW:
        if (Tool* tool = FindTool(*state, info))
            tool->rect = info->rect;
        return 0;
    case TTM_UPDATETIPTEXTW:
        if (Tool* tool = FindTool(*state, info)) {
            tool->text = TextOf(info);
            // A tip on screen is measured and placed again for its new text, which also restarts
            // its hide timer.
            if (state->shown == tool) {
                if (tool->text.empty())
                    Hide(window, *state);
                else
                    Show(window, *state, *tool);
            }
        }
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active)
            Hide(window, *state);
        return 0;
    case TTM_RELAYEVENT:
        Relay(window, *state, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        Hide(window, *state);
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int previous = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return previous;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    case TTM_SETTIPBKCOLOR:
        state->back = static_cast<COLORREF>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return state->back;
    case TTM_SETTIPTEXTCOLOR:
        state->text = static_cast<COLORREF>(wParam);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case TTM_SETMARGIN:
        if (lParam)
            state->margin = *reinterpret_cast<const RECT*>(lParam);
        return 0;
    case TTM_GETMARGIN:
        if (lParam)
            *reinterpret_cast<RECT*>(lParam) = state->margin;
        return 0;
    case WM_TIMER:
        if (wParam == ShowTimer) {
            // Timers repeat, so this one is stopped on its first firing.
            KillTimer(window, ShowTimer);
            if (state->pending && state->active)
                Show(window, *state, *state->pending);
            state->pending = nullptr;
        } else if (wParam == HideTimer) {
            Hide(window, *state);
        }
        return 0;
    // The tip gets out of the way when the pointer reaches the tip itself.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        Hide(window, *state);
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on the tip must not take the activation from the program's window.
        return MA_NOACTIVATE;
    case WM_PAINT:
        Paint(window, *state);
        return 0;
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so erasing first would only add flicker.
        return 1;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}

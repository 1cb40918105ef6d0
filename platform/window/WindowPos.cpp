/*
 * Places, sizes, stacks, shows and hides windows, and answers questions about their geometry and
 * what lies under a point. Changes from MoveWindow, BringWindowToTop, ShowWindow and the display's
 * window manager (FollowNativePlacement) run through SetWindowPos, which sends the position
 * messages, stores the new rectangles, updates the native window, marks areas for painting and
 * settles activation. State lives in the WindowManager's Window objects and is read and written
 * under its lock. The lock is released before a message is sent, so a window is looked up again
 * afterwards: its procedure may have destroyed it.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <optional>

namespace platform::window {

namespace {

    // The place a minimised window is parked at, 160 by 28 and far off the screen. It goes into
    // the window's own rectangle, while the placement to return to is kept in Window::normal.
    constexpr RECT MinimisedRect { -32000, -32000, -32000 + 160, -32000 + 28 };

    // An unknown handle counts as not topmost.
    bool IsTopmost(WindowManager& manager, HWND handle)
    {
        Window* window = manager.Find(handle);
        return window && (window->exStyle & WS_EX_TOPMOST);
    }

    // Moves a top-level window to the front of its band, then keeps its owned windows in front of it.
    void RaiseTopLevel(WindowManager& manager, HWND handle)
    {
        // The handle is taken out first, so the search below runs over the other windows and the
        // later insert cannot make a duplicate.
        auto& order = manager.topLevels;
        std::erase(order, handle);
        // A topmost window goes to the very front; any other goes before the first window that is
        // not topmost. With topmost T and normal A and B in the order T, A, B, raising B gives T,
        // B, A.
        auto position = order.begin();
        if (!IsTopmost(manager, handle))
            position = std::find_if(order.begin(), order.end(), [&](HWND other) { return !IsTopmost(manager, other); });
        order.insert(position, handle);
        // Collected into a list of their own first, because each recursive raise changes the order
        // and would invalidate an iteration over it.
        std::vector<HWND> owned;
        for (HWND other : order) {
            Window* window = manager.Find(other);
            if (window && window->owner == handle)
                owned.push_back(other);
        }
        // Raised from the back forwards, so that owned windows of the same band keep their order
        // among themselves: for P in front of Q, Q is raised first and then P, which ends up in
        // front again. The recursion takes along the windows they own in turn.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            RaiseTopLevel(manager, *it);
    }

    // Moves a window within the top-level order or within its parent's children. The caller holds
    // the lock. Siblings have no topmost band, so for a child the topmost and not-topmost values
    // mean simply the front.
    void Restack(WindowManager& manager, Window& window, HWND insertAfter)
    {
        if (!window.parent) {
            // The style bit is set before the raise, since RaiseTopLevel reads it to choose the
            // band.
            if (insertAfter == HWND_TOPMOST)
                window.exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST)
                window.exStyle &= ~WS_EX_TOPMOST;
            if (insertAfter == HWND_BOTTOM) {
                std::erase(manager.topLevels, window.handle);
                manager.topLevels.push_back(window.handle);
            } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
                RaiseTopLevel(manager, window.handle);
            } else if (insertAfter != window.handle) {
                auto& order = manager.topLevels;
                // Checked before the erase: when the window to go behind is not a top-level one,
                // the order must stay as it was.
                if (std::find(order.begin(), order.end(), insertAfter) == order.end())
                    return;
                std::erase(order, window.handle);
                // Searched for again because the erase may have moved it. Putting A behind C in A,
                // B, C first leaves B, C and then gives B, C, A.
                order.insert(std::find(order.begin(), order.end(), insertAfter) + 1, window.handle);
            }
            // Follows the change to topLevels, so that the native windows are restacked from the
            // finished order.
            RestackNatives();
            return;
        }
        Window* parent = manager.Find(window.parent);
        if (!parent)
            return;
        auto& siblings = parent->children;
        if (insertAfter == HWND_BOTTOM) {
            std::erase(siblings, window.handle);
            siblings.push_back(window.handle);
        } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            std::erase(siblings, window.handle);
            siblings.insert(siblings.begin(), window.handle);
        } else if (insertAfter != window.handle
            && std::find(siblings.begin(), siblings.end(), insertAfter) != siblings.end()) {
            std::erase(siblings, window.handle);
            siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, window.handle);
        }
    }

    int Width(const RECT& rect) { return rect.right - rect.left; }

    // A point in the window's parent (or screen) coordinates lies within the window's shape.
    bool InShape(const Window& window, POINT point)
    {
        // PtInRect leaves out the right and bottom edges, so a point shared by two adjoining
        // windows belongs to one of them.
        if (!PtInRect(&window.window, point))
            return false;
        if (window.shape.empty())
            return true;
        // The shape's parts are relative to the window's corner: with the window at left 100, a
        // point at 130 is tested as 30.
        POINT local { point.x - window.window.left, point.y - window.window.top };
        for (const RECT& part : window.shape) {
            if (PtInRect(&part, local))
                return true;
        }
        return false;
    }
    int Height(const RECT& rect) { return rect.bottom - rect.top; }

}

// Adds an area to the window's pending painting and, if asked, to that of its visible children. No
// message is sent here; the thread is woken to find the pending paint itself. A null rectangle
// means the whole client area.
void InvalidateArea(Window* window, const RECT* clientRect, bool erase, bool children)
{
    // A window that cannot be seen collects no update area. SetWindowPos invalidates it in full
    // when it comes into sight, unless redrawing is turned off.
    if (!window || window->desktop || !IsShownChain(window) || IsInMinimisedRoot(window))
        return;
    auto& manager = WindowManager::Get();
    RECT bounds { 0, 0, Width(window->client), Height(window->client) };
    RECT area = bounds;
    if (clientRect)
        IntersectRect(&area, clientRect, &bounds);
    if (IsRectEmpty(&area))
        return;
    window->update.Add(area);
    // A request to erase is kept once made: a later call without one must not cancel it.
    window->erase = window->erase || erase;
    NotePaintState(window);
    if (children) {
        for (HWND handle : window->children) {
            Window* child = manager.Find(handle);
            if (!child || !(child->style & WS_VISIBLE))
                continue;
            RECT local = area;
            // A child's client rectangle is in this window's client coordinates, so its corner is
            // subtracted. For an area from 10,10 to 60,60 and a child's client at 40,40, the local
            // area is -30,-30 to 20,20, which the recursive call clips to 0,0 to 20,20.
            OffsetRect(&local, -child->client.left, -child->client.top);
            InvalidateArea(child, &local, erase, true);
        }
    }
    if (auto queue = manager.QueueOf(window->thread))
        queue->Wake();
}

// Drops the pending painting of a window and its descendants, hidden ones included. SetWindowPos
// calls it when a window goes out of sight, so that no paint stays due for something that is not
// shown.
void ValidateTree(Window* window)
{
    if (!window)
        return;
    window->update.Clear();
    window->erase = false;
    window->internalPaint = false;
    ForgetPaintState(window);
    for (HWND handle : window->children)
        ValidateTree(WindowManager::Get().Find(handle));
}

// The rectangle is in the parent's client coordinates, as Window::window is for a child. The
// parent's children are included, since siblings may also lie in the uncovered area. A top-level
// window has no parent to repaint.
void InvalidateParentArea(Window* window, const RECT& parentRect)
{
    if (!window->parent)
        return;
    InvalidateArea(WindowManager::Get().Find(window->parent), &parentRect, true, true);
}

void FollowNativePlacement(HWND handle, RECT screen, NativeWindowState state)
{
    // On another thread the call is repeated by the owner and a result comes back, which ends this
    // one. On the owning thread there is no result and the work goes on below.
    if (CallOnOwnerThread(handle, [=] {
            FollowNativePlacement(handle, screen, state);
            return LRESULT { 0 };
        }))
        return;
    auto& manager = WindowManager::Get();
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    bool minimised = state == NativeWindowState::Minimized;
    bool enlarged = false;
    // The procedure is asked before the lock is taken. With a least size of 200 by 150, a reported
    // 120 by 300 becomes 200 by 300; the top-left corner stays. Maximised and minimised places are
    // not widened.
    if (state == NativeWindowState::Normal) {
        const POINT least = QueryMinMaxInfo(handle).ptMinTrackSize;
        enlarged = screen.right - screen.left < least.x || screen.bottom - screen.top < least.y;
        screen.right = std::max(screen.right, screen.left + least.x);
        screen.bottom = std::max(screen.bottom, screen.top + least.y);
    }
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->parent || window->desktop)
            return;
        DWORD wanted = minimised ? WS_MINIMIZE : state == NativeWindowState::Maximized ? WS_MAXIMIZE : 0;
        DWORD current = window->style & (WS_MINIMIZE | WS_MAXIMIZE);
        // A repeated report of the minimised state changes nothing. Other repeated states go on,
        // because they can bring a new place or size.
        if (wanted == current && minimised)
            return;
        if (wanted != current) {
            // Saved only when leaving the normal state; otherwise the maximised or parked
            // rectangle would overwrite the placement to restore.
            if (!current)
                window->normal = window->window;
            window->restoreMaximized = minimised && (current == WS_MAXIMIZE || window->restoreMaximized);
            // Changed before SetWindowPos, which reads the minimised bit to keep the parked
            // rectangle away from the display. SWP_FRAMECHANGED has the client area worked out
            // anew even if the size is the same.
            window->style = (window->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | wanted;
            flags |= SWP_FRAMECHANGED;
        }
        if (minimised)
            screen = MinimisedRect;
    }
    // Called after the lock is released, because it sends messages.
    SetWindowPos(
        handle, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top, flags);
    // The window manager's own place was below the least size: the display is asked for the window's.
    if (enlarged) {
        // SetWindowPos passes bounds on only when the window's own rectangle changes. If a window
        // already at its least width of 200 was narrowed to 120 by the window manager, widening it
        // back to 200 is no change there, so the display has to be asked here.
        auto lock = LockManager();
        if (Window* window = manager.Find(handle); window && window->native)
            manager.GetDisplay().SetNativeWindowBounds(window->native, window->window);
    }
    // The minimised bit was already set when SetWindowPos began, so it did not see the window go
    // out of sight and did not pass the activation on.
    if (minimised && GetActiveWindow() == handle)
        ActivateOtherWindow(handle);
}

}

using namespace platform::window;

// Works in three steps under the lock with messages between them: complete the request, compare it
// with the current place, then store the result. Returns FALSE when the window does not exist or
// is the desktop, or when a message destroyed it on the way.
BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    // Another thread's window is placed by its own thread, where its activation belongs.
    if (auto result = CallOnOwnerThread(handle,
            [=] { return static_cast<LRESULT>(SetWindowPos(handle, insertAfter, x, y, width, height, flags)); }))
        return static_cast<BOOL>(*result);
    auto& manager = WindowManager::Get();
    // The procedure may change this copy during WM_WINDOWPOSCHANGING. From then on the values are
    // read from it and not from the parameters.
    WINDOWPOS position { handle, insertAfter, x, y, width, height, flags };
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The current place and size are filled in so that the procedure sees real numbers, and
        // the new rectangle below can be built without looking at these flags.
        if (flags & SWP_NOMOVE) {
            position.x = window->window.left;
            position.y = window->window.top;
        }
        if (flags & SWP_NOSIZE) {
            position.cx = Width(window->window);
            position.cy = Height(window->window);
        }
        bool visible = window->style & WS_VISIBLE;
        // Showing a visible window or hiding a hidden one is dropped from the request, so that the
        // flags that remain stand for a real change.
        if ((flags & SWP_SHOWWINDOW) && visible)
            position.flags &= ~SWP_SHOWWINDOW;
        if ((flags & SWP_HIDEWINDOW) && !visible)
            position.flags &= ~SWP_HIDEWINDOW;
    }
    if (!(position.flags & SWP_NOSENDCHANGING))
        Send(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    // Clamped after the message, so that a negative size set by the procedure is caught as well.
    position.cx = std::max(position.cx, 0);
    position.cy = std::max(position.cy, 0);

    RECT oldWindow, oldClient, newWindow;
    bool wasShown, sizeChanged, moved, native;
    {
        auto lock = LockManager();
        // Looked up again, as WM_WINDOWPOSCHANGING may have destroyed the window.
        Window* window = manager.Find(handle);
        if (!window)
            return FALSE;
        oldWindow = window->window;
        oldClient = window->client;
        wasShown = IsShownChain(window) && !IsInMinimisedRoot(window);
        newWindow = { position.x, position.y, position.x + position.cx, position.y + position.cy };
        sizeChanged = Width(newWindow) != Width(oldWindow) || Height(newWindow) != Height(oldWindow);
        moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
        native = window->native != 0;
    }
    // The window manager learns the least size before it shows the window or lets the user size it anew.
    std::optional<POINT> leastSize;
    if (native && (sizeChanged || (position.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))))
        leastSize = QueryMinMaxInfo(handle).ptMinTrackSize;
    // Without a new size or frame, the client area keeps its offset from the window: a move 40 to
    // the right moves both by 40.
    RECT newClient = oldClient;
    OffsetRect(&newClient, newWindow.left - oldWindow.left, newWindow.top - oldWindow.top);
    if (sizeChanged || (position.flags & SWP_FRAMECHANGED)) {
        // The procedure gets the new window, old window and old client rectangles, and returns the
        // new client rectangle in the first of them. Until the next step the window still holds
        // its old rectangles.
        NCCALCSIZE_PARAMS params { { newWindow, oldWindow, oldClient }, &position };
        Send(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        newClient = params.rgrc[0];
    }

    bool activate = false;
    bool leaveActive = false;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return FALSE;
        window->window = newWindow;
        window->client = newClient;
        // Uses the position's insert-after handle, which the procedure may have replaced.
        if (!(position.flags & SWP_NOZORDER))
            Restack(manager, *window, position.hwndInsertAfter);
        if (position.flags & SWP_SHOWWINDOW)
            window->style |= WS_VISIBLE;
        if (position.flags & SWP_HIDEWINDOW)
            window->style &= ~WS_VISIBLE;
        bool minimised = window->style & WS_MINIMIZE;
        if (window->native) {
            auto& display = manager.GetDisplay();
            if (leastSize)
                display.SetNativeWindowMinimumSize(window->native, SIZE { leastSize->x, leastSize->y });
            // The parked rectangle of a minimised window is not passed on as native bounds.
            if (!minimised && (sizeChanged || moved))
                display.SetNativeWindowBounds(window->native, window->window);
            const bool visible = window->style & WS_VISIBLE;
            if ((position.flags & SWP_SHOWWINDOW) && visible) {
                // The native window is not shown yet; ShowPendingNatives does that when the thread
                // waits for messages.
                window->nativeShowPending = true;
            } else if (position.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) {
                // Clears a show that is still waiting, so a window shown and hidden again before
                // its thread waits does not appear on the screen.
                window->nativeShowPending = false;
                display.ShowNativeWindow(window->native, false);
            }
        }
        bool shown = IsShownChain(window) && !IsInMinimisedRoot(window);
        if (!shown) {
            ValidateTree(window);
        } else if (!(position.flags & SWP_NOREDRAW)) {
            UINT classStyle = window->windowClass ? window->windowClass->style : 0;
            // A child that moved is painted anew at its new place, while a top-level window that
            // only moved is not. CS_HREDRAW and CS_VREDRAW ask for a full repaint when the client
            // width or height changes.
            bool redrawAll = !wasShown || (position.flags & SWP_FRAMECHANGED) || (window->parent && moved)
                || (Width(newClient) != Width(oldClient) && (classStyle & CS_HREDRAW))
                || (Height(newClient) != Height(oldClient) && (classStyle & CS_VREDRAW));
            if (redrawAll) {
                InvalidateArea(window, nullptr, true, true);
            } else if (sizeChanged) {
                // Only the strips gained by growing are painted. From 100 by 80 to 150 by 120, the
                // right strip is 100,0 to 150,120 and the bottom one 0,80 to 150,120. When the
                // window shrinks, its strip comes out empty and InvalidateArea ignores it.
                RECT right { Width(oldClient), 0, Width(newClient), Height(newClient) };
                RECT bottom { 0, Height(oldClient), Width(newClient), Height(newClient) };
                InvalidateArea(window, &right, true, true);
                InvalidateArea(window, &bottom, true, true);
            }
        }
        // The parent shows through where the child was, so the old rectangle is repainted there
        // when the child left it, changed size or was hidden.
        if (window->parent && wasShown && (!shown || moved || sizeChanged))
            InvalidateParentArea(window, oldWindow);
        bool topLevel = !window->parent && !window->messageOnly;
        activate = topLevel && shown && !(position.flags & SWP_NOACTIVATE) && !(window->style & WS_DISABLED)
            && !(window->exStyle & WS_EX_NOACTIVATE);
        // Only a window that goes out of sight passes activation on; a hidden one may be active.
        leaveActive = wasShown && !shown && topLevel;
    }
    // Activation waits until the lock is released, as it can run window procedures. An already
    // active window is not activated again.
    if (activate && GetActiveWindow() != handle)
        ActivateWindow(handle, WA_ACTIVE);
    if (leaveActive && GetActiveWindow() == handle)
        ActivateOtherWindow(handle);
    // As on Windows, what did not change is reported as not asked for.
    if (!moved)
        position.flags |= SWP_NOMOVE;
    if (!sizeChanged)
        position.flags |= SWP_NOSIZE;
    // Reports the place as stored, after the procedure's changes and the clamping.
    position.x = newWindow.left;
    position.y = newWindow.top;
    position.cx = Width(newWindow);
    position.cy = Height(newWindow);
    Send(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    return TRUE;
}

// Keeps the stacking order and the activation; without repaint, the window's own areas are not
// marked for painting.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(
        window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not given, so a shown top-level window that may take activation is activated
// too. It comes to the front of its own band, behind topmost windows if it is not one of them.
BOOL BringWindowToTop(HWND window) { return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Turns a show command into a state change and a SetWindowPos call. The result is whether the
// window was visible before and not whether the call succeeded, so FALSE is also what showing a
// hidden window gives.
BOOL ShowWindow(HWND handle, int command)
{
    // As on Windows, showing another thread's window is done by that thread.
    if (auto result = CallOnOwnerThread(handle, [=] { return static_cast<LRESULT>(ShowWindow(handle, command)); }))
        return static_cast<BOOL>(*result);
    auto& manager = WindowManager::Get();
    bool wasVisible;
    DWORD style;
    RECT placement;
    platform::NativeWindowId native;
    bool child;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // The window's own style bit, whatever its parents' state.
        wasVisible = window->style & WS_VISIBLE;
        style = window->style;
        placement = window->window;
        native = window->native;
        child = window->parent != nullptr;
    }
    if (command == SW_HIDE) {
        // A hidden window gets no second WM_SHOWWINDOW.
        if (!wasVisible)
            return FALSE;
        Send(handle, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(
            handle, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }

    enum class State { Keep, Minimise, Maximise, Restore } state = State::Keep;
    bool activate = true;
    switch (command) {
    case SW_SHOWMINIMIZED:
        state = State::Minimise;
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        state = State::Minimise;
        activate = false;
        break;
    case SW_SHOWMAXIMIZED:
        state = State::Maximise;
        break;
    // These restore only a minimised or maximised window; any other keeps its place and size and
    // is merely shown.
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        if (style & (WS_MINIMIZE | WS_MAXIMIZE))
            state = State::Restore;
        break;
    case SW_SHOWNOACTIVATE:
        if (style & (WS_MINIMIZE | WS_MAXIMIZE))
            state = State::Restore;
        activate = false;
        break;
    case SW_SHOW:
        break;
    case SW_SHOWNA:
        activate = false;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Children are not activated, and below this also leaves their stacking order alone.
    if (child)
        activate = false;
    if (!wasVisible)
        Send(handle, WM_SHOWWINDOW, TRUE, 0);

    UINT flags = SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE);
    RECT target = placement;
    if (state == State::Keep) {
        flags |= SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOZORDER);
    } else {
        // Looked up again: the WM_SHOWWINDOW handler may have destroyed the window or changed its
        // state.
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return FALSE;
        // The normal placement is taken only from the normal state. Minimising a maximised window
        // must not replace it with the maximised rectangle.
        if (!(window->style & (WS_MINIMIZE | WS_MAXIMIZE)))
            window->normal = window->window;
        bool wasMinimised = window->style & WS_MINIMIZE;
        bool wasMaximised = window->style & WS_MAXIMIZE;
        // Minimised, the native window keeps its maximised state, and a restore brings the window back maximised,
        // as its window manager does.
        const bool nativeMaximized = wasMaximised || (wasMinimised && window->restoreMaximized);
        // Must come before restoreMaximized is overwritten. After maximise and minimise, a first
        // restore turns into maximise here and clears the mark; a second restore then returns to
        // the normal placement.
        if (state == State::Restore && wasMinimised && window->restoreMaximized)
            state = State::Maximise;
        // Minimising a window that is already minimised keeps the mark, because nativeMaximized
        // took in its old value.
        window->restoreMaximized = state == State::Minimise && nativeMaximized;
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        if (state == State::Minimise) {
            window->style |= WS_MINIMIZE;
            target = MinimisedRect;
        } else if (state == State::Maximise) {
            window->style |= WS_MAXIMIZE;
            RECT screen = ScreenWindowRect(window);
            MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
            // A minimised window's own rectangle is parked off the screen and says nothing about
            // its monitor, so the normal placement chooses it. The target is that monitor's work
            // area.
            GetMonitorInfoW(MonitorFromRect(wasMinimised ? &window->normal : &screen, MONITOR_DEFAULTTONEAREST), &info);
            target = info.rcWork;
        } else {
            target = window->normal;
        }
        if (native) {
            manager.GetDisplay().SetNativeWindowMinimized(native, state == State::Minimise);
            // The maximised state is sent only when it differs from the native window's. Restoring
            // from minimised to maximised needs just the un-minimise above.
            if (state != State::Minimise && nativeMaximized != (state == State::Maximise))
                manager.GetDisplay().SetNativeWindowMaximized(native, state == State::Maximise);
        }
        flags |= SWP_FRAMECHANGED | (activate ? 0 : SWP_NOZORDER);
    }
    // Asked before SetWindowPos. The minimised bit is already set, so SetWindowPos does not count
    // this as going out of sight and leaves the activation to the lines below.
    bool leaveActive = state == State::Minimise && GetActiveWindow() == handle;
    SetWindowPos(
        handle, HWND_TOP, target.left, target.top, target.right - target.left, target.bottom - target.top, flags);
    if (leaveActive && (command == SW_MINIMIZE || command == SW_FORCEMINIMIZE))
        ActivateOtherWindow(handle);
    return wasVisible;
}

// True only if the ancestors are visible too. A minimised window still counts as visible, since
// its WS_VISIBLE bit stays.
BOOL IsWindowVisible(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    return window && IsShownChain(window);
}

BOOL IsIconic(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    return window && (window->style & WS_MINIMIZE);
}

// A window minimised from maximised is not zoomed: ShowWindow and FollowNativePlacement clear
// WS_MAXIMIZE when they minimise.
BOOL IsZoomed(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    return window && (window->style & WS_MAXIMIZE);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !placement) {
        // A bad window handle is reported ahead of a null placement.
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    // The first match wins, so a hidden window that is minimised is reported as minimised and not
    // as hidden.
    placement->showCmd = (window->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
        : (window->style & WS_MAXIMIZE)                ? SW_SHOWMAXIMIZED
        : (window->style & WS_VISIBLE)                 ? SW_SHOWNORMAL
                                                       : SW_HIDE;
    placement->ptMinPosition = { -1, -1 };
    placement->ptMaxPosition = { -1, -1 };
    // While minimised or maximised, the window's own rectangle is the parked or enlarged one, so
    // the saved placement is given instead.
    placement->rcNormalPosition = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? window->normal : window->window;
    return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The desktop's rectangle comes from the screen's size and not from its Window entry.
    if (window->desktop) {
        *rect = { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
        return TRUE;
    }
    *rect = ScreenWindowRect(window);
    return TRUE;
}

// The result has its corner at 0,0, so its right and bottom are the client width and height.
BOOL GetClientRect(HWND handle, LPRECT rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Takes the lock a second time on this thread, which the recursive mutex allows.
    if (window->desktop)
        return GetWindowRect(handle, rect);
    *rect = { 0, 0, Width(window->client), Height(window->client) };
    return TRUE;
}

namespace {

// Gives the screen position of a window's client corner; a null handle or the desktop stands for
// the screen itself, at 0,0. The caller holds the lock.
bool OriginOf(HWND handle, POINT* origin)
{
    auto& manager = WindowManager::Get();
    if (!handle || handle == manager.desktop) {
        *origin = { 0, 0 };
        return true;
    }
    Window* window = manager.Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    *origin = ClientOrigin(window);
    return true;
}

}

BOOL ClientToScreen(HWND handle, LPPOINT point)
{
    auto lock = LockManager();
    POINT origin;
    // A null handle is turned away here, although OriginOf would take it as the screen.
    if (!point || !handle || !OriginOf(handle, &origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND handle, LPPOINT point)
{
    auto lock = LockManager();
    POINT origin;
    if (!point || !handle || !OriginOf(handle, &origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// Moves points from one window's client coordinates to another's; a null handle means screen
// coordinates. With origins 100,50 and 30,70 the offset is 70,-20, and the point 5,5 becomes
// 75,-15.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    auto lock = LockManager();
    POINT fromOrigin, toOrigin;
    if (!OriginOf(from, &fromOrigin) || !OriginOf(to, &toOrigin))
        return 0;
    int dx = fromOrigin.x - toOrigin.x;
    int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // A result of 0 can mean either failure or two windows with the same origin. Clearing the last
    // error lets the caller tell them apart, as a failed lookup sets it.
    SetLastError(ERROR_SUCCESS);
    // The horizontal offset is in the low word and the vertical one in the high word, each cut to
    // 16 bits; -20 is held as 0xFFEC and has to be read as signed.
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!rect || menu) {
        // Menu bars do not exist here.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Grows a wanted client rectangle outwards to the window rectangle that holds it.
    RECT insets = FrameInsets(style, exStyle);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

// The point is in the parent's client coordinates. The result is null outside the client area, the
// parent itself when no child is hit, and otherwise a direct child; deeper levels are not
// searched.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(parent);
    if (!window)
        return nullptr;
    RECT client { 0, 0, Width(window->client), Height(window->client) };
    if (!window->desktop && !PtInRect(&client, point))
        return nullptr;
    // Top-level windows are kept in topLevels and not as the desktop's children. Both lists run
    // from the topmost window down, so the first hit is the one in front.
    const auto& children = window->desktop ? manager.topLevels : window->children;
    for (HWND handle : children) {
        Window* child = manager.Find(handle);
        if (!child)
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (InShape(*child, point))
            return handle;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

HWND WindowFromPoint(POINT point)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    for (HWND top : manager.topLevels) {
        Window* window = manager.Find(top);
        // Only the top-level window's own state is tested. A disabled one is still found, whereas
        // disabled children are passed over further down.
        if (!window || !(window->style & WS_VISIBLE) || (window->style & WS_MINIMIZE))
            continue;
        // A transparent layered window lets the pointer through to what lies under it.
        if ((window->exStyle & WS_EX_LAYERED) && (window->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (!InShape(*window, point))
            continue;
        HWND found = top;
        // Goes down one level each time, turning the screen point into the current window's client
        // coordinates. The lock is held throughout, so the handles found stay valid.
        for (;;) {
            Window* current = manager.Find(found);
            POINT origin = ClientOrigin(current);
            POINT local { point.x - origin.x, point.y - origin.y };
            HWND child
                = ChildWindowFromPointEx(found, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED | CWP_SKIPTRANSPARENT);
            // Null means the point is on the frame, outside the client area; the window itself
            // means no child was hit. Either way the search ends with this window.
            if (!child || child == found)
                return found;
            found = child;
        }
    }
    return nullptr;
}

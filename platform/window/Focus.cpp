/*
 * Moves activation, focus and foreground between windows and sends the messages that go with each
 * move. The active window and the focus belong to a thread's queue, while the foreground is a
 * single value in the manager, guarded by its lock. ActivateWindow makes the change on the calling
 * thread; for a window of another thread, a request is left in that thread's queue and carried out
 * by ProcessActivationRequest. Messages are sent with the lock released, and since their handlers
 * may destroy windows or move the focus, handles and state are checked again afterwards.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace platform::window {

namespace {

    // Accepts null, so the result of a failed Find can be passed straight in. Child, message-only,
    // hidden, disabled and minimized windows are turned away.
    bool CanActivate(Window* window)
    {
        return window && !window->parent && !window->messageOnly && !window->destroying && (window->style & WS_VISIBLE)
            && !(window->style & (WS_DISABLED | WS_MINIMIZE)) && !(window->exStyle & WS_EX_NOACTIVATE);
    }

    // The owners above an owned tool window (a drop-down list, a menu, a sub-menu): while the
    // tool window is active they keep their active look, as a window does behind its own menu.
    std::vector<HWND> ToolWindowOwners(HWND handle)
    {
        auto& manager = WindowManager::Get();
        auto lock = LockManager();
        std::vector<HWND> owners;
        // The walk ends after the first owner that is no tool window, which is still included: a
        // sub-menu owned by a menu owned by a main window gives the menu and the main window. An
        // owner met twice stops it, so a ring of owners cannot loop forever.
        for (Window* window = manager.Find(handle); window && (window->exStyle & WS_EX_TOOLWINDOW) && window->owner;) {
            Window* owner = manager.Find(window->owner);
            if (!owner || std::find(owners.begin(), owners.end(), owner->handle) != owners.end())
                break;
            owners.push_back(owner->handle);
            window = owner;
        }
        return owners;
    }

    bool Contains(const std::vector<HWND>& windows, HWND handle)
    {
        return std::find(windows.begin(), windows.end(), handle) != windows.end();
    }

    // The first window of the stacking, other than the one leaving, that can be activated and is one of those wanted;
    // called under the manager's lock.
    HWND FirstActivatable(HWND leaving, const std::function<bool(const Window&)>& wanted)
    {
        auto& manager = WindowManager::Get();
        for (HWND top : manager.topLevels) {
            Window* candidate = manager.Find(top);
            // CanActivate comes first because it also rejects a null candidate, which is
            // dereferenced right after.
            if (top != leaving && CanActivate(candidate) && wanted(*candidate))
                return top;
        }
        return nullptr;
    }

    // A window that its modal pop-up disables hands the activation to the pop-up, which waits for an answer, as a
    // press on the window does.
    HWND ActivatedFor(HWND handle)
    {
        if (handle && !IsWindowEnabled(handle)) {
            if (HWND popup = GetWindow(handle, GW_ENABLEDPOPUP))
                return popup;
        }
        return handle;
    }

}

// The old window is told first, then the new state is stored, then the new window is raised and
// told. Null only takes the activation away.
void ActivateWindow(HWND handle, WORD how)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    HWND old = queue->active;
    HWND otherThreadForeground = nullptr;
    {
        auto lock = LockManager();
        // The old window may have been destroyed since; it then gets no messages and is not named
        // to the new one.
        if (old && !manager.Find(old))
            old = queue->active = nullptr;
        Window* foreground = manager.Find(manager.foreground);
        if (foreground && foreground->thread != queue->thread && manager.foreground != handle)
            otherThreadForeground = manager.foreground;
    }
    // The window is active already, so only the foreground is updated and no messages go out.
    if (old == handle) {
        auto lock = LockManager();
        if (handle)
            manager.foreground = handle;
        return;
    }
    if (otherThreadForeground) {
        Send(otherThreadForeground, WM_NCACTIVATE, FALSE, 0);
        Send(otherThreadForeground, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(handle));
    }
    // Both lists are taken before the old window hears of the change, as its handlers may alter
    // owners. One holds the windows that keep their active look for the new window, the other
    // those that had it for the old one.
    std::vector<HWND> keptActive = ToolWindowOwners(handle);
    std::vector<HWND> lookedActive = ToolWindowOwners(old);
    if (old) {
        // A window may refuse to lose its active look.
        if (!Contains(keptActive, old) && !Send(old, WM_NCACTIVATE, FALSE, 0))
            return;
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(handle));
    }
    // Say a menu owned by main window W was active. If an unrelated window takes over, W loses its
    // active look here; if W itself does, it is skipped here and gets no WM_NCACTIVATE below,
    // since it looks active already.
    for (HWND owner : lookedActive) {
        if (owner != handle && !Contains(keptActive, owner) && IsWindow(owner))
            Send(owner, WM_NCACTIVATE, FALSE, 0);
    }
    queue->active = handle;
    {
        // Without a new window the foreground is cleared only while it is still the old one, so
        // another window that took it meanwhile keeps it.
        auto lock = LockManager();
        if (handle)
            manager.foreground = handle;
        else if (manager.foreground == old)
            manager.foreground = nullptr;
    }
    if (!handle) {
        // Without an active window there is no focus either. SetFocus with null does not activate
        // anything, so this does not come back here.
        if (queue->focus)
            SetFocus(nullptr);
        return;
    }
    // SWP_NOACTIVATE keeps the raise from starting another activation.
    SetWindowPos(handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!Contains(lookedActive, handle))
        Send(handle, WM_NCACTIVATE, TRUE, 0);
    Send(handle, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(handle) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// The owner comes first, then a pop-up that the disabled owner is waiting for, then the topmost
// window that is no tool window. If none qualifies, next stays null and the thread is left without
// an active window.
void ActivateOtherWindow(HWND leaving)
{
    auto& manager = WindowManager::Get();
    HWND next = nullptr;
    bool sameThread = true;
    {
        auto lock = LockManager();
        Window* window = manager.Find(leaving);
        Window* owner = window ? manager.Find(window->owner) : nullptr;
        if (CanActivate(owner)) {
            next = owner->handle;
        } else {
            // A modal pop-up that disables the owner waits for an answer, before any other window.
            if (owner && (owner->style & WS_DISABLED))
                next = FirstActivatable(leaving, [owner](const Window& top) { return top.owner == owner->handle; });
            if (!next)
                next = FirstActivatable(leaving, [](const Window& top) { return !(top.exStyle & WS_EX_TOOLWINDOW); });
        }
        // A window of another thread cannot be activated from here and goes through
        // SetForegroundWindow.
        if (Window* chosen = manager.Find(next))
            sameThread = chosen->thread == GetCurrentThreadId();
    }
    if (sameThread)
        ActivateWindow(next, WA_ACTIVE);
    else
        SetForegroundWindow(next);
}

void RequestActivation(HWND handle)
{
    auto& manager = WindowManager::Get();
    std::shared_ptr<ThreadQueue> queue;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return;
        queue = manager.QueueOf(window->thread);
        // The foreground changes at once, so GetForegroundWindow already names the window while
        // its activation still waits for its thread.
        manager.foreground = handle;
    }
    if (!queue)
        return;
    {
        // The manager's lock has been released, so the two are not held together; the shared_ptr
        // keeps the queue alive. There is one slot, so a newer request replaces one not yet
        // handled.
        std::lock_guard guard(queue->mutex);
        queue->activationRequest = handle;
        queue->hasActivationRequest = true;
        ++queue->generation;
    }
    queue->condition.notify_all();
}

void RequestDeactivation()
{
    auto& manager = WindowManager::Get();
    std::shared_ptr<ThreadQueue> queue;
    {
        auto lock = LockManager();
        Window* window = manager.Find(manager.foreground);
        if (!window)
            return;
        queue = manager.QueueOf(window->thread);
        manager.foreground = nullptr;
    }
    if (!queue)
        return;
    {
        std::lock_guard guard(queue->mutex);
        queue->activationRequest = nullptr;
        // The flag tells a request for no window apart from no request at all, as both have a null
        // handle.
        queue->hasActivationRequest = true;
        ++queue->generation;
    }
    queue->condition.notify_all();
}

void ProcessActivationRequest(ThreadQueue& queue)
{
    HWND request;
    {
        // The request is taken and its flag cleared under the mutex, which is released before
        // ActivateWindow runs handlers that may bring new requests.
        std::lock_guard guard(queue.mutex);
        if (!queue.hasActivationRequest)
            return;
        request = queue.activationRequest;
        queue.hasActivationRequest = false;
    }
    // The request may be older than the modal pop-up that now disables its window.
    request = ActivatedFor(request);
    // Null goes through because it asks for deactivation; a handle whose window is gone is
    // dropped.
    if (!request || IsWindow(request))
        ActivateWindow(request, WA_ACTIVE);
}

}

using namespace platform::window;

HWND SetFocus(HWND handle)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    HWND old = queue->focus;
    if (handle) {
        HWND root;
        {
            auto lock = LockManager();
            Window* window = manager.Find(handle);
            if (!window) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            if (window->thread != queue->thread) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            // A disabled window anywhere up the chain of parents refuses the focus for all below
            // it.
            for (Window* step = window; step; step = manager.Find(step->parent)) {
                if (step->style & WS_DISABLED)
                    return nullptr;
            }
            root = RootOf(window)->handle;
        }
        // The top-level window is activated before the focus moves, and its handlers may destroy
        // the target.
        if (root != queue->active)
            ActivateWindow(root, WA_ACTIVE);
        if (!IsWindow(handle))
            return nullptr;
    }
    // Read again, since activation may have moved the focus. If it is on the target already, no
    // messages are sent; the caller still gets the focus from before the call.
    HWND previous = queue->focus;
    if (previous == handle)
        return old;
    // Stored before WM_KILLFOCUS, so a handler that calls GetFocus sees the new window.
    queue->focus = handle;
    if (previous && IsWindow(previous))
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    // The window losing the focus may have moved it on or destroyed the target; WM_SETFOCUS would
    // then be false.
    if (handle && queue->focus == handle && IsWindow(handle))
        Send(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return old;
}

HWND GetFocus() { return WindowManager::Get().CurrentQueue()->focus; }

HWND SetActiveWindow(HWND handle)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    HWND old = queue->active;
    if (handle) {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->thread != queue->thread) {
            SetLastError(window ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A child stands for its top-level window, which is what can be active.
        handle = RootOf(window)->handle;
    }
    ActivateWindow(handle, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() { return WindowManager::Get().CurrentQueue()->active; }

BOOL SetForegroundWindow(HWND handle)
{
    auto& manager = WindowManager::Get();
    bool sameThread;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        window = RootOf(window);
        handle = window->handle;
        sameThread = window->thread == GetCurrentThreadId();
        if (!sameThread && !manager.QueueOf(window->thread))
            return FALSE;
    }
    // On the same thread the activation is done on return. For another thread, TRUE only means
    // that the request has been left in its queue.
    if (sameThread)
        ActivateWindow(ActivatedFor(handle), WA_ACTIVE);
    else
        RequestActivation(handle);
    return TRUE;
}

HWND GetForegroundWindow()
{
    auto lock = LockManager();
    return WindowManager::Get().foreground;
}

// Any process may take the foreground here, so there is no permission to hand on.
BOOL AllowSetForegroundWindow(DWORD) { return TRUE; }

BOOL AttachThreadInput(DWORD attach, DWORD attachTo, BOOL)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    if (attach == attachTo || !manager.QueueOf(attach) || !manager.QueueOf(attachTo)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL EnableWindow(HWND handle, BOOL enable)
{
    auto& manager = WindowManager::Get();
    bool wasDisabled;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        wasDisabled = window->style & WS_DISABLED;
        if (enable && wasDisabled)
            window->style &= ~WS_DISABLED;
    }
    if (enable) {
        if (wasDisabled)
            Send(handle, WM_ENABLE, TRUE, 0);
        return wasDisabled;
    }
    if (wasDisabled)
        return TRUE;
    // Sent while the window is still enabled, so it can end a drag or menu first. The handler may
    // destroy it, hence the second lookup.
    Send(handle, WM_CANCELMODE, 0, 0);
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return FALSE;
        window->style |= WS_DISABLED;
    }
    Send(handle, WM_ENABLE, FALSE, 0);
    // A disabled window must not go on receiving keys, so the focus is taken from it or from a
    // child inside it.
    HWND focus = GetFocus();
    if (focus && (focus == handle || IsChild(handle, focus)))
        SetFocus(nullptr);
    return FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    return window && !(window->style & WS_DISABLED);
}

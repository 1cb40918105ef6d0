/*
 * Creates and destroys windows and answers queries about how they relate: parents, owners,
 * z-order, enumeration and lookup. Each window is a record in the manager's map, reached by
 * handle. Child windows are linked in their parent's list and the rest, unless message-only, in
 * topLevels, with the front of either list being the top. Creation links the record first and then
 * sends messages that can still veto it, while destruction sends its messages first and frees the
 * record last. Handlers may change the tree, so handles are copied under the lock and looked up
 * again later.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <unistd.h>

namespace platform::window {

namespace {

    // Keeps topLevels split into topmost windows first and ordinary ones after. A topmost window
    // goes to the very front; an ordinary one goes before the first ordinary window, so with T1,
    // T2, A, B a new N gives T1, T2, N, A, B. If only topmost windows exist, find_if returns the
    // end and N is appended. Handles without a record are passed over.
    void InsertTopLevel(WindowManager& manager, Window& window)
    {
        auto& order = manager.topLevels;
        auto position = order.begin();
        if (!(window.exStyle & WS_EX_TOPMOST)) {
            position = std::find_if(order.begin(), order.end(), [&manager](HWND handle) {
                Window* other = manager.Find(handle);
                return other && !(other->exStyle & WS_EX_TOPMOST);
            });
        }
        order.insert(position, window.handle);
    }

    void Unlink(WindowManager& manager, Window& window)
    {
        if (window.parent) {
            if (Window* parent = manager.Find(window.parent))
                std::erase(parent->children, window.handle);
        } else {
            std::erase(manager.topLevels, window.handle);
        }
    }

    // Frees a window's record without messages, after WM_NCDESTROY or when its thread has ended.
    void Release(WindowManager& manager, HWND handle)
    {
        Window* window = manager.Find(handle);
        if (!window)
            return;
        // Timers, input and paint state go while the record still exists, since ForgetPaintState
        // takes the record's pointer and the erase at the end frees it.
        KillWindowTimers(handle);
        ForgetInputState(handle);
        ForgetPaintState(window);
        Unlink(manager, *window);
        if (window->native) {
            manager.GetDisplay().DestroyNativeWindow(window->native);
            RestackNatives();
        }
        // Windows owned by this one may outlive it, for example when they belong to another
        // thread, so their owner is cleared here and no record keeps a handle that no longer
        // resolves.
        for (auto& [other, record] : manager.windows) {
            if (record->owner == handle)
                record->owner = nullptr;
        }
        manager.windows.erase(handle);
    }

    // Sends WM_DESTROY to a parent before its children. The child list is read after the parent's
    // handler has run, so children it destroyed or added are accounted for, and it is copied so
    // that no lock is held during the sends.
    void SendDestroyDown(HWND handle)
    {
        Send(handle, WM_DESTROY, 0, 0);
        std::vector<HWND> children;
        {
            auto lock = LockManager();
            if (Window* window = WindowManager::Get().Find(handle))
                children = window->children;
        }
        for (HWND child : children) {
            // An earlier sibling's handler may have destroyed this child since the list was
            // copied.
            if (IsWindow(child))
                SendDestroyDown(child);
        }
    }

    // The mirror of SendDestroyDown: descendants get WM_NCDESTROY and lose their records before
    // the window itself does. Each child therefore still finds its parent's record when Release
    // unlinks it, and a parent is freed only after the children in its copied list.
    void SendNcDestroyUp(HWND handle)
    {
        std::vector<HWND> children;
        {
            auto lock = LockManager();
            if (Window* window = WindowManager::Get().Find(handle))
                children = window->children;
        }
        for (HWND child : children)
            SendNcDestroyUp(child);
        if (!IsWindow(handle))
            return;
        Send(handle, WM_NCDESTROY, 0, 0);
        auto lock = LockManager();
        Release(WindowManager::Get(), handle);
    }

    // Turns the requested position and size into a rectangle, filling in CW_USEDEFAULT from the
    // primary monitor's work area for overlapped windows. A default x also replaces y, and a
    // default width also replaces height. With a work area of 1920 by 1040 at the origin, a fully
    // defaulted window gets position 26, 26 and size 1440 by 780, so the result is 26, 26, 1466,
    // 806.
    RECT DefaultRect(const CREATESTRUCTW& create, bool overlapped)
    {
        int x = create.x, y = create.y, width = create.cx, height = create.cy;
        if (overlapped && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
            MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
            GetMonitorInfoW(MonitorFromPoint({ 0, 0 }, MONITOR_DEFAULTTOPRIMARY), &info);
            if (x == CW_USEDEFAULT) {
                x = info.rcWork.left + 26;
                y = info.rcWork.top + 26;
            }
            if (width == CW_USEDEFAULT) {
                width = (info.rcWork.right - info.rcWork.left) * 3 / 4;
                height = (info.rcWork.bottom - info.rcWork.top) * 3 / 4;
            }
        }
        // Still set only when the window is not overlapped; such windows fall back to position 0,
        // 0 and an empty size. Negative sizes are clamped to zero below, so right and bottom never
        // fall before left and top.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        return { x, y, x + std::max(width, 0), y + std::max(height, 0) };
    }

}

// Frees the records of a thread's windows without sending them messages. Handles are gathered
// first because Release erases from the map being walked. Children go before their parent
// whichever thread they belong to, so a handle in the list may already be gone when its turn
// comes; the lookup in the lambda then simply returns.
void DiscardThreadWindows(DWORD thread)
{
    auto& manager = WindowManager::Get();
    std::vector<HWND> doomed;
    for (auto& [handle, window] : manager.windows) {
        if (window->thread == thread && !window->desktop)
            doomed.push_back(handle);
    }
    std::function<void(HWND)> discard = [&](HWND handle) {
        Window* window = manager.Find(handle);
        if (!window)
            return;
        // A copy is needed because releasing a child erases it from this window's own children
        // list.
        auto children = window->children;
        for (HWND child : children)
            discard(child);
        Release(manager, handle);
    };
    for (HWND handle : doomed)
        discard(handle);
}

}

using namespace platform::window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    // CREATESTRUCTW declares its members in this order, with height before width and y before x.
    // It keeps the caller's style and coordinates unaltered, so handlers see what was asked for,
    // not the adjusted values stored in the record.
    CREATESTRUCTW create { parameter, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
        className, exStyle };
    HWND handle = nullptr;
    {
        // The record is built and linked within one lock scope. The creation messages follow after
        // the scope ends, because their handlers call back into window functions.
        auto lock = LockManager();
        auto windowClass = FindClass(className, instance, false);
        if (!windowClass) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        bool messageOnly = parent == HWND_MESSAGE;
        Window* parentWindow = nullptr;
        if (parent && !messageOnly) {
            parentWindow = manager.Find(parent);
            if (!parentWindow) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // Naming the desktop as parent counts as having none, so the new window is top level
            // and has no owner.
            if (parentWindow->desktop)
                parentWindow = nullptr;
        }
        bool child = (style & WS_CHILD) && !messageOnly;
        if (child && !parentWindow) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto window = std::make_unique<Window>();
        window->handle = handle = manager.NewHandle();
        window->windowClass = windowClass;
        window->thread = queue->thread;
        window->proc = windowClass->proc;
        // The window starts hidden whatever the caller asked for; ShowWindow at the end makes it
        // visible once the creation messages have succeeded.
        window->style = style & ~WS_VISIBLE;
        // A window that is neither child nor popup is overlapped and gets a caption even if the
        // caller left it out.
        if (!child && !(style & WS_POPUP))
            window->style |= WS_CLIPSIBLINGS | WS_CAPTION;
        window->exStyle = exStyle;
        window->instance = instance;
        window->messageOnly = messageOnly;
        window->extra.assign(static_cast<size_t>(windowClass->windowExtra), 0);
        if (child) {
            window->parent = parentWindow->handle;
            // For a child window the menu argument carries its numeric identifier, which
            // WM_PARENTNOTIFY later reports.
            window->id = reinterpret_cast<LONG_PTR>(menu);
        } else if (parentWindow) {
            // For a non-child window the parent argument means the owner. Passing a child window
            // there makes its top-level root the owner, so an owner set here is a root.
            window->owner = RootOf(parentWindow)->handle;
        }
        window->window = DefaultRect(create, !child && !(style & WS_POPUP) && !messageOnly);
        window->client = window->window;
        window->normal = window->window;
        Window* record = window.get();
        manager.windows.emplace(handle, std::move(window));
        if (child)
            parentWindow->children.insert(parentWindow->children.begin(), handle);
        else if (!messageOnly)
            InsertTopLevel(manager, *record);
        // Only top-level windows get a native window here. Children and message-only windows go
        // without, which is why Release tests the field before destroying it.
        if (!child && !messageOnly) {
            platform::NativeWindowParams params { handle, record->window, record->style, record->exStyle,
                record->owner };
            record->native = manager.GetDisplay().CreateNativeWindow(params);
            if (!record->native) {
                // No creation message has been sent yet, so the record is unlinked and erased
                // directly, with no destroy messages.
                Unlink(manager, *record);
                manager.windows.erase(handle);
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return nullptr;
            }
            manager.GetDisplay().SetNativeWindowTitle(record->native, windowName ? windowName : L"");
            if (record->exStyle & WS_EX_LAYERED)
                UpdateLayering(record);
            RestackNatives();
        }
    }

    // A zero reply vetoes the window. It then gets WM_NCDESTROY but no WM_DESTROY, unlike a failed
    // WM_CREATE, which goes through DestroyWindow and sends both.
    if (!Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create))) {
        SendNcDestroyUp(handle);
        return nullptr;
    }
    if (!IsWindow(handle))
        return nullptr;
    RECT client;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        client = window->window;
    }
    // The rectangle goes in as the whole window and the handler shrinks it in place to the client
    // area, which is then stored if the window still exists.
    Send(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return nullptr;
        window->client = client;
    }
    if (Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    HWND notifyParent = nullptr;
    LONG_PTR id = 0;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window)
            return nullptr;
        // Read again because the WM_CREATE handler may have resized or moved the window.
        client = window->client;
        if (window->parent && !(window->exStyle & WS_EX_NOPARENTNOTIFY)) {
            notifyParent = window->parent;
            id = window->id;
        }
    }
    Send(handle, WM_SIZE, SIZE_RESTORED,
        MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    // Coordinates are cut to 16 bits each, so a left of -10 is sent as 65526 and the receiver must
    // read it back as a signed short.
    Send(handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    if (notifyParent)
        Send(notifyParent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(id)),
            reinterpret_cast<LPARAM>(handle));
    if ((style & WS_VISIBLE) && IsWindow(handle))
        ShowWindow(handle, SW_SHOW);
    // Any of the handlers above may have destroyed the window, so the handle is returned only if
    // it still resolves.
    return IsWindow(handle) ? handle : nullptr;
}

// Tears a window down in a fixed order: notify the parent, destroy owned windows, hide, move focus
// and activation away, then send WM_DESTROY downwards and WM_NCDESTROY upwards. Only the thread
// that created the window may do this.
BOOL DestroyWindow(HWND handle)
{
    auto& manager = WindowManager::Get();
    HWND parent = nullptr;
    LONG_PTR id = 0;
    bool notify = false;
    bool visible = false;
    std::vector<HWND> owned;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (window->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler may call DestroyWindow again for the same window during teardown. The flag
        // makes that nested call succeed at once instead of repeating the sequence.
        if (window->destroying)
            return TRUE;
        window->destroying = true;
        parent = window->parent;
        id = window->id;
        notify = parent && !(window->exStyle & WS_EX_NOPARENTNOTIFY);
        visible = window->style & WS_VISIBLE;
        for (HWND top : manager.topLevels) {
            Window* other = manager.Find(top);
            // Owned windows of other threads are left out, since the thread check above would
            // refuse them; Release clears their owner instead.
            if (other && other->owner == handle && other->thread == window->thread)
                owned.push_back(top);
        }
    }
    if (notify)
        Send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(id)), reinterpret_cast<LPARAM>(handle));
    for (HWND other : owned)
        DestroyWindow(other);
    if (visible)
        SetWindowPos(
            handle, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        auto queue = manager.CurrentQueue();
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        Window* focus = manager.Find(queue->focus);
        if (window && focus && IsDescendant(window, focus)) {
            // The lock is dropped first because a focus change can send messages to window
            // procedures.
            lock.unlock();
            SetFocus(nullptr);
        }
    }
    if (GetActiveWindow() == handle)
        ActivateOtherWindow(handle);
    // A handler that destroyed the parent has already freed this window along with it, so nothing
    // is left to send.
    if (!IsWindow(handle))
        return TRUE;
    SendDestroyDown(handle);
    SendNcDestroyUp(handle);
    return TRUE;
}

BOOL IsWindow(HWND handle)
{
    auto lock = LockManager();
    return WindowManager::Get().Find(handle) != nullptr;
}

// Climbs the parent links, so a descendant at any depth counts, while a window is not its own
// child and ownership is ignored.
BOOL IsChild(HWND parent, HWND handle)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    while (window && window->parent) {
        if (window->parent == parent)
            return TRUE;
        window = manager.Find(window->parent);
    }
    return FALSE;
}

// Gives the parent of a child window or the owner of a popup. An overlapped window yields null
// even if it has an owner, and that case sets no error.
HWND GetParent(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (window->style & WS_CHILD)
        return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND GetAncestor(HWND handle, UINT flags)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window || window->desktop)
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return window->parent ? window->parent : manager.desktop;
    case GA_ROOT:
        return RootOf(window)->handle;
    // Alternates between climbing to the top-level root and following its owner, and stops at a
    // window with no owner or whose owner has no record.
    case GA_ROOTOWNER: {
        Window* root = RootOf(window);
        while (root->owner) {
            Window* owner = manager.Find(root->owner);
            if (!owner)
                break;
            root = owner;
        }
        return root->handle;
    }
    default:
        return nullptr;
    }
}

HWND GetWindow(HWND handle, UINT command)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (command == GW_OWNER)
        return window->owner;
    if (command == GW_ENABLEDPOPUP) {
        // Walks from the top of the z-order, so the uppermost visible, enabled window owned by
        // this one is returned.
        for (HWND top : manager.topLevels) {
            Window* popup = manager.Find(top);
            if (popup && popup->owner == handle && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED))
                return top;
        }
        return nullptr;
    }
    if (command == GW_CHILD) {
        // The desktop's children are the top-level windows, which are kept in topLevels and not in
        // its own children list.
        const auto& children = window->desktop ? manager.topLevels : window->children;
        return children.empty() ? nullptr : children.front();
    }
    const std::vector<HWND>* siblings = &manager.topLevels;
    if (window->parent) {
        Window* parent = manager.Find(window->parent);
        siblings = parent ? &parent->children : nullptr;
    }
    if (!siblings || siblings->empty())
        return nullptr;
    // With siblings A, B, C, the next of A is B, while the previous of A and the next of C are
    // null. A message-only window is in neither list, so the search ends at end(), which the next
    // and previous cases test before stepping.
    auto position = std::find(siblings->begin(), siblings->end(), handle);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return position == siblings->end() || position + 1 == siblings->end() ? nullptr : *(position + 1);
    case GW_HWNDPREV:
        return position == siblings->end() || position == siblings->begin() ? nullptr : *(position - 1);
    default:
        return nullptr;
    }
}

// A null handle stands for the desktop, so the result is then the uppermost top-level window.
HWND GetTopWindow(HWND handle) { return GetWindow(handle ? handle : GetDesktopWindow(), GW_CHILD); }

HWND GetDesktopWindow() { return WindowManager::Get().desktop; }

namespace {

// Works on the caller's copied list, so callbacks may create or destroy windows without upsetting
// the loop. Windows destroyed since the copy are skipped, and new ones are not visited.
BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC callback, LPARAM parameter)
{
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (HWND handle : list) {
        if (IsWindow(handle) && !callback(handle, parameter))
            break;
    }
    return TRUE;
}

}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> list;
    {
        auto lock = LockManager();
        list = WindowManager::Get().topLevels;
    }
    return EnumList(list, callback, parameter);
}

BOOL EnumThreadWindows(DWORD thread, WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> list;
    {
        auto lock = LockManager();
        auto& manager = WindowManager::Get();
        for (HWND top : manager.topLevels) {
            if (Window* window = manager.Find(top); window && window->thread == thread)
                list.push_back(top);
        }
    }
    return EnumList(list, callback, parameter);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM parameter)
{
    std::vector<HWND> list;
    {
        auto lock = LockManager();
        auto& manager = WindowManager::Get();
        // Lists each child directly before its own descendants: for children A and B, where A
        // contains C, the order is A, C, B.
        std::function<void(const Window*)> collect = [&](const Window* window) {
            for (HWND child : window->children) {
                list.push_back(child);
                if (Window* record = manager.Find(child))
                    collect(record);
            }
        };
        if (Window* window = manager.Find(parent ? parent : manager.desktop); window && !window->desktop)
            collect(window);
        else if (window)
            return EnumWindows(callback, parameter);
    }
    return EnumList(list, callback, parameter);
}

// Returns the first match from the top of the z-order, among top-level windows only. A null class
// or window name matches everything.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    for (HWND top : manager.topLevels) {
        Window* window = manager.Find(top);
        if (!window)
            continue;
        if (className) {
            // The name is resolved against each window's own instance, because the same class name
            // can stand for different classes in different modules.
            auto wanted = FindClass(className, window->instance, false);
            if (!wanted || wanted != window->windowClass)
                continue;
        }
        if (windowName && window->text != windowName)
            continue;
        return top;
    }
    return nullptr;
}

// On failure it returns 0 and leaves processId unwritten. Records live in this process's manager,
// so the process reported is the current one.
DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId)
        *processId = GetCurrentProcessId();
    return window->thread;
}

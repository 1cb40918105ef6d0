/*
 * Holds the process-wide window state and the helpers that walk the window tree. WindowManager
 * maps handles to windows and threads to message queues, creates the display on first use and lets
 * it be replaced while only the desktop window exists. A thread's queue is made on demand and torn
 * down by a thread-local holder when the thread ends. The free functions below climb parent links
 * for positions and visibility, track which windows need painting, and keep native windows in step
 * with the top-level list.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <utility>

namespace platform::window {

namespace {

    // Its destructor runs when the thread ends, which is what removes the queue and the thread's
    // windows. It stays empty in a thread that never asked for a queue, and then does nothing.
    struct QueueHolder {
        std::shared_ptr<ThreadQueue> queue;
        ~QueueHolder()
        {
            if (queue)
                WindowManager::Get().ForgetQueue(queue->thread);
        }
    };

    thread_local QueueHolder currentQueue;

}

WindowManager& WindowManager::Get()
{
    // Never destroyed: threads that outlive main may still post and look windows up.
    static WindowManager* manager = new WindowManager;
    return *manager;
}

WindowManager::WindowManager()
    : m_sink(CreateInputSink())
{
    // Takes the object itself because Get() is still initialising its static at this point.
    RegisterBuiltinClasses(*this);
    auto desktopWindow = std::make_unique<Window>();
    desktopWindow->handle = NewHandle();
    desktopWindow->desktop = true;
    desktopWindow->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    desktop = desktopWindow->handle;
    // The desktop is an ordinary entry in the map, so a count of 1 means that no other window
    // exists; Install relies on this.
    windows.emplace(desktop, std::move(desktopWindow));
}

// Takes no lock. The pointer is borrowed from the map, so callers hold the lock for as long as
// they use it.
Window* WindowManager::Find(HWND handle)
{
    auto found = windows.find(handle);
    return found == windows.end() ? nullptr : found->second.get();
}

HWND WindowManager::NewHandle()
{
    // Handles grow and are not reused, so a stale handle never names a newer window.
    UINT_PTR value = m_nextHandle;
    m_nextHandle += 4;
    return reinterpret_cast<HWND>(value);
}

Display& WindowManager::GetDisplay()
{
    // The mutex is taken again by callers that already hold it, such as SharedDisplay, so it has
    // to be recursive.
    Lock lock(mutex);
    if (!m_display) {
        m_display = CreateDefaultDisplay();
        m_display->Attach(m_sink.get());
    }
    return *m_display;
}

std::shared_ptr<Display> WindowManager::SharedDisplay()
{
    Lock lock(mutex);
    // Called only to make sure that the display exists; the shared pointer returned then keeps it
    // alive even if Install replaces it.
    GetDisplay();
    return m_display;
}

bool WindowManager::Install(std::unique_ptr<Display> display)
{
    if (!display)
        return false;
    // The old display goes after the lock is released: its event thread may need the lock to end.
    std::shared_ptr<Display> old;
    Lock lock(mutex);
    // More than the desktop window means that native windows may already belong to the current
    // display, so the swap is refused.
    if (windows.size() > 1)
        return false;
    old = std::exchange(m_display, std::move(display));
    m_display->Attach(m_sink.get());
    // Capture, hover, key states and the cursor clip described input from the old display and
    // would be stale under the new one.
    capture = nullptr;
    foreground = nullptr;
    mouseWindow = nullptr;
    tracking = {};
    std::fill(std::begin(asyncKeys), std::end(asyncKeys), 0);
    cursorClipped = false;
    return true;
}

ULONGLONG WindowManager::Now() { return GetDisplay().Now(); }

std::shared_ptr<ThreadQueue> WindowManager::CurrentQueue()
{
    if (!currentQueue.queue) {
        // No lock is needed up to here, as the holder belongs to this thread alone; the lock is
        // for the shared map.
        auto queue = std::make_shared<ThreadQueue>(GetCurrentThreadId());
        Lock lock(mutex);
        queues[queue->thread] = queue;
        currentQueue.queue = queue;
    }
    return currentQueue.queue;
}

std::shared_ptr<ThreadQueue> WindowManager::QueueOf(DWORD thread)
{
    auto found = queues.find(thread);
    return found == queues.end() ? nullptr : found->second;
}

// Works in three steps: take the queue and the thread's windows out of the manager, close the
// queue, then release the waiting senders. Each step drops its lock before the next, so the
// manager lock is not held by this function while it takes a queue's mutex. A second call for the
// same thread finds nothing and returns.
void WindowManager::ForgetQueue(DWORD thread)
{
    std::shared_ptr<ThreadQueue> queue;
    {
        Lock lock(mutex);
        auto found = queues.find(thread);
        if (found == queues.end())
            return;
        queue = found->second;
        queues.erase(found);
        DiscardThreadWindows(thread);
    }
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard guard(queue->mutex);
        // Set in the same locked section that empties the list, so whoever takes this mutex sees
        // either a live queue with its messages or a dead one with none.
        queue->dead = true;
        pending.swap(queue->sent);
    }
    // Senders still waiting get 0, as for a window that went away.
    for (auto& sent : pending) {
        {
            std::lock_guard guard(sent->sender->mutex);
            // Set before the wake-up and under the sender's own mutex, so that the sender finds
            // the finished state when it looks again.
            sent->done = true;
        }
        sent->sender->Wake();
    }
}

void WindowManager::WakeAll()
{
    // The queues are copied out so that Wake runs without the manager lock; the shared pointers
    // keep a queue valid if its thread ends meanwhile.
    std::vector<std::shared_ptr<ThreadQueue>> all;
    {
        Lock lock(mutex);
        for (auto& [thread, queue] : queues)
            all.push_back(queue);
    }
    for (auto& queue : all)
        queue->Wake();
}

namespace {

// A point in the parent's client coordinates, moved to the screen.
POINT OffsetByParentClient(const Window* window, POINT origin)
{
    if (auto* parent = window->parent ? WindowManager::Get().Find(window->parent) : nullptr) {
        POINT base = ClientOrigin(parent);
        origin.x += base.x;
        origin.y += base.y;
    }
    return origin;
}

}

POINT ClientOrigin(const Window* window)
{
    return OffsetByParentClient(window, { window->client.left, window->client.top });
}

POINT WindowOrigin(const Window* window)
{
    return OffsetByParentClient(window, { window->window.left, window->window.top });
}

RECT ScreenWindowRect(const Window* window)
{
    POINT origin = WindowOrigin(window);
    return { origin.x, origin.y, origin.x + (window->window.right - window->window.left),
        origin.y + (window->window.bottom - window->window.top) };
}

RECT ScreenClientRect(const Window* window)
{
    POINT origin = ClientOrigin(window);
    return { origin.x, origin.y, origin.x + (window->client.right - window->client.left),
        origin.y + (window->client.bottom - window->client.top) };
}

// Stops at the last window it can find if a parent handle no longer resolves; null gives null.
Window* RootOf(Window* window)
{
    auto& manager = WindowManager::Get();
    while (window && window->parent) {
        Window* parent = manager.Find(window->parent);
        if (!parent)
            break;
        window = parent;
    }
    return window;
}

// One hidden ancestor hides the whole branch. The chain must also end at a top-level window that
// is not message-only; a null window or a lost parent counts as not shown.
bool IsShownChain(const Window* window)
{
    auto& manager = WindowManager::Get();
    while (window) {
        if (!(window->style & WS_VISIBLE))
            return false;
        if (!window->parent)
            return !window->messageOnly;
        window = manager.Find(window->parent);
    }
    return false;
}

bool IsInMinimisedRoot(const Window* window)
{
    auto& manager = WindowManager::Get();
    while (window) {
        if (window->style & WS_MINIMIZE)
            return true;
        window = window->parent ? manager.Find(window->parent) : nullptr;
    }
    return false;
}

// A window counts as its own descendant.
bool IsDescendant(const Window* ancestor, const Window* window)
{
    auto& manager = WindowManager::Get();
    while (window) {
        if (window == ancestor)
            return true;
        window = window->parent ? manager.Find(window->parent) : nullptr;
    }
    return false;
}

// Keeps the per-thread set of windows to paint in step with the window, so it has to be called
// after a change to the update region or to internalPaint.
void NotePaintState(Window* window)
{
    if (!window->update.Empty() || window->internalPaint)
        WindowManager::Get().paintPending[window->thread].insert(window->handle);
    else
        ForgetPaintState(window);
}

void ForgetPaintState(Window* window)
{
    auto& pending = WindowManager::Get().paintPending;
    auto found = pending.find(window->thread);
    if (found == pending.end())
        return;
    found->second.erase(window->handle);
    // Dropping the empty set means that a thread has an entry only while it has something to
    // paint.
    if (found->second.empty())
        pending.erase(found);
}

void RestackNatives()
{
    auto& manager = WindowManager::Get();
    std::vector<NativeWindowId> order;
    for (HWND top : manager.topLevels) {
        // Top-level windows without a native window are left out; the others keep their order in
        // the list.
        Window* window = manager.Find(top);
        if (window && window->native)
            order.push_back(window->native);
    }
    manager.GetDisplay().RestackNativeWindows(order);
}

void ShowPendingNatives()
{
    auto& manager = WindowManager::Get();
    const DWORD thread = GetCurrentThreadId();
    auto lock = LockManager();
    bool shown = false;
    for (HWND top : manager.topLevels) {
        Window* window = manager.Find(top);
        if (!window || window->thread != thread || !window->nativeShowPending)
            continue;
        // Cleared even if the window has been hidden again since, so a later call does not show it
        // by surprise.
        window->nativeShowPending = false;
        if (window->native && (window->style & WS_VISIBLE)) {
            manager.GetDisplay().ShowNativeWindow(window->native, true);
            shown = true;
        }
    }
    // Restacked once after the loop, so that windows just shown take their place in the top-level
    // order.
    if (shown)
        RestackNatives();
}

// Gives the width of the frame on each side, taking the first style that applies. For example,
// with a sizing frame of 4 and a caption of 22, WS_THICKFRAME with WS_CAPTION and WS_EX_CLIENTEDGE
// gives 4 + 2 = 6 on each side and 28 at the top.
RECT FrameInsets(DWORD style, DWORD exStyle)
{
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        edge = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    RECT insets { edge, edge, edge, edge };
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME combined, so both bits must be present; a plain
    // nonzero test would give a caption to a window with only a border.
    if ((style & WS_CAPTION) == WS_CAPTION)
        insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

}

namespace platform {

Display& CurrentDisplay() { return window::WindowManager::Get().GetDisplay(); }

// The display passed in is given up either way: if the manager refuses it, it is destroyed.
bool InstallDisplay(std::unique_ptr<Display> display)
{
    return window::WindowManager::Get().Install(std::move(display));
}

}

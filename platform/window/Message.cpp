/*
 * Moves window messages within and between threads: sending, posting, retrieving, translating and
 * dispatching them. A send to a window of the calling thread runs its procedure directly; one to
 * another thread is queued there as a SentMessage, and the sender blocks while serving hand-overs
 * aimed at itself. Posted messages wait in the owner's queue and come out through one retrieval
 * loop, shared by the blocking and the peeking calls. The manager lock covers window lookups, and
 * each queue's mutex covers that queue's deques. Arrivals bump the queue's generation, which a
 * waiting thread compares with its earlier copy to learn that something came.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <limits>
#include <map>

namespace platform::window {

namespace {

    // Gives null both for a window that is gone and for one owned by another thread, so a
    // procedure runs on its owner or not at all. The lock ends with the return: the caller runs
    // the procedure without this hold on it.
    WNDPROC ProcedureFor(HWND handle, DWORD thread)
    {
        auto lock = LockManager();
        Window* window = WindowManager::Get().Find(handle);
        if (!window || window->thread != thread)
            return nullptr;
        return window->proc;
    }

    // Appends under the queue's mutex and wakes the owner afterwards, so the woken thread does not
    // run straight into a mutex still held. The generation changes in the same locked step as the
    // deque, which lets a waiter trust it. A dead queue takes nothing and yields FALSE.
    BOOL PostTo(const std::shared_ptr<ThreadQueue>& queue, const MSG& message)
    {
        {
            std::lock_guard guard(queue->mutex);
            if (queue->dead)
                return FALSE;
            queue->posted.push_back(message);
            ++queue->generation;
        }
        queue->condition.notify_all();
        return TRUE;
    }

    // Stamps the message with the time and pointer position of the posting, not of the retrieval.
    // Post calls this with the manager lock already held, so that lock has to allow the same
    // thread to take it again.
    MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto& manager = WindowManager::Get();
        auto lock = LockManager();
        return { window, message, wParam, lParam, static_cast<DWORD>(manager.Now()), manager.cursorPos };
    }

    // Queues the message on the target and blocks until the target's ProcessSentMessages marks it
    // done. The queue argument is the caller's own: done and result are guarded by its mutex, and
    // its condition is the one signalled on completion. A target already dead gives 0 at once,
    // with nothing queued.
    LRESULT SendAndWait(const std::shared_ptr<ThreadQueue>& queue, const std::shared_ptr<ThreadQueue>& target,
        const std::shared_ptr<SentMessage>& sent)
    {
        {
            std::lock_guard guard(target->mutex);
            if (target->dead)
                return 0;
            target->sent.push_back(sent);
            ++target->generation;
        }
        target->condition.notify_all();
        // The owner may be waiting on a kernel object while it serves hand-overs.
        {
            std::lock_guard wake(platform::WaitLock());
            platform::NotifyWaiters();
        }
        ShowPendingNatives();
        // While waiting, serve what other threads send to this one, so that two threads sending to
        // each other do not deadlock.
        for (;;) {
            ProcessSentMessages(*queue);
            std::unique_lock guard(queue->mutex);
            if (sent->done)
                return sent->result;
            // Another hand-over can arrive after ProcessSentMessages returned and before the mutex
            // was taken. It is served first, with the mutex released, because serving it runs
            // foreign code and takes this mutex again.
            if (!queue->sent.empty())
                continue;
            queue->condition.wait(guard, [&] { return sent->done || !queue->sent.empty(); });
            if (sent->done)
                return sent->result;
        }
    }

    // Where a window stands in painting order: its index among the top-level windows, then among
    // its parent's children at each level down, so that parents come before their children.
    std::vector<size_t> PaintOrder(const Window* window)
    {
        auto& manager = WindowManager::Get();
        std::vector<size_t> order;
        // Walks from the window up to its top-level ancestor, collecting one index per level. The
        // indexes come out innermost first and are reversed at the end. For the third child of the
        // first top-level window this collects 2, then 0, and returns {0, 2}.
        for (;;) {
            // A parent handle that no longer resolves ends the climb, and the window is then
            // looked up among the top-level ones. A handle missing from its list gets the list's
            // size as index, which sorts it behind the listed siblings.
            const Window* parent = window->parent ? manager.Find(window->parent) : nullptr;
            const std::vector<HWND>& siblings = parent ? parent->children : manager.topLevels;
            order.push_back(
                static_cast<size_t>(std::find(siblings.begin(), siblings.end(), window->handle) - siblings.begin()));
            if (!parent)
                break;
            window = parent;
        }
        std::reverse(order.begin(), order.end());
        return order;
    }

    // The first window of the thread, in painting order, that the filter accepts and that has
    // painting pending and shows; null for none. Under the lock.
    HWND NextWindowToPaint(DWORD thread, const MessageFilter& filter)
    {
        auto& manager = WindowManager::Get();
        auto pending = manager.paintPending.find(thread);
        if (pending == manager.paintPending.end())
            return nullptr;
        HWND first = nullptr;
        std::vector<size_t> firstOrder;
        for (HWND handle : pending->second) {
            Window* window = manager.Find(handle);
            if (!window || !filter.Accepts(handle, WM_PAINT))
                continue;
            // An empty update region does not rule a window out if internalPaint asks for a
            // WM_PAINT anyway. Hidden windows and those in a minimised root are passed over but
            // stay in the pending set, so they can be found once they show again.
            if ((window->update.Empty() && !window->internalPaint) || !IsShownChain(window)
                || IsInMinimisedRoot(window))
                continue;
            std::vector<size_t> order = PaintOrder(window);
            // Vectors compare element by element, and a prefix counts as smaller: {0} comes before
            // {0, 2}, which comes before {1}. So a parent is painted before its children, and a
            // whole subtree before the next top-level window.
            if (!first || order < firstOrder) {
                first = handle;
                firstOrder = std::move(order);
            }
        }
        return first;
    }

    // Quit is kept apart from Message because GetMessageW must return FALSE for it, while
    // PeekMessageW treats both as a find. None arises only when the caller does not wait.
    enum class Retrieve { Message, Quit, None, Error };

    // Tries the sources in a fixed order on each pass: hand-overs from other threads, posted
    // messages, input, the quit flag, painting, timers. The first match wins, so a steady flow of
    // posted messages holds back painting and timers. With wait set it sleeps and starts over from
    // the top; without it, one fruitless pass gives None.
    Retrieve RetrieveMessage(MSG* out, HWND filterWindow, UINT min, UINT max, bool remove, bool wait)
    {
        auto& manager = WindowManager::Get();
        auto queue = manager.CurrentQueue();
        MessageFilter filter;
        filter.min = min;
        filter.max = max;
        // The handle value -1 asks for messages that belong to the thread and to no window, such
        // as those from PostThreadMessageW.
        if (filterWindow == reinterpret_cast<HWND>(-1)) {
            filter.any = false;
            filter.threadOnly = true;
        } else if (filterWindow) {
            filter.any = false;
            auto lock = LockManager();
            Window* window = manager.Find(filterWindow);
            if (!window || window->thread != queue->thread) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return Retrieve::Error;
            }
            // A window filter also covers its descendants, gathered here with an explicit stack
            // instead of recursion. The set is built once, before the loop, under the lock that
            // keeps the child lists still.
            std::vector<const Window*> pending { window };
            while (!pending.empty()) {
                const Window* next = pending.back();
                pending.pop_back();
                filter.windows.insert(next->handle);
                for (HWND child : next->children) {
                    if (Window* record = manager.Find(child))
                        pending.push_back(record);
                }
            }
        }

        for (;;) {
            ShowPendingNatives();
            ProcessSentMessages(*queue);
            ProcessActivationRequest(*queue);
            PostDueHover(*queue);
            BlinkCaret(*queue);
            unsigned long long generation;
            {
                std::lock_guard guard(queue->mutex);
                // Copied under the same lock as the scan of the posted messages. Whatever is
                // posted after the scan changes the generation, so the wait below sees the
                // difference and does not sleep through it.
                generation = queue->generation;
                auto found = std::find_if(queue->posted.begin(), queue->posted.end(),
                    [&filter](const MSG& message) { return filter.Accepts(message.hwnd, message.message); });
                if (found != queue->posted.end()) {
                    *out = *found;
                    if (remove)
                        queue->posted.erase(found);
                    queue->last = *out;
                    return out->message == WM_QUIT ? Retrieve::Quit : Retrieve::Message;
                }
            }
            if (TakeInput(*queue, out, filter, remove)) {
                queue->last = *out;
                return Retrieve::Message;
            }
            {
                std::lock_guard guard(queue->mutex);
                // The quit flag ranks behind posted messages and input, so matching messages
                // queued before PostQuitMessage still come out first. It is reported whatever the
                // filter says, and a peek that does not remove leaves it set for the next call.
                if (queue->quit) {
                    *out = { nullptr, WM_QUIT, static_cast<WPARAM>(queue->quitCode), 0, 0, {} };
                    if (remove)
                        queue->quit = false;
                    return Retrieve::Quit;
                }
            }
            {
                auto lock = LockManager();
                // WM_PAINT is never stored; it is made up here from the window's state, so the
                // remove argument has no say. The window qualifies again on the next call until
                // its update region is emptied and internalPaint is cleared.
                if (HWND handle = NextWindowToPaint(queue->thread, filter)) {
                    *out = { handle, WM_PAINT, 0, 0, static_cast<DWORD>(manager.Now()), manager.cursorPos };
                    queue->last = *out;
                    return Retrieve::Message;
                }
            }
            if (TakeTimer(*queue, out, filter, remove)) {
                queue->last = *out;
                return Retrieve::Message;
            }
            if (!wait)
                return Retrieve::None;

            ULONGLONG deadline = NextDeadline(*queue);
            bool virtualClock = manager.GetDisplay().IsClockVirtual();
            ULONGLONG now = manager.Now();
            std::unique_lock guard(queue->mutex);
            // The test of sent is not redundant. A hand-over that arrived after
            // ProcessSentMessages but before the generation was copied is already counted in that
            // copy, and only the non-empty deque gives it away.
            auto woken = [&] { return queue->generation != generation || !queue->sent.empty(); };
            // With no deadline, or with a virtual clock whose time real waiting does not advance,
            // the sleep has no timeout and ends by notification alone. Otherwise it lasts until
            // the deadline; one already reached skips the wait, which also keeps the unsigned
            // difference from wrapping.
            if (deadline == std::numeric_limits<ULONGLONG>::max() || virtualClock)
                queue->condition.wait(guard, woken);
            else if (deadline > now)
                queue->condition.wait_for(guard, std::chrono::milliseconds(deadline - now), woken);
        }
    }

}

// A range of 0 to 0 means no range. With 0x0100 to 0x0109, WM_CHAR (0x0102) passes and WM_PAINT
// (0x000F) does not. WM_QUIT is exempt from the range but still has to pass the window test that
// follows.
bool MessageFilter::Accepts(HWND window, UINT message) const
{
    if ((min || max) && (message < min || message > max) && message != WM_QUIT)
        return false;
    if (any)
        return true;
    if (threadOnly)
        return window == nullptr;
    return windows.contains(window);
}

// Runs the hand-overs of the queue's own thread, oldest first, until none is left. Each is taken
// off under the mutex but run without it, since a procedure may itself send and so come back here.
void ProcessSentMessages(ThreadQueue& queue)
{
    for (;;) {
        std::shared_ptr<SentMessage> sent;
        {
            std::lock_guard guard(queue.mutex);
            if (queue.sent.empty())
                return;
            sent = queue.sent.front();
            queue.sent.pop_front();
        }
        LRESULT result = 0;
        // A hand-over made by CallOnOwnerThread carries a function and needs no window procedure.
        // If the window has gone meanwhile, neither branch runs and the result stays 0, yet the
        // message is still marked done below; otherwise its sender would wait for good.
        if (sent->call) {
            ++queue.sendDepth;
            result = sent->call();
            --queue.sendDepth;
        } else if (WNDPROC proc = ProcedureFor(sent->window, queue.thread)) {
            ++queue.sendDepth;
            result = proc(sent->window, sent->message, sent->wParam, sent->lParam);
            --queue.sendDepth;
        }
        {
            // The sender's mutex, not this queue's, guards the result, because SendAndWait checks
            // done under it. Setting done inside the lock keeps the sender from missing the change
            // between its check and its sleep.
            std::lock_guard guard(sent->sender->mutex);
            sent->result = result;
            sent->done = true;
            ++sent->sender->generation;
        }
        sent->sender->condition.notify_all();
    }
}

// Within one thread the procedure is called directly, passing ahead of everything queued. For
// another thread the message goes through SendAndWait. The desktop window is refused like an
// unknown handle, with an error code and 0.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    std::shared_ptr<ThreadQueue> target;
    WNDPROC proc = nullptr;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (window->thread == queue->thread)
            proc = window->proc;
        else
            target = manager.QueueOf(window->thread);
    }
    // A missing target means either that the window is the caller's own or that its thread has no
    // queue. In the second case there is no procedure either, and the result is 0.
    if (!target)
        return proc ? proc(handle, message, wParam, lParam) : 0;
    return SendAndWait(queue, target,
        std::make_shared<SentMessage>(SentMessage { handle, message, wParam, lParam, 0, false, queue, {} }));
}

// Runs a function on the thread that owns the window and waits for its result. An empty optional
// means nothing was run: the window is unknown, belongs to the caller, or its thread has no queue.
// The caller then has to handle the work itself.
std::optional<LRESULT> CallOnOwnerThread(HWND handle, std::function<LRESULT()> call)
{
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    std::shared_ptr<ThreadQueue> target;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->thread == queue->thread)
            return std::nullopt;
        target = manager.QueueOf(window->thread);
    }
    if (!target)
        return std::nullopt;
    // The call's error code reaches the caller, and the owner's own is left as it was.
    DWORD error = ERROR_SUCCESS;
    // Capturing locals by reference is sound because SendAndWait returns only once the function
    // has finished, or without having queued it.
    auto run = [&call, &error] {
        DWORD ownerError = GetLastError();
        SetLastError(ERROR_SUCCESS);
        LRESULT result = call();
        error = GetLastError();
        SetLastError(ownerError);
        return result;
    };
    LRESULT result = SendAndWait(
        queue, target, std::make_shared<SentMessage>(SentMessage { handle, 0, 0, 0, 0, false, queue, run }));
    // A success code is not copied, so the caller's earlier error value survives a call that
    // reported none.
    if (error != ERROR_SUCCESS)
        SetLastError(error);
    return result;
}

// A null handle posts to the calling thread itself, as a message without a window. Other targets
// are gathered under the manager lock and posted to after its release, so queue mutexes are not
// taken inside it here.
BOOL Post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& manager = WindowManager::Get();
    if (!handle)
        return PostTo(manager.CurrentQueue(), MakeMessage(nullptr, message, wParam, lParam));
    std::vector<std::pair<std::shared_ptr<ThreadQueue>, MSG>> targets;
    {
        auto lock = LockManager();
        // A broadcast makes a separate message for each top-level window, carrying that window's
        // handle. Windows whose thread has no queue are skipped, and an empty list still counts as
        // success.
        if (handle == HWND_BROADCAST) {
            for (HWND top : manager.topLevels) {
                if (Window* window = manager.Find(top); window) {
                    if (auto queue = manager.QueueOf(window->thread))
                        targets.emplace_back(queue, MakeMessage(top, message, wParam, lParam));
                }
            }
        } else {
            Window* window = manager.Find(handle);
            if (!window || window->desktop) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            auto queue = manager.QueueOf(window->thread);
            if (!queue) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            targets.emplace_back(queue, MakeMessage(handle, message, wParam, lParam));
        }
    }
    for (auto& [queue, posted] : targets)
        PostTo(queue, posted);
    return TRUE;
}

}

using namespace platform::window;

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure)
        return 0;
    return procedure(window, message, wParam, lParam);
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Post(window, message, wParam, lParam);
}

// The message carries no window, so DispatchMessageW drops it: the receiving thread has to handle
// it in its own loop.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::shared_ptr<ThreadQueue> queue;
    MSG posted;
    {
        auto lock = LockManager();
        queue = WindowManager::Get().QueueOf(threadId);
        if (!queue) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        posted = MakeMessage(nullptr, message, wParam, lParam);
    }
    return PostTo(queue, posted);
}

// Sets a flag instead of queueing a WM_QUIT. The queue is the caller's own, and its thread cannot
// be asleep on it while running this, so no notification is needed. A second call before retrieval
// replaces the exit code.
void PostQuitMessage(int exitCode)
{
    auto queue = WindowManager::Get().CurrentQueue();
    std::lock_guard guard(queue->mutex);
    queue->quit = true;
    queue->quitCode = exitCode;
    ++queue->generation;
}

// The result has three values: TRUE for a message, FALSE for quit, -1 for a bad pointer or filter
// window. A loop that tests only for non-zero keeps going on -1.
BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    switch (RetrieveMessage(message, window, filterMin, filterMax, true, true)) {
    case Retrieve::Message:
        return TRUE;
    case Retrieve::Quit:
        return FALSE;
    default:
        return -1;
    }
}

// Never sleeps, but still serves hand-overs from other threads on the way. FALSE covers both an
// empty queue and an invalid filter window; the latter also sets the error code.
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!message) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto result = RetrieveMessage(message, window, filterMin, filterMax, removeFlags & PM_REMOVE, false);
    return result == Retrieve::Message || result == Retrieve::Quit;
}

BOOL WaitMessage()
{
    MSG message;
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
        return TRUE;
    ULONGLONG deadline = NextDeadline(*queue);
    bool virtualClock = manager.GetDisplay().IsClockVirtual();
    ULONGLONG now = manager.Now();
    std::unique_lock guard(queue->mutex);
    auto generation = queue->generation;
    auto woken = [&] { return queue->generation != generation || !queue->sent.empty(); };
    if (deadline == std::numeric_limits<ULONGLONG>::max() || virtualClock)
        queue->condition.wait(guard, woken);
    else if (deadline > now)
        queue->condition.wait_for(guard, std::chrono::milliseconds(deadline - now), woken);
    return TRUE;
}

// Puts the characters a key press produces at the front of the posted messages, where the next
// retrieval finds them. A key release yields TRUE without producing anything, and other messages
// yield FALSE.
BOOL TranslateMessage(const MSG* message)
{
    if (!message)
        return FALSE;
    bool system = message->message == WM_SYSKEYDOWN;
    if (message->message != WM_KEYDOWN && !system)
        return message->message == WM_KEYUP || message->message == WM_SYSKEYUP;
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    wchar_t characters[4] {};
    // The scan code is in bits 16 to 23. An lParam of 0x001E0001 gives 0x1E; the mask drops the
    // KF_ flags above it.
    UINT scanCode = (static_cast<DWORD_PTR>(message->lParam) >> 16) & 0xFF;
    int count
        = manager.GetDisplay().TranslateKey(static_cast<UINT>(message->wParam), scanCode, queue->keys, characters, 4);
    std::vector<MSG> produced;
    for (int i = 0; i < count; ++i) {
        // Time, position and lParam are those of the key message, so each character seems to come
        // from the moment of the press. A count of zero or less adds nothing.
        produced.push_back({ message->hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(characters[i]),
            message->lParam, message->time, message->pt });
    }
    std::lock_guard guard(queue->mutex);
    // The characters come before anything posted since, as the key produced them.
    queue->posted.insert(queue->posted.begin(), produced.begin(), produced.end());
    ++queue->generation;
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message)
        return 0;
    auto& manager = WindowManager::Get();
    auto queue = manager.CurrentQueue();
    if (message->message == WM_TIMER && message->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(message->lParam);
        // Only a procedure that was given to SetTimer for this timer is called.
        if (ValidTimerProc(*queue, message->hwnd, message->wParam, proc)) {
            proc(message->hwnd, WM_TIMER, message->wParam, message->time);
            return 0;
        }
        // A timer whose procedure is not recognised still goes to its window, as an ordinary
        // WM_TIMER; without a window there is nowhere to take it.
        if (!message->hwnd)
            return 0;
    }
    if (!message->hwnd)
        return 0;
    WNDPROC proc = ProcedureFor(message->hwnd, queue->thread);
    if (!proc) {
        // A live window here means that it belongs to another thread, since ProcedureFor refuses
        // those too.
        SetLastError(IsWindow(message->hwnd) ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return proc(message->hwnd, message->message, message->wParam, message->lParam);
}

// The depth rises only in ProcessSentMessages, so a send within one thread does not count, while a
// function run for CallOnOwnerThread does. It is a count and not a flag because hand-overs can
// nest.
BOOL InSendMessage() { return WindowManager::Get().CurrentQueue()->sendDepth > 0; }

DWORD GetMessageTime() { return WindowManager::Get().CurrentQueue()->last.time; }

// Packs the position of the last retrieved message into two 16-bit halves, x in the low one. An x
// of -5 is stored as 0xFFFB, so readers have to take each half as signed.
DWORD GetMessagePos()
{
    const POINT& point = WindowManager::Get().CurrentQueue()->last.pt;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

// Gives equal names the same number for the life of the process. Names are compared in upper case,
// so "Foo" and "FOO" share one. An empty name is refused.
UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::wstring key;
    for (const wchar_t* c = name; *c; ++c)
        key.push_back(static_cast<wchar_t>(std::towupper(*c)));
    auto lock = LockManager();
    static std::map<std::wstring, UINT> registered;
    // The size is read before the insertion, so the first name gets 0xC000 and the second 0xC001.
    // For a known name emplace changes nothing and returns the old entry.
    auto [entry, added] = registered.emplace(key, 0xC000 + static_cast<UINT>(registered.size()));
    // The numbers end at 0xFFFF, which leaves room for 16384 names. The entry beyond is taken out
    // again, so a repeated attempt fails as well instead of finding it.
    if (entry->second > 0xFFFF) {
        registered.erase(entry);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    return entry->second;
}

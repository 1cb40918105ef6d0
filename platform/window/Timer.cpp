/*
 * Keeps timers as entries in the queue of the thread that is to receive them and makes WM_TIMER
 * only when asked. SetTimer stores an entry with its due time and wakes the queue's waiters;
 * NextDeadline gives the time by which the thread has something to do, and TakeTimer turns the
 * earliest due entry into a message. The manager's lock covers windows and the clock, the queue's
 * mutex covers the timers. Functions here that take both let go of the first before taking the
 * second.
 */
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <limits>

namespace platform::window {

// Among the due timers the filter accepts, the one due earliest wins; on a tie it is the one first
// in the list.
bool TakeTimer(ThreadQueue& queue, MSG* out, const MessageFilter& filter, bool remove)
{
    auto& manager = WindowManager::Get();
    ULONGLONG now;
    POINT cursor;
    {
        auto lock = LockManager();
        now = manager.Now();
        cursor = manager.cursorPos;
    }
    std::lock_guard guard(queue.mutex);
    QueueTimer* due = nullptr;
    for (auto& timer : queue.timers) {
        if (timer.due > now || !filter.Accepts(timer.window, WM_TIMER))
            continue;
        if (!due || timer.due < due->due)
            due = &timer;
    }
    if (!due)
        return false;
    *out = { due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc), static_cast<DWORD>(now), cursor };
    // Counted from now, not from the old due time, so missed periods collapse into one message:
    // due at 100 with a period of 50 and taken at 260, it is next due at 310.
    if (remove)
        due->due = now + due->elapse;
    return true;
}

// The largest value means that nothing is scheduled. Hover tracking counts only for the thread
// that owns the tracked window.
ULONGLONG NextDeadline(ThreadQueue& queue)
{
    ULONGLONG deadline = std::numeric_limits<ULONGLONG>::max();
    {
        auto lock = LockManager();
        auto& manager = WindowManager::Get();
        const auto& tracking = manager.tracking;
        if (tracking.window && (tracking.flags & TME_HOVER)) {
            Window* window = manager.Find(tracking.window);
            if (window && window->thread == queue.thread)
                deadline = tracking.hoverStart + tracking.hoverTime;
        }
    }
    deadline = std::min(deadline, NextCaretBlink(queue));
    std::lock_guard guard(queue.mutex);
    for (const auto& timer : queue.timers)
        deadline = std::min(deadline, timer.due);
    return deadline;
}

// Window, id and procedure must all match, so a procedure address is accepted only while a timer
// that carries it exists.
bool ValidTimerProc(ThreadQueue& queue, HWND window, UINT_PTR id, TIMERPROC proc)
{
    std::lock_guard guard(queue.mutex);
    return std::any_of(queue.timers.begin(), queue.timers.end(),
        [&](const QueueTimer& timer) { return timer.window == window && timer.id == id && timer.proc == proc; });
}

// Needs the window still known to the manager, because the queue is found through its thread.
void KillWindowTimers(HWND handle)
{
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window)
        return;
    auto queue = manager.QueueOf(window->thread);
    if (!queue)
        return;
    std::lock_guard guard(queue->mutex);
    std::erase_if(queue->timers, [handle](const QueueTimer& timer) { return timer.window == handle; });
}

}

using namespace platform::window;

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    auto& manager = WindowManager::Get();
    std::shared_ptr<ThreadQueue> queue;
    ULONGLONG now;
    {
        auto lock = LockManager();
        if (handle) {
            Window* window = manager.Find(handle);
            if (!window || window->desktop) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            queue = manager.QueueOf(window->thread);
        } else {
            // CurrentQueue is called with the manager's lock released; the lock is taken again for
            // the clock.
            lock.unlock();
            queue = manager.CurrentQueue();
            lock.lock();
        }
        now = manager.Now();
    }
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A period of 0 becomes 10, and 0xFFFFFFFF becomes 0x7FFFFFFF.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    UINT_PTR result;
    {
        std::lock_guard guard(queue->mutex);
        auto existing = std::find_if(queue->timers.begin(), queue->timers.end(),
            [&](const QueueTimer& timer) { return timer.window == handle && timer.id == id; });
        // Setting an existing window and id pair again replaces its period, procedure and due time
        // instead of adding a second timer.
        if (handle || existing != queue->timers.end()) {
            if (existing != queue->timers.end())
                *existing = { handle, id, elapse, now + elapse, procedure };
            else
                queue->timers.push_back({ handle, id, elapse, now + elapse, procedure });
            // 0 would read as failure, so a window timer with id 0 reports 1; the entry itself
            // keeps id 0.
            result = handle ? (id ? id : 1) : id;
        } else {
            // A thread timer gets an id of its own that no other thread timer holds.
            UINT_PTR fresh = 0x7FFF;
            // With 0x7FFF taken, the next thread timer gets 0x8000.
            while (std::any_of(queue->timers.begin(), queue->timers.end(),
                [fresh](const QueueTimer& timer) { return !timer.window && timer.id == fresh; }))
                ++fresh;
            queue->timers.push_back({ nullptr, fresh, elapse, now + elapse, procedure });
            result = fresh;
        }
        ++queue->generation;
    }
    // A thread may be asleep until a deadline worked out before this timer existed.
    queue->condition.notify_all();
    return result;
}

BOOL KillTimer(HWND handle, UINT_PTR id)
{
    auto& manager = WindowManager::Get();
    std::shared_ptr<ThreadQueue> queue;
    {
        auto lock = LockManager();
        if (handle) {
            Window* window = manager.Find(handle);
            if (!window) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            queue = manager.QueueOf(window->thread);
        }
    }
    if (!handle)
        queue = manager.CurrentQueue();
    if (!queue)
        return FALSE;
    std::lock_guard guard(queue->mutex);
    auto found = std::find_if(queue->timers.begin(), queue->timers.end(),
        [&](const QueueTimer& timer) { return timer.window == handle && timer.id == id; });
    if (found == queue->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    queue->timers.erase(found);
    return TRUE;
}

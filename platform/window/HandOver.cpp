/*
 * Passes a call to the thread owning a window, and waits on a kernel object while serving calls
 * from others. Ownership is read under the manager lock, which is released before the call runs.
 * The waiting side alternates between draining its sent messages and sleeping on the shared wait
 * condition.
 */
#include "platform/window/HandOver.h"

#include "platform/base/Thread.h"
#include "platform/base/WaitCondition.h"
#include "platform/base/WinError.h"
#include "platform/window/WindowManager.h"

#include <chrono>

using namespace platform::window;

BOOL RunOnWindowThread(HWND handle, const std::function<void()>& call)
{
    auto& manager = WindowManager::Get();
    bool ownThread = false;
    {
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || window->desktop) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        ownThread = window->thread == GetCurrentThreadId();
    }
    if (ownThread) {
        call();
        return TRUE;
    }
    // Set after the call returns, so a window that vanished since the lookup leaves it false and
    // the caller gets FALSE.
    bool ran = false;
    CallOnOwnerThread(handle, [&call, &ran] {
        call();
        ran = true;
        return LRESULT(0);
    });
    if (!ran)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ran ? TRUE : FALSE;
}

DWORD WaitServingHandOvers(HANDLE handle, DWORD milliseconds)
{
    auto object = platform::LookupHandle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto queue = WindowManager::Get().CurrentQueue();
    auto hasSent = [&queue] {
        std::lock_guard guard(queue->mutex);
        return !queue->sent.empty();
    };
    // Fixed once before the loop: a 100 ms wait interrupted after 60 ms to serve a message has 40
    // ms left, not a fresh 100.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    ShowPendingNatives();
    for (;;) {
        ProcessSentMessages(*queue);
        std::unique_lock lock(platform::WaitLock());
        auto ready = [&] { return object->IsSignaled() || hasSent(); };
        if (milliseconds == INFINITE)
            platform::WaitCondition().wait(lock, ready);
        else
            platform::WaitCondition().wait_until(lock, deadline, ready);
        if (object->IsSignaled()) {
            object->OnWaitSatisfied();
            return WAIT_OBJECT_0;
        }
        if (hasSent())
            continue;
        return WAIT_TIMEOUT;
    }
}

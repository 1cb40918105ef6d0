/*
 * Runs each thread detached and represents it by a kernel object that becomes signaled when its
 * start routine returns. The handle table and the running thread share that object, so closing the
 * handle early leaves the thread unharmed. The finished flag and exit code change and are read
 * under WaitLock().
 */
#include "platform/base/Thread.h"

#include "platform/base/WinError.h"

#include <future>
#include <thread>
#include <unistd.h>

namespace {

class Thread final : public platform::KernelObject {
public:
    bool IsSignaled() const override { return m_finished; }
    void Finish(DWORD code)
    {
        m_exitCode = code;
        m_finished = true;
    }
    // A routine that itself returns STILL_ACTIVE can't be told from a running thread; waiting on
    // the handle can.
    DWORD ExitCode() const { return m_finished ? m_exitCode : STILL_ACTIVE; }

private:
    bool m_finished = false;
    DWORD m_exitCode = 0;
};

}

HANDLE CreateThread(
    SECURITY_ATTRIBUTES*, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags, LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Nothing here starts a thread suspended; refusing keeps a caller from waiting for a resume that never comes.
    if (flags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto thread = std::make_shared<Thread>();
    HANDLE handle = platform::RegisterHandle(thread);
    std::promise<DWORD> started;
    std::future<DWORD> startedId = started.get_future();
    // The promise moves into the thread, so it doesn't depend on this function's stack after the
    // id arrives.
    std::thread worker([thread, start, parameter, started = std::move(started)]() mutable {
        started.set_value(GetCurrentThreadId());
        DWORD code = start(parameter);
        // Taken only after the routine returns; held during it, the lock would block every wait.
        std::lock_guard lock(platform::WaitLock());
        thread->Finish(code);
        platform::NotifyWaiters();
    });
    worker.detach();
    // Blocks until the thread has started, not until it finishes.
    DWORD id = startedId.get();
    if (threadId)
        *threadId = id;
    return handle;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    auto thread = platform::LookupHandleAs<Thread>(handle);
    if (!thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(platform::WaitLock());
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD GetCurrentThreadId()
{
    thread_local DWORD id = static_cast<DWORD>(gettid());
    return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

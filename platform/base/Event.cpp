/*
 * Implements events as kernel objects reached through handles. Setting or resetting looks up the
 * object, changes its flag under the shared wait lock and, when setting, wakes the waiters.
 */
#include "platform/base/Event.h"

#include "platform/base/WinError.h"

namespace {

class Event final : public platform::KernelObject {
public:
    Event(bool manualReset, bool signaled)
        : m_manualReset(manualReset)
        , m_signaled(signaled)
    {
    }
    bool IsSignaled() const override { return m_signaled; }
    // An auto-reset event is used up by the wait it satisfies. Only a flag is kept, so two sets
    // before a wait count as one.
    void OnWaitSatisfied() override
    {
        if (!m_manualReset)
            m_signaled = false;
    }
    void Set(bool signaled) { m_signaled = signaled; }

private:
    bool m_manualReset;
    bool m_signaled;
};

BOOL ChangeEvent(HANDLE handle, bool signaled)
{
    auto event = platform::LookupHandleAs<Event>(handle);
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Flag and notification change under one lock, so a waiter checking under it cannot miss the
    // set.
    std::lock_guard lock(platform::WaitLock());
    event->Set(signaled);
    if (signaled)
        platform::NotifyWaiters();
    return TRUE;
}

}

// Named events are shared between processes on Windows; nothing here needs that, so a name is refused.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name && *name) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Clears an earlier error so that it is not taken for one of this call.
    SetLastError(ERROR_SUCCESS);
    return platform::RegisterHandle(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, true); }

BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, false); }

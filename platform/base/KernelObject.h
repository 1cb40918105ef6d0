#pragma once

// Waitable kernel objects behind HANDLEs: the handle table, CloseHandle and the wait functions.
#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace platform {

// State of every waitable object is read and changed under WaitLock(); a change that may end a
// wait calls NotifyWaiters() while still holding it.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool IsSignaled() const = 0;
    // Called when a wait is satisfied by this object (an auto-reset event resets itself).
    virtual void OnWaitSatisfied() { }
};

std::mutex& WaitLock();
void NotifyWaiters();

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T> std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}

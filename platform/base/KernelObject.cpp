/*
 * Keeps a process-wide table from handle values to shared kernel objects and lets threads block
 * until objects are signaled. RegisterHandle fills the table and LookupHandle hands out shared
 * ownership, so an object outlives the closing of its handle while a wait still holds it. The
 * waits here sleep on one condition under WaitLock(), which is separate from the table's mutex,
 * and recheck their own objects whenever NotifyWaiters() wakes them.
 */
#include "platform/base/KernelObject.h"

#include "platform/base/WaitCondition.h"
#include "platform/base/WinError.h"

#include <chrono>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {

    struct HandleTable {
        std::mutex mutex;
        std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
        // Handles are multiples of four and never handed out twice.
        UINT_PTR next = 0x1000;
    };

    HandleTable& Handles()
    {
        // Built on first use, so a handle registered during static initialization finds a ready
        // table.
        static HandleTable table;
        return table;
    }

}

std::condition_variable& WaitCondition()
{
    static std::condition_variable condition;
    return condition;
}

std::mutex& WaitLock()
{
    static std::mutex lock;
    return lock;
}

void NotifyWaiters() { WaitCondition().notify_all(); }

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object)
{
    if (!object)
        return nullptr;
    auto& table = Handles();
    std::lock_guard guard(table.mutex);
    UINT_PTR value = table.next;
    table.next += 4;
    table.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    auto& table = Handles();
    std::lock_guard guard(table.mutex);
    auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

}

BOOL CloseHandle(HANDLE handle)
{
    // Declared outside the locked block so that the object's destructor, if this was the last
    // reference, runs after the table mutex is free and may itself use handles.
    std::shared_ptr<platform::KernelObject> released;
    {
        auto& table = platform::Handles();
        std::lock_guard guard(table.mutex);
        auto found = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (found == table.objects.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        released = std::move(found->second);
        table.objects.erase(found);
    }
    return TRUE;
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // These references keep the objects alive even if another thread closes the handles during the
    // wait.
    std::vector<std::shared_ptr<platform::KernelObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto object = platform::LookupHandle(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }

    DWORD satisfied = WAIT_TIMEOUT;
    auto ready = [&] {
        if (waitAll) {
            for (auto& object : objects) {
                if (!object->IsSignaled())
                    return false;
            }
            // Reached only once all objects are signaled, so a failed check consumes nothing.
            for (auto& object : objects)
                object->OnWaitSatisfied();
            satisfied = WAIT_OBJECT_0;
            return true;
        }
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->IsSignaled()) {
                objects[i]->OnWaitSatisfied();
                // The lowest signaled index wins: index 2 gives WAIT_OBJECT_0 + 2, and later
                // objects stay untouched.
                satisfied = WAIT_OBJECT_0 + i;
                return true;
            }
        }
        return false;
    };

    // A timed wait checks once more at its deadline, so zero milliseconds polls.
    std::unique_lock lock(platform::WaitLock());
    if (milliseconds == INFINITE)
        platform::WaitCondition().wait(lock, ready);
    else
        platform::WaitCondition().wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    return satisfied;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

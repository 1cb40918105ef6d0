/*
 * Hands out input context handles and works out which one a window uses: the choice recorded on
 * the window, or else a default shared by its thread's windows and created on first request.
 * Functions that read the table or a window take the window manager's lock first, so a lookup and
 * the change after it form one step.
 */
#include "platform/window/InputContext.h"

#include "platform/base/WinError.h"
#include "platform/window/WindowManager.h"

#include <unordered_map>
#include <unordered_set>

using namespace platform::window;

namespace {

// The contexts and each thread's default one, under the window manager's lock.
struct ContextTable {
    std::unordered_set<HIMC> contexts;
    std::unordered_map<DWORD, HIMC> threadDefaults;
    // Handles are counted numbers, not addresses to follow; starting above zero keeps them
    // distinct from null.
    UINT_PTR nextHandle = 0x20000;

    static ContextTable& Get()
    {
        static ContextTable table;
        return table;
    }

    // The new handle goes into both containers, so that ImmAssociateContext later accepts it: the
    // first thread to ask gets 0x20000, the next 0x20001.
    HIMC DefaultOf(DWORD thread)
    {
        auto found = threadDefaults.find(thread);
        if (found != threadDefaults.end())
            return found->second;
        HIMC context = reinterpret_cast<HIMC>(nextHandle++);
        contexts.insert(context);
        threadDefaults.emplace(thread, context);
        return context;
    }

    HIMC ContextOf(const Window& window)
    {
        // An unset choice differs from a recorded null: the first falls back to the thread's
        // default, the second means no context.
        return window.inputContext ? *window.inputContext : DefaultOf(window.thread);
    }
};

}

HIMC ImmGetContext(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return ContextTable::Get().ContextOf(*window);
}

BOOL ImmReleaseContext(HWND handle, HIMC)
{
    auto lock = LockManager();
    if (!WindowManager::Get().Find(handle)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HIMC ImmAssociateContext(HWND handle, HIMC context)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    ContextTable& table = ContextTable::Get();
    if (context && !table.contexts.contains(context)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Read before the overwrite below, and may create the thread's default.
    HIMC previous = table.ContextOf(*window);
    window->inputContext = context;
    return previous;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open)
{
    auto lock = LockManager();
    if (!ContextTable::Get().contexts.contains(context)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Every context stays closed: there is no input method to open.
    if (open) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC) { return FALSE; }

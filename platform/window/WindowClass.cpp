/*
 * Registers, finds and describes window classes, which all live in one list in WindowManager. The
 * API calls do their work under the manager lock; FindClass takes no lock and relies on its caller
 * for it. A class is matched by name, ignoring case, or by the atom it received when it was added.
 * The calls without Ex convert their structure and go through the Ex versions, so the checks are
 * made in one place.
 */
#include "platform/window/WindowManager.h"

#include <algorithm>
#include <cwctype>

namespace platform::window {

namespace {

    // Moves on with each class added, built-in or registered; unregistering a class does not give
    // its atom back.
    ATOM nextAtom = 0xC000;

    // Testing b[i] before comparing keeps the loop from running past the end of a shorter b. With
    // a = "Edit", "EDIT" matches, "Edi" fails at i = 3, and "EditX" passes the loop but fails the
    // final test because b[4] is not the terminator.
    bool SameName(const std::wstring& a, LPCWSTR b)
    {
        size_t i = 0;
        for (; i < a.size(); ++i) {
            if (!b[i] || std::towupper(a[i]) != std::towupper(b[i]))
                return false;
        }
        return b[i] == 0;
    }

    bool Matches(const WindowClass& windowClass, LPCWSTR name)
    {
        // A class name argument may carry an atom in its low 16 bits instead of pointing to text,
        // so this test must come before anything reads through the pointer.
        if (IS_INTRESOURCE(name))
            return windowClass.atom == static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
        return SameName(windowClass.name, name);
    }

}

// Local classes of the instance first, then global classes, then the built-in ones.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance, bool builtinFirst)
{
    if (!name)
        return nullptr;
    auto& manager = WindowManager::Get();
    auto search = [&](auto predicate) -> std::shared_ptr<WindowClass> {
        // The first match in order of registration wins. The result shares ownership, so the class
        // stays alive for the caller even after it leaves the list.
        for (auto& windowClass : manager.classes) {
            if (predicate(*windowClass) && Matches(*windowClass, name))
                return windowClass;
        }
        return nullptr;
    };
    // An application may register a class under a built-in name, such as its own "Edit", and
    // normally that one hides the built-in. This flag turns the order round for callers that want
    // the system's class.
    if (builtinFirst) {
        if (auto found = search([](const WindowClass& c) { return c.builtin; }))
            return found;
    }
    if (auto found = search([instance](const WindowClass& c) { return !c.builtin && c.instance == instance; }))
        return found;
    // Built-in classes carry CS_GLOBALCLASS too, so they must be excluded here to stay last in the
    // search.
    if (auto found = search([](const WindowClass& c) { return !c.builtin && (c.style & CS_GLOBALCLASS); }))
        return found;
    return search([](const WindowClass& c) { return c.builtin; });
}

// Runs inside the WindowManager constructor, so it works on the reference it is given: calling
// WindowManager::Get() here would re-enter the initialisation of its static.
void RegisterBuiltinClasses(WindowManager& manager)
{
    auto add = [&manager](LPCWSTR name, UINT style, WNDPROC proc, HCURSOR cursor) {
        auto windowClass = std::make_shared<WindowClass>();
        windowClass->name = name;
        windowClass->builtin = true;
        windowClass->style = style | CS_GLOBALCLASS;
        windowClass->proc = proc;
        windowClass->cursor = cursor;
        windowClass->atom = nextAtom++;
        manager.classes.push_back(std::move(windowClass));
    };
    add(WC_EDITW, CS_DBLCLKS | CS_PARENTDC, EditWindowProc, LoadCursorW(nullptr, IDC_IBEAM));
    add(TOOLTIPS_CLASSW, CS_DBLCLKS | CS_SAVEBITS, TooltipWindowProc, LoadCursorW(nullptr, IDC_ARROW));
}

}

using namespace platform::window;

ATOM RegisterClassExW(const WNDCLASSEXW* info)
{
    // The name is stored as text, so an atom in its place is refused along with a null or empty
    // name. The atom test also has to precede the read of the first character.
    if (!info || info->cbSize != sizeof(WNDCLASSEXW) || !info->lpszClassName || !info->lpfnWndProc
        || (!IS_INTRESOURCE(info->lpszClassName) && !*info->lpszClassName) || IS_INTRESOURCE(info->lpszClassName)
        || info->cbClsExtra < 0 || info->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    bool global = info->style & CS_GLOBALCLASS;
    for (auto& existing : manager.classes) {
        // Built-in names do not count as taken, which lets an application replace such a class for
        // itself.
        if (existing->builtin || !SameName(existing->name, info->lpszClassName))
            continue;
        // The same name may exist once per instance. Across instances it only clashes when both
        // classes are global, since a lookup could then not tell them apart; a local class beside
        // another instance's global one is accepted.
        if (existing->instance == info->hInstance || (global && (existing->style & CS_GLOBALCLASS))) {
            SetLastError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = info->lpszClassName;
    windowClass->instance = info->hInstance;
    windowClass->style = info->style;
    windowClass->proc = info->lpfnWndProc;
    windowClass->classExtra = info->cbClsExtra;
    windowClass->windowExtra = info->cbWndExtra;
    windowClass->icon = info->hIcon;
    windowClass->smallIcon = info->hIconSm;
    windowClass->cursor = info->hCursor;
    windowClass->background = info->hbrBackground;
    windowClass->menuName = info->lpszMenuName;
    windowClass->atom = nextAtom++;
    manager.classes.push_back(windowClass);
    return windowClass->atom;
}

ATOM RegisterClassW(const WNDCLASSW* info)
{
    // Checked here because the fields are read below, before RegisterClassExW can test its own
    // argument.
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The initialiser follows the field order of WNDCLASSEXW; the final null is hIconSm, which
    // WNDCLASSW does not have.
    WNDCLASSEXW extended { sizeof(WNDCLASSEXW), info->style, info->lpfnWndProc, info->cbClsExtra, info->cbWndExtra,
        info->hInstance, info->hIcon, info->hCursor, info->hbrBackground, info->lpszMenuName, info->lpszClassName,
        nullptr };
    return RegisterClassExW(&extended);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    for (auto it = manager.classes.begin(); it != manager.classes.end(); ++it) {
        auto& windowClass = **it;
        if (windowClass.builtin || windowClass.instance != instance || !Matches(windowClass, className))
            continue;
        // Windows are compared by class object, not by name, so windows of a class with the same
        // name in another instance do not block the removal.
        for (auto& [handle, window] : manager.windows) {
            if (window->windowClass == *it) {
                SetLastError(ERROR_CLASS_HAS_WINDOWS);
                return FALSE;
            }
        }
        manager.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* info)
{
    if (!info || !className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = LockManager();
    // A null instance asks for the system's own classes.
    auto windowClass = FindClass(className, instance, instance == nullptr);
    // With a null instance the search can still fall through to a global class that some module
    // registered. Such a class is refused; only built-in classes and those registered with a null
    // instance pass.
    if (!windowClass || (instance == nullptr && !windowClass->builtin && windowClass->instance != nullptr)) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    info->cbSize = sizeof(WNDCLASSEXW);
    info->style = windowClass->style;
    info->lpfnWndProc = windowClass->proc;
    info->cbClsExtra = windowClass->classExtra;
    info->cbWndExtra = windowClass->windowExtra;
    info->hInstance = windowClass->instance;
    info->hIcon = windowClass->icon;
    info->hCursor = windowClass->cursor;
    info->hbrBackground = windowClass->background;
    info->lpszMenuName = windowClass->menuName;
    // Hands back the caller's own pointer or atom, not the stored name, so it lives as long as
    // what the caller passed in.
    info->lpszClassName = className;
    info->hIconSm = windowClass->smallIcon;
    // The atom serves as the nonzero success value.
    return windowClass->atom;
}

BOOL GetClassInfoW(HINSTANCE instance, LPCWSTR className, WNDCLASSW* info)
{
    WNDCLASSEXW extended {};
    if (!info || !GetClassInfoExW(instance, className, &extended))
        return FALSE;
    *info = { extended.style, extended.lpfnWndProc, extended.cbClsExtra, extended.cbWndExtra, extended.hInstance,
        extended.hIcon, extended.hCursor, extended.hbrBackground, extended.lpszMenuName, extended.lpszClassName };
    return TRUE;
}

int GetClassNameW(HWND handle, LPWSTR buffer, int size)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !window->windowClass || !buffer || size <= 0) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::wstring& name = window->windowClass->name;
    // One place is kept for the terminator: "Edit" with size 3 copies "Ed" and returns 2, and size
    // 1 gives an empty string and 0.
    int count = std::min(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.data(), count, buffer);
    buffer[count] = 0;
    return count;
}

// A result of 0 may also be a real value, such as a class without a background brush.
ULONG_PTR GetClassLongPtrW(HWND handle, int index)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !window->windowClass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto& windowClass = *window->windowClass;
    switch (index) {
    case GCL_STYLE:
        return windowClass.style;
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(windowClass.proc);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(windowClass.cursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(windowClass.background);
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Keeps the low 32 bits, which is enough for GCL_STYLE; where pointers have 64 bits, handles and
// procedures need the Ptr version.
DWORD GetClassLongW(HWND window, int index) { return static_cast<DWORD>(GetClassLongPtrW(window, index)); }

/*
 * Reads and changes the data attached to a window: its long values and extra bytes, properties,
 * text, layering attributes and control ID. The long calls of both widths meet in ReadLong and
 * WriteLong, which take the value size as a parameter. Work on window fields is done under the
 * manager lock, but messages are sent without a lock taken here, since a window procedure may run
 * any code, including calls back into these functions. Text is not touched directly: it is set and
 * fetched by messages to the window.
 */
#include "platform/window/WindowManager.h"

#include <cstring>
#include <cwctype>

using namespace platform::window;

namespace {

// Negative indices name fixed fields and the rest are byte offsets into the window's extra memory.
// The size only matters for the extra bytes; the 32-bit callers cut a field's value down
// themselves.
LONG_PTR ReadLong(HWND handle, int index, size_t size)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || window->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    // One index serves two relations: a child reports its parent, a top-level window its owner, or
    // null if it has neither.
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWLP_ID:
        return window->id;
    case GWL_STYLE:
        // Going through LONG makes the value sign-extend, as a 32-bit caller would see it: a style
        // with WS_POPUP (0x80000000) comes back negative in a 64-bit LONG_PTR.
        return static_cast<LONG>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    default:
        break;
    }
    // The whole value must fit: with 8 extra bytes, index 4 works for a size of 4 but not of 8, as
    // 4 + 8 > 8. The sign is tested first because a negative index would wrap when cast: -4 + 4
    // gives 0 and would pass.
    if (index < 0 || static_cast<size_t>(index) + size > window->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (size == sizeof(LONG)) {
        LONG value;
        // The offset is in bytes and need not be aligned for the type, so the value is copied
        // rather than read through a cast pointer.
        std::memcpy(&value, window->extra.data() + index, sizeof value);
        return value;
    }
    LONG_PTR value;
    std::memcpy(&value, window->extra.data() + index, sizeof value);
    return value;
}

// Returns the previous value. The style cases release the lock around their messages, so a window
// pointer obtained before a Send must not be used after it.
LONG_PTR WriteLong(HWND handle, int index, LONG_PTR value, size_t size)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(handle);
    if (!window || window->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // An old value of 0 looks like failure, so the error is cleared first; a caller can then tell
    // the two apart with GetLastError.
    SetLastError(ERROR_SUCCESS);
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(window->proc);
        window->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT: {
        // Only the owner of a top-level window can be changed here; a window with a parent is
        // refused.
        if (window->parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = reinterpret_cast<LONG_PTR>(window->owner);
        Window* owner = manager.Find(reinterpret_cast<HWND>(value));
        // Owners are top-level windows, so a child handle is replaced by its root. The desktop,
        // null or an unknown handle leaves the window without an owner.
        window->owner = owner && !owner->desktop ? RootOf(owner)->handle : nullptr;
        return old;
    }
    case GWLP_ID:
        old = window->id;
        window->id = value;
        return old;
    case GWLP_USERDATA:
        old = window->userData;
        window->userData = value;
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        DWORD& field = index == GWL_STYLE ? window->style : window->exStyle;
        // The handler of WM_STYLECHANGING receives a pointer to this structure and may alter
        // styleNew; what it leaves there is what gets stored.
        STYLESTRUCT change { field, static_cast<DWORD>(value) };
        lock.unlock();
        Send(handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        lock.lock();
        // The handler may have destroyed the window while the lock was released, so it is looked
        // up again.
        window = manager.Find(handle);
        if (!window)
            return 0;
        DWORD& current = index == GWL_STYLE ? window->style : window->exStyle;
        old = static_cast<LONG>(current);
        // The handler may itself have changed the style, so the old value is taken from the field
        // as it stands now, not from before the message.
        change.styleOld = current;
        current = change.styleNew;
        // The XOR leaves the bits that differ, so layering is only updated when WS_EX_LAYERED was
        // switched on or off.
        if (index == GWL_EXSTYLE && ((change.styleOld ^ change.styleNew) & WS_EX_LAYERED))
            UpdateLayering(window);
        lock.unlock();
        Send(handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return old;
    }
    default:
        break;
    }
    if (index < 0 || static_cast<size_t>(index) + size > window->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    if (size == sizeof(LONG)) {
        LONG previous;
        LONG next = static_cast<LONG>(value);
        std::memcpy(&previous, window->extra.data() + index, sizeof previous);
        std::memcpy(window->extra.data() + index, &next, sizeof next);
        return previous;
    }
    std::memcpy(&old, window->extra.data() + index, sizeof old);
    std::memcpy(window->extra.data() + index, &value, sizeof value);
    return old;
}

// SetPropW stores names in upper case, so only the argument needs folding here. An empty stored
// name marks a property keyed by atom, which therefore never equals one keyed by text.
bool SameProp(const WindowProp& prop, LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return prop.name.empty() && prop.atom == static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
    if (prop.name.empty())
        return false;
    size_t i = 0;
    for (; i < prop.name.size(); ++i) {
        if (!name[i] || prop.name[i] != static_cast<wchar_t>(std::towupper(name[i])))
            return false;
    }
    return name[i] == 0;
}

}

LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(ReadLong(window, index, sizeof(LONG))); }

LONG SetWindowLongW(HWND window, int index, LONG value)
{
    return static_cast<LONG>(WriteLong(window, index, value, sizeof(LONG)));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) { return ReadLong(window, index, sizeof(LONG_PTR)); }

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    return WriteLong(window, index, value, sizeof(LONG_PTR));
}

BOOL SetPropW(HWND handle, LPCWSTR name, HANDLE data)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !name || (!IS_INTRESOURCE(name) && !*name)) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    for (auto& prop : window->props) {
        if (SameProp(prop, name)) {
            // Replaces the value without releasing the old one: properties hold handles for the
            // caller and do not own them.
            prop.data = data;
            return TRUE;
        }
    }
    WindowProp prop;
    if (IS_INTRESOURCE(name)) {
        prop.atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
    } else {
        for (const wchar_t* c = name; *c; ++c)
            prop.name.push_back(static_cast<wchar_t>(std::towupper(*c)));
    }
    prop.data = data;
    window->props.push_back(std::move(prop));
    return TRUE;
}

HANDLE GetPropW(HWND handle, LPCWSTR name)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !name)
        return nullptr;
    for (auto& prop : window->props) {
        if (SameProp(prop, name))
            return prop.data;
    }
    // Null stands for a missing property as well as for one stored with null data.
    return nullptr;
}

HANDLE RemovePropW(HWND handle, LPCWSTR name)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !name)
        return nullptr;
    for (auto it = window->props.begin(); it != window->props.end(); ++it) {
        if (SameProp(*it, name)) {
            // Saved before the erase destroys the entry, then handed back so that the caller can
            // release what it refers to.
            HANDLE data = it->data;
            window->props.erase(it);
            return data;
        }
    }
    return nullptr;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Sent as a message so that the window procedure decides what its text is; its result becomes
    // the return value.
    return Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Terminated up front, so the caller gets an empty string when the handle is invalid or the
    // procedure writes nothing.
    buffer[0] = 0;
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(Send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(Send(window, WM_GETTEXTLENGTH, 0, 0));
}

namespace platform::window {

// Brings the layering state in line with WS_EX_LAYERED and passes it to the native window, if
// there is one. Losing the style resets all attributes. Gaining it starts in per-pixel mode, which
// lasts until SetLayeredWindowAttributes chooses constant alpha or a color key. Both callers here
// hold the manager lock.
void UpdateLayering(Window* window)
{
    NativeLayering& layering = window->layering;
    bool layered = window->exStyle & WS_EX_LAYERED;
    if (!layered)
        layering = {};
    else if (!layering.layered)
        layering.perPixelAlpha = true;
    layering.layered = layered;
    if (window->native)
        WindowManager::Get().GetDisplay().SetNativeWindowLayering(window->native, layering);
}

}

BOOL SetLayeredWindowAttributes(HWND handle, COLORREF colorKey, BYTE alpha, DWORD flags)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || window->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!(window->exStyle & WS_EX_LAYERED) || window->parent || (flags & ~(LWA_COLORKEY | LWA_ALPHA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& layering = window->layering;
    // Must be set before UpdateLayering, which would otherwise take the window for newly layered
    // and switch per-pixel alpha back on.
    layering.layered = true;
    layering.perPixelAlpha = false;
    // Each call replaces the whole state: without LWA_ALPHA the window becomes opaque again,
    // whatever an earlier call had set.
    layering.alpha = (flags & LWA_ALPHA) ? alpha : 255;
    layering.colorKeyed = flags & LWA_COLORKEY;
    layering.colorKey = colorKey;
    UpdateLayering(window);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND handle, COLORREF* colorKey, BYTE* alpha, DWORD* flags)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !(window->exStyle & WS_EX_LAYERED) || window->layering.perPixelAlpha) {
        // Windows reports failure for a layered window that UpdateLayeredWindow composes.
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const auto& layering = window->layering;
    if (colorKey)
        *colorKey = layering.colorKey;
    if (alpha)
        *alpha = layering.alpha;
    // The flags are not stored but worked out from the state: alpha 128 together with a color key
    // gives both.
    if (flags)
        *flags = (layering.alpha != 255 ? LWA_ALPHA : 0) | (layering.colorKeyed ? LWA_COLORKEY : 0);
    return TRUE;
}

int GetDlgCtrlID(HWND handle)
{
    auto lock = LockManager();
    Window* window = WindowManager::Get().Find(handle);
    if (!window || !window->parent) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(window->id);
}

HWND GetDlgItem(HWND parent, int id)
{
    auto lock = LockManager();
    auto& manager = WindowManager::Get();
    Window* window = manager.Find(parent);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Looks at direct children only, not deeper descendants; if several share the ID, the first in
    // the list is returned.
    for (HWND handle : window->children) {
        Window* child = manager.Find(handle);
        if (child && child->id == id)
            return handle;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

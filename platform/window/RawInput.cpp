/*
 * Turns keyboard transitions into WM_INPUT messages and hands their records out on request.
 * RegisterRawInputDevices checks its entries and switches the display's raw keyboard on or off;
 * while it is on, QueueRawKey builds a record, stores it through Keep and posts its handle, which
 * GetRawInputData later resolves through Find. All of this shares the window manager's rawKeyboard
 * state, used under the manager's lock. RegisterRawInputDevices calls EndRawKeyboard, which takes
 * that lock again, so the lock has to admit its own thread twice.
 */
#include "platform/window/WindowManager.h"

#include "platform/window/KeyboardKeys.h"

#include <algorithm>
#include <cstring>

namespace platform::window {

namespace {

    // The one keyboard every record names.
    const HANDLE KeyboardDevice = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(1));

    bool IsKeyboard(const RAWINPUTDEVICE& device)
    {
        return device.usUsagePage == HID_USAGE_PAGE_GENERIC && device.usUsage == HID_USAGE_GENERIC_KEYBOARD;
    }

    // The result is ORed with the make or break flag: releasing an E0 key gives 2 | 1 = 3.
    USHORT PrefixFlags(KeyPrefix prefix)
    {
        switch (prefix) {
        case KeyPrefix::E0:
            return RI_KEY_E0;
        case KeyPrefix::E1:
            return RI_KEY_E1;
        default:
            return 0;
        }
    }

    DWORD CheckDevice(const RAWINPUTDEVICE& device)
    {
        if (!IsKeyboard(device) || (device.dwFlags & ~(RIDEV_REMOVE | RIDEV_INPUTSINK)))
            return ERROR_INVALID_PARAMETER;
        // A removal must name neither a window nor RIDEV_INPUTSINK, as there is only one
        // registration to end.
        if (device.dwFlags & RIDEV_REMOVE)
            return device.hwndTarget || (device.dwFlags & RIDEV_INPUTSINK) ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
        if ((device.dwFlags & RIDEV_INPUTSINK) && !device.hwndTarget)
            return ERROR_INVALID_PARAMETER;
        if (device.hwndTarget && !WindowManager::Get().Find(device.hwndTarget))
            return ERROR_INVALID_WINDOW_HANDLE;
        return ERROR_SUCCESS;
    }

    // Runs under the caller's lock. Only the first call switches the display on and seeds the key
    // state; a later one just moves the target.
    bool Register(HWND target)
    {
        auto& manager = WindowManager::Get();
        auto& raw = manager.rawKeyboard;
        if (!raw.registered) {
            if (!manager.GetDisplay().SetRawKeyboard(true))
                return false;
            // The raw transitions take over from the key state the key messages built.
            std::memcpy(raw.keys, manager.asyncKeys, sizeof raw.keys);
            raw.registered = true;
        }
        raw.target = target;
        return true;
    }

}

HRAWINPUT RawKeyboardState::Keep(const RAWINPUT& input)
{
    // Drops the oldest record before adding, so at most KeptInputs are held; its handle then finds
    // nothing.
    if (kept.size() == KeptInputs)
        kept.pop_front();
    // Never 0: a null handle is no input.
    if (++lastHandle == 0)
        lastHandle = 1;
    kept.emplace_back(lastHandle, input);
    return reinterpret_cast<HRAWINPUT>(lastHandle);
}

// The pointer leads into the deque and holds until Keep drops that record, so callers copy from it
// under the lock.
const RAWINPUT* RawKeyboardState::Find(HRAWINPUT handle) const
{
    auto value = reinterpret_cast<UINT_PTR>(handle);
    auto found = std::find_if(kept.begin(), kept.end(), [value](const auto& entry) { return entry.first == value; });
    return found == kept.end() ? nullptr : &found->second;
}

void QueueRawKey(const KeyboardKey& key, bool numLock, bool down)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    auto& raw = manager.rawKeyboard;
    if (!raw.registered)
        return;
    Window* foreground = manager.Find(manager.foreground);
    if (!foreground)
        return;
    // A target that has since been destroyed counts as none, and the foreground window gets the
    // input.
    HWND target = raw.target && manager.Find(raw.target) ? raw.target : manager.foreground;
    UINT reported = ReportedKey(key, numLock);
    UINT generic = GenericKey(StateKey(key, numLock));
    // Read before the update: releasing Alt clears its bit, yet KeyMessage must still be told that
    // Alt was held for that release.
    bool altBefore = raw.keys[VK_MENU] & 0x80;
    UpdateKeyState(raw.keys, StateKey(key, numLock), down);
    bool altHeld = (generic == VK_MENU && !down) ? altBefore : (raw.keys[VK_MENU] & 0x80);

    RAWINPUT input {};
    input.header.dwType = RIM_TYPEKEYBOARD;
    input.header.dwSize = sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD);
    input.header.hDevice = KeyboardDevice;
    // The foreground is a top-level window, so a target that is a child is compared by its root.
    input.header.wParam = RootOf(manager.Find(target))->handle == manager.foreground ? RIM_INPUT : RIM_INPUTSINK;
    input.data.keyboard.MakeCode = static_cast<USHORT>(key.makeCode);
    input.data.keyboard.Flags = static_cast<USHORT>(PrefixFlags(key.prefix) | (down ? RI_KEY_MAKE : RI_KEY_BREAK));
    input.data.keyboard.VKey = static_cast<USHORT>(reported);
    input.data.keyboard.Message = KeyMessage(raw.keys, generic, down, altHeld);
    HRAWINPUT handle = raw.Keep(input);
    Post(target, WM_INPUT, input.header.wParam, reinterpret_cast<LPARAM>(handle));
}

void ForgetRawKeyState()
{
    auto lock = LockManager();
    std::memset(WindowManager::Get().rawKeyboard.keys, 0, sizeof WindowManager::Get().rawKeyboard.keys);
}

// Builds the state afresh from the held keys that have a raw key, then lets FollowHeldKeys bring
// the kept state in line with it.
void FollowHeldRawKeys(const std::vector<HeldKey>& held)
{
    auto lock = LockManager();
    auto& raw = WindowManager::Get().rawKeyboard;
    if (!raw.registered)
        return;
    BYTE keys[256] {};
    for (const HeldKey& key : held) {
        if (key.raw)
            UpdateKeyState(keys, StateKey(*key.raw, key.numLock), true);
    }
    FollowHeldKeys(raw.keys, keys);
}

// Kept records survive, so handles already posted can still be read.
void EndRawKeyboard()
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    auto& raw = manager.rawKeyboard;
    if (!raw.registered)
        return;
    manager.GetDisplay().SetRawKeyboard(false);
    raw.registered = false;
    raw.target = nullptr;
    std::memset(raw.keys, 0, sizeof raw.keys);
}

}

using namespace platform::window;

BOOL RegisterRawInputDevices(const RAWINPUTDEVICE* devices, UINT count, UINT size)
{
    if (!devices || count == 0 || size != sizeof(RAWINPUTDEVICE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lock = LockManager();
    // All or nothing, as one call.
    for (UINT i = 0; i < count; ++i) {
        if (DWORD error = CheckDevice(devices[i]); error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
    }
    // Entries take effect in order: a registration followed by a removal in one call leaves the
    // keyboard unregistered.
    for (UINT i = 0; i < count; ++i) {
        if (devices[i].dwFlags & RIDEV_REMOVE) {
            EndRawKeyboard();
        } else if (!Register(devices[i].hwndTarget)) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        }
    }
    return TRUE;
}

UINT GetRawInputData(HRAWINPUT handle, UINT command, LPVOID data, UINT* size, UINT headerSize)
{
    constexpr UINT Failed = static_cast<UINT>(-1);
    if (!size || headerSize != sizeof(RAWINPUTHEADER) || (command != RID_INPUT && command != RID_HEADER)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return Failed;
    }
    auto lock = LockManager();
    const RAWINPUT* input = WindowManager::Get().rawKeyboard.Find(handle);
    if (!input) {
        SetLastError(ERROR_INVALID_HANDLE);
        return Failed;
    }
    UINT needed = command == RID_HEADER ? sizeof(RAWINPUTHEADER) : input->header.dwSize;
    if (!data) {
        *size = needed;
        return 0;
    }
    // The needed size is reported on this failure too, so the caller can retry with a larger
    // buffer.
    if (*size < needed) {
        *size = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return Failed;
    }
    // The header comes first in RAWINPUT, so one copy from its start serves both commands.
    std::memcpy(data, input, needed);
    return needed;
}

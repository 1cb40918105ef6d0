/*
 * Holds a fixed table tying physical keys to their evdev codes, scan codes, virtual keys and
 * names, and searches it by the first three. The searches scan the rows in order and return a
 * pointer into the static table, or null when no row matches, so results stay valid and need no
 * lock. Virtual keys repeat across rows, which makes row order and the extended flag part of that
 * search's result. A row found this way goes to ReportedKey or StateKey, which pick its virtual
 * key for the current Num Lock state.
 */
#include "platform/window/KeyboardKeys.h"

#include "platform/window/Messages.h"

#include <linux/input-event-codes.h>

namespace platform {

namespace {

    // The keypad digit codes are consecutive: Numpad(7) is 0x60 + 7 = 0x67. The digit must be 0 to
    // 9, since 10 would already give VK_MULTIPLY.
    constexpr UINT Numpad(int digit) { return VK_NUMPAD0 + digit; }
    // Function keys count from one, hence the subtraction: Function(12) is 0x70 + 12 - 1 = 0x7B,
    // which is VK_F12.
    constexpr UINT Function(int number) { return VK_F1 + number - 1; }

    constexpr KeyPrefix Plain = KeyPrefix::Unprefixed;
    constexpr KeyPrefix E0 = KeyPrefix::E0;
    constexpr KeyPrefix E1 = KeyPrefix::E1;

    // Values are matched to the fields of KeyboardKey by position, so reordering those fields
    // means reordering the rows. A make code identifies a key only together with its prefix: 0x1D
    // is left Ctrl unprefixed, right Ctrl behind E0 and Pause behind E1. A virtual key may stand
    // in two rows, as VK_HOME does for keypad 7 and for Home. Rows with a null name make
    // GetKeyNameTextW ask the display for the cap's text.
    constexpr KeyboardKey Keys[] = {
        { KEY_ESC, 0x01, Plain, VK_ESCAPE, 0, 0, L"Esc" },
        { KEY_1, 0x02, Plain, '1', 0, 0, nullptr },
        { KEY_2, 0x03, Plain, '2', 0, 0, nullptr },
        { KEY_3, 0x04, Plain, '3', 0, 0, nullptr },
        { KEY_4, 0x05, Plain, '4', 0, 0, nullptr },
        { KEY_5, 0x06, Plain, '5', 0, 0, nullptr },
        { KEY_6, 0x07, Plain, '6', 0, 0, nullptr },
        { KEY_7, 0x08, Plain, '7', 0, 0, nullptr },
        { KEY_8, 0x09, Plain, '8', 0, 0, nullptr },
        { KEY_9, 0x0A, Plain, '9', 0, 0, nullptr },
        { KEY_0, 0x0B, Plain, '0', 0, 0, nullptr },
        { KEY_MINUS, 0x0C, Plain, VK_OEM_MINUS, 0, 0, nullptr },
        { KEY_EQUAL, 0x0D, Plain, VK_OEM_PLUS, 0, 0, nullptr },
        { KEY_BACKSPACE, 0x0E, Plain, VK_BACK, 0, 0, L"Backspace" },
        { KEY_TAB, 0x0F, Plain, VK_TAB, 0, 0, L"Tab" },
        { KEY_Q, 0x10, Plain, 'Q', 0, 0, nullptr },
        { KEY_W, 0x11, Plain, 'W', 0, 0, nullptr },
        { KEY_E, 0x12, Plain, 'E', 0, 0, nullptr },
        { KEY_R, 0x13, Plain, 'R', 0, 0, nullptr },
        { KEY_T, 0x14, Plain, 'T', 0, 0, nullptr },
        { KEY_Y, 0x15, Plain, 'Y', 0, 0, nullptr },
        { KEY_U, 0x16, Plain, 'U', 0, 0, nullptr },
        { KEY_I, 0x17, Plain, 'I', 0, 0, nullptr },
        { KEY_O, 0x18, Plain, 'O', 0, 0, nullptr },
        { KEY_P, 0x19, Plain, 'P', 0, 0, nullptr },
        { KEY_LEFTBRACE, 0x1A, Plain, VK_OEM_4, 0, 0, nullptr },
        { KEY_RIGHTBRACE, 0x1B, Plain, VK_OEM_6, 0, 0, nullptr },
        { KEY_ENTER, 0x1C, Plain, VK_RETURN, 0, 0, L"Enter" },
        { KEY_LEFTCTRL, 0x1D, Plain, VK_CONTROL, 0, VK_LCONTROL, L"Ctrl" },
        { KEY_A, 0x1E, Plain, 'A', 0, 0, nullptr },
        { KEY_S, 0x1F, Plain, 'S', 0, 0, nullptr },
        { KEY_D, 0x20, Plain, 'D', 0, 0, nullptr },
        { KEY_F, 0x21, Plain, 'F', 0, 0, nullptr },
        { KEY_G, 0x22, Plain, 'G', 0, 0, nullptr },
        { KEY_H, 0x23, Plain, 'H', 0, 0, nullptr },
        { KEY_J, 0x24, Plain, 'J', 0, 0, nullptr },
        { KEY_K, 0x25, Plain, 'K', 0, 0, nullptr },
        { KEY_L, 0x26, Plain, 'L', 0, 0, nullptr },
        { KEY_SEMICOLON, 0x27, Plain, VK_OEM_1, 0, 0, nullptr },
        { KEY_APOSTROPHE, 0x28, Plain, VK_OEM_7, 0, 0, nullptr },
        { KEY_GRAVE, 0x29, Plain, VK_OEM_3, 0, 0, nullptr },
        { KEY_LEFTSHIFT, 0x2A, Plain, VK_SHIFT, 0, VK_LSHIFT, L"Shift" },
        { KEY_BACKSLASH, 0x2B, Plain, VK_OEM_5, 0, 0, nullptr },
        { KEY_Z, 0x2C, Plain, 'Z', 0, 0, nullptr },
        { KEY_X, 0x2D, Plain, 'X', 0, 0, nullptr },
        { KEY_C, 0x2E, Plain, 'C', 0, 0, nullptr },
        { KEY_V, 0x2F, Plain, 'V', 0, 0, nullptr },
        { KEY_B, 0x30, Plain, 'B', 0, 0, nullptr },
        { KEY_N, 0x31, Plain, 'N', 0, 0, nullptr },
        { KEY_M, 0x32, Plain, 'M', 0, 0, nullptr },
        { KEY_COMMA, 0x33, Plain, VK_OEM_COMMA, 0, 0, nullptr },
        { KEY_DOT, 0x34, Plain, VK_OEM_PERIOD, 0, 0, nullptr },
        { KEY_SLASH, 0x35, Plain, VK_OEM_2, 0, 0, nullptr },
        { KEY_RIGHTSHIFT, 0x36, Plain, VK_SHIFT, 0, VK_RSHIFT, L"Right Shift" },
        { KEY_KPASTERISK, 0x37, Plain, VK_MULTIPLY, 0, 0, L"Num *" },
        { KEY_LEFTALT, 0x38, Plain, VK_MENU, 0, VK_LMENU, L"Alt" },
        { KEY_SPACE, 0x39, Plain, VK_SPACE, 0, 0, L"Space" },
        { KEY_CAPSLOCK, 0x3A, Plain, VK_CAPITAL, 0, 0, L"Caps Lock" },
        { KEY_F1, 0x3B, Plain, Function(1), 0, 0, L"F1" },
        { KEY_F2, 0x3C, Plain, Function(2), 0, 0, L"F2" },
        { KEY_F3, 0x3D, Plain, Function(3), 0, 0, L"F3" },
        { KEY_F4, 0x3E, Plain, Function(4), 0, 0, L"F4" },
        { KEY_F5, 0x3F, Plain, Function(5), 0, 0, L"F5" },
        { KEY_F6, 0x40, Plain, Function(6), 0, 0, L"F6" },
        { KEY_F7, 0x41, Plain, Function(7), 0, 0, L"F7" },
        { KEY_F8, 0x42, Plain, Function(8), 0, 0, L"F8" },
        { KEY_F9, 0x43, Plain, Function(9), 0, 0, L"F9" },
        { KEY_F10, 0x44, Plain, Function(10), 0, 0, L"F10" },
        { KEY_NUMLOCK, 0x45, Plain, VK_NUMLOCK, 0, 0, L"Num Lock" },
        { KEY_SCROLLLOCK, 0x46, Plain, VK_SCROLL, 0, 0, L"Scroll Lock" },
        { KEY_KP7, 0x47, Plain, VK_HOME, Numpad(7), 0, L"Num 7" },
        { KEY_KP8, 0x48, Plain, VK_UP, Numpad(8), 0, L"Num 8" },
        { KEY_KP9, 0x49, Plain, VK_PRIOR, Numpad(9), 0, L"Num 9" },
        { KEY_KPMINUS, 0x4A, Plain, VK_SUBTRACT, 0, 0, L"Num -" },
        { KEY_KP4, 0x4B, Plain, VK_LEFT, Numpad(4), 0, L"Num 4" },
        { KEY_KP5, 0x4C, Plain, VK_CLEAR, Numpad(5), 0, L"Num 5" },
        { KEY_KP6, 0x4D, Plain, VK_RIGHT, Numpad(6), 0, L"Num 6" },
        { KEY_KPPLUS, 0x4E, Plain, VK_ADD, 0, 0, L"Num +" },
        { KEY_KP1, 0x4F, Plain, VK_END, Numpad(1), 0, L"Num 1" },
        { KEY_KP2, 0x50, Plain, VK_DOWN, Numpad(2), 0, L"Num 2" },
        { KEY_KP3, 0x51, Plain, VK_NEXT, Numpad(3), 0, L"Num 3" },
        { KEY_KP0, 0x52, Plain, VK_INSERT, Numpad(0), 0, L"Num 0" },
        { KEY_KPDOT, 0x53, Plain, VK_DELETE, VK_DECIMAL, 0, L"Num ." },
        { KEY_102ND, 0x56, Plain, VK_OEM_102, 0, 0, nullptr },
        { KEY_F11, 0x57, Plain, Function(11), 0, 0, L"F11" },
        { KEY_F12, 0x58, Plain, Function(12), 0, 0, L"F12" },
        { KEY_F13, 0x64, Plain, Function(13), 0, 0, L"F13" },
        { KEY_F14, 0x65, Plain, Function(14), 0, 0, L"F14" },
        { KEY_F15, 0x66, Plain, Function(15), 0, 0, L"F15" },
        { KEY_F16, 0x67, Plain, Function(16), 0, 0, L"F16" },
        { KEY_F17, 0x68, Plain, Function(17), 0, 0, L"F17" },
        { KEY_F18, 0x69, Plain, Function(18), 0, 0, L"F18" },
        { KEY_F19, 0x6A, Plain, Function(19), 0, 0, L"F19" },
        { KEY_F20, 0x6B, Plain, Function(20), 0, 0, L"F20" },
        { KEY_F21, 0x6C, Plain, Function(21), 0, 0, L"F21" },
        { KEY_F22, 0x6D, Plain, Function(22), 0, 0, L"F22" },
        { KEY_F23, 0x6E, Plain, Function(23), 0, 0, L"F23" },
        { KEY_F24, 0x76, Plain, Function(24), 0, 0, L"F24" },
        { KEY_RO, 0x73, Plain, NoVirtualKey, 0, 0, nullptr },
        { KEY_YEN, 0x7D, Plain, NoVirtualKey, 0, 0, nullptr },
        { KEY_KPENTER, 0x1C, E0, VK_RETURN, 0, 0, L"Num Enter" },
        { KEY_RIGHTCTRL, 0x1D, E0, VK_CONTROL, 0, VK_RCONTROL, L"Right Ctrl" },
        { KEY_KPSLASH, 0x35, E0, VK_DIVIDE, 0, 0, L"Num /" },
        { KEY_SYSRQ, 0x37, E0, VK_SNAPSHOT, 0, 0, L"Print Screen" },
        { KEY_RIGHTALT, 0x38, E0, VK_MENU, 0, VK_RMENU, L"Right Alt" },
        { KEY_HOME, 0x47, E0, VK_HOME, 0, 0, L"Home" },
        { KEY_UP, 0x48, E0, VK_UP, 0, 0, L"Up" },
        { KEY_PAGEUP, 0x49, E0, VK_PRIOR, 0, 0, L"Page Up" },
        { KEY_LEFT, 0x4B, E0, VK_LEFT, 0, 0, L"Left" },
        { KEY_RIGHT, 0x4D, E0, VK_RIGHT, 0, 0, L"Right" },
        { KEY_END, 0x4F, E0, VK_END, 0, 0, L"End" },
        { KEY_DOWN, 0x50, E0, VK_DOWN, 0, 0, L"Down" },
        { KEY_PAGEDOWN, 0x51, E0, VK_NEXT, 0, 0, L"Page Down" },
        { KEY_INSERT, 0x52, E0, VK_INSERT, 0, 0, L"Insert" },
        { KEY_DELETE, 0x53, E0, VK_DELETE, 0, 0, L"Delete" },
        { KEY_LEFTMETA, 0x5B, E0, VK_LWIN, 0, 0, L"Left Windows" },
        { KEY_RIGHTMETA, 0x5C, E0, VK_RWIN, 0, 0, L"Right Windows" },
        { KEY_COMPOSE, 0x5D, E0, VK_APPS, 0, 0, L"Application" },
        { KEY_PAUSE, 0x1D, E1, VK_PAUSE, 0, 0, L"Pause" },
    };

}

// The span views the static table itself, so nothing is copied and the caller has nothing to free.
std::span<const KeyboardKey> KeyboardKeys() { return Keys; }

// No evdev code appears in two rows, so the first match is the sole one. Codes without a row, such
// as KEY_MUTE, give null, which callers must check for.
const KeyboardKey* FindKeyByEvdev(UINT evdev)
{
    for (const KeyboardKey& key : Keys) {
        if (key.evdev == evdev)
            return &key;
    }
    return nullptr;
}

// Both values have to agree, as the make code alone is ambiguous: 0x35 is the slash key unprefixed
// and the keypad's divide key behind E0. GetKeyNameTextW asks with E0 or no prefix, so it never
// reaches the row of Pause.
const KeyboardKey* FindKeyByMakeCode(UINT makeCode, KeyPrefix prefix)
{
    for (const KeyboardKey& key : Keys) {
        if (key.makeCode == makeCode && key.prefix == prefix)
            return &key;
    }
    return nullptr;
}

// Searches in order of precision: a sided modifier code first, then a row whose prefix agrees with
// the extended flag, then the first row that has the code at all. VK_HOME thus gives keypad 7 when
// not extended and the Home key when extended, while VK_RETURN gives Enter or the keypad's Enter.
const KeyboardKey* FindKeyByVirtualKey(UINT virtualKey, bool extended)
{
    // Two rows carry this placeholder, so a match on it would pick one of them arbitrarily.
    if (virtualKey == NoVirtualKey)
        return nullptr;
    // A sided code already names one physical key, so the extended flag is ignored here:
    // VK_RCONTROL finds right Ctrl even when the caller passes false.
    for (const KeyboardKey& key : Keys) {
        if (key.sidedKey == virtualKey)
            return &key;
    }
    const KeyboardKey* either = nullptr;
    for (const KeyboardKey& key : Keys) {
        // The Num Lock code counts as well, so VK_NUMPAD7 and VK_HOME both lead to the keypad 7
        // row.
        if (key.virtualKey != virtualKey && key.numLockKey != virtualKey)
            continue;
        // Only E0 counts as extended. Pause, behind E1, therefore matches a request that is not
        // extended.
        if ((key.prefix == KeyPrefix::E0) == extended)
            return &key;
        // Keeps the first row whose prefix disagrees, in case no better one follows. VK_LWIN
        // without the extended flag ends here and still finds the left Windows key; VK_SHIFT with
        // the flag finds left Shift, which stands before right Shift in the table.
        // MapVirtualKeyExW depends on this, as it always passes false.
        if (!either)
            either = &key;
    }
    return either;
}

// Keypad 7 reports VK_NUMPAD7 with Num Lock on and VK_HOME with it off. A zero numLockKey means
// the key has no second code, so 'A' is the same in both states.
UINT ReportedKey(const KeyboardKey& key, bool numLock)
{
    return numLock && key.numLockKey ? key.numLockKey : key.virtualKey;
}

// The sided code wins where there is one: left Shift reports VK_SHIFT but is recorded as
// VK_LSHIFT. Other keys are recorded under the code they report, so keypad keys follow Num Lock
// here too.
UINT StateKey(const KeyboardKey& key, bool numLock) { return key.sidedKey ? key.sidedKey : ReportedKey(key, numLock); }

}

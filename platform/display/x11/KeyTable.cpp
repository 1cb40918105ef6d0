/*
 * Translates between X key symbols, virtual keys and keyboard scan codes. One table holds the
 * relation, and the three lookups scan it from the top by a different column and return the first
 * row that fits. Several rows share a virtual key or a scan code, so the order of the rows decides
 * which one a lookup prefers. The returned pointers lead into the constant table: they stay valid
 * for the life of the program, must not be freed, and are null when nothing matches.
 */
#include "platform/display/x11/KeyTable.h"

#include "platform/window/Messages.h"

#include <X11/keysym.h>

namespace platform::x11 {

namespace {

    // Relies on the virtual keys of the pad digits being consecutive, for digits 0 to 9.
    constexpr UINT Numpad(int digit) { return VK_NUMPAD0 + digit; }
    // Counts from 1, as the key caps do: Function(1) is VK_F1 and Function(12) is VK_F1 + 11.
    constexpr UINT Function(int number) { return VK_F1 + number - 1; }

    // The columns are key symbol, virtual key, scan code and the extended flag. The flag separates
    // keys that share a code, such as Pause and Num Lock at 0x45. Pad keys have two rows, one for
    // the digit and one for the navigation key, because X reports a different symbol depending on
    // Num Lock. Shift with Tab likewise arrives as XK_ISO_Left_Tab. Keep the preferred row first:
    // scan code 0x47 without the flag finds XK_KP_7 before XK_KP_Home, and 0x0F finds XK_Tab
    // before XK_ISO_Left_Tab.
    constexpr KeyMapping Keys[] = {
        { XK_Escape, VK_ESCAPE, 0x01, false },
        { XK_1, '1', 0x02, false },
        { XK_2, '2', 0x03, false },
        { XK_3, '3', 0x04, false },
        { XK_4, '4', 0x05, false },
        { XK_5, '5', 0x06, false },
        { XK_6, '6', 0x07, false },
        { XK_7, '7', 0x08, false },
        { XK_8, '8', 0x09, false },
        { XK_9, '9', 0x0A, false },
        { XK_0, '0', 0x0B, false },
        { XK_minus, VK_OEM_MINUS, 0x0C, false },
        { XK_equal, VK_OEM_PLUS, 0x0D, false },
        { XK_BackSpace, VK_BACK, 0x0E, false },
        { XK_Tab, VK_TAB, 0x0F, false },
        { XK_ISO_Left_Tab, VK_TAB, 0x0F, false },
        { XK_q, 'Q', 0x10, false },
        { XK_w, 'W', 0x11, false },
        { XK_e, 'E', 0x12, false },
        { XK_r, 'R', 0x13, false },
        { XK_t, 'T', 0x14, false },
        { XK_y, 'Y', 0x15, false },
        { XK_u, 'U', 0x16, false },
        { XK_i, 'I', 0x17, false },
        { XK_o, 'O', 0x18, false },
        { XK_p, 'P', 0x19, false },
        { XK_bracketleft, VK_OEM_4, 0x1A, false },
        { XK_bracketright, VK_OEM_6, 0x1B, false },
        { XK_Return, VK_RETURN, 0x1C, false },
        { XK_Control_L, VK_CONTROL, 0x1D, false },
        { XK_a, 'A', 0x1E, false },
        { XK_s, 'S', 0x1F, false },
        { XK_d, 'D', 0x20, false },
        { XK_f, 'F', 0x21, false },
        { XK_g, 'G', 0x22, false },
        { XK_h, 'H', 0x23, false },
        { XK_j, 'J', 0x24, false },
        { XK_k, 'K', 0x25, false },
        { XK_l, 'L', 0x26, false },
        { XK_semicolon, VK_OEM_1, 0x27, false },
        { XK_apostrophe, VK_OEM_7, 0x28, false },
        { XK_grave, VK_OEM_3, 0x29, false },
        { XK_Shift_L, VK_SHIFT, 0x2A, false },
        { XK_backslash, VK_OEM_5, 0x2B, false },
        { XK_z, 'Z', 0x2C, false },
        { XK_x, 'X', 0x2D, false },
        { XK_c, 'C', 0x2E, false },
        { XK_v, 'V', 0x2F, false },
        { XK_b, 'B', 0x30, false },
        { XK_n, 'N', 0x31, false },
        { XK_m, 'M', 0x32, false },
        { XK_comma, VK_OEM_COMMA, 0x33, false },
        { XK_period, VK_OEM_PERIOD, 0x34, false },
        { XK_slash, VK_OEM_2, 0x35, false },
        { XK_Shift_R, VK_SHIFT, 0x36, false },
        { XK_KP_Multiply, VK_MULTIPLY, 0x37, false },
        { XK_Alt_L, VK_MENU, 0x38, false },
        { XK_space, VK_SPACE, 0x39, false },
        { XK_Caps_Lock, VK_CAPITAL, 0x3A, false },
        { XK_F1, Function(1), 0x3B, false },
        { XK_F2, Function(2), 0x3C, false },
        { XK_F3, Function(3), 0x3D, false },
        { XK_F4, Function(4), 0x3E, false },
        { XK_F5, Function(5), 0x3F, false },
        { XK_F6, Function(6), 0x40, false },
        { XK_F7, Function(7), 0x41, false },
        { XK_F8, Function(8), 0x42, false },
        { XK_F9, Function(9), 0x43, false },
        { XK_F10, Function(10), 0x44, false },
        { XK_Pause, VK_PAUSE, 0x45, false },
        { XK_Num_Lock, VK_NUMLOCK, 0x45, true },
        { XK_Scroll_Lock, VK_SCROLL, 0x46, false },
        { XK_KP_7, Numpad(7), 0x47, false },
        { XK_KP_Home, VK_HOME, 0x47, false },
        { XK_KP_8, Numpad(8), 0x48, false },
        { XK_KP_Up, VK_UP, 0x48, false },
        { XK_KP_9, Numpad(9), 0x49, false },
        { XK_KP_Prior, VK_PRIOR, 0x49, false },
        { XK_KP_Subtract, VK_SUBTRACT, 0x4A, false },
        { XK_KP_4, Numpad(4), 0x4B, false },
        { XK_KP_Left, VK_LEFT, 0x4B, false },
        { XK_KP_5, Numpad(5), 0x4C, false },
        { XK_KP_Begin, VK_CLEAR, 0x4C, false },
        { XK_KP_6, Numpad(6), 0x4D, false },
        { XK_KP_Right, VK_RIGHT, 0x4D, false },
        { XK_KP_Add, VK_ADD, 0x4E, false },
        { XK_KP_1, Numpad(1), 0x4F, false },
        { XK_KP_End, VK_END, 0x4F, false },
        { XK_KP_2, Numpad(2), 0x50, false },
        { XK_KP_Down, VK_DOWN, 0x50, false },
        { XK_KP_3, Numpad(3), 0x51, false },
        { XK_KP_Next, VK_NEXT, 0x51, false },
        { XK_KP_0, Numpad(0), 0x52, false },
        { XK_KP_Insert, VK_INSERT, 0x52, false },
        { XK_KP_Decimal, VK_DECIMAL, 0x53, false },
        { XK_KP_Delete, VK_DELETE, 0x53, false },
        { XK_less, VK_OEM_102, 0x56, false },
        { XK_F11, Function(11), 0x57, false },
        { XK_F12, Function(12), 0x58, false },
        { XK_F13, Function(13), 0x64, false },
        { XK_F14, Function(14), 0x65, false },
        { XK_F15, Function(15), 0x66, false },
        { XK_F16, Function(16), 0x67, false },
        { XK_F17, Function(17), 0x68, false },
        { XK_F18, Function(18), 0x69, false },
        { XK_F19, Function(19), 0x6A, false },
        { XK_F20, Function(20), 0x6B, false },
        { XK_F21, Function(21), 0x6C, false },
        { XK_F22, Function(22), 0x6D, false },
        { XK_F23, Function(23), 0x6E, false },
        { XK_F24, Function(24), 0x76, false },
        { XK_KP_Enter, VK_RETURN, 0x1C, true },
        { XK_Control_R, VK_CONTROL, 0x1D, true },
        { XK_KP_Divide, VK_DIVIDE, 0x35, true },
        { XK_Print, VK_SNAPSHOT, 0x37, true },
        { XK_Alt_R, VK_MENU, 0x38, true },
        { XK_ISO_Level3_Shift, VK_MENU, 0x38, true },
        { XK_Home, VK_HOME, 0x47, true },
        { XK_Up, VK_UP, 0x48, true },
        { XK_Prior, VK_PRIOR, 0x49, true },
        { XK_Left, VK_LEFT, 0x4B, true },
        { XK_Right, VK_RIGHT, 0x4D, true },
        { XK_End, VK_END, 0x4F, true },
        { XK_Down, VK_DOWN, 0x50, true },
        { XK_Next, VK_NEXT, 0x51, true },
        { XK_Insert, VK_INSERT, 0x52, true },
        { XK_Delete, VK_DELETE, 0x53, true },
        { XK_Super_L, VK_LWIN, 0x5B, true },
        { XK_Super_R, VK_RWIN, 0x5C, true },
        { XK_Menu, VK_APPS, 0x5D, true },
    };

    // Letters stand in the table in small form alone, so XK_Q must become XK_q before the search.
    // Other shifted symbols are left as they are: XK_exclam, for one, has no row and finds
    // nothing.
    KeySymbol LowerLatin(KeySymbol keysym) { return keysym >= XK_A && keysym <= XK_Z ? keysym - XK_A + XK_a : keysym; }

}

const KeyMapping* FindKeyBySymbol(KeySymbol keysym)
{
    keysym = LowerLatin(keysym);
    for (const auto& key : Keys) {
        if (key.keysym == keysym)
            return &key;
    }
    return nullptr;
}

// Looks for a row where both the virtual key and the scan code fit, and falls back to the first
// row with the virtual key. VK_SHIFT with 0x36 gives the right Shift key, while VK_SHIFT with 0
// gives the left one. The result is null only if no row has the virtual key.
const KeyMapping* FindKeyByVirtualKey(UINT virtualKey, UINT scanCode)
{
    const KeyMapping* first = nullptr;
    for (const auto& key : Keys) {
        if (key.virtualKey != virtualKey)
            continue;
        // Just the low byte is compared, so flag bits above it do no harm: 0x136 matches 0x36. The
        // extended flag of the row plays no part, and among rows equal in both values the upper
        // one wins: VK_RETURN with 0x1C gives XK_Return, not XK_KP_Enter.
        if (key.scanCode == (scanCode & 0xFF))
            return &key;
        // Remembers the first candidate but keeps searching, since a later row may fit the scan
        // code too.
        if (!first)
            first = &key;
    }
    return first;
}

// Unlike the lookup by virtual key, this one compares the whole scan code. The caller must pass
// the bare code and give the extended state separately: 0x1C with true finds XK_KP_Enter, whereas
// 0x11C finds nothing.
const KeyMapping* FindKeyByScanCode(UINT scanCode, bool extended)
{
    for (const auto& key : Keys) {
        // Both values must agree, as 0x35 is the slash key without the flag and the pad's divide
        // key with it.
        if (key.scanCode == scanCode && key.extended == extended)
            return &key;
    }
    return nullptr;
}

}

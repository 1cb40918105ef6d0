/*
 * Turns a virtual key and a keyboard state into the character that a US layout types for it.
 * Letters, numeric pad digits and editing keys follow rules, while the other keys come from a
 * table of plain and shifted characters. A result of 0 means that the key types nothing and the
 * buffer is untouched.
 */
#include "platform/display/headless/HeadlessDisplay.h"

#include "platform/window/Messages.h"

namespace platform {

namespace {

    struct KeyPair {
        UINT key;
        wchar_t plain;
        wchar_t shifted;
    };

    constexpr KeyPair UsKeys[] = {
        { '0', L'0', L')' },
        { '1', L'1', L'!' },
        { '2', L'2', L'@' },
        { '3', L'3', L'#' },
        { '4', L'4', L'$' },
        { '5', L'5', L'%' },
        { '6', L'6', L'^' },
        { '7', L'7', L'&' },
        { '8', L'8', L'*' },
        { '9', L'9', L'(' },
        { VK_SPACE, L' ', L' ' },
        { VK_OEM_1, L';', L':' },
        { VK_OEM_PLUS, L'=', L'+' },
        { VK_OEM_COMMA, L',', L'<' },
        { VK_OEM_MINUS, L'-', L'_' },
        { VK_OEM_PERIOD, L'.', L'>' },
        { VK_OEM_2, L'/', L'?' },
        { VK_OEM_3, L'`', L'~' },
        { VK_OEM_4, L'[', L'{' },
        { VK_OEM_5, L'\\', L'|' },
        { VK_OEM_6, L']', L'}' },
        { VK_OEM_7, L'\'', L'"' },
        { VK_MULTIPLY, L'*', L'*' },
        { VK_ADD, L'+', L'+' },
        { VK_SUBTRACT, L'-', L'-' },
        { VK_DIVIDE, L'/', L'/' },
    };

}

// Writes one character without a terminating null, so the caller must go by the returned count.
int TranslateUsKey(UINT virtualKey, const BYTE* keyState, wchar_t* buffer, int size)
{
    if (!keyState || !buffer || size <= 0)
        return 0;
    bool shift = keyState[VK_SHIFT] & 0x80;
    bool control = keyState[VK_CONTROL] & 0x80;
    bool alt = keyState[VK_MENU] & 0x80;
    // A toggle lives in the low bit, a held key in the high bit.
    bool caps = keyState[VK_CAPITAL] & 1;
    wchar_t result = 0;
    if (control && alt)
        return 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Control maps A to Z onto the codes 1 to 26: 'C' gives 3. Otherwise Shift and Caps Lock
        // cancel each other, so both together type a small letter.
        if (control)
            result = static_cast<wchar_t>(virtualKey - 'A' + 1);
        else
            result = static_cast<wchar_t>((shift != caps) ? virtualKey : virtualKey - 'A' + 'a');
    } else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) {
        result = static_cast<wchar_t>(L'0' + (virtualKey - VK_NUMPAD0));
    } else if (virtualKey == VK_RETURN) {
        result = control ? L'\n' : L'\r';
    } else if (virtualKey == VK_BACK) {
        result = control ? 0x7F : L'\b';
    } else if (virtualKey == VK_TAB) {
        result = control ? 0 : L'\t';
    } else if (virtualKey == VK_ESCAPE) {
        result = 0x1B;
    } else if (!control) {
        // Caps Lock has no say here: it affects letters alone.
        for (const auto& pair : UsKeys) {
            if (pair.key == virtualKey) {
                result = shift ? pair.shifted : pair.plain;
                break;
            }
        }
    }
    if (!result)
        return 0;
    buffer[0] = result;
    return 1;
}

}

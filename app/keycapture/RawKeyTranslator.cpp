#include "app/keycapture/RawKeyTranslator.h"

#include "app/keycapture/KeyNames.h"

#include <algorithm>
#include <cstring>
#include <vector>

int RawKeyModifierState = 0;

namespace {

constexpr int kLeftCtrlBit = 0x01;
constexpr int kLeftShiftBit = 0x02;
constexpr int kLeftAltBit = 0x04;
constexpr int kWindowsBit = 0x08;
constexpr int kRightCtrlBit = 0x10;
constexpr int kRightShiftBit = 0x20;
constexpr int kRightAltBit = 0x40;

// The modifiers' sides and their bits in RawKeyModifierState.
struct SidedModifier {
    int vk;
    int bit;
};

constexpr SidedModifier kSidedModifiers[] = {
    { VK_LSHIFT, kLeftShiftBit },
    { VK_RSHIFT, kRightShiftBit },
    { VK_LCONTROL, kLeftCtrlBit },
    { VK_RCONTROL, kRightCtrlBit },
    { VK_LMENU, kLeftAltBit },
    { VK_RMENU, kRightAltBit },
    { VK_LWIN, kWindowsBit },
    { VK_RWIN, kWindowsBit },
};

// The right Shift and the right Windows key have make codes of their own; the right Ctrl and Alt come prefixed.
constexpr USHORT kRightShiftMakeCode = 0x36;
constexpr USHORT kRightWindowsMakeCode = 0x5C;

// A navigation key reported without a prefix is the keypad's key of that place.
struct KeypadKey {
    int navigation;
    int keypad;
};

constexpr KeypadKey kKeypadKeys[] = {
    { VK_CLEAR, 101 },
    { VK_PRIOR, 105 },
    { VK_NEXT, 99 },
    { VK_END, 97 },
    { VK_HOME, 103 },
    { VK_LEFT, 100 },
    { VK_UP, 104 },
    { VK_RIGHT, 102 },
    { VK_DOWN, 98 },
    { VK_INSERT, 96 },
    { VK_DELETE, 110 },
};

// The yen key has no virtual key; the program knows it by a code of its own.
constexpr USHORT kYenMakeCode = 0x7D;

// The side of a modifier as the input itself tells it; asking the keyboard's state instead would answer for a
// later moment, when the key may have gone up or the other side down.
int SidedKey(const RAWKEYBOARD& key)
{
    const bool prefixed = key.Flags & RI_KEY_E0;
    switch (key.VKey) {
    case VK_SHIFT:
        return key.MakeCode == kRightShiftMakeCode ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL:
        return prefixed ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU:
        return prefixed ? VK_RMENU : VK_LMENU;
    case VK_LWIN:
        return key.MakeCode == kRightWindowsMakeCode ? VK_RWIN : VK_LWIN;
    default:
        return key.VKey;
    }
}

void NoteModifier(int vk, bool down)
{
    for (const SidedModifier& modifier : kSidedModifiers) {
        if (modifier.vk != vk)
            continue;
        if (down)
            RawKeyModifierState |= modifier.bit;
        else
            RawKeyModifierState &= ~modifier.bit;
    }
}

}

RawKeyTranslator::RawKeyTranslator(HWND window)
{
    const RAWINPUTDEVICE keyboard { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_INPUTSINK, window };
    m_registered = RegisterRawInputDevices(&keyboard, 1, sizeof keyboard)
        || RegisterRawInputDevices(&keyboard, 1, sizeof keyboard);
}

RawKeyTranslator::~RawKeyTranslator()
{
    if (!m_registered)
        return;
    const RAWINPUTDEVICE removal { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_REMOVE, nullptr };
    RegisterRawInputDevices(&removal, 1, sizeof removal);
}

void RawKeyTranslator::TranslateRawKey(HRAWINPUT input, RawKeyEvent& event)
{
    UINT size = 0;
    GetRawInputData(input, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER));
    if (size == 0)
        return;
    // Never smaller than a whole record: what the second call leaves unwritten reads as zeros.
    std::vector<BYTE> buffer(std::max<size_t>(size, sizeof(RAWINPUT)));
    GetRawInputData(input, RID_INPUT, buffer.data(), &size, sizeof(RAWINPUTHEADER));
    RAWINPUT raw;
    std::memcpy(&raw, buffer.data(), sizeof raw);
    if (raw.header.dwType == RIM_TYPEHID) {
        event.kind = kOtherHid;
        return;
    }
    if (raw.header.dwType != RIM_TYPEKEYBOARD)
        return;

    const RAWKEYBOARD& key = raw.data.keyboard;
    int vk = key.VKey;
    int up = 0;
    if (key.Message == WM_KEYDOWN || key.Message == WM_SYSKEYDOWN) {
        vk = SidedKey(key);
        NoteModifier(vk, true);
    } else if (key.Message == WM_KEYUP || key.Message == WM_SYSKEYUP) {
        up = 1;
        vk = SidedKey(key);
        NoteModifier(vk, false);
    }
    event.name = VirtualKeyName(vk);
    event.up = up;
    event.vk = vk;
    event.kind = kKeyboard;

    const bool prefixed = key.Flags & (RI_KEY_E0 | RI_KEY_E1);
    if (vk == VK_RETURN && prefixed) {
        event.vk = KeypadEnterKey;
    } else if (vk == NoVirtualKey && key.MakeCode == kYenMakeCode) {
        event.vk = YenKey;
        event.name = VirtualKeyName(YenKey);
        return;
    } else if (!prefixed) {
        for (const KeypadKey& keypad : kKeypadKeys) {
            if (keypad.navigation == vk)
                event.vk = keypad.keypad;
        }
    }
    if (event.vk == KeypadEnterKey)
        event.name = VirtualKeyName(KeypadEnterKey);
}

/*
 * Turns X key codes into entries of the key table, and virtual keys into characters. The first
 * asks Xlib for the key's symbol, the second runs an xkbcommon keymap that Reload fetches from the
 * server. Until a fetch succeeds, Translate has no characters but those of the few keys it passes
 * to TranslateUsKey. FollowState has to see a key event's state before the keys that follow are
 * translated, since Translate takes the layout group from it and asks the server only when none
 * was noted.
 */
#include "platform/display/x11/X11Keyboard.h"

#include "platform/display/KeyCaps.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Messages.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace platform::x11 {

namespace {

    constexpr unsigned FirstEvdevKeycode = 8;

    bool IsKeypadSymbol(KeySym keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

    // The high bit of an entry means held and the low bit toggled, so 0x81 is a key that is both.
    bool Down(const BYTE* keyState, UINT key) { return keyState[key] & 0x80; }
    bool Toggled(const BYTE* keyState, UINT key) { return keyState[key] & 1; }

    using StatePtr = std::unique_ptr<xkb_state, decltype(&xkb_state_unref)>;

}

X11Keyboard::X11Keyboard(_XDisplay* display)
    : m_display(display)
{
    m_context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // A held key then repeats as presses alone; otherwise a release would come before each
    // repeated press.
    XkbSetDetectableAutoRepeat(m_display, True, nullptr);
    Reload();
}

X11Keyboard::~X11Keyboard()
{
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

void X11Keyboard::Reload()
{
    if (!m_context)
        return;
    xcb_connection_t* connection = XGetXCBConnection(m_display);
    if (!connection)
        return;
    uint16_t major, minor;
    uint8_t baseEvent, baseError;
    // The extension has to be set up on this connection before the device and keymap calls below
    // can work.
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &baseEvent, &baseError))
        return;
    int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(m_context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap)
        return;
    // The old keymap goes only once the new one exists, so a failed reload keeps the previous
    // layout in use. On the first load it is null, which the unref accepts.
    xkb_keymap_unref(m_keymap);
    m_keymap = keymap;
}

const KeyMapping* X11Keyboard::KeyOf(unsigned keycode, unsigned state) const
{
    int group = XkbGroupForCoreState(state);
    KeySym keysym = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(keycode), group, 0);
    // The keypad's digits are its second level while Num Lock is on and Shift is not held.
    if (IsKeypadSymbol(keysym) && (state & Mod2Mask) && !(state & ShiftMask)) {
        // A key without a second level yields 0 and keeps its first symbol.
        if (KeySym digit = XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(keycode), group, 1))
            keysym = digit;
    }
    if (const KeyMapping* key = FindKeyBySymbol(keysym))
        return key;
    // The subtraction is unsigned and would wrap for a smaller code. Keycode 38, for example, is
    // looked up as scan code 30.
    if (keycode < FirstEvdevKeycode)
        return nullptr;
    return FindKeyByScanCode(keycode - FirstEvdevKeycode, false);
}

// The group is two bits of the state, from bit 13 on: 0x2000 gives group 1.
void X11Keyboard::FollowState(unsigned state) { m_group = XkbGroupForCoreState(state); }

int X11Keyboard::Translate(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size) const
{
    if (!keyState || !buffer || size <= 0)
        return 0;
    switch (virtualKey) {
    case VK_RETURN:
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE:
        return TranslateUsKey(virtualKey, keyState, buffer, size);
    default:
        break;
    }
    const KeyMapping* key = FindKeyByVirtualKey(virtualKey, scanCode);
    if (!key || !m_keymap)
        return 0;
    xkb_keycode_t keycode = XKeysymToKeycode(m_display, key->keysym);
    // When no key carries the symbol, the position decides, the reverse of the fallback in KeyOf:
    // scan code 30 becomes keycode 38. Extended keys are left out, because their scan codes repeat
    // those of other keys.
    if (!keycode && !key->extended)
        keycode = key->scanCode + FirstEvdevKeycode;
    if (!keycode)
        return 0;

    bool shift = Down(keyState, VK_SHIFT);
    bool control = Down(keyState, VK_CONTROL);
    bool alt = Down(keyState, VK_MENU);
    XkbStateRec server {};
    if (m_group)
        server.group = static_cast<unsigned char>(*m_group);
    else
        XkbGetState(m_display, XkbUseCoreKbd, &server);

    // Each call builds a fresh state, so the modifiers of one attempt do not leak into the next.
    auto character = [&](bool withShift, bool withControl, bool withLevelThree) -> char32_t {
        StatePtr state(xkb_state_new(m_keymap), xkb_state_unref);
        if (!state)
            return 0;
        xkb_mod_mask_t depressed = 0, locked = 0;
        auto add = [&](xkb_mod_mask_t& mask, const char* name) {
            xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap, name);
            // A modifier that the keymap lacks is left out, as its index is no valid shift count.
            if (index != XKB_MOD_INVALID)
                mask |= 1u << index;
        };
        if (withShift)
            add(depressed, XKB_MOD_NAME_SHIFT);
        if (withControl)
            add(depressed, XKB_MOD_NAME_CTRL);
        if (withLevelThree)
            add(depressed, "Mod5");
        if (Toggled(keyState, VK_CAPITAL))
            add(locked, XKB_MOD_NAME_CAPS);
        if (Toggled(keyState, VK_NUMLOCK))
            add(locked, XKB_MOD_NAME_NUM);
        xkb_state_update_mask(state.get(), depressed, 0, locked, 0, 0, server.group);
        return xkb_state_key_get_utf32(state.get(), keycode);
    };

    char32_t result;
    if (control && alt) {
        // Ctrl+Alt is AltGr: only a character of the third level counts.
        result = character(shift, false, true);
        // The same character with and without the third level means that AltGr adds nothing here.
        // If a key gives q plain and @ with AltGr, the @ passes; if it gives q both times, the
        // result is 0.
        if (result == character(shift, false, false))
            return 0;
    } else {
        // Ctrl+C yields 0x03 and passes the check below, while Ctrl+1 stays 0x31 and is dropped.
        result = character(shift, control, false);
        // With Ctrl only the control characters come through.
        if (control && result >= 0x20)
            return 0;
    }
    if (!result)
        return 0;
    buffer[0] = static_cast<wchar_t>(result);
    return 1;
}

std::wstring X11Keyboard::CapText(UINT evdev) const
{
    // The group is the server's present one, not the one FollowState noted; the zeroed state
    // leaves group 0 if the query fails.
    XkbStateRec server {};
    XkbGetState(m_display, XkbUseCoreKbd, &server);
    return KeyCapText(m_keymap, server.group, evdev);
}

}

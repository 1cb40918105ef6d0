#pragma once

// The server's keyboard: which table key an X key event is, and which characters a virtual key
// produces with a given key state (the server's layout through xkbcommon).
#include "platform/display/x11/KeyTable.h"

#include <optional>
#include <string>

struct _XDisplay;
struct xkb_context;
struct xkb_keymap;

namespace platform::x11 {

class X11Keyboard {
public:
    explicit X11Keyboard(_XDisplay* display);
    ~X11Keyboard();
    X11Keyboard(const X11Keyboard&) = delete;
    X11Keyboard& operator=(const X11Keyboard&) = delete;

    // Reads the server's keymap again after a mapping change.
    void Reload();

    // The key of a key event with its keycode and modifier state; null for keys without a code.
    const KeyMapping* KeyOf(unsigned keycode, unsigned state) const;
    // The layout group of the last key event, which the keys translated after it were typed in: asking the server
    // for it at each key cost a round trip a key, seconds in a burst on a busy machine.
    void FollowState(unsigned state);

    // ToUnicode: the characters written, 0 for none.
    int Translate(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size) const;
    // The character on the cap of the key with that evdev code, in the layout in use.
    std::wstring CapText(UINT evdev) const;

private:
    _XDisplay* m_display;
    xkb_context* m_context = nullptr;
    xkb_keymap* m_keymap = nullptr;
    std::optional<int> m_group;
};

}

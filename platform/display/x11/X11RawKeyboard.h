#pragma once

// Raw key transitions of the server's keyboard through XInput 2: every press and release, also of
// keys that another client grabbed (the desktop's shortcuts), by the key's evdev code. Key capture
// is local: a transition counts only while an X window of ours has the keyboard focus, which the
// focus events of our windows tell in the same order as the key events.
#include <X11/Xlib.h>

#include <optional>

namespace platform {
struct KeyboardKey;
}

namespace platform::x11 {

class X11RawKeyboard {
public:
    struct Transition {
        const KeyboardKey* key;
        bool numLock;
        bool down;
    };

    X11RawKeyboard(::Display* display, Window root);

    // Starts or stops the raw key events; returns once the server has taken the selection. False
    // when the server has no XInput 2.2.
    bool Select(bool enabled);

    // The focus events of our windows (detail as in XFocusChangeEvent), and our windows' end.
    void OnFocusIn(Window window);
    void OnFocusOut(Window window, int detail);
    void OnWindowGone(Window window);

    // A generic event: the transition it reports while selected and focused; nothing for other events.
    std::optional<Transition> Take(XGenericEventCookie& cookie);

private:
    bool QueryExtension();
    bool NumLockOn();

    ::Display* m_display;
    Window m_root;
    int m_opcode = -1;
    bool m_queried = false;
    bool m_selected = false;
    Window m_focus = None;
};

}

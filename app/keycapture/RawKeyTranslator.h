#pragma once

// Key capture reads the keyboard through raw input. A translator exists while a capture runs: made, it
// registers its window for the keyboard; gone, it removes the registration, so that no key reaches the
// program outside a capture. TranslateRawKey turns one WM_INPUT into a key event that tells the left and
// right modifiers (by the input's own make code and prefix) and the keypad from the navigation block apart, with
// the key's display name.
#include "platform/base/CString.h"
#include "platform/window/WinUser.h"

struct RawKeyEvent {
    int kind = 0; // 2 keyboard, 3 other HID input; unchanged for mouse input
    int up = 0; // 1 for a release
    int vk = 0;
    CString name; // stays empty for anything but a named keyboard key
};

// Which side of Shift, Ctrl, Alt and the Windows keys is down, as the translated inputs told it. Shared by every
// translator; UI thread only.
extern int RawKeyModifierState;

class RawKeyTranslator {
public:
    static constexpr int kKeyboard = 2;
    static constexpr int kOtherHid = 3;

    // Registers the window for raw keyboard input, a failed registration tried once more.
    explicit RawKeyTranslator(HWND window);
    ~RawKeyTranslator();
    RawKeyTranslator(const RawKeyTranslator&) = delete;
    RawKeyTranslator& operator=(const RawKeyTranslator&) = delete;

    bool IsRegistered() const { return m_registered; }
    void TranslateRawKey(HRAWINPUT input, RawKeyEvent& event);

private:
    bool m_registered = false;
};

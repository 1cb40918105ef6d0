#include "X11TestSupport.h"

#include <X11/keysym.h>

#include <functional>

using namespace testing_support;

namespace {

// Keys pressed in our window and let go of while another client has the keyboard (a window manager's shortcut grabs
// it, or another client's window has the focus) are let go of here once our window has the keyboard again; keys
// still held stay held, also those pressed meanwhile.
class X11KeyStateTest : public X11DisplayTest {
protected:
    HWND ShowFocusedWindow()
    {
        HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 200 });
        EXPECT_TRUE(
            PumpUntil([&] { return FocusedXWindow() == XWindowOf(window) && GetForegroundWindow() == window; }));
        return window;
    }

    // A window of the probe's own, shown.
    Window ShowForeignWindow()
    {
        Window foreign = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 600, 300, 50, 50, 0, 0, 0);
        XMapWindow(probe_, foreign);
        XSync(probe_, False);
        EXPECT_TRUE(PumpUntil([&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(probe_, foreign, &attributes) && attributes.map_state == IsViewable;
        }));
        return foreign;
    }

    // Another client takes the keyboard, as a window manager does for its shortcuts, and lets it go again.
    void GrabKeyboard()
    {
        ASSERT_EQ(XGrabKeyboard(probe_, DefaultRootWindow(probe_), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
        XSync(probe_, False);
    }
    void UngrabKeyboard()
    {
        XUngrabKeyboard(probe_, CurrentTime);
        XSync(probe_, False);
    }

    // Another client's window takes the focus, and our window is no longer active. The display's reader hands the
    // loss over to this thread, which deactivates the window when it next takes its messages: until then the
    // deactivation waits there and would undo an activation made meanwhile.
    void FocusForeign(Window foreign)
    {
        XSetInputFocus(probe_, foreign, RevertToParent, CurrentTime);
        XSync(probe_, False);
        ASSERT_TRUE(PumpUntil([] { return GetForegroundWindow() == nullptr && GetActiveWindow() == nullptr; }));
    }

    // Without a window manager the focus given back is no activation: the window is brought forward as well.
    void FocusOurs(HWND window)
    {
        XSetInputFocus(probe_, XWindowOf(window), RevertToParent, CurrentTime);
        XSync(probe_, False);
        SetForegroundWindow(window);
        ASSERT_TRUE(
            PumpUntil([&] { return FocusedXWindow() == XWindowOf(window) && GetForegroundWindow() == window; }));
    }

    // Taps the key and waits until the window had its release, in whichever kind of key message.
    bool TapAndWait(KeySym keysym, UINT virtualKey)
    {
        recorder_.Clear();
        Tap(keysym);
        return PumpUntil([&] {
            for (const Recorded& entry : recorder_.Log()) {
                if ((entry.message == WM_KEYUP || entry.message == WM_SYSKEYUP) && entry.wParam == virtualKey)
                    return true;
            }
            return false;
        });
    }

    std::vector<UINT> PressesOf(UINT virtualKey)
    {
        std::vector<UINT> messages;
        for (const Recorded& entry : recorder_.Log()) {
            if ((entry.message == WM_KEYDOWN || entry.message == WM_SYSKEYDOWN) && entry.wParam == virtualKey)
                messages.push_back(entry.message);
        }
        return messages;
    }

    static bool Held(UINT virtualKey) { return GetAsyncKeyState(static_cast<int>(virtualKey)) & 0x8000; }
};

TEST_F(X11KeyStateTest, KeysLetGoOfWhileAnotherClientHasTheKeyboardAreNotLeftHeld)
{
    const HWND window = ShowFocusedWindow();
    const Window foreign = ShowForeignWindow();
    const auto grab = [this] { GrabKeyboard(); };
    const auto ungrab = [this] { UngrabKeyboard(); };
    const auto focusForeign = [this, foreign] { FocusForeign(foreign); };
    const auto focusOurs = [this, window] { FocusOurs(window); };
    struct Case {
        const char* name;
        bool rawInput;
        std::function<void()> takeKeyboard;
        std::function<void()> giveKeyboardBack;
    };
    const Case cases[] = {
        { "another client grabs the keyboard", false, grab, ungrab },
        { "another client grabs the keyboard, raw input registered", true, grab, ungrab },
        { "another client's window has the focus", false, focusForeign, focusOurs },
        { "another client's window has the focus, raw input registered", true, focusForeign, focusOurs },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RAWINPUTDEVICE device { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD,
            static_cast<DWORD>(c.rawInput ? RIDEV_INPUTSINK : RIDEV_REMOVE), c.rawInput ? window : nullptr };
        ASSERT_TRUE(RegisterRawInputDevices(&device, 1, sizeof device));
        Key(XK_Alt_L, true);
        Key(XK_Shift_L, true);
        ASSERT_TRUE(PumpUntil([] { return Held(VK_MENU) && Held(VK_SHIFT); }));

        ASSERT_NO_FATAL_FAILURE(c.takeKeyboard());
        Key(XK_Alt_L, false);
        Key(XK_Control_L, true);
        ASSERT_NO_FATAL_FAILURE(c.giveKeyboardBack());

        // The key state as the keyboard has it before the next key reaches the window.
        ASSERT_TRUE(TapAndWait(XK_a, 'A'));
        EXPECT_FALSE(Held(VK_MENU)) << "Alt was let go of";
        EXPECT_TRUE(Held(VK_SHIFT)) << "Shift is still held";
        EXPECT_TRUE(Held(VK_CONTROL)) << "Control was pressed meanwhile and is held";
        Key(XK_Control_L, false);
        Key(XK_Shift_L, false);
        ASSERT_TRUE(TapAndWait(XK_b, 'B'));
        EXPECT_EQ(PressesOf('B'), std::vector<UINT> { WM_KEYDOWN }) << "a key typed alone is no system key";
        EXPECT_FALSE(Held(VK_SHIFT));
        EXPECT_FALSE(Held(VK_CONTROL));
    }
    XDestroyWindow(probe_, foreign);
    XSync(probe_, False);
}

// The keyboard's keys say nothing of the mouse's: a button held while the window takes the keyboard again stays held,
// as a drag needs it.
TEST_F(X11KeyStateTest, AMouseButtonHeldWhileTheWindowTakesTheKeyboardAgainStaysHeld)
{
    ShowFocusedWindow();
    MovePointer(150, 150);
    Button(Button1, true);
    ASSERT_TRUE(PumpUntil([] { return Held(VK_LBUTTON); }));
    ASSERT_NO_FATAL_FAILURE(GrabKeyboard());
    UngrabKeyboard();
    ASSERT_TRUE(TapAndWait(XK_a, 'A'));
    EXPECT_TRUE(Held(VK_LBUTTON));
    Button(Button1, false);
    EXPECT_TRUE(PumpUntil([] { return !Held(VK_LBUTTON); }));
}

}

/*
 * Types synthetic keys and checks which of them come back as raw keyboard input, and with what
 * codes. The first test goes the whole way: a registered window gets WM_INPUT, its handler appends
 * each decoded transition to a shared list, and the test moves the X focus away and back while
 * watching that list. The second test drives the raw keyboard object directly, feeds it focus
 * changes by hand and counts the transitions it lets through. A key typed once makes two
 * transitions, a press and a release, so the expected counts come in twos.
 */
#include "X11TestSupport.h"

#include "platform/display/x11/X11RawKeyboard.h"

#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <poll.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

struct RawKey {
    USHORT makeCode;
    USHORT flags;
    USHORT virtualKey;
};

// The handler fills raw_ only while messages are pumped, so a test waits with PumpUntil before it
// looks at the list, and clears the list when a new count is to start from zero.
class X11RawKeyboardTest : public X11DisplayTest {
protected:
    // A shown window of ours that records the raw keys it is posted, once it has the X focus.
    HWND ShowRawWindow()
    {
        recorder_.handler = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_INPUT)
                return std::nullopt;
            RAWINPUT input {};
            UINT size = sizeof input;
            // GetRawInputData reports failure as (UINT)-1. Such a message adds no entry, so it
            // shows up as a missing key in the counts rather than as a zeroed record.
            if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER))
                != static_cast<UINT>(-1))
                raw_.push_back({ input.data.keyboard.MakeCode, input.data.keyboard.Flags, input.data.keyboard.VKey });
            return 0;
        };
        HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 200 });
        EXPECT_TRUE(
            PumpUntil([&] { return FocusedXWindow() == XWindowOf(window) && GetForegroundWindow() == window; }));
        return window;
    }

    // With RIDEV_INPUTSINK the target must be a real window, since that flag asks for input even
    // while the target is not in the foreground.
    static BOOL RegisterKeyboard(HWND target, DWORD flags)
    {
        RAWINPUTDEVICE device { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, flags, target };
        return RegisterRawInputDevices(&device, 1, sizeof device);
    }

    int KeyUps(UINT virtualKey)
    {
        int count = 0;
        // Each comparison adds 0 or 1. The count runs over whatever the recorder has logged so
        // far, so waiting for exactly one release works only for a letter typed once in the test.
        for (const Recorded& entry : recorder_.Of(WM_KEYUP))
            count += entry.wParam == virtualKey;
        return count;
    }

    std::vector<RawKey> raw_;
};

TEST_F(X11RawKeyboardTest, KeysReachTheRegisteredWindowOnlyWhileOurWindowHasTheFocus)
{
    HWND window = ShowRawWindow();
    ASSERT_TRUE(RegisterKeyboard(window, RIDEV_INPUTSINK));

    struct Case {
        KeySym keysym;
        RawKey down;
    };
    // Each row gives the press; the release is derived from it below. The keypad and the arrow Up
    // share make code 0x48 and VK_UP, so only RI_KEY_E0 tells them apart.
    const Case cases[] = {
        { XK_a, { 0x1E, RI_KEY_MAKE, 'A' } },
        { XK_Control_R, { 0x1D, RI_KEY_E0, VK_CONTROL } },
        { XK_Shift_R, { 0x36, RI_KEY_MAKE, VK_SHIFT } },
        { XK_KP_Up, { 0x48, RI_KEY_MAKE, VK_UP } },
        { XK_Up, { 0x48, RI_KEY_E0, VK_UP } },
        { XK_Super_L, { 0x5B, RI_KEY_E0, VK_LWIN } },
    };
    for (const Case& c : cases)
        Tap(c.keysym);
    ASSERT_TRUE(PumpUntil([&] { return raw_.size() >= 2 * std::size(cases); })) << raw_.size();
    // The wait above ends at twelve entries or more; this also rejects surplus ones, which would
    // shift the pairs indexed below.
    ASSERT_EQ(raw_.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        for (size_t up = 0; up < 2; ++up) {
            // Entries lie in typing order, press before release: for i = 1, right Control, they
            // are raw_[2] with flags RI_KEY_E0 and raw_[3] with RI_KEY_E0 | RI_KEY_BREAK.
            const RawKey& key = raw_[2 * i + up];
            EXPECT_EQ(key.makeCode, cases[i].down.makeCode);
            EXPECT_EQ(key.flags, cases[i].down.flags | (up ? RI_KEY_BREAK : RI_KEY_MAKE));
            EXPECT_EQ(key.virtualKey, cases[i].down.virtualKey);
        }
    }
    // A key that has no virtual-key code (the yen key) arrives raw all the same.
    raw_.clear();
    // X keycodes lie 8 above the kernel's key codes, which gives 132 here. The key is sent by
    // keycode because Tap needs a keysym.
    const unsigned yenKeycode = 124 + 8;
    XTestFakeKeyEvent(probe_, yenKeycode, True, CurrentTime);
    XTestFakeKeyEvent(probe_, yenKeycode, False, CurrentTime);
    XSync(probe_, False);
    ASSERT_TRUE(PumpUntil([&] { return raw_.size() >= 2; }));
    EXPECT_EQ(raw_[0].makeCode, 0x7D);
    EXPECT_EQ(raw_[0].virtualKey, 255);
    wchar_t name[16] {};
    // GetKeyNameTextW takes the scan code in bits 16 to 23, hence the shift, and returns the
    // length of the name. 0x1E is the make code expected for A above.
    EXPECT_EQ(GetKeyNameTextW(0x1E << 16, name, 16), 1);
    EXPECT_EQ(std::wstring(name), L"A") << "named from the server's keyboard layout";

    // Another client's window takes the focus: what is typed there is theirs alone.
    Window foreign = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 600, 300, 50, 50, 0, 0, 0);
    XSelectInput(probe_, foreign, KeyPressMask | KeyReleaseMask);
    XMapWindow(probe_, foreign);
    XSync(probe_, False);
    // The X server answers XSetInputFocus on a window that is not viewable with a BadMatch error,
    // so the mapping has to be complete first.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(probe_, foreign, &attributes) && attributes.map_state == IsViewable;
    }));
    XSetInputFocus(probe_, foreign, RevertToParent, CurrentTime);
    XSync(probe_, False);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == nullptr; }));
    raw_.clear();
    Tap(XK_b);
    // Kept outside the predicate, because XCheckWindowEvent removes what it finds and the press
    // and release may turn up in different rounds.
    int foreignKeys = 0;
    ASSERT_TRUE(PumpUntil([&] {
        XEvent event;
        while (XCheckWindowEvent(probe_, foreign, KeyPressMask | KeyReleaseMask, &event))
            ++foreignKeys;
        return foreignKeys == 2;
    })) << "the other client got the key";

    // Back to our window: keys reach it again, and the one typed elsewhere never did.
    XSetInputFocus(probe_, XWindowOf(window), RevertToParent, CurrentTime);
    XSync(probe_, False);
    SetForegroundWindow(window);
    Tap(XK_c);
    ASSERT_TRUE(PumpUntil([&] { return raw_.size() >= 2; }));
    ASSERT_TRUE(PumpUntil([&] { return KeyUps('C') == 1; }));
    // The list was last cleared before B was typed, so a B that had leaked through would make four
    // entries here and put 'B' first.
    ASSERT_EQ(raw_.size(), 2u);
    EXPECT_EQ(raw_[0].virtualKey, 'C');

    // The capture ends: the key still reaches the window as a key message, and nothing raw.
    RAWINPUTDEVICE removal { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_REMOVE, nullptr };
    ASSERT_TRUE(RegisterRawInputDevices(&removal, 1, sizeof removal));
    Tap(XK_d);
    ASSERT_TRUE(PumpUntil([&] { return KeyUps('D') == 1; }));
    // Still the two entries of C. Waiting for D's WM_KEYUP first shows that the key was really
    // delivered, so the unchanged count means something.
    EXPECT_EQ(raw_.size(), 2u);
    XDestroyWindow(probe_, foreign);
    XSync(probe_, False);
}

// The focus check on its own: a raw keyboard on the test's connection, told of focus changes as the display
// tells it, passes a transition on only while a window of ours has the focus.
TEST_F(X11RawKeyboardTest, TheFocusCheckPassesTransitionsOnOnlyWhileAWindowOfOursHasTheFocus)
{
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    // The opcode is what marks a generic event as coming from XInput2; the event and error bases
    // are required by the call but not used.
    ASSERT_TRUE(XQueryExtension(probe_, "XInputExtension", &opcode, &firstEvent, &firstError));
    const Window root = DefaultRootWindow(probe_);
    const Window ours = XCreateSimpleWindow(probe_, root, 0, 0, 10, 10, 0, 0, 0);
    const Window other = XCreateSimpleWindow(probe_, root, 20, 0, 10, 10, 0, 0, 0);
    platform::x11::X11RawKeyboard keyboard(probe_, root);
    ASSERT_TRUE(keyboard.Select(true));
    const KeyCode a = XKeysymToKeycode(probe_, XK_a);

    // How many of a press and release of A typed now come through; -1 when the server did not report both.
    auto passed = [&] {
        // The server reports raw events whatever the real focus is, so the result depends only on
        // the focus changes the object has been told of. A result of -1 keeps missing events from
        // passing for the 0 that some cases expect.
        XTestFakeKeyEvent(probe_, a, True, CurrentTime);
        XTestFakeKeyEvent(probe_, a, False, CurrentTime);
        XFlush(probe_);
        int reported = 0;
        int taken = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (reported < 2 && std::chrono::steady_clock::now() < deadline) {
            if (!XPending(probe_)) {
                pollfd connection { ConnectionNumber(probe_), POLLIN, 0 };
                // Waits at most 100 ms at a time, so that the five second deadline is checked
                // again even when the connection stays silent.
                poll(&connection, 1, 100);
                continue;
            }
            XEvent event;
            XNextEvent(probe_, &event);
            XGenericEventCookie& cookie = event.xcookie;
            if (cookie.type != GenericEvent || cookie.extension != opcode
                || (cookie.evtype != XI_RawKeyPress && cookie.evtype != XI_RawKeyRelease))
                continue;
            ++reported;
            taken += keyboard.Take(cookie).has_value();
        }
        return reported == 2 ? taken : -1;
    };

    struct Case {
        const char* name;
        std::function<void()> focusEvents;
        int passed;
    };
    // The detail decides for the focused window: NotifyInferior means the focus went to a child
    // and both transitions still pass, while NotifyNonlinear ends it. A loss reported for a window
    // other than the focused one changes nothing.
    const Case cases[] = {
        { "no window of ours has had the focus", [] {}, 0 },
        { "our window has the focus", [&] { keyboard.OnFocusIn(ours); }, 2 },
        { "the focus moved into a child of our window",
            [&] {
                keyboard.OnFocusIn(ours);
                keyboard.OnFocusOut(ours, NotifyInferior);
            },
            2 },
        { "the focus left our window",
            [&] {
                keyboard.OnFocusIn(ours);
                keyboard.OnFocusOut(ours, NotifyNonlinear);
            },
            0 },
        { "a window that no longer has the focus lost it again",
            [&] {
                keyboard.OnFocusIn(ours);
                keyboard.OnFocusOut(other, NotifyNonlinear);
            },
            2 },
        { "another of our windows took the focus", [&] { keyboard.OnFocusIn(other); }, 2 },
        { "the focused window is gone",
            [&] {
                keyboard.OnFocusIn(ours);
                keyboard.OnWindowGone(ours);
            },
            0 },
        { "another window is gone",
            [&] {
                keyboard.OnFocusIn(ours);
                keyboard.OnWindowGone(other);
            },
            2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One keyboard object serves all the cases, and either window may hold the focus from the
        // case before. Reporting both as gone starts each case with no focused window.
        keyboard.OnWindowGone(ours);
        keyboard.OnWindowGone(other);
        c.focusEvents();
        EXPECT_EQ(passed(), c.passed);
    }
    ASSERT_TRUE(keyboard.Select(false));
    XDestroyWindow(probe_, ours);
    XDestroyWindow(probe_, other);
    XSync(probe_, False);
}

}

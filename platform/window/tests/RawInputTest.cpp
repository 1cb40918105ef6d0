/*
 * These tests inject key presses on the test display and check the raw input records a registered
 * window gets for them. A window registers as the keyboard target, Tap presses and releases a key
 * and pumps, and the window's handler reads each WM_INPUT into the shared list of keys for the
 * test to compare. The other tests cover rejected registrations and data requests, the names of
 * keys in several layouts, and the mapping from virtual keys to scan codes. A registration is not
 * tied to the test object, so the tests remove theirs before they end.
 */
#include "WindowTestSupport.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// What one WM_INPUT carried, read while it was handled, with the key state seen then.
struct RawKey {
    // The window that was sent the record, which may differ from the focused one.
    HWND window;
    // The wParam of the message: RIM_INPUT, or RIM_INPUTSINK if another window was in front.
    WPARAM code;
    USHORT makeCode;
    USHORT flags;
    USHORT virtualKey;
    UINT message;
    // Sampled inside the handler, so it shows the state at delivery and not at the end of the
    // test.
    bool leftShiftDown;
};

// Holds the raw keys of all windows made by MakeRawWindow in one list, in order of arrival.
class RawInputTest : public WindowTest {
protected:
    // A shown window that records the raw keys it is posted.
    HWND MakeRawWindow(RECT rect = { 100, 100, 300, 300 })
    {
        Recorder& log = NewRecorder();
        log.handler = [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_INPUT)
                return std::nullopt;
            RAWINPUT input {};
            // Goes in as the room available and comes out as the size used or needed.
            UINT size = sizeof input;
            // A failed read adds no record, so the tests notice it as a wrong count.
            if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER))
                == static_cast<UINT>(-1))
                return 0;
            const RAWKEYBOARD& key = input.data.keyboard;
            keys.push_back({ window, wParam, key.MakeCode, key.Flags, key.VKey, key.Message,
                (GetAsyncKeyState(VK_LSHIFT) & 0x8000) != 0 });
            return 0;
        };
        HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, rect);
        Pump();
        return window;
    }

    // Makes the window the target for keyboard input. The default flag also asks for keys pressed
    // while the window is not in front.
    static BOOL Register(HWND target, DWORD flags = RIDEV_INPUTSINK)
    {
        RAWINPUTDEVICE device { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, flags, target };
        return RegisterRawInputDevices(&device, 1, sizeof device);
    }

    // A removal must name no window; the call fails if the target is set.
    static BOOL Unregister()
    {
        RAWINPUTDEVICE device { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_REMOVE, nullptr };
        return RegisterRawInputDevices(&device, 1, sizeof device);
    }

    // Adds two records to the list if the target receives the key, one for the press and one for
    // the release.
    void Tap(UINT virtualKey, bool extended = false)
    {
        display_->KeyDown(virtualKey, extended);
        display_->KeyUp(virtualKey, extended);
        Pump();
    }

    std::vector<RawKey> keys;
};

TEST_F(RawInputTest, EachTransitionArrivesAsTheRecordOfItsKey)
{
    HWND window = MakeRawWindow();
    ASSERT_TRUE(Register(window));
    // The key as injected, followed by the make code, prefix flag and virtual key its record must
    // carry.
    struct Case {
        const char* name;
        UINT injected;
        bool extended;
        USHORT makeCode;
        USHORT prefix;
        USHORT reported;
    };
    // Keypad 8 without Num Lock and the up arrow share make code 0x48 and VK_UP; only the E0
    // prefix tells them apart. Right shift has no prefix: it is reported as plain VK_SHIFT and
    // known by its own code 0x36.
    const Case cases[] = {
        { "letter", 'A', false, 0x1E, 0, 'A' },
        { "right shift", VK_RSHIFT, false, 0x36, 0, VK_SHIFT },
        { "right ctrl", VK_CONTROL, true, 0x1D, RI_KEY_E0, VK_CONTROL },
        { "keypad 8 without Num Lock", VK_UP, false, 0x48, 0, VK_UP },
        { "keypad 8 with Num Lock", VK_NUMPAD0 + 8, false, 0x48, 0, VK_NUMPAD0 + 8 },
        { "arrow up", VK_UP, true, 0x48, RI_KEY_E0, VK_UP },
        { "keypad enter", VK_RETURN, true, 0x1C, RI_KEY_E0, VK_RETURN },
        { "left windows", VK_LWIN, false, 0x5B, RI_KEY_E0, VK_LWIN },
        { "pause", VK_PAUSE, false, 0x1D, RI_KEY_E1, VK_PAUSE },
    };
    for (const Case& c : cases) {
        keys.clear();
        Tap(c.injected, c.extended);
        // Stops the test if the count is off, because the loop below reads entries 0 and 1.
        ASSERT_EQ(keys.size(), 2u) << c.name;
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::string(c.name) + (i ? " up" : " down"));
            EXPECT_EQ(keys[i].window, window);
            EXPECT_EQ(keys[i].code, RIM_INPUT);
            EXPECT_EQ(keys[i].makeCode, c.makeCode);
            // The press and the release differ in one bit. Right ctrl gives RI_KEY_E0 going down
            // and RI_KEY_E0 | RI_KEY_BREAK coming up.
            EXPECT_EQ(keys[i].flags, c.prefix | (i ? RI_KEY_BREAK : RI_KEY_MAKE));
            EXPECT_EQ(keys[i].virtualKey, c.reported);
            EXPECT_EQ(keys[i].message, i ? WM_KEYUP : WM_KEYDOWN);
        }
    }
    EXPECT_TRUE(Unregister());
}

TEST_F(RawInputTest, KeyStateAndSystemMessagesFollowTheRawTransitions)
{
    HWND window = MakeRawWindow();
    ASSERT_TRUE(Register(window));
    // Presses left shift, left Alt and A, then lets them go in reverse order, so that A goes down
    // and up while Alt is held.
    for (auto [key, down] : { std::pair { VK_LSHIFT, true }, { VK_LMENU, true }, { UINT('A'), true },
             { UINT('A'), false }, { VK_LMENU, false }, { VK_LSHIFT, false } }) {
        down ? display_->KeyDown(key) : display_->KeyUp(key);
        // Pumped after each transition. If all were injected first, each handler would see the
        // final state, with shift already up.
        Pump();
    }
    // The message and the state of left shift for each step. Everything from the press of Alt to
    // its release is a system message, and shift reads as up only in its own release.
    const std::vector<std::pair<UINT, bool>> expected = {
        { WM_KEYDOWN, true },
        { WM_SYSKEYDOWN, true },
        { WM_SYSKEYDOWN, true },
        { WM_SYSKEYUP, true },
        { WM_SYSKEYUP, true },
        { WM_KEYUP, false },
    };
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].message, expected[i].first) << i;
        EXPECT_EQ(keys[i].leftShiftDown, expected[i].second) << i << ": the key state as the transition left it";
    }
    EXPECT_TRUE(Unregister());
}

// Follows one registration through changes of the active window. An input sink hears keys typed
// into the program's other windows, but not those typed into another application.
TEST_F(RawInputTest, CaptureIsLocalAndEndsWithTheRegistration)
{
    HWND window = MakeRawWindow();
    // Created last, so it is in front, and the registered window is in the background for the
    // first tap.
    HWND other = MakeRawWindow({ 400, 100, 500, 200 });
    ASSERT_TRUE(Register(window));
    ASSERT_EQ(GetForegroundWindow(), other);
    Tap('B');
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].window, window) << "the registered window, not the focused one";
    EXPECT_EQ(keys[0].code, RIM_INPUTSINK) << "while another window of ours is in front";

    keys.clear();
    display_->ActivateOtherApplication();
    Pump();
    Tap('C');
    EXPECT_TRUE(keys.empty()) << "a key typed into another application";
    // Back in front, the same registration works again without a new call, now with RIM_INPUT as
    // the code.
    display_->ActivateByUser(window);
    Pump();
    Tap('D');
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].virtualKey, 'D');
    EXPECT_EQ(keys[0].code, RIM_INPUT);

    keys.clear();
    EXPECT_TRUE(Unregister());
    Tap('E');
    EXPECT_TRUE(keys.empty()) << "after the registration was removed";

    ASSERT_TRUE(Register(other));
    // Destroyed while still registered and with no Unregister, to show that the registration goes
    // with its window.
    DestroyWindow(other);
    Pump();
    ASSERT_TRUE(Register(window, 0)) << "a destroyed target ends its registration; a new one starts";
    Tap('F');
    // Exactly one press and one release: nothing was added by the tap of E or by the registration
    // of the destroyed window.
    EXPECT_EQ(keys.size(), 2u);
    EXPECT_TRUE(Unregister());
}

TEST_F(RawInputTest, RegistrationAndDataRequestsAreChecked)
{
    HWND window = MakeRawWindow();
    struct Case {
        const char* name;
        RAWINPUTDEVICE device;
        UINT size;
        DWORD error;
    };
    // Destroyed before the table is built, so the last case holds a handle that was once valid.
    HWND gone = MakeRawWindow();
    DestroyWindow(gone);
    // Each entry breaks one rule, and the error tells a bad argument from a window that no longer
    // exists.
    const Case cases[] = {
        { "a mouse", { HID_USAGE_PAGE_GENERIC, 2, RIDEV_INPUTSINK, window }, sizeof(RAWINPUTDEVICE),
            ERROR_INVALID_PARAMETER },
        { "the wrong size", { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, 0, window }, 12,
            ERROR_INVALID_PARAMETER },
        { "input sink without a window",
            { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_INPUTSINK, nullptr }, sizeof(RAWINPUTDEVICE),
            ERROR_INVALID_PARAMETER },
        { "removal naming a window", { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_REMOVE, window },
            sizeof(RAWINPUTDEVICE), ERROR_INVALID_PARAMETER },
        { "an unknown flag", { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, 0x2000, window },
            sizeof(RAWINPUTDEVICE), ERROR_INVALID_PARAMETER },
        { "a destroyed window", { HID_USAGE_PAGE_GENERIC, HID_USAGE_GENERIC_KEYBOARD, RIDEV_INPUTSINK, gone },
            sizeof(RAWINPUTDEVICE), ERROR_INVALID_WINDOW_HANDLE },
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error left by the one before cannot pass for this one's.
        SetLastError(0);
        EXPECT_FALSE(RegisterRawInputDevices(&c.device, 1, c.size)) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_FALSE(RegisterRawInputDevices(nullptr, 1, sizeof(RAWINPUTDEVICE)));

    HRAWINPUT handle = nullptr;
    Recorder& log = NewRecorder();
    // Keeps only the handle and reads no data. Each WM_INPUT overwrites it, so after the tap it
    // stands for the release of G.
    log.handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_INPUT)
            handle = reinterpret_cast<HRAWINPUT>(lParam);
        return std::nullopt;
    };
    HWND target = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
    ASSERT_TRUE(Register(target));
    Tap('G');
    ASSERT_NE(handle, nullptr);
    const UINT failed = static_cast<UINT>(-1);
    UINT size = 0;
    // With no buffer the call only reports the size needed and returns 0, which is not a failure.
    EXPECT_EQ(GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), 0u);
    // The size of a keyboard record alone, not of the whole RAWINPUT, whose union also has room
    // for larger kinds of input.
    EXPECT_EQ(size, sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD));
    RAWINPUTHEADER header {};
    size = sizeof header;
    EXPECT_EQ(GetRawInputData(handle, RID_HEADER, &header, &size, sizeof(RAWINPUTHEADER)), sizeof header);
    EXPECT_EQ(header.dwType, RIM_TYPEKEYBOARD);
    RAWINPUT input {};
    // Room for the header but not for the key that follows it.
    size = sizeof(RAWINPUTHEADER);
    EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)), failed);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(size, sizeof(RAWINPUTHEADER) + sizeof(RAWKEYBOARD)) << "the size needed";
    // The failed call above left the full size here, so the buffer is now large enough and the
    // refusal must come from the header size.
    EXPECT_EQ(GetRawInputData(handle, RID_INPUT, &input, &size, 12), failed) << "a header of the wrong size";
    // Neither RID_INPUT nor RID_HEADER, so the request itself is refused.
    EXPECT_EQ(GetRawInputData(handle, 0x1234, &input, &size, sizeof(RAWINPUTHEADER)), failed);
    EXPECT_EQ(
        GetRawInputData(reinterpret_cast<HRAWINPUT>(0x7FFF0000), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)),
        failed);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // Copied because each tap below replaces the handle.
    HRAWINPUT first = handle;
    // 40 taps make 80 newer records, enough to push the first one out of what is kept.
    for (size_t i = 0; i < 40; ++i)
        Tap('H');
    EXPECT_EQ(GetRawInputData(first, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)), failed)
        << "an old input is forgotten";
    EXPECT_TRUE(Unregister());
}

TEST_F(RawInputTest, KeysAreNamedByTheirCapsInTheActiveLayout)
{
    struct Case {
        const char* layout;
        // The scan code in the low byte, with 0x100 added for an extended key. Shifted by 16 they
        // land where a key message's lParam has them: 0x11C becomes 0x011C0000, scan code 0x1C
        // with bit 24 set.
        LONG scan;
        const wchar_t* name;
    };
    // The extended bit parts keys that share a scan code: 0x49 is "Num 9" and 0x149 is "Page Up".
    // The French and German rows show that letters are named by the layout, as 0x10 is Q in one
    // and A in the other.
    const Case cases[] = {
        { "us", 0x10, L"Q" },
        { "us", 0x1E, L"A" },
        { "us", 0x08, L"7" },
        { "us", 0x1A, L"[" },
        { "us", 0x1C, L"Enter" },
        { "us", 0x11C, L"Num Enter" },
        { "us", 0x49, L"Num 9" },
        { "us", 0x149, L"Page Up" },
        { "us", 0x148, L"Up" },
        { "us", 0x01, L"Esc" },
        { "us", 0x39, L"Space" },
        { "us", 0x0E, L"Backspace" },
        { "us", 0x51, L"Num 3" },
        { "us", 0x4E, L"Num +" },
        { "us", 0x3B, L"F1" },
        { "us", 0x76, L"F24" },
        { "us", 0x152, L"Insert" },
        { "us", 0x153, L"Delete" },
        { "fr", 0x10, L"A" },
        { "fr", 0x1E, L"Q" },
        { "de", 0x15, L"Z" },
        { "de", 0x27, L"Ö" },
    };
    for (const Case& c : cases) {
        display_->SetKeyboardLayout(c.layout);
        wchar_t name[260] {};
        int length = GetKeyNameTextW(c.scan << 16, name, 260);
        EXPECT_EQ(std::wstring(name), c.name) << c.layout << " " << c.scan;
        // The returned length does not count the terminator.
        EXPECT_EQ(length, static_cast<int>(std::wcslen(c.name)));
    }
    // The table ends on the German layout; the checks below and later tests should not depend on
    // it.
    display_->SetKeyboardLayout("us");
    // Filled with x, so a missing terminator would show. Four places hold three letters and the
    // terminator, which cuts "Enter" to "Ent".
    wchar_t name[4] = { L'x', L'x', L'x', L'x' };
    EXPECT_EQ(GetKeyNameTextW(0x1C << 16, name, 4), 3) << "cut to the buffer";
    EXPECT_EQ(std::wstring(name), L"Ent");
    EXPECT_EQ(GetKeyNameTextW(0x7F << 16, name, 4), 0) << "a scan code no key has";
    // A failed lookup still leaves an empty string, so the "Ent" from before is gone.
    EXPECT_EQ(name[0], L'\0');
    EXPECT_EQ(GetKeyNameTextW(0x7D << 16, name, 4), 0) << "a key the layout gives no character";
    // The scan code is A's, which has a name, so the 0 is due to the missing buffer.
    EXPECT_EQ(GetKeyNameTextW(0x1E << 16, nullptr, 4), 0);
}

TEST_F(RawInputTest, VirtualKeysMapToTheScanCodesOfTheirPositions)
{
    // Thread id 0 means the calling thread.
    HKL layout = GetKeyboardLayout(0);
    EXPECT_NE(layout, nullptr);
    struct Case {
        UINT virtualKey;
        UINT scan;
    };
    // The result has no extended prefix, so left and right Ctrl both give 0x1D and the up arrow
    // equals keypad 8. The shifts differ because each has a scan code of its own. The last three
    // entries expect 0, meaning no scan code.
    const Case cases[] = {
        { 'A', 0x1E },
        { VK_SHIFT, 0x2A },
        { VK_LSHIFT, 0x2A },
        { VK_RSHIFT, 0x36 },
        { VK_CONTROL, 0x1D },
        { VK_RCONTROL, 0x1D },
        { VK_MENU, 0x38 },
        { VK_RMENU, 0x38 },
        { VK_LWIN, 0x5B },
        { VK_RWIN, 0x5C },
        { VK_APPS, 0x5D },
        { VK_UP, 0x48 },
        { VK_NUMPAD0 + 8, 0x48 },
        { VK_PRIOR, 0x49 },
        { VK_RETURN, 0x1C },
        { VK_SNAPSHOT, 0x37 },
        { VK_NUMLOCK, 0x45 },
        { VK_PAUSE, 0 },
        { 255, 0 },
        { 0xB5, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapVirtualKeyExW(c.virtualKey, MAPVK_VK_TO_VSC, layout), c.scan) << c.virtualKey;
    // 1 asks for the opposite direction, from scan code to virtual key.
    EXPECT_EQ(MapVirtualKeyExW('A', 1, layout), 0u) << "other kinds of mapping are not offered";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}

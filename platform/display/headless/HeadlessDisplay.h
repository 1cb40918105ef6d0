#pragma once

// A screen without hardware, for tests and machines without a display: monitors of a chosen
// size, one framebuffer per top-level window that tests can read, input injected at screen
// points, and a clock that either only moves when told to (tests) or follows real time.
#include "platform/window/Display.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct xkb_keymap;

namespace platform {

class HeadlessDisplay final : public Display {
public:
    enum class Clock { Virtual, Real };

    // One 1920 × 1080 monitor whose work area leaves 40 pixels for a task bar at the bottom.
    explicit HeadlessDisplay(Clock clock = Clock::Virtual);
    explicit HeadlessDisplay(std::vector<MonitorDescription> monitors, Clock clock = Clock::Virtual);

    void Attach(DisplaySink* sink) override;
    NativeWindowId CreateNativeWindow(const NativeWindowParams& params) override;
    void DestroyNativeWindow(NativeWindowId id) override;
    void ShowNativeWindow(NativeWindowId id, bool visible) override;
    void SetNativeWindowBounds(NativeWindowId id, const RECT& screen) override;
    void RestackNativeWindows(const std::vector<NativeWindowId>& topmostFirst) override;
    void SetNativeWindowTitle(NativeWindowId id, const wchar_t* title) override;
    void SetNativeWindowMinimized(NativeWindowId id, bool minimized) override;
    void SetNativeWindowMaximized(NativeWindowId id, bool maximized) override;
    // No window manager here: the core moves the window itself.
    bool BeginMoveDrag(NativeWindowId, POINT) override { return false; }
    void SetNativeWindowLayering(NativeWindowId id, const NativeLayering& layering) override;
    bool MarkNativeWindowAsNotification(NativeWindowId id) override;
    void SetNativeWindowShape(NativeWindowId id, const std::vector<RECT>& shape) override;
    Framebuffer GetFramebuffer(NativeWindowId id) override;
    void Present(NativeWindowId id, const RECT& dirty) override;
    void WriteAndPresent(NativeWindowId id, const std::function<RECT(const Framebuffer&)>& write) override;
    std::vector<MonitorDescription> GetMonitors() override;
    // What a user changes in the desktop's settings: monitors, their arrangement, a task bar's place.
    void SetMonitors(std::vector<MonitorDescription> monitors);
    int GetDpi() override;
    // The scale a user would choose in the desktop's settings; 96 (100 %) until set.
    void SetDpi(int dpi);
    void SetCursorShape(UINT_PTR cursorId) override;
    POINT GetPointerPosition() override;
    bool SetPointerPosition(POINT screen) override;
    ULONGLONG Now() override;
    bool IsClockVirtual() override { return m_clock == Clock::Virtual; }
    int TranslateKey(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size) override;
    // Key transitions are reported raw, before their key events, while the core asks for it.
    bool SetRawKeyboard(bool enabled) override;
    // From the keyboard layout, a US one until another is set.
    std::wstring KeyCapText(const KeyboardKey& key) override;
    // The xkb layout name ("us", "fr", ...) that the key caps come from.
    void SetKeyboardLayout(const std::string& layout);
    // The clipboard of this process only; tests set it as another application would.
    bool SetClipboardText(const std::wstring& text) override;
    bool ClearClipboardText() override;
    std::optional<std::wstring> GetClipboardText() override;
    // The virtual screen keeps the acceleration it is given for tests to read.
    bool SetPointerAcceleration(int numerator, int denominator, int threshold) override;
    struct PointerAcceleration {
        int numerator = 1;
        int denominator = 1;
        int threshold = 0;
    };
    PointerAcceleration GetPointerAcceleration();

    // Input, as a user would give it. The window core queues it for the owning threads.
    void MoveMouse(POINT screen);
    void PressButton(MouseButton button, POINT screen);
    void ReleaseButton(MouseButton button, POINT screen);
    void Click(MouseButton button, POINT screen);
    void Wheel(POINT screen, int delta);
    // A navigation code that is not extended is the keypad's key with Num Lock off, a keypad code
    // the same key with Num Lock on; a left or right modifier code names its side.
    void KeyDown(UINT virtualKey, bool extended = false);
    void KeyUp(UINT virtualKey, bool extended = false);
    void PressKey(UINT virtualKey);
    // A key that has no virtual-key code (the yen key, for one), by its evdev code: only raw input sees it.
    void KeyWithoutCode(UINT evdev, bool down);
    // What a window manager would do to a top-level window.
    void RequestClose(HWND window);
    void MoveByUser(HWND window, POINT screenTopLeft);
    // Sizes, maximises, minimises or restores; a minimised window's bounds are not used.
    void PlaceByUser(HWND window, const RECT& bounds, NativeWindowState state);
    void ActivateByUser(HWND window);
    // Another application takes the focus.
    void ActivateOtherApplication();

    // Moves a virtual clock on and lets due timers, hovers and double-click windows take effect;
    // returns false for a real clock, which only time moves.
    bool AdvanceClock(DWORD milliseconds);

    // What the screen shows for a top-level window.
    Framebuffer FramebufferOf(HWND window);
    // The pixel at window coordinates of a top-level window as 0xAARRGGBB; 0 outside.
    DWORD PixelAt(HWND window, int x, int y);
    bool IsShown(HWND window);
    bool IsMinimized(HWND window);
    bool IsMaximized(HWND window);
    RECT BoundsOf(HWND window);
    std::wstring TitleOf(HWND window);
    NativeLayering LayeringOf(HWND window);
    bool IsNotification(HWND window);
    std::vector<RECT> ShapeOf(HWND window);
    std::vector<HWND> Stacking(); // topmost first
    UINT_PTR CursorShape();
    int PresentCount(HWND window);
    // Sets the event each time a top-level window shows, hides, goes or takes another title, until it is
    // left out again: what a test waits on for a window instead of looking again and again.
    void SignalWindowChanges(HANDLE event);
    void StopSignallingWindowChanges(HANDLE event);

private:
    struct Native {
        HWND window = nullptr;
        RECT bounds {};
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        std::wstring title;
        NativeLayering layering;
        bool notification = false;
        std::vector<RECT> shape;
        std::vector<BYTE> pixels;
        int width = 0;
        int height = 0;
        int presents = 0;
    };
    Native* FindLocked(HWND window);
    DisplaySink* Sink();
    void Key(UINT virtualKey, bool extended, bool down);
    static void Resize(Native& native, const RECT& bounds);
    void WindowsChangedLocked();

    std::mutex m_mutex;
    DisplaySink* m_sink = nullptr;
    std::map<NativeWindowId, Native> m_natives;
    NativeWindowId m_nextId = 1;
    std::vector<NativeWindowId> m_stacking;
    std::vector<MonitorDescription> m_monitors;
    int m_dpi = 96;
    const Clock m_clock;
    ULONGLONG m_now = 1000;
    POINT m_pointer {};
    PointerAcceleration m_acceleration;
    UINT_PTR m_cursor = 0;
    std::optional<std::wstring> m_clipboard;
    bool m_rawKeyboard = false;
    std::string m_layout = "us";
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> m_keymap;
    std::vector<HANDLE> m_windowWatchers;
};

// The characters of a key on a US keyboard with the given state, as ToUnicode returns them.
int TranslateUsKey(UINT virtualKey, const BYTE* keyState, wchar_t* buffer, int size);

}

#pragma once

// The line between the window manager and a screen. The window core (classes, windows, queues,
// painting, focus) is backend-neutral; a Display owns the native side: one native surface per
// visible top-level window, the monitors, the pointer shape and position, and the clock that
// timers, hover and double clicks are measured on.
//
// Threading: the core calls a Display under its own lock from any thread, except Present and
// WriteAndPresent, which it calls without it so that sending pixels never holds up other threads;
// an implementation keeps its calls short and never calls back into window functions from them.
// Native events travel the other way through the DisplaySink that the core attaches: a display
// calls it from whatever thread reads its events (a reader thread for X11, the test thread for the
// headless display); the sink is thread-safe and mostly queues input and wakes the owning threads.
// A display calls the sink without holding its own locks and never from inside a Display call,
// because the core calls back into the display (and OnWindowPlaced sends window messages).
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// 32-bit premultiplied BGRA pixels, rows top-down, `stride` bytes apart.
struct Framebuffer {
    BYTE* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

struct MonitorDescription {
    RECT bounds;
    RECT workArea;
    bool primary;
};

// Identifies a native window of a display; 0 is no window.
using NativeWindowId = UINT_PTR;

struct NativeWindowParams {
    HWND window;
    RECT bounds; // screen coordinates
    DWORD style;
    DWORD exStyle;
    HWND owner;
};

// How a layered window (WS_EX_LAYERED) is composed onto the screen.
struct NativeLayering {
    bool layered = false;
    // Layered without SetLayeredWindowAttributes: the framebuffer's alpha is the window's shape.
    bool perPixelAlpha = false;
    BYTE alpha = 255; // LWA_ALPHA: constant opacity
    bool colorKeyed = false; // LWA_COLORKEY: pixels of colorKey are transparent
    COLORREF colorKey = 0;
};

enum class MouseButton { Left, Right, Middle };

// How the window manager shows a top-level window.
enum class NativeWindowState { Normal, Maximized, Minimized };

struct KeyboardKey; // platform/window/KeyboardKeys.h

// A key the keyboard holds, as DisplaySink::OnKey and OnRawKey would name its press.
struct HeldKey {
    UINT virtualKey; // 0 for a key that gives no key messages
    const KeyboardKey* raw; // null for a key that raw input does not know
    bool numLock;
};

// What a display reports to the core. Screen coordinates throughout.
class DisplaySink {
public:
    virtual ~DisplaySink() = default;
    virtual void OnMouseMove(POINT screen) = 0;
    // time: when the button moved, in milliseconds of the display's own clock, which only the gap between two
    // presses reads (a double click), so input the program takes late still pairs as the user gave it.
    virtual void OnMouseButton(MouseButton button, bool down, POINT screen, DWORD time) = 0;
    virtual void OnMouseWheel(int delta, POINT screen) = 0;
    // virtualKey is a VK_ code; scanCode and extended as in a key message's lParam.
    virtual void OnKey(UINT virtualKey, UINT scanCode, bool extended, bool down) = 0;
    // A key went down or up, while the display reports raw transitions (Display::SetRawKeyboard);
    // reported before the OnKey of the same transition, if any. numLock: Num Lock was on.
    virtual void OnRawKey(const KeyboardKey& key, bool numLock, bool down) = 0;
    // The keys the keyboard holds now, told where the display may have missed transitions: one of its windows took
    // the keyboard focus (also back from another client's grab), and what was pressed or let go of meanwhile went
    // elsewhere. The key state follows, without key messages.
    virtual void OnKeysHeld(const std::vector<HeldKey>& keys) = 0;
    // The display's clock moved (a virtual clock was advanced); due timers and hovers are rechecked.
    virtual void OnClockAdvanced() = 0;
    // The user asked to close a native window (window manager close button).
    virtual void OnCloseRequest(HWND window) = 0;
    // The window manager moved, sized, maximised, minimised or restored a native window; the
    // window follows without asking the display to do it again. A minimised window has no bounds.
    virtual void OnWindowPlaced(HWND window, const RECT& screen, NativeWindowState state) = 0;
    // The window manager gave a native window the focus.
    virtual void OnActivateRequest(HWND window) = 0;
    // Another application took the focus: the active window becomes inactive.
    virtual void OnActivationLost() = 0;
};

class Display {
public:
    virtual ~Display() = default;

    // Called once by the core before any other call; the sink outlives the display.
    virtual void Attach(DisplaySink* sink) = 0;

    // Native top-level windows. Create returns 0 when the display cannot make one.
    virtual NativeWindowId CreateNativeWindow(const NativeWindowParams& params) = 0;
    virtual void DestroyNativeWindow(NativeWindowId id) = 0;
    virtual void ShowNativeWindow(NativeWindowId id, bool visible) = 0;
    // Moves and resizes; after a size change the framebuffer has the new size and its content is lost.
    virtual void SetNativeWindowBounds(NativeWindowId id, const RECT& screen) = 0;
    // Stacking, topmost first, for every native window.
    virtual void RestackNativeWindows(const std::vector<NativeWindowId>& topmostFirst) = 0;
    virtual void SetNativeWindowTitle(NativeWindowId id, const wchar_t* title) = 0;
    virtual void SetNativeWindowMinimized(NativeWindowId id, bool minimized) = 0;
    // The window is maximised; the core sizes it itself, the display only keeps the state.
    virtual void SetNativeWindowMaximized(NativeWindowId id, bool maximized) = 0;
    // The least size the user may give the window (its WM_GETMINMAXINFO tracking size), which the display's window
    // manager is told to keep to; 0 for no least width or height. A display without a window manager has none to tell.
    virtual void SetNativeWindowMinimumSize(NativeWindowId, SIZE) { }
    // A caption drag under the pressed left button, starting at a screen point: true when the
    // display's window manager moves the window, false to let the core follow the pointer itself.
    virtual bool BeginMoveDrag(NativeWindowId id, POINT screen) = 0;
    virtual void SetNativeWindowLayering(NativeWindowId id, const NativeLayering& layering) = 0;
    // The window shows passing notices: the desktop keeps it above the other windows, leaves it where
    // it is placed and never focuses it or takes the pointer for it. False when the display has no
    // such windows.
    virtual bool MarkNativeWindowAsNotification(NativeWindowId) { return false; }
    // The visible part of a native window as rectangles in window coordinates; empty for all of it.
    virtual void SetNativeWindowShape(NativeWindowId id, const std::vector<RECT>& shape) = 0;
    // The pixels of a native window, valid until its next resize or destruction.
    virtual Framebuffer GetFramebuffer(NativeWindowId id) = 0;
    // The given rectangle (window coordinates) of the framebuffer changed and should reach the screen.
    virtual void Present(NativeWindowId id, const RECT& dirty) = 0;
    // Hands the framebuffer to `write` and presents the rectangle it returns, both under the
    // display's own lock so that no resize comes between; for updates that fill a whole frame.
    virtual void WriteAndPresent(NativeWindowId id, const std::function<RECT(const Framebuffer&)>& write)
    {
        Framebuffer framebuffer = GetFramebuffer(id);
        if (framebuffer.pixels)
            Present(id, write(framebuffer));
    }

    virtual std::vector<MonitorDescription> GetMonitors() = 0;
    // The screen's scale in dots per inch, 96 being 100 %; a screen that tells none is at 100 %.
    virtual int GetDpi() { return 96; }

    // Pointer. A cursor is a standard cursor id (the IDC_ number) or 0 for none.
    virtual void SetCursorShape(UINT_PTR cursorId) = 0;
    virtual POINT GetPointerPosition() = 0;
    virtual bool SetPointerPosition(POINT screen) = 0;

    // Milliseconds on the display's clock. A virtual clock only moves when told to and reports
    // each move through DisplaySink::OnClockAdvanced, so waiters need no deadline of their own.
    virtual ULONGLONG Now() = 0;
    virtual bool IsClockVirtual() = 0;

    // The character(s) a key produces with the given keyboard state, as ToUnicode documents:
    // the number of characters written, 0 for none.
    virtual int TranslateKey(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size) = 0;
    // Starts or stops reporting every key transition through DisplaySink::OnRawKey, also those the
    // core's key events would not show; false when the display cannot.
    virtual bool SetRawKeyboard(bool) { return false; }
    // The character on the cap of a key in the active keyboard layout, in upper case, as a keyboard
    // shows it; empty for a key without one.
    virtual std::wstring KeyCapText(const KeyboardKey&) { return {}; }

    // Clipboard text, shared with the display's other applications. Setting makes this process
    // the text's owner, clearing leaves the clipboard empty for everyone; reading may wait briefly
    // for another owner's answer and gives nothing when the clipboard holds no text. A display
    // without a clipboard refuses.
    virtual bool SetClipboardText(const std::wstring&) { return false; }
    virtual bool ClearClipboardText() { return false; }
    virtual std::optional<std::wstring> GetClipboardText() { return std::nullopt; }

    // The pointer's acceleration for the whole screen, as a desktop's mouse speed sets it: motion beyond
    // threshold pixels at once is multiplied by numerator / denominator. A display without one refuses.
    virtual bool SetPointerAcceleration(int, int, int) { return false; }
};

// The display the window core uses; created on first use by CreateDefaultDisplay.
Display& CurrentDisplay();
// Replaces the display; refused (false) while any window exists.
bool InstallDisplay(std::unique_ptr<Display> display);
// The display for this process: X11 when $DISPLAY names a screen and that backend is built in, else headless.
std::unique_ptr<Display> CreateDefaultDisplay();

}

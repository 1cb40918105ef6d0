#pragma once

// A real screen through Xlib: one X window per top-level window, the changed part of the window's
// pixels put to it on every presentation (through shared memory where the server can read it),
// exposes repaired from the server's copy, X input turned into the core's input, and a reader
// thread that sleeps in poll() on the X connection and a wake pipe, so an idle program costs no CPU.
#include "platform/display/x11/Ewmh.h"
#include "platform/window/Display.h"

#include <X11/Xlib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::x11 {

class X11Keyboard;
class X11RawKeyboard;
class WindowPixels;

class X11Display final : public Display {
public:
    // The class (WM_CLASS) of every window of this library, by which other processes know them.
    static constexpr const char* WindowClass = "Velora";

    // Connects to the named display ($DISPLAY when null); null when no usable server answers.
    // Pixels travel through shared memory when `sharedMemory` and the server can read it.
    static std::unique_ptr<X11Display> Open(const char* name = nullptr, bool sharedMemory = true);
    ~X11Display() override;

    void Attach(DisplaySink* sink) override;
    NativeWindowId CreateNativeWindow(const NativeWindowParams& params) override;
    void DestroyNativeWindow(NativeWindowId id) override;
    void ShowNativeWindow(NativeWindowId id, bool visible) override;
    void SetNativeWindowBounds(NativeWindowId id, const RECT& screen) override;
    void RestackNativeWindows(const std::vector<NativeWindowId>& topmostFirst) override;
    void SetNativeWindowTitle(NativeWindowId id, const wchar_t* title) override;
    void SetNativeWindowMinimized(NativeWindowId id, bool minimized) override;
    void SetNativeWindowLayering(NativeWindowId id, const NativeLayering& layering) override;
    // A notice is an override-redirect window of the notification type, above the others; a window
    // that the window manager already shows cannot become one.
    bool MarkNativeWindowAsNotification(NativeWindowId id) override;
    void SetNativeWindowShape(NativeWindowId id, const std::vector<RECT>& shape) override;
    Framebuffer GetFramebuffer(NativeWindowId id) override;
    void Present(NativeWindowId id, const RECT& dirty) override;
    void WriteAndPresent(NativeWindowId id, const std::function<RECT(const Framebuffer&)>& write) override;
    std::vector<MonitorDescription> GetMonitors() override;
    // Xft.dpi of the resource database, read anew each time so that a change in the desktop's
    // settings shows; 96 without one.
    int GetDpi() override;
    void SetCursorShape(UINT_PTR cursorId) override;
    POINT GetPointerPosition() override;
    bool SetPointerPosition(POINT screen) override;
    ULONGLONG Now() override;
    bool IsClockVirtual() override { return false; }
    int TranslateKey(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size) override;
    // Through XInput 2 raw key events, while one of our windows has the focus.
    bool SetRawKeyboard(bool enabled) override;
    // From the server's keymap, in the layout the keyboard uses now.
    std::wstring KeyCapText(const KeyboardKey& key) override;

    // Maximised state through _NET_WM_STATE (the core sizes the window itself).
    void SetNativeWindowMaximized(NativeWindowId id, bool maximized) override;
    // The least size through WM_NORMAL_HINTS, which window managers keep to when the user sizes the window.
    void SetNativeWindowMinimumSize(NativeWindowId id, SIZE minimum) override;
    // Hands a caption drag under a pressed left button to the window manager; false when none runs.
    bool BeginMoveDrag(NativeWindowId id, POINT screen) override;

    // A second start of a program: asks the other processes that have windows of this library
    // (shown or hidden) to bring back their top-level window that carries the named window
    // property (GetPropW); false when no other process has one.
    bool ActivateWindowWithProperty(const wchar_t* name);

    // Clipboard text (the CLIPBOARD selection as UTF8_STRING). Reading waits up to the time-out
    // (a second unless given) for the owner's answer.
    bool SetClipboardText(const std::wstring& text) override;
    bool ClearClipboardText() override;
    std::optional<std::wstring> GetClipboardText() override { return GetClipboardText(1000); }
    std::optional<std::wstring> GetClipboardText(DWORD timeoutMilliseconds);
    // The server's pointer control, for every client of the screen.
    bool SetPointerAcceleration(int numerator, int denominator, int threshold) override;

    // The native window of a top-level window; 0 when it has none here.
    NativeWindowId NativeOf(HWND window);
    // The X window behind a native window; None when there is none. A change of layering may
    // replace it by one of another visual.
    Window XWindowOf(NativeWindowId id);
    // Whether the window shows its alpha through a 32-bit visual (else through an XShape outline).
    bool HasAlphaVisual(NativeWindowId id);
    // Whether the window's pixels reach the server through shared memory.
    bool SharesPixels(NativeWindowId id);

private:
    struct Native {
        HWND window = nullptr;
        Window xwindow = None;
        // The server's copy of the pixels, which exposes are repaired from: the reader thread
        // never reads the framebuffer, which the core's threads draw into.
        Pixmap pixmap = None;
        GC gc = nullptr;
        int depth = 0;
        NativeWindowId owner = 0;
        bool unmanaged = false;
        bool notification = false;
        // A drop-down or a menu: while it shows, presses outside the program's windows reach it.
        bool grabsPointer = false;
        unsigned long shownOrder = 0;
        bool clickThrough = false; // a transparent layered window: the pointer passes through
        NativeLayering layering;
        bool argb = false;
        bool shaped = false;
        std::vector<RECT> region; // the window region (SetWindowRgn); empty for the whole window
        bool visible = false;
        bool minimized = false;
        bool maximized = false;
        // The core has yet to hear of a place or state that the window manager gave the window.
        bool placementPending = false;
        // A caption drag went to the window manager; a release that still reaches us ends it.
        bool moveHandedOver = false;
        bool activateOnMap = false; // a request of another process waits for the window to show
        // Hidden, and not yet let go by the window manager, which drops the state of a window it lets go: showing it
        // again waits for that.
        bool withdrawing = false;
        RECT bounds {}; // where the core has the window, and the framebuffer's size
        RECT placed {}; // where the server has it, or was last asked to put it
        unsigned long configureSerial = 0; // the request that last moved or sized the window
        SIZE minimum {}; // the least size the user may give it; 0 for none
        std::wstring title;
        int width = 0;
        int height = 0;
        // Shared between a window and the one of another visual that replaces it.
        std::shared_ptr<WindowPixels> pixels;
        RECT presented {}; // the part of the pixmap that holds presented pixels; exposes show no more
        std::vector<XRectangle> shape; // the outline last given to XShape
    };
    // Every use of the connection from the core's threads: flushes the requests, and wakes the
    // reader when a round trip left events read from the socket, since poll() cannot see those.
    class Section {
    public:
        explicit Section(X11Display& display);
        ~Section();

    private:
        X11Display& m_display;
        std::unique_lock<std::mutex> m_lock;
    };
    using Delivery = std::function<void()>;

    X11Display(::Display* connection, int wakeRead, int wakeWrite, bool sharedMemory);
    Native* FindLocked(NativeWindowId id);
    Native* FindByXWindowLocked(Window window);
    void ResizeLocked(Native& native, const RECT& bounds);
    void PresentLocked(Native& native, const RECT& dirty);
    void ShowPixelsLocked(Native& native, int x, int y, int width, int height);
    // A pixmap of the window's size and depth, keeping what the old one showed where it can.
    void ReplacePixmapLocked(Native& native, Pixmap old);
    // Sets the X shape from the window region and the layering outline; a forced update also
    // sends an outline that did not change.
    void UpdateShapeLocked(Native& native, bool force = false);
    bool CreateXWindowLocked(Native& native);
    void DestroyXWindowLocked(Native& native);
    void SetHintsLocked(Native& native);
    // WM_NORMAL_HINTS: the place the program asks for, and the least size.
    void SetNormalHintsLocked(const Native& native, const RECT& place);
    // Grabs the pointer for the most recently shown pointer-grabbing window, or releases it.
    void UpdatePointerGrabLocked();
    // Maps a window the core shows, with the maximised state it has, once the window manager let it go.
    void MapShownLocked(Native& native);
    void SetTitleLocked(Native& native);
    void SetOpacityLocked(Native& native);
    bool WantsAlphaVisualLocked(const Native& native);
    bool WantsShapeLocked(const Native& native) const;
    bool WantsOutlineLocked(const Native& native) const;
    Cursor CursorLocked(UINT_PTR cursorId);
    // The keyboard, read from the server on first use: a window can show before it is needed.
    X11Keyboard& KeyboardLocked();
    void Wake();
    void ReadEvents();
    void HandleLocked(XEvent& event, std::vector<Delivery>& deliveries);
    void HandleKeyLocked(const XKeyEvent& event, std::vector<Delivery>& deliveries);
    void HandleRawKeyLocked(XGenericEventCookie& cookie, std::vector<Delivery>& deliveries);
    // The keys held as the server tells them after each focus change into a window of ours.
    void HandleKeymapLocked(const XKeymapEvent& event, std::vector<Delivery>& deliveries);
    void HandleButtonLocked(const XButtonEvent& event, std::vector<Delivery>& deliveries);
    void HandleClientMessageLocked(const XClientMessageEvent& event, std::vector<Delivery>& deliveries);
    void HandleConfigureLocked(const XConfigureEvent& event, std::vector<Delivery>& deliveries);
    void HandlePropertyLocked(const XPropertyEvent& event, std::vector<Delivery>& deliveries);
    // Tells the core, once for all the changes read in one go, where and how the window shows.
    void NotePlacementLocked(Native& native, std::vector<Delivery>& deliveries);
    void DeliverPlacement(HWND window);
    void HandleSelectionRequestLocked(const XSelectionRequestEvent& request);
    void HandleSelectionNotifyLocked(const XSelectionEvent& event);

    ::Display* m_x;
    int m_screen;
    Window m_root;
    AtomTable m_atoms;
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Colormap m_colormap = None; // only when the default visual is not the one used
    Visual* m_argbVisual = nullptr;
    Colormap m_argbColormap = None;
    bool m_hasShape = false;
    bool m_sharedMemory = false; // wanted, offered by the server, and not yet refused
    bool m_sharedMemoryAttached = false; // the server attached a segment of ours before
    Window m_utilityWindow = None;
    std::unique_ptr<X11Keyboard> m_keyboard;
    std::unique_ptr<X11RawKeyboard> m_rawKeyboard;

    std::mutex m_mutex;
    DisplaySink* m_sink = nullptr;
    std::map<NativeWindowId, Native> m_natives;
    NativeWindowId m_nextId = 1;
    Window m_pointerGrab = None;
    unsigned long m_showCount = 0;
    std::map<UINT_PTR, Cursor> m_cursors;
    UINT_PTR m_cursorShape = 0;
    POINT m_pointer {};

    std::string m_clipboardOwned; // UTF-8, while we own the selection
    bool m_ownsClipboard = false;
    bool m_clipboardPending = false;
    std::optional<std::string> m_clipboardReceived;
    std::condition_variable m_clipboardArrived;

    int m_wakeRead;
    int m_wakeWrite;
    bool m_stopping = false;
    std::thread m_reader;
};

}

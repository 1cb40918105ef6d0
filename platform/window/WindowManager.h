#pragma once

// Internal state of the window core, shared by its topic files. Not for callers of the layer.
#include "platform/window/Display.h"
#include "platform/window/InputContext.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/RawKeyboardState.h"
#include "platform/window/UpdateRegion.h"
#include "platform/window/WinUser.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::window {

struct WindowClass {
    std::wstring name;
    HINSTANCE instance = nullptr;
    bool builtin = false;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;
};

struct WindowProp {
    std::wstring name; // folded to upper case; empty for an atom key
    ATOM atom = 0;
    HANDLE data = nullptr;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    DWORD thread = 0;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr; // null for top-level windows
    HWND owner = nullptr;
    std::vector<HWND> children; // topmost first
    // Both in the parent's client coordinates, or screen coordinates for a top-level window.
    RECT window {};
    RECT client {};
    RECT normal {}; // the restored placement while minimised or maximised
    // Minimised from maximised: a restore maximises it again.
    bool restoreMaximized = false;
    std::wstring text;
    std::vector<WindowProp> props;
    std::vector<BYTE> extra;
    UpdateRegion update; // client coordinates; empty when nothing is to be painted
    bool erase = false;
    bool internalPaint = false;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    NativeWindowId native = 0;
    // Shown, but its native window waits until the thread next waits for messages (ShowPendingNatives).
    bool nativeShowPending = false;
    NativeLayering layering;
    std::vector<RECT> shape; // window coordinates; empty for the whole window
    bool messageOnly = false;
    bool desktop = false;
    bool destroying = false;
    // The input context the window was given (null: none); its thread's default until then.
    std::optional<HIMC> inputContext;
};

class WindowManager {
public:
    static WindowManager& Get();

    // The lock over every window, class and the shared input state. Never held while a window
    // procedure runs or while a thread waits for its queue.
    std::recursive_mutex mutex;

    Window* Find(HWND handle);
    HWND NewHandle();
    Display& GetDisplay();
    // The display for a call made after the lock is released: it outlives a replacement meanwhile.
    std::shared_ptr<Display> SharedDisplay();
    bool Install(std::unique_ptr<Display> display);
    ULONGLONG Now();

    std::shared_ptr<ThreadQueue> CurrentQueue();
    std::shared_ptr<ThreadQueue> QueueOf(DWORD thread);
    void ForgetQueue(DWORD thread);
    void WakeAll();

    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels; // topmost first
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    // Per thread, the windows with an update area or an internal paint pending, so that a thread
    // finds its WM_PAINT without looking at other windows. Kept by NotePaintState.
    std::unordered_map<DWORD, std::unordered_set<HWND>> paintPending;
    HWND desktop = nullptr;

    // Input state shared by all threads.
    HWND capture = nullptr;
    HWND foreground = nullptr;
    HWND mouseWindow = nullptr; // the window the pointer was last over
    // The button release that belongs to a press that only closed a pop-up, and goes nowhere either; 0 for none.
    UINT swallowedRelease = 0;
    POINT cursorPos {};
    BYTE asyncKeys[256] {};
    UINT doubleClickTime = 500;
    UINT caretBlinkTime = 530;
    HCURSOR cursor = nullptr;
    int cursorCount = 0;
    RECT cursorClip {};
    bool cursorClipped = false;
    RawKeyboardState rawKeyboard;

    struct Tracking {
        HWND window = nullptr;
        DWORD flags = 0;
        DWORD hoverTime = 400;
        ULONGLONG hoverStart = 0;
        POINT hoverAnchor {};
    } tracking;

private:
    WindowManager();
    std::shared_ptr<Display> m_display;
    std::unique_ptr<DisplaySink> m_sink;
    UINT_PTR m_nextHandle = 0x10000;
};

using Lock = std::unique_lock<std::recursive_mutex>;
inline Lock LockManager() { return Lock(WindowManager::Get().mutex); }

// Geometry helpers, under the manager's lock.
POINT ClientOrigin(const Window* window); // screen position of the client area's top-left corner
POINT WindowOrigin(const Window* window); // screen position of the window rectangle's top-left corner
RECT ScreenWindowRect(const Window* window);
RECT ScreenClientRect(const Window* window);
Window* RootOf(Window* window);
bool IsShownChain(const Window* window); // the window and all its ancestors have WS_VISIBLE
bool IsInMinimisedRoot(const Window* window);
bool IsDescendant(const Window* ancestor, const Window* window);
void RestackNatives();
// Shows the native windows of the calling thread's shown top-level windows that wait for it. Called where the thread
// waits for messages, so that what a window's creator does to it first (centring it, hiding it again) is done before
// the screen shows it anywhere.
void ShowPendingNatives();
// Frames of the standard styles, used by the default WM_NCCALCSIZE and AdjustWindowRectEx.
RECT FrameInsets(DWORD style, DWORD exStyle);

// Messages used inside the core, with the same threading rules as SendMessageW.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs a call for a window of another thread on that thread and waits for it as SendMessageW
// does; nothing when the window is the calling thread's own (or gone), for the caller to go on.
std::optional<LRESULT> CallOnOwnerThread(HWND window, std::function<LRESULT()> call);

// Painting helpers, under the lock.
void InvalidateArea(Window* window, const RECT* clientRect, bool erase, bool children);
void ValidateTree(Window* window);
// Records whether the window has painting pending, after its update area or internal paint changed.
void NotePaintState(Window* window);
void ForgetPaintState(Window* window);
void InvalidateParentArea(Window* window, const RECT& parentRect);

// Focus and activation, on the calling thread.
void ActivateWindow(HWND window, WORD how);
void ActivateOtherWindow(HWND leaving);
// Has the owning thread activate a window the next time it looks at its queue.
void RequestActivation(HWND window);
// Has the thread of the foreground window deactivate it: another application took the focus.
void RequestDeactivation();
void ForgetInputState(HWND window);

// The sink that turns display events into queued input.
std::unique_ptr<DisplaySink> CreateInputSink();

// Key state: VK_SHIFT for either shift key (and so on); a transition recorded with its generic key;
// the message a transition gives with the keys as they are after it.
UINT GenericKey(UINT virtualKey);
void UpdateKeyState(BYTE* keys, UINT virtualKey, bool down);
UINT KeyMessage(const BYTE* keys, UINT genericKey, bool down, bool altHeld);
// A key state made to follow the keyboard's held keys (a state of their own); the mouse's buttons and
// the toggles stay as they are.
void FollowHeldKeys(BYTE* keys, const BYTE* held);

// Raw keyboard input, under the lock: posts WM_INPUT for a transition to the registered window while
// a window of this process has the focus; forgets the keys the raw transitions left down; makes them the
// keys the keyboard holds; ends the registration (the display stops reporting).
void QueueRawKey(const KeyboardKey& key, bool numLock, bool down);
void ForgetRawKeyState();
void FollowHeldRawKeys(const std::vector<HeldKey>& held);
void EndRawKeyboard();
void RegisterBuiltinClasses(WindowManager& manager);
void DiscardThreadWindows(DWORD thread);

std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance, bool builtinFirst);
LRESULT EditWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Which messages a GetMessageW or PeekMessageW call accepts.
struct MessageFilter {
    bool any = true; // no window filter
    bool threadOnly = false; // only messages without a window
    std::unordered_set<HWND> windows; // the filter window and its descendants
    UINT min = 0;
    UINT max = 0;
    bool Accepts(HWND window, UINT message) const;
};

// Queue steps, on the owning thread.
void ProcessSentMessages(ThreadQueue& queue);
bool TakeInput(ThreadQueue& queue, MSG* out, const MessageFilter& filter, bool remove);
bool TakeTimer(ThreadQueue& queue, MSG* out, const MessageFilter& filter, bool remove);
void PostDueHover(ThreadQueue& queue);
ULONGLONG NextDeadline(ThreadQueue& queue);
void ProcessActivationRequest(ThreadQueue& queue);
bool ValidTimerProc(ThreadQueue& queue, HWND window, UINT_PTR id, TIMERPROC proc);
// Blinks the thread's caret when its phase is over; the next phase change, or none.
void BlinkCaret(ThreadQueue& queue);
ULONGLONG NextCaretBlink(ThreadQueue& queue);

// The default handling of a caption press: once the pointer leaves the drag threshold with the
// button held, the window follows it until the button is released, or, when offered and the
// display's window manager takes it, the window manager moves it from there.
void RunMoveLoop(HWND window, POINT start, bool offerToDisplay);
// Queues a pointer move as the display would report it (SetCursorPos).
void InjectMouseMove(POINT screen);
void SetTextOf(Window* window, LPCWSTR text);
// The window's sizes as its procedure gives them (WM_GETMINMAXINFO); no least tracking size unless it gives one.
MINMAXINFO QueryMinMaxInfo(HWND window);

// Takes the place and state that the display's window manager gave a top-level window, with the
// messages a move, size or state change sends, without asking the display for it again; a normal
// window sized below its least tracking size takes that size, and the display is asked for it.
void FollowNativePlacement(HWND window, RECT screen, NativeWindowState state);

// Tells the display how a top-level window is layered after its style or attributes changed.
void UpdateLayering(Window* window);

// Timers of a window that is going away.
void KillWindowTimers(HWND window);
// Cursor shape for the class cursor set on WM_SETCURSOR.
UINT_PTR CursorId(HCURSOR cursor);
void DestroyWindowCaret(HWND window);

}

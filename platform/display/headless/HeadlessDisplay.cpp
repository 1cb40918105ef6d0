/*
 * Simulates a screen by keeping windows, pixels, pointer, clipboard and clock in memory. The
 * window core changes windows by id through the Display methods, tests read them back by HWND
 * through FindLocked, and both meet in m_natives under m_mutex. Injected input runs the other way:
 * it reads or updates state under the lock, lets go of it, then reports to the sink given to
 * Attach. With no sink attached the reports are dropped, though the pointer and a virtual clock
 * still move.
 */
#include "platform/display/headless/HeadlessDisplay.h"

#include "platform/base/Event.h"
#include "platform/base/Geometry.h"
#include "platform/base/Time.h"
#include "platform/display/KeyCaps.h"
#include "platform/window/KeyboardKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace platform {

HeadlessDisplay::HeadlessDisplay(Clock clock)
    : HeadlessDisplay({ { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, true } }, clock)
{
}

HeadlessDisplay::HeadlessDisplay(std::vector<MonitorDescription> monitors, Clock clock)
    : m_monitors(std::move(monitors))
    , m_clock(clock)
    , m_keymap(nullptr, xkb_keymap_unref)
{
}

void HeadlessDisplay::Attach(DisplaySink* sink)
{
    std::lock_guard guard(m_mutex);
    m_sink = sink;
}

// Called with m_mutex held. Replaces the pixels with zeros, so old contents are lost and earlier
// framebuffer pointers may no longer be used. An inverted rectangle gives a size of 0 and no
// pixels, while bounds keeps it as given. 1920 by 1080 takes 8,294,400 bytes; the cast comes first
// so that the product is not computed in int.
void HeadlessDisplay::Resize(Native& native, const RECT& bounds)
{
    native.bounds = bounds;
    native.width = std::max<int>(0, bounds.right - bounds.left);
    native.height = std::max<int>(0, bounds.bottom - bounds.top);
    native.pixels.assign(static_cast<size_t>(native.width) * native.height * 4, 0);
}

NativeWindowId HeadlessDisplay::CreateNativeWindow(const NativeWindowParams& params)
{
    std::lock_guard guard(m_mutex);
    // Ids count up from 1 and are not used again, so a late call with a destroyed window's id
    // cannot reach a newer window.
    NativeWindowId id = m_nextId++;
    Native& native = m_natives[id];
    native.window = params.window;
    Resize(native, params.bounds);
    // A new window goes on top of the stack but starts hidden, so the watchers hear of it when it
    // is shown.
    m_stacking.insert(m_stacking.begin(), id);
    return id;
}

void HeadlessDisplay::DestroyNativeWindow(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    m_natives.erase(id);
    std::erase(m_stacking, id);
    // Signals even when the id was unknown; a waiter has to look at the state itself.
    WindowsChangedLocked();
}

void HeadlessDisplay::ShowNativeWindow(NativeWindowId id, bool visible)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.visible = visible;
    WindowsChangedLocked();
}

void HeadlessDisplay::SetNativeWindowBounds(NativeWindowId id, const RECT& screen)
{
    std::lock_guard guard(m_mutex);
    auto found = m_natives.find(id);
    if (found == m_natives.end())
        return;
    Native& native = found->second;
    // A pure move keeps the pixels: {0, 0, 100, 50} to {10, 10, 110, 60} changes only bounds.
    // Another size goes through Resize and blanks the window until it is painted again.
    if (screen.right - screen.left == native.width && screen.bottom - screen.top == native.height)
        native.bounds = screen;
    else
        Resize(native, screen);
}

void HeadlessDisplay::RestackNativeWindows(const std::vector<NativeWindowId>& topmostFirst)
{
    std::lock_guard guard(m_mutex);
    // Taken as given, without a check against m_natives. A window left out of the list disappears
    // from Stacking() until a later restack names it.
    m_stacking = topmostFirst;
}

void HeadlessDisplay::SetNativeWindowTitle(NativeWindowId id, const wchar_t* title)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.title = title ? title : L"";
    WindowsChangedLocked();
}

void HeadlessDisplay::SetNativeWindowMinimized(NativeWindowId id, bool minimized)
{
    // Watchers are not signalled for this, nor for maximizing; a test cannot wait on them for
    // these states.
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.minimized = minimized;
}

void HeadlessDisplay::SetNativeWindowMaximized(NativeWindowId id, bool maximized)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.maximized = maximized;
}

void HeadlessDisplay::SetNativeWindowLayering(NativeWindowId id, const NativeLayering& layering)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.layering = layering;
}

bool HeadlessDisplay::MarkNativeWindowAsNotification(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    auto found = m_natives.find(id);
    if (found == m_natives.end())
        return false;
    found->second.notification = true;
    return true;
}

void HeadlessDisplay::SetNativeWindowShape(NativeWindowId id, const std::vector<RECT>& shape)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        found->second.shape = shape;
}

// The lock ends with the return, but the pointer leads to the live pixels. It holds until the
// window is resized or destroyed. An unknown or zero-sized window gives an empty framebuffer.
Framebuffer HeadlessDisplay::GetFramebuffer(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    auto found = m_natives.find(id);
    if (found == m_natives.end() || found->second.pixels.empty())
        return {};
    Native& native = found->second;
    return { native.pixels.data(), native.width, native.height, native.width * 4 };
}

// Pixels are read straight from the framebuffer, so there is nothing to copy and the dirty
// rectangle is not needed; only the count goes up.
void HeadlessDisplay::Present(NativeWindowId id, const RECT&)
{
    std::lock_guard guard(m_mutex);
    if (auto found = m_natives.find(id); found != m_natives.end())
        ++found->second.presents;
}

void HeadlessDisplay::WriteAndPresent(NativeWindowId id, const std::function<RECT(const Framebuffer&)>& write)
{
    std::lock_guard guard(m_mutex);
    auto found = m_natives.find(id);
    if (found == m_natives.end() || found->second.pixels.empty())
        return;
    Native& native = found->second;
    // Runs with m_mutex held, so no resize can take the pixels away meanwhile. The callback must
    // not call this display's locking methods, or it would deadlock on the mutex, which is not
    // recursive. The rectangle it returns is not used.
    write({ native.pixels.data(), native.width, native.height, native.width * 4 });
    ++native.presents;
}

std::vector<MonitorDescription> HeadlessDisplay::GetMonitors()
{
    std::lock_guard guard(m_mutex);
    return m_monitors;
}

void HeadlessDisplay::SetMonitors(std::vector<MonitorDescription> monitors)
{
    std::lock_guard guard(m_mutex);
    // The sink is not told; the new monitors are seen at the next GetMonitors call.
    m_monitors = std::move(monitors);
}

int HeadlessDisplay::GetDpi()
{
    std::lock_guard guard(m_mutex);
    return m_dpi;
}

void HeadlessDisplay::SetDpi(int dpi)
{
    std::lock_guard guard(m_mutex);
    m_dpi = dpi;
}

void HeadlessDisplay::SetCursorShape(UINT_PTR cursorId)
{
    std::lock_guard guard(m_mutex);
    m_cursor = cursorId;
}

POINT HeadlessDisplay::GetPointerPosition()
{
    std::lock_guard guard(m_mutex);
    return m_pointer;
}

bool HeadlessDisplay::SetPointerAcceleration(int numerator, int denominator, int threshold)
{
    // Refused values leave the earlier acceleration in place.
    if (numerator < 1 || denominator < 1 || threshold < 0)
        return false;
    std::lock_guard guard(m_mutex);
    m_acceleration = { numerator, denominator, threshold };
    return true;
}

HeadlessDisplay::PointerAcceleration HeadlessDisplay::GetPointerAcceleration()
{
    std::lock_guard guard(m_mutex);
    return m_acceleration;
}

bool HeadlessDisplay::SetPointerPosition(POINT screen)
{
    std::lock_guard guard(m_mutex);
    // Moves the pointer without a report to the sink, unlike MoveMouse.
    m_pointer = screen;
    return true;
}

ULONGLONG HeadlessDisplay::Now()
{
    // m_clock is const and needs no lock. The virtual time does, so callers must not hold m_mutex
    // here.
    if (m_clock == Clock::Real)
        return GetTickCount64();
    std::lock_guard guard(m_mutex);
    return m_now;
}

int HeadlessDisplay::TranslateKey(UINT virtualKey, UINT, const BYTE* keyState, wchar_t* buffer, int size)
{
    return TranslateUsKey(virtualKey, keyState, buffer, size);
}

bool HeadlessDisplay::SetRawKeyboard(bool enabled)
{
    std::lock_guard guard(m_mutex);
    m_rawKeyboard = enabled;
    return true;
}

std::wstring HeadlessDisplay::KeyCapText(const KeyboardKey& key)
{
    std::lock_guard guard(m_mutex);
    // Compiled when first asked: most tests never name a key.
    if (!m_keymap)
        m_keymap.reset(CompileLayoutKeymap(m_layout));
    // Qualified because this method hides the free function of the same name. Layout 0 is the
    // first in the compiled keymap.
    return platform::KeyCapText(m_keymap.get(), 0, key.evdev);
}

void HeadlessDisplay::SetKeyboardLayout(const std::string& layout)
{
    std::lock_guard guard(m_mutex);
    m_layout = layout;
    // Drops the keymap of the earlier layout, so the next KeyCapText call compiles the new one.
    m_keymap.reset();
}

bool HeadlessDisplay::SetClipboardText(const std::wstring& text)
{
    std::lock_guard guard(m_mutex);
    m_clipboard = text;
    return true;
}

bool HeadlessDisplay::ClearClipboardText()
{
    std::lock_guard guard(m_mutex);
    // No text at all, which GetClipboardText reports differently from an empty string.
    m_clipboard.reset();
    return true;
}

std::optional<std::wstring> HeadlessDisplay::GetClipboardText()
{
    std::lock_guard guard(m_mutex);
    return m_clipboard;
}

// The sink is called without the display's lock: it takes the window core's lock, under which
// the core calls back into this display.
void HeadlessDisplay::MoveMouse(POINT screen)
{
    DisplaySink* sink;
    {
        std::lock_guard guard(m_mutex);
        m_pointer = screen;
        sink = m_sink;
    }
    if (sink)
        sink->OnMouseMove(screen);
}

// Copies the pointer under the lock and releases it before returning, so callers can use the sink
// unlocked.
DisplaySink* HeadlessDisplay::Sink()
{
    std::lock_guard guard(m_mutex);
    return m_sink;
}

void HeadlessDisplay::PressButton(MouseButton button, POINT screen)
{
    // The move comes first, so the sink has the pointer at this point before the button changes.
    // The time is the display's own clock, cut to 32 bits.
    MoveMouse(screen);
    if (auto* sink = Sink())
        sink->OnMouseButton(button, true, screen, static_cast<DWORD>(Now()));
}

void HeadlessDisplay::ReleaseButton(MouseButton button, POINT screen)
{
    MoveMouse(screen);
    if (auto* sink = Sink())
        sink->OnMouseButton(button, false, screen, static_cast<DWORD>(Now()));
}

void HeadlessDisplay::Click(MouseButton button, POINT screen)
{
    PressButton(button, screen);
    ReleaseButton(button, screen);
}

void HeadlessDisplay::Wheel(POINT screen, int delta)
{
    MoveMouse(screen);
    if (auto* sink = Sink())
        sink->OnMouseWheel(delta, screen);
}

void HeadlessDisplay::KeyDown(UINT virtualKey, bool extended) { Key(virtualKey, extended, true); }

void HeadlessDisplay::KeyUp(UINT virtualKey, bool extended) { Key(virtualKey, extended, false); }

// Reads the sink and the raw setting under one lock, then reports without it. A code with no entry
// in the key table sends no raw report but still sends its key event.
void HeadlessDisplay::Key(UINT virtualKey, bool extended, bool down)
{
    DisplaySink* sink;
    bool raw;
    {
        std::lock_guard guard(m_mutex);
        sink = m_sink;
        raw = m_rawKeyboard;
    }
    if (!sink)
        return;
    if (raw) {
        // The second argument is true when the code is the key's numLockKey, as for a keypad
        // digit, and false for the same key's navigation code.
        if (const KeyboardKey* key = FindKeyByVirtualKey(virtualKey, extended))
            sink->OnRawKey(*key, key->numLockKey == virtualKey, down);
    }
    sink->OnKey(virtualKey, 0, extended, down);
}

void HeadlessDisplay::KeyWithoutCode(UINT evdev, bool down)
{
    const KeyboardKey* key = FindKeyByEvdev(evdev);
    DisplaySink* sink = Sink();
    bool raw;
    {
        std::lock_guard guard(m_mutex);
        raw = m_rawKeyboard;
    }
    // Keys that do have a virtual-key code are ignored here, as is everything while raw input is
    // off.
    if (sink && raw && key && key->virtualKey == NoVirtualKey)
        sink->OnRawKey(*key, false, down);
}

void HeadlessDisplay::PressKey(UINT virtualKey)
{
    KeyDown(virtualKey);
    KeyUp(virtualKey);
}

void HeadlessDisplay::RequestClose(HWND window)
{
    if (auto* sink = Sink())
        sink->OnCloseRequest(window);
}

// Only reports the new place: the stored bounds stay as they are until SetNativeWindowBounds is
// called. An unknown window reports nothing.
void HeadlessDisplay::MoveByUser(HWND window, POINT screenTopLeft)
{
    RECT bounds;
    NativeWindowState state;
    {
        std::lock_guard guard(m_mutex);
        Native* native = FindLocked(window);
        if (!native)
            return;
        bounds = native->bounds;
        // Minimized wins when both flags are set.
        state = native->minimized ? NativeWindowState::Minimized
            : native->maximized   ? NativeWindowState::Maximized
                                  : NativeWindowState::Normal;
    }
    // Shifts the rectangle without changing its size: {100, 100, 300, 200} moved to (50, 20) is
    // offset by -50 and -80 and becomes {50, 20, 250, 120}.
    OffsetRect(&bounds, screenTopLeft.x - bounds.left, screenTopLeft.y - bounds.top);
    if (auto* sink = Sink())
        sink->OnWindowPlaced(window, bounds, state);
}

void HeadlessDisplay::PlaceByUser(HWND window, const RECT& bounds, NativeWindowState state)
{
    {
        std::lock_guard guard(m_mutex);
        Native* native = FindLocked(window);
        if (!native)
            return;
        // The state is stored before the report, so a sink that asks finds it already changed. The
        // bounds are passed on but not stored here.
        native->minimized = state == NativeWindowState::Minimized;
        native->maximized = state == NativeWindowState::Maximized;
    }
    if (auto* sink = Sink())
        sink->OnWindowPlaced(window, bounds, state);
}

void HeadlessDisplay::ActivateByUser(HWND window)
{
    if (auto* sink = Sink())
        sink->OnActivateRequest(window);
}

void HeadlessDisplay::ActivateOtherApplication()
{
    if (auto* sink = Sink())
        sink->OnActivationLost();
}

bool HeadlessDisplay::AdvanceClock(DWORD milliseconds)
{
    if (m_clock == Clock::Real)
        return false;
    DisplaySink* sink;
    {
        std::lock_guard guard(m_mutex);
        // Time moves before the sink is told, and the lock is released between, so the sink can
        // call Now() and gets the new time.
        m_now += milliseconds;
        sink = m_sink;
    }
    if (sink)
        sink->OnClockAdvanced();
    return true;
}

// The caller must hold m_mutex, and use the result only while holding it. The map is keyed by id,
// so this walks all windows; it returns null for an unknown or destroyed one.
HeadlessDisplay::Native* HeadlessDisplay::FindLocked(HWND window)
{
    for (auto& [id, native] : m_natives) {
        if (native.window == window)
            return &native;
    }
    return nullptr;
}

// Gives the live pixels, not a copy, under the same limits as GetFramebuffer.
Framebuffer HeadlessDisplay::FramebufferOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    if (!native || native->pixels.empty())
        return {};
    return { native->pixels.data(), native->width, native->height, native->width * 4 };
}

DWORD HeadlessDisplay::PixelAt(HWND window, int x, int y)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    if (!native || x < 0 || y < 0 || x >= native->width || y >= native->height)
        return 0;
    // Rows follow each other without padding, four bytes a pixel: in a window 100 wide, (5, 2) is
    // pixel 205 at byte 820. Blue comes first and alpha last, so bytes 10 20 30 FF in hex read as
    // 0xFF302010.
    const BYTE* pixel = native->pixels.data() + (static_cast<size_t>(y) * native->width + x) * 4;
    return static_cast<DWORD>(pixel[0]) | (static_cast<DWORD>(pixel[1]) << 8) | (static_cast<DWORD>(pixel[2]) << 16)
        | (static_cast<DWORD>(pixel[3]) << 24);
}

bool HeadlessDisplay::IsShown(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    // An unknown window counts as hidden, so a test can also ask after the window is destroyed.
    return native && native->visible;
}

bool HeadlessDisplay::IsMinimized(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native && native->minimized;
}

bool HeadlessDisplay::IsMaximized(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native && native->maximized;
}

RECT HeadlessDisplay::BoundsOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    // An empty rectangle for an unknown window, the same as for one really placed at {0, 0, 0, 0}.
    return native ? native->bounds : RECT {};
}

std::wstring HeadlessDisplay::TitleOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native ? native->title : std::wstring();
}

NativeLayering HeadlessDisplay::LayeringOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native ? native->layering : NativeLayering {};
}

bool HeadlessDisplay::IsNotification(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native && native->notification;
}

std::vector<RECT> HeadlessDisplay::ShapeOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    return native ? native->shape : std::vector<RECT> {};
}

std::vector<HWND> HeadlessDisplay::Stacking()
{
    std::lock_guard guard(m_mutex);
    std::vector<HWND> order;
    for (NativeWindowId id : m_stacking) {
        // RestackNativeWindows can leave ids of destroyed windows in the list, so those are
        // skipped.
        if (auto found = m_natives.find(id); found != m_natives.end())
            order.push_back(found->second.window);
    }
    return order;
}

UINT_PTR HeadlessDisplay::CursorShape()
{
    std::lock_guard guard(m_mutex);
    return m_cursor;
}

int HeadlessDisplay::PresentCount(HWND window)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(window);
    // Counts Present and WriteAndPresent calls since creation; a resize does not reset it.
    return native ? native->presents : 0;
}

void HeadlessDisplay::SignalWindowChanges(HANDLE event)
{
    std::lock_guard guard(m_mutex);
    // Adding an event does not set it. A test should register first and then check the state, or
    // it misses a change made in between.
    m_windowWatchers.push_back(event);
}

void HeadlessDisplay::StopSignallingWindowChanges(HANDLE event)
{
    std::lock_guard guard(m_mutex);
    // Removes the event however often it was added. Signalling happens under the same lock, so
    // after this returns the display no longer uses the handle and the caller may close it.
    std::erase(m_windowWatchers, event);
}

// The caller must hold m_mutex, which keeps the list steady during the loop. A woken test that
// asks about windows waits for the lock, so it sees the finished change.
void HeadlessDisplay::WindowsChangedLocked()
{
    for (HANDLE event : m_windowWatchers)
        SetEvent(event);
}

}

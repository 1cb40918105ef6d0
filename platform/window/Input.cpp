/*
 * Turns display events into mouse and keyboard messages in two stages. The sink updates the shared
 * async key table, picks a target under the manager lock and queues a raw record on the thread
 * that owns it. TakeInput later cooks that record into its final message, settling hit test,
 * double click, activation and focus at that moment. Removing a message copies the key snapshot
 * taken with it into the thread's table, so GetKeyState follows the messages while
 * GetAsyncKeyState follows the device. Capture, tracking and foreground window are kept once in
 * the manager; focus, active window and last click belong to the queue.
 */
#include "platform/window/WindowManager.h"

#include "platform/base/Thread.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::window {

namespace {

    // Identifies a record while the queue is unlocked and positions may shift; TakeInput finds its
    // record again by this number. Both callers of Enqueue hold the manager lock, which also
    // guards this counter.
    unsigned long long nextSerial = 1;

    // Reads the down bits of a key table into MK_ flags: left button and Shift held give 0x0001 |
    // 0x0004 = 0x0005.
    WPARAM MouseKeys(const BYTE* keys)
    {
        WPARAM flags = 0;
        if (keys[VK_LBUTTON] & 0x80)
            flags |= MK_LBUTTON;
        if (keys[VK_RBUTTON] & 0x80)
            flags |= MK_RBUTTON;
        if (keys[VK_MBUTTON] & 0x80)
            flags |= MK_MBUTTON;
        if (keys[VK_SHIFT] & 0x80)
            flags |= MK_SHIFT;
        if (keys[VK_CONTROL] & 0x80)
            flags |= MK_CONTROL;
        return flags;
    }

    // Bit 0x80 means down and bit 1 is the toggle, which flips on the change from up to down and
    // not on auto-repeat. Starting at 0x00, a press gives 0x81, a repeat keeps 0x81, the release
    // gives 0x01 and the next press 0x80.
    void SetKey(BYTE* keys, UINT key, bool down)
    {
        BYTE& state = keys[key & 0xFF];
        if (down && !(state & 0x80))
            state ^= 1;
        state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
    }

    // The key that messages report (VK_SHIFT for either shift key) and the sided key it stands for.
    void NormaliseKey(UINT key, UINT* generic, UINT* sided)
    {
        switch (key) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            *generic = VK_SHIFT;
            *sided = key;
            return;
        case VK_LCONTROL:
        case VK_RCONTROL:
            *generic = VK_CONTROL;
            *sided = key;
            return;
        case VK_LMENU:
        case VK_RMENU:
            *generic = VK_MENU;
            *sided = key;
            return;
        // An unsided code counts as the left key. UpdateKeyState derives the generic entry from
        // the two sided ones, so a press recorded under no side would be lost there.
        case VK_SHIFT:
            *generic = key;
            *sided = VK_LSHIFT;
            return;
        case VK_CONTROL:
            *generic = key;
            *sided = VK_LCONTROL;
            return;
        case VK_MENU:
            *generic = key;
            *sided = VK_LMENU;
            return;
        default:
            *generic = *sided = key;
        }
    }

    // The caller must hold the manager lock, since the async key table and the serial counter are
    // read here. The table is copied into the record because it will have moved on by the time the
    // thread takes the message. A thread without a queue loses the input silently.
    void Enqueue(WindowManager& manager, DWORD thread, RawInput input)
    {
        auto queue = manager.QueueOf(thread);
        if (!queue)
            return;
        std::memcpy(input.keyState, manager.asyncKeys, sizeof input.keyState);
        input.serial = nextSerial++;
        input.cooked = false;
        {
            std::lock_guard guard(queue->mutex);
            if (input.message == WM_MOUSEMOVE && !queue->input.empty()) {
                RawInput& last = queue->input.back();
                // Moves coalesce: only the latest position of a run of moves matters.
                if (!last.cooked && last.kind == RawInput::Kind::Mouse && last.message == WM_MOUSEMOVE
                    && last.target == input.target) {
                    // Just the last record may be replaced, so a press or key between two moves
                    // keeps its place. A cooked move is left alone, as its message has already
                    // been made. The new serial also tells a TakeInput that is cooking the old
                    // move that its copy is out of date.
                    last = input;
                    ++queue->generation;
                    queue->condition.notify_all();
                    return;
                }
            }
            queue->input.push_back(input);
            ++queue->generation;
        }
        queue->condition.notify_all();
    }

    // Checks the tracked window against a new pointer position. Once the pointer is outside, the
    // leave message is posted if it was asked for and the whole request is cleared, so a request
    // yields at most one leave. A client request also ends when the pointer reaches the frame of
    // the same window.
    void UpdateTracking(WindowManager& manager, HWND target, POINT point)
    {
        auto& tracking = manager.tracking;
        if (!tracking.window)
            return;
        Window* tracked = manager.Find(tracking.window);
        bool inside = tracked && target == tracking.window;
        if (inside && !(tracking.flags & TME_NONCLIENT)) {
            RECT client = ScreenClientRect(tracked);
            inside = PtInRect(&client, point);
        }
        if (!inside) {
            if (tracked && (tracking.flags & TME_LEAVE))
                Post(tracking.window, (tracking.flags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
            tracking = {};
            return;
        }
        // The hover time starts again when the pointer leaves a box around the anchor. With a
        // metric of 4 the half is 2, so a shift of 2 pixels keeps the time running and a shift of
        // 3 restarts it from the new point.
        if ((tracking.flags & TME_HOVER)
            && (std::abs(point.x - tracking.hoverAnchor.x) > GetSystemMetrics(SM_CXDOUBLECLK) / 2
                || std::abs(point.y - tracking.hoverAnchor.y) > GetSystemMetrics(SM_CYDOUBLECLK) / 2)) {
            tracking.hoverAnchor = point;
            tracking.hoverStart = manager.Now();
        }
    }

    bool IsButtonPress(UINT message)
    {
        return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
    }

    // An owned window that the display keeps out of the window manager's hands and that takes the pointer while it
    // shows: a menu or a drop-down list (an owned tool window, or an owned window that is no pop-up).
    bool IsPointerHoldingPopup(const Window& window)
    {
        if (!window.owner || (window.exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE)))
            return false;
        // An owned WS_POPUP window without the tool window style, such as an ordinary dialog, does
        // not count, so a press beside it is handled normally.
        return !(window.style & WS_POPUP) || (window.exStyle & WS_EX_TOOLWINDOW);
    }

    // Climbs the owner chain and counts a window as owned by itself. The depth limit ends the walk
    // even if the chain were to form a loop.
    bool OwnedBy(WindowManager& manager, Window* window, HWND owner)
    {
        for (int depth = 0; window && depth < 64; ++depth) {
            if (window->handle == owner)
                return true;
            window = manager.Find(window->owner);
        }
        return false;
    }

    // A press on another window of the program while such a pop-up is active closes the pop-up and does nothing
    // else, as the desktop's own menus do: the pop-up loses the activation, and the press and its release go no
    // further.
    bool ClosesActivePopup(WindowManager& manager, Window& root, UINT message)
    {
        Window* active = manager.Find(manager.foreground);
        if (!IsButtonPress(message) || !active || active->thread != root.thread || !IsPointerHoldingPopup(*active)
            || OwnedBy(manager, &root, active->handle))
            return false;
        // A button's release message is its press plus one: WM_LBUTTONDOWN 0x0201 gives
        // WM_LBUTTONUP 0x0202. QueueMouse drops the next message with this number, so no window
        // sees a release without its press.
        manager.swallowedRelease = message + 1;
        return true;
    }

    // Routes one pointer event: clip, choose the target, update tracking, then drop or queue it.
    // Cursor position, tracking and mouse window are updated before the tests that may drop the
    // event, so they follow the pointer even when no message results.
    void QueueMouse(UINT message, POINT point, short wheel, DWORD buttonTime = 0)
    {
        auto& manager = WindowManager::Get();
        auto lock = LockManager();
        if (manager.cursorClipped) {
            // The right and bottom edges of the clip are exclusive: a clip from 0 to 100 lets x
            // reach 99.
            point.x = std::clamp<LONG>(point.x, manager.cursorClip.left, manager.cursorClip.right - 1);
            point.y = std::clamp<LONG>(point.y, manager.cursorClip.top, manager.cursorClip.bottom - 1);
        }
        manager.cursorPos = point;
        // A release that never came (it went to another client) must not take a later press's.
        if (IsButtonPress(message))
            manager.swallowedRelease = 0;
        const HWND under = WindowFromPoint(point);
        HWND target = under;
        bool captured = false;
        // The capture overrides the window under the pointer, unless its handle no longer names a
        // window. The window under the pointer is still stored in the record, so CookMouse can
        // fall back to it if the capture has ended by then.
        if (manager.capture && manager.Find(manager.capture)) {
            target = manager.capture;
            captured = true;
        }
        UpdateTracking(manager, target, point);
        manager.mouseWindow = target;
        // Tested before the target is looked up, so the release is swallowed wherever the pointer
        // has gone since the press. Zero means that none is awaited.
        if (message == manager.swallowedRelease) {
            manager.swallowedRelease = 0;
            return;
        }
        Window* window = manager.Find(target);
        if (!window) {
            // A press on the desktop or on another application's window takes the activation away,
            // as a click outside a drop-down or a menu must close it.
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
                lock.unlock();
                RequestDeactivation();
            }
            return;
        }
        Window* root = RootOf(window);
        if (!captured && ClosesActivePopup(manager, *root, message)) {
            // The activation goes back to the window pressed on, unless a modal pop-up holds it disabled.
            const HWND pressed = (root->style & WS_DISABLED) ? nullptr : root->handle;
            lock.unlock();
            if (pressed)
                RequestActivation(pressed);
            else
                RequestDeactivation();
            return;
        }
        // A disabled top-level window takes no mouse input; a disabled child's input went to its parent.
        // A press on a window disabled by a modal pop-up brings that pop-up forward instead.
        if (!captured && (root->style & WS_DISABLED)) {
            if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
                if (HWND popup = GetWindow(root->handle, GW_ENABLEDPOPUP))
                    RequestActivation(popup);
            }
            return;
        }
        RawInput input {};
        input.kind = RawInput::Kind::Mouse;
        input.message = message;
        input.target = target;
        input.screen = point;
        input.keys = MouseKeys(manager.asyncKeys);
        input.time = static_cast<DWORD>(manager.Now());
        input.buttonTime = buttonTime;
        input.wheel = wheel;
        input.captured = captured;
        input.under = under;
        Enqueue(manager, window->thread, input);
    }

    class InputSink final : public DisplaySink {
    public:
        void OnMouseMove(POINT screen) override { QueueMouse(WM_MOUSEMOVE, screen, 0); }

        void OnMouseButton(MouseButton button, bool down, POINT screen, DWORD time) override
        {
            UINT key = button == MouseButton::Left ? VK_LBUTTON
                : button == MouseButton::Right     ? VK_RBUTTON
                                                   : VK_MBUTTON;
            UINT message = button == MouseButton::Left ? WM_LBUTTONDOWN
                : button == MouseButton::Right         ? WM_RBUTTONDOWN
                                                       : WM_MBUTTONDOWN;
            {
                // The table must change before the event is queued, because the record copies it:
                // this way WM_LBUTTONDOWN carries MK_LBUTTON and the matching release does not.
                auto lock = LockManager();
                SetKey(WindowManager::Get().asyncKeys, key, down);
            }
            QueueMouse(down ? message : message + 1, screen, 0, time);
        }

        void OnMouseWheel(int delta, POINT screen) override
        {
            // The record holds the wheel as a short. Clamping turns a delta of 40000 into 32767,
            // where a bare cast would wrap it round to a negative value and reverse the direction.
            QueueMouse(WM_MOUSEWHEEL, screen, static_cast<short>(std::clamp(delta, -32768, 32767)));
        }

        void OnKey(UINT virtualKey, UINT scanCode, bool extended, bool down) override
        {
            auto& manager = WindowManager::Get();
            auto lock = LockManager();
            BYTE* keys = manager.asyncKeys;
            UINT generic = GenericKey(virtualKey);
            // Both states are read before UpdateKeyState overwrites them; the repeat bit and the
            // release of Alt depend on what was held before this event.
            bool wasDown = keys[generic] & 0x80;
            bool altBefore = keys[VK_MENU] & 0x80;
            UpdateKeyState(keys, virtualKey, down);
            // Without a foreground window the key table has still been updated, so the key state
            // stays right although no message is queued.
            Window* foreground = manager.Find(manager.foreground);
            if (!foreground)
                return;
            // The release of Alt is judged by the state before it, so that it still arrives as a
            // system key. Other events use the state after the update.
            bool altContext = (generic == VK_MENU && !down) ? altBefore : (keys[VK_MENU] & 0x80);
            UINT message = KeyMessage(keys, generic, down, altContext);
            DWORD high = scanCode & 0xFF;
            if (extended)
                high |= KF_EXTENDED;
            if (altContext && (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP))
                high |= KF_ALTDOWN;
            // This bit tells whether the key was down before the message: for a press it is set on
            // auto-repeat, for a release it is always set.
            if (down ? wasDown : true)
                high |= KF_REPEAT;
            if (!down)
                high |= KF_UP;
            RawInput input {};
            input.kind = RawInput::Kind::Key;
            input.message = message;
            input.screen = manager.cursorPos;
            input.time = static_cast<DWORD>(manager.Now());
            input.virtualKey = generic;
            // The low word is a repeat count of 1, the high word the scan code and flags.
            // Releasing a key with scan code 0x1E gives high = 0x1E | 0x4000 | 0x8000 = 0xC01E and
            // so 0xC01E0001. Being an unsigned DWORD, it does not spread bit 31 into a wider
            // LPARAM.
            input.keyData = static_cast<LPARAM>(static_cast<DWORD>(1 | (high << 16)));
            Enqueue(manager, foreground->thread, input);
        }

        void OnRawKey(const KeyboardKey& key, bool numLock, bool down) override { QueueRawKey(key, numLock, down); }

        // Builds a whole table from the held keys, generic entries included, and brings the async
        // table into line with it. That step queues no key messages, so the windows are not told
        // of the keys it changes.
        void OnKeysHeld(const std::vector<HeldKey>& held) override
        {
            BYTE keys[256] {};
            for (const HeldKey& key : held) {
                if (key.virtualKey)
                    UpdateKeyState(keys, key.virtualKey, true);
            }
            {
                auto lock = LockManager();
                FollowHeldKeys(WindowManager::Get().asyncKeys, keys);
            }
            FollowHeldRawKeys(held);
        }

        void OnClockAdvanced() override { WindowManager::Get().WakeAll(); }

        // A window that a modal one holds disabled takes no input: the window manager's close, which it sends to the
        // window it last focused, is the modal one's, as a key would be.
        void OnCloseRequest(HWND window) override
        {
            if (!IsWindowEnabled(window))
                window = GetWindow(window, GW_ENABLEDPOPUP);
            if (window)
                Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }

        void OnWindowPlaced(HWND window, const RECT& screen, NativeWindowState state) override
        {
            FollowNativePlacement(window, screen, state);
        }

        void OnActivateRequest(HWND window) override { SetForegroundWindow(window); }

        void OnActivationLost() override
        {
            ForgetRawKeyState();
            RequestDeactivation();
        }
    };

    bool IsButtonDown(UINT message)
    {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            return true;
        default:
            return false;
        }
    }

    // The capture is one for all threads, so it counts here just when its window belongs to the
    // given thread. Another thread's capture must not redirect this thread's input.
    HWND CaptureOfThread(DWORD thread)
    {
        auto& manager = WindowManager::Get();
        auto lock = LockManager();
        Window* window = manager.Find(manager.capture);
        return window && window->thread == thread ? manager.capture : nullptr;
    }

    // Whether the window takes mouse input on the thread: a window disabled with its top-level window takes none.
    bool OverEnabledWindowOf(DWORD thread, HWND window)
    {
        auto& manager = WindowManager::Get();
        auto lock = LockManager();
        Window* found = manager.Find(window);
        return found && found->thread == thread && !(RootOf(found)->style & WS_DISABLED);
    }

    // Makes the final message of a mouse record, or returns false to have it dropped. It sends
    // messages to the target on the way, and their handlers may take input themselves or destroy
    // windows, so it must run without the queue's mutex and test the window again afterwards.
    bool CookMouse(ThreadQueue& queue, RawInput& input)
    {
        // The capture as it stands when the input is taken decides: the handler of a press that
        // takes the capture also gets the release queued while it ran, and a click queued while a capture
        // that has since ended was held goes to the window it was over.
        if (HWND capture = CaptureOfThread(queue.thread)) {
            input.target = capture;
            input.captured = true;
        } else if (input.captured) {
            if (!OverEnabledWindowOf(queue.thread, input.under))
                return false;
            input.target = input.under;
            input.captured = false;
        }
        HWND target = input.target;
        if (!IsWindow(target))
            return false;
        LRESULT hit = HTCLIENT;
        // Captured and wheel input skip the hit test and are treated as client input, so a window
        // holding the capture gets client messages even for points on its frame or outside it.
        if (!input.captured && input.message != WM_MOUSEWHEEL)
            hit = Send(target, WM_NCHITTEST, 0,
                MAKELPARAM(static_cast<WORD>(input.screen.x), static_cast<WORD>(input.screen.y)));
        bool client = hit == HTCLIENT || input.captured || input.message == WM_MOUSEWHEEL;
        // Both families of mouse messages have the same order, so an offset converts them:
        // WM_LBUTTONDOWN 0x0201 - 0x0200 + 0x00A0 = 0x00A1, which is WM_NCLBUTTONDOWN.
        UINT message = client ? input.message : input.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        if (IsButtonDown(message)) {
            UINT classStyle = static_cast<UINT>(GetClassLongPtrW(target, GCL_STYLE));
            auto& last = queue.lastClick;
            bool near = std::abs(input.screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
                && std::abs(input.screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
            // A second press counts as a double click when message, window, time and place all
            // match the last one. The class must ask for double clicks in the client area, but not
            // on the frame.
            if ((!client || (classStyle & CS_DBLCLKS)) && last.message == message && last.window == target
                && input.buttonTime - last.buttonTime < GetDoubleClickTime() && near) {
                // The double click follows two after the press: 0x0201 becomes 0x0203,
                // WM_LBUTTONDBLCLK. Clearing the last click makes a third quick press start a new
                // pair instead of giving a second double click.
                message += 2;
                last = {};
            } else {
                last = { message, target, input.buttonTime, input.screen };
            }
        }
        // Subtracting 2 undoes the step above, so a double click is recognised here as a press as
        // well and can activate its window.
        if (IsButtonDown(message) || IsButtonDown(message - 2)) {
            HWND root = GetAncestor(target, GA_ROOT);
            // A press on an inactive top-level window first asks the target. The answer settles
            // two separate things: whether the root is activated and whether the press is dropped.
            // MA_ACTIVATEANDEAT does both, which is why the activation comes before the return.
            if (!input.captured && root != queue.active) {
                LRESULT activate = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                    MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
                DWORD exStyle = static_cast<DWORD>(GetWindowLongW(root, GWL_EXSTYLE));
                if ((activate == MA_ACTIVATE || activate == MA_ACTIVATEANDEAT) && !(exStyle & WS_EX_NOACTIVATE)
                    && IsWindowEnabled(root))
                    ActivateWindow(root, WA_CLICKACTIVE);
                if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT)
                    return false;
            }
        }
        if (!input.captured)
            Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
        // Handlers of the messages sent above may have destroyed the target.
        if (!IsWindow(target))
            return false;
        // Client messages carry key flags and client coordinates, frame messages the hit code and
        // screen coordinates, the wheel its delta and screen coordinates. With the client area at
        // (100, 50), a press at screen (130, 70) is reported as (30, 20).
        WPARAM wParam = client ? input.keys : static_cast<WPARAM>(hit);
        LPARAM lParam = MAKELPARAM(static_cast<WORD>(input.screen.x), static_cast<WORD>(input.screen.y));
        if (message == WM_MOUSEWHEEL) {
            wParam = MAKEWPARAM(static_cast<WORD>(input.keys), static_cast<WORD>(input.wheel));
        } else if (client) {
            POINT local = input.screen;
            ScreenToClient(target, &local);
            lParam = MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y));
        }
        input.cookedMessage = { target, message, wParam, lParam, input.time, input.screen };
        return true;
    }

    // The focus is read when the key is taken, not when it was pressed, so keys typed ahead of a
    // focus change go to the window that has the focus by then. With neither focus nor active
    // window the key is dropped.
    bool CookKey(ThreadQueue& queue, RawInput& input)
    {
        HWND target = queue.focus;
        UINT message = input.message;
        LPARAM lParam = input.keyData;
        if (!target || !IsWindow(target)) {
            // Without a focus window keys go to the active window as system keys.
            target = queue.active;
            if (!target || !IsWindow(target))
                return false;
            if (message == WM_KEYDOWN || message == WM_KEYUP)
                message += WM_SYSKEYDOWN - WM_KEYDOWN;
            // Clears bit 29, the Alt context, which marks a system key that reached the active
            // window for want of a focus window.
            lParam &= ~static_cast<LPARAM>(static_cast<DWORD>(KF_ALTDOWN) << 16);
        }
        input.cookedMessage = { target, message, input.virtualKey, lParam, input.time, input.screen };
        return true;
    }

    // Hands a caption drag to the display's window manager; false when the core moves the window.
    bool BeginDisplayMoveDrag(HWND handle, POINT start)
    {
        auto& manager = WindowManager::Get();
        auto queue = manager.CurrentQueue();
        // The thread's own table shows the button as of the message being handled. If it is up
        // there, no press is left to hand over.
        if (!(queue->keys[VK_LBUTTON] & 0x80))
            return false;
        auto lock = LockManager();
        Window* window = manager.Find(handle);
        if (!window || !window->native || !manager.GetDisplay().BeginMoveDrag(window->native, start))
            return false;
        // The window manager takes the press and its release, as the core's own move loop would.
        SetKey(manager.asyncKeys, VK_LBUTTON, false);
        // Both tables must lose the button. Its release will not arrive here, so GetKeyState and
        // GetAsyncKeyState would go on reporting it as held.
        SetKey(queue->keys, VK_LBUTTON, false);
        return true;
    }

}

std::unique_ptr<DisplaySink> CreateInputSink() { return std::make_unique<InputSink>(); }

UINT GenericKey(UINT virtualKey)
{
    UINT generic, sided;
    NormaliseKey(virtualKey & 0xFF, &generic, &sided);
    return generic;
}

// Sets the sided key first and then derives the generic one from both sides. With both Shift keys
// held, releasing the left one leaves VK_SHIFT down, because the right one still is.
void UpdateKeyState(BYTE* keys, UINT virtualKey, bool down)
{
    UINT generic, sided;
    NormaliseKey(virtualKey & 0xFF, &generic, &sided);
    SetKey(keys, sided, down);
    if (sided == generic)
        return;
    bool anyDown = down;
    if (generic == VK_SHIFT)
        anyDown = (keys[VK_LSHIFT] | keys[VK_RSHIFT]) & 0x80;
    else if (generic == VK_CONTROL)
        anyDown = (keys[VK_LCONTROL] | keys[VK_RCONTROL]) & 0x80;
    else if (generic == VK_MENU)
        anyDown = (keys[VK_LMENU] | keys[VK_RMENU]) & 0x80;
    SetKey(keys, generic, anyDown);
}

// Copies the down bits and leaves the toggle bits alone: an entry of 0x81 whose key is not held
// becomes 0x01. Mouse buttons are skipped because the held table describes the keyboard and would
// release a button that is still pressed.
void FollowHeldKeys(BYTE* keys, const BYTE* held)
{
    for (UINT key = 0; key < 256; ++key) {
        if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON)
            continue;
        keys[key] = static_cast<BYTE>((keys[key] & ~0x80) | (held[key] & 0x80));
    }
}

// Alt makes a system key unless Control is held too, so Ctrl+Alt combinations arrive as ordinary
// keys. F10 is a system key in either case. The offset is 4: WM_KEYDOWN 0x0100 becomes
// WM_SYSKEYDOWN 0x0104.
UINT KeyMessage(const BYTE* keys, UINT genericKey, bool down, bool altHeld)
{
    bool system = (altHeld && !(keys[VK_CONTROL] & 0x80)) || genericKey == VK_F10;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    return system ? message + WM_SYSKEYDOWN - WM_KEYDOWN : message;
}

// Takes the same path as a move from the display, so clipping, capture, tracking and coalescing
// apply to it too.
void InjectMouseMove(POINT screen) { QueueMouse(WM_MOUSEMOVE, screen, 0); }

// Returns the first queued message that passes the filter, cooking raw records as it meets them. A
// cooked record that is rejected, or just peeked at, stays in the queue with its message, so a
// later call gets the same result without sending the hit test and activation messages again.
bool TakeInput(ThreadQueue& queue, MSG* out, const MessageFilter& filter, bool remove)
{
    for (size_t index = 0;; ++index) {
        RawInput input;
        {
            std::lock_guard guard(queue.mutex);
            if (index >= queue.input.size())
                return false;
            input = queue.input[index];
        }
        if (!input.cooked) {
            // Works on a copy with the mutex released, since cooking runs window procedures that
            // may take input from this same queue. The record is then looked up again by serial.
            bool keep = input.kind == RawInput::Kind::Mouse ? CookMouse(queue, input) : CookKey(queue, input);
            input.cooked = true;
            std::lock_guard guard(queue.mutex);
            auto found = std::find_if(queue.input.begin(), queue.input.end(),
                [&input](const RawInput& other) { return other.serial == input.serial; });
            if (found == queue.input.end()) {
                // The record was taken or replaced while it was being cooked. This value wraps to
                // 0 at the loop's increment, so the scan starts over from the front of the changed
                // queue.
                index = static_cast<size_t>(-1);
                continue;
            }
            if (!keep) {
                queue.input.erase(found);
                index = static_cast<size_t>(-1);
                continue;
            }
            *found = input;
            // Records ahead of this one may have gone while the queue was unlocked, so the scan
            // goes on from where the record is now.
            index = static_cast<size_t>(found - queue.input.begin());
        }
        if (!filter.Accepts(input.cookedMessage.hwnd, input.cookedMessage.message))
            continue;
        *out = input.cookedMessage;
        if (remove) {
            std::lock_guard guard(queue.mutex);
            auto found = std::find_if(queue.input.begin(), queue.input.end(),
                [&input](const RawInput& other) { return other.serial == input.serial; });
            if (found != queue.input.end())
                queue.input.erase(found);
            // The thread's key table moves forward to the keys as they were when this event was
            // queued. A peek leaves it as it was.
            std::memcpy(queue.keys, input.keyState, sizeof queue.keys);
        }
        return true;
    }
}

// Posts the hover message once its time is up, on behalf of the thread that owns the tracked
// window. With a start at 1000 and a hover time of 400 it is due from 1400 on. The hover flag is
// cleared first, so it fires once per request, while a leave request stays armed.
void PostDueHover(ThreadQueue& queue)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    auto& tracking = manager.tracking;
    if (!tracking.window || !(tracking.flags & TME_HOVER))
        return;
    Window* window = manager.Find(tracking.window);
    if (!window || window->thread != queue.thread || manager.Now() < tracking.hoverStart + tracking.hoverTime)
        return;
    tracking.flags &= ~TME_HOVER;
    POINT local = manager.cursorPos;
    ScreenToClient(tracking.window, &local);
    Post(tracking.window, WM_MOUSEHOVER, MouseKeys(manager.asyncKeys),
        MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y)));
    if (!tracking.flags)
        tracking = {};
}

// Drops the references that input state holds to a window, so that a dead handle gets no further
// input. It has to run while the handle can still be found, as the queue is reached through the
// window's thread. The capture is cleared without a WM_CAPTURECHANGED, and no manager lock is
// taken here.
void ForgetInputState(HWND handle)
{
    auto& manager = WindowManager::Get();
    if (manager.capture == handle)
        manager.capture = nullptr;
    if (manager.foreground == handle)
        manager.foreground = nullptr;
    if (manager.mouseWindow == handle)
        manager.mouseWindow = nullptr;
    if (manager.tracking.window == handle)
        manager.tracking = {};
    if (manager.rawKeyboard.target == handle)
        EndRawKeyboard();
    DestroyWindowCaret(handle);
    Window* window = manager.Find(handle);
    if (!window)
        return;
    if (auto queue = manager.QueueOf(window->thread)) {
        if (queue->focus == handle)
            queue->focus = nullptr;
        if (queue->active == handle)
            queue->active = nullptr;
        if (queue->lastClick.window == handle)
            queue->lastClick = {};
    }
}

// A modal loop that moves a window with the pointer until the button is released, Escape is
// pressed, the capture is lost, the window is gone or the thread is told to quit. Other messages
// are dispatched as usual, so the thread's remaining windows keep working during the drag.
void RunMoveLoop(HWND handle, POINT start, bool offerToDisplay)
{
    RECT origin;
    // The key state of the message being handled: the press that started the move.
    if (!GetWindowRect(handle, &origin) || !(GetKeyState(VK_LBUTTON) & 0x8000))
        return;
    Send(handle, WM_ENTERSIZEMOVE, 0, 0);
    // With the capture, moves outside the window still arrive here. Losing it is also how other
    // code ends the loop, through the test at its top.
    SetCapture(handle);
    // A press that the pointer leaves only within the drag threshold is a click, not a move.
    bool moving = false;
    MSG message;
    for (;;) {
        if (GetCapture() != handle || !IsWindow(handle))
            break;
        BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result <= 0) {
            // The loop has consumed WM_QUIT, so it is posted again for the outer message loop,
            // which would otherwise go on running.
            if (result == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.hwnd == handle && message.message == WM_MOUSEMOVE) {
            if (!moving) {
                // The pointer must go beyond the threshold: with a metric of 4 and a start at x =
                // 100, 104 is still a click and 105 begins the move. Once begun, the move goes on
                // even if the pointer returns.
                moving = std::abs(message.pt.x - start.x) > GetSystemMetrics(SM_CXDRAG)
                    || std::abs(message.pt.y - start.y) > GetSystemMetrics(SM_CYDRAG);
                if (moving && offerToDisplay && BeginDisplayMoveDrag(handle, start))
                    break;
            }
            // The position is worked out from the starting rectangle, not from the last step, so
            // coalesced moves cause no drift. An origin at 200 with the pointer gone from 100 to
            // 130 gives 230.
            if (moving)
                SetWindowPos(handle, nullptr, origin.left + message.pt.x - start.x, origin.top + message.pt.y - start.y,
                    0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (message.message == WM_LBUTTONUP || (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE))
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The capture may have passed to another window meanwhile, which must keep it.
    if (GetCapture() == handle)
        ReleaseCapture();
    if (IsWindow(handle))
        Send(handle, WM_EXITSIZEMOVE, 0, 0);
}

}

using namespace platform::window;

SHORT GetKeyState(int virtualKey)
{
    BYTE state = WindowManager::Get().CurrentQueue()->keys[virtualKey & 0xFF];
    // The down bit becomes the sign bit and the toggle stays the lowest: 0x81 gives 0x8001, which
    // is negative as a SHORT, so callers may test for a value below zero.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 1));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    // While raw input is registered its transitions are the keyboard as it is now: the key messages
    // of the same transitions may still be on their way.
    const BYTE* keys = manager.rawKeyboard.registered ? manager.rawKeyboard.keys : manager.asyncKeys;
    // Reports just the down bit; the toggle state is left out.
    return static_cast<SHORT>((keys[virtualKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state)
{
    if (!state)
        return FALSE;
    std::memcpy(state, WindowManager::Get().CurrentQueue()->keys, 256);
    return TRUE;
}

BOOL SetKeyboardState(const BYTE* state)
{
    if (!state)
        return FALSE;
    // Changes the calling thread's table alone. The next input message removed from its queue
    // replaces these values with the snapshot it carries.
    std::memcpy(WindowManager::Get().CurrentQueue()->keys, state, 256);
    return TRUE;
}

int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, LPWSTR buffer, int bufferSize, UINT)
{
    if (!keyState || !buffer || bufferSize <= 0)
        return 0;
    return WindowManager::Get().GetDisplay().TranslateKey(virtualKey, scanCode, keyState, buffer, bufferSize);
}

// Returns the previous holder, or null if there was none or the handle is invalid. Setting the
// window that already has the capture changes nothing and sends nothing.
HWND SetCapture(HWND handle)
{
    auto& manager = WindowManager::Get();
    HWND old;
    {
        auto lock = LockManager();
        if (!manager.Find(handle)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        old = manager.capture;
        if (old == handle)
            return old;
        manager.capture = handle;
    }
    // Sent after the lock is released, because the old holder may belong to another thread, whose
    // handler could need the lock before it can answer.
    if (old && IsWindow(old))
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
    return old;
}

BOOL ReleaseCapture()
{
    auto& manager = WindowManager::Get();
    HWND old;
    {
        auto lock = LockManager();
        old = manager.capture;
        manager.capture = nullptr;
    }
    if (old && IsWindow(old))
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    Window* window = manager.Find(manager.capture);
    // A capture held by another thread's window is reported as none.
    return window && window->thread == GetCurrentThreadId() ? manager.capture : nullptr;
}

// Queries, cancels or arms the manager's single tracking request. UpdateTracking ends it when the
// pointer leaves, and PostDueHover fires the hover part.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& manager = WindowManager::Get();
    auto lock = LockManager();
    auto& tracking = manager.tracking;
    if (track->dwFlags & TME_QUERY) {
        Window* tracked = manager.Find(tracking.window);
        // A request belonging to another thread's window is reported as empty.
        bool mine = tracked && tracked->thread == GetCurrentThreadId();
        track->dwFlags = mine ? tracking.flags : 0;
        track->hwndTrack = mine ? tracking.window : nullptr;
        track->dwHoverTime = mine ? tracking.hoverTime : 0;
        return TRUE;
    }
    Window* window = manager.Find(track->hwndTrack);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD kinds = track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_CANCEL) {
        if (tracking.window == track->hwndTrack) {
            tracking.flags &= ~kinds;
            // Cancelling the hover alone keeps the leave armed, and the reverse. Once neither is
            // left, the record is reset, the non-client flag included.
            if (!(tracking.flags & (TME_HOVER | TME_LEAVE)))
                tracking = {};
        }
        return TRUE;
    }
    bool over = manager.mouseWindow == track->hwndTrack;
    if (over && !(track->dwFlags & TME_NONCLIENT)) {
        RECT client = ScreenClientRect(window);
        over = PtInRect(&client, manager.cursorPos);
    }
    // The pointer is already elsewhere, so no later move would trigger the leave. It is posted at
    // once and nothing is armed, which keeps the caller from waiting for it in vain.
    if (!over) {
        if (kinds & TME_LEAVE)
            Post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // A request for a different window replaces the old one without notice. For the same window
    // the new flags are added, so asking for a hover keeps a leave that is already armed.
    if (tracking.window != track->hwndTrack)
        tracking = { track->hwndTrack, 0, 400, 0, {} };
    tracking.flags |= kinds | (track->dwFlags & TME_NONCLIENT);
    if (kinds & TME_HOVER) {
        tracking.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        tracking.hoverStart = manager.Now();
        tracking.hoverAnchor = manager.cursorPos;
        // A hover falls due through time alone, without any input, so the owner's queue is woken
        // to take note of it.
        if (auto queue = manager.QueueOf(window->thread))
            queue->Wake();
    }
    return TRUE;
}

UINT GetDoubleClickTime()
{
    auto lock = LockManager();
    return WindowManager::Get().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    auto lock = LockManager();
    // Zero restores 500 and larger values are capped: 6000 is stored as 5000.
    WindowManager::Get().doubleClickTime = milliseconds == 0 ? 500 : std::min(milliseconds, 5000u);
    return TRUE;
}

/*
 * Exercises the X11 display from two sides: windows are made and changed through the Win32-style
 * calls, and the outcome is judged over a second X connection, probe_, as another client would see
 * it. Messages sent to the windows collect in recorder_ and spare_. The two connections are not in
 * step, so results that take time are conditions handed to PumpUntil, while requests made on the
 * probe are followed by XSync before the display is questioned. The surroundings a test needs are
 * played by the test itself: FakeWindowManager stands for a window manager, the owner of a
 * selection for a compositor, and a thread with its own connection for a user who acts while a
 * move loop runs.
 */
#include "X11TestSupport.h"
#include "platform/window/NotificationWindow.h"
#include "platform/window/tests/ClipboardTestSupport.h"

#include "platform/window/Messages.h"

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <X11/Xatom.h>
#include <poll.h>

#include <map>
#include <utility>
#include <vector>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

using namespace testing_support;

namespace {

// Packs a point the way mouse messages carry it, x in the low word and y in the high word: (30,
// 40) becomes 0x0028001E.
LPARAM ClientPoint(int x, int y) { return MAKELPARAM(x, y); }

// Just enough of a window manager to see what the display asks of one: it announces itself,
// takes the redirection of the root's children and answers map and configure requests.
class FakeWindowManager {
public:
    // Borrows the connection, which has to outlive this object. The check window is one pixel at
    // (-5, -5) and is never mapped; it exists to carry a property.
    explicit FakeWindowManager(::Display* x)
        : x_(x)
        , root_(DefaultRootWindow(x))
        , check_(XCreateSimpleWindow(x, root_, -5, -5, 1, 1, 0, 0, 0))
        , checkAtom_(XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False))
    {
        // By the EWMH convention the root names the check window and the check window names
        // itself. A client follows the first property and compares the second, so a root property
        // left behind by a manager that is gone is not believed.
        XChangeProperty(
            x_, root_, checkAtom_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
        XChangeProperty(
            x_, check_, checkAtom_, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
        // From here on, another client's map or configure request for a child of the root becomes
        // an event on this connection and has no effect until Next answers it. Override-redirect
        // windows and requests made on x_ itself are exempt. The announcement is already in place
        // when the redirection starts.
        XSelectInput(x_, root_, SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(x_, False);
    }
    ~FakeWindowManager()
    {
        // Gives the redirection back first, so that maps and moves by other clients take effect
        // directly again, then withdraws the announcement. The connection stays open for its
        // owner.
        XSelectInput(x_, root_, NoEventMask);
        XDeleteProperty(x_, root_, checkAtom_);
        XDestroyWindow(x_, check_);
        XSync(x_, False);
    }

    // The next client message of the type sent to the root, within a second.
    std::optional<XClientMessageEvent> Next(const char* type)
    {
        // Events read on the way to the wanted message are used up, client messages of other types
        // included, so messages have to be asked for in the order they were sent. Map and
        // configure requests are answered only while this method runs.
        Atom wanted = XInternAtom(x_, type, False);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < deadline) {
            // Drains what has arrived without looking at the clock. The XPending call that returns
            // zero has also flushed the output buffer, so the answers given in this loop are sent
            // before the wait below.
            while (XPending(x_)) {
                XEvent event;
                XNextEvent(x_, &event);
                if (event.type == MapRequest) {
                    XMapWindow(x_, event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    // The fields are x, y, width, height, border, sibling and stacking. The mask
                    // below lets just the first four through, so the placeholders for the rest
                    // never reach the server and a request to restack is dropped.
                    XWindowChanges changes { event.xconfigurerequest.x, event.xconfigurerequest.y,
                        event.xconfigurerequest.width, event.xconfigurerequest.height, 0, None, Above };
                    XConfigureWindow(x_, event.xconfigurerequest.window,
                        event.xconfigurerequest.value_mask & (CWX | CWY | CWWidth | CWHeight), &changes);
                } else if (event.type == ClientMessage && event.xclient.message_type == wanted) {
                    // Later events stay queued, which lets a second call fetch the next message of
                    // the same type, as the test of the caption drag does.
                    return event.xclient;
                }
            }
            // Sleeps until the server sends something, but 10 ms at most, so that the deadline is
            // looked at again. The result of poll does not matter because the loop checks both
            // conditions itself.
            pollfd readable { ConnectionNumber(x_), POLLIN, 0 };
            poll(&readable, 1, 10);
        }
        return std::nullopt;
    }

private:
    ::Display* x_;
    // Has to stay declared before check_: members are initialised in order of declaration, and the
    // check window is created as a child of this one.
    Window root_;
    Window check_;
    Atom checkAtom_;
};

// Time the processor spent on this process, summed over its threads. Sleeping adds nothing, while
// a thread spinning in the background shows up. A reading of 1 s and 250,000,000 ns gives 1000 +
// 250 = 1250.
double ProcessCpuMilliseconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

}

TEST_F(X11DisplayTest, WindowShowsExactlyItsFramebuffer)
{
    Recorder& recorder = recorder_;
    // The rectangle holds edges, not a size: 250 - 50 = 200 wide and 180 - 60 = 120 high, which
    // are the numbers ShowsPattern is given.
    HWND window = ShowPainted(recorder, { 50, 60, 250, 180 }, PatternAt);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 200, 120); }));

    // Covered and uncovered again: the display repaints the exposed part from the framebuffer.
    int paints = recorder.Count(WM_PAINT);
    // The cover reaches from (80, 80) to (180, 140), so it lies wholly within the window and its
    // removal exposes a part surrounded by pixels that were never hidden.
    Window cover = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 80, 80, 100, 60, 0, 0, 0xFF00FF);
    XSetWindowAttributes attributes {};
    // Override-redirect keeps any window manager out of it: the cover appears at once and exactly
    // where it was created.
    attributes.override_redirect = True;
    XChangeWindowAttributes(probe_, cover, CWOverrideRedirect, &attributes);
    XMapRaised(probe_, cover);
    XSync(probe_, False);
    XDestroyWindow(probe_, cover);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 200, 120); }));
    // The count is unchanged, so the pixels came back without the program being asked to paint
    // them.
    EXPECT_EQ(recorder.Count(WM_PAINT), paints);

    // An invalidation reaches the screen after the next paint.
    recorder.handler = [](HWND w, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PaintWith(w, [](int, int) { return 0xFF204060u; });
        return 0;
    };
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(PumpUntil([&] {
        // The first and the last pixel are opposite corners, so a paint that reached just part of
        // the window does not pass. The top byte is masked off because it carries no colour.
        auto pixels = ReadWindow(window, 200, 120);
        return !pixels.empty() && (pixels[0] & 0xFFFFFF) == 0x204060 && (pixels.back() & 0xFFFFFF) == 0x204060;
    }));
}

// A window shown by its creator and placed right after is mapped only where it was placed, once its thread waits for
// messages; one hidden again before that is never mapped.
TEST_F(X11DisplayTest, AWindowIsMappedOnlyOnceItsCreatorHasPlacedIt)
{
    // The probe listens to the root before either window exists, and the XSync makes sure the
    // server knows it, so no creation, move or mapping is missed.
    const Window root = DefaultRootWindow(probe_);
    XSelectInput(probe_, root, SubstructureNotifyMask);
    XSync(probe_, False);
    HWND main = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 0, 0, 300, 200 });
    // SWP_NOSIZE makes the two zeros for width and height meaningless; the window keeps its 300 by
    // 200 and just moves from (0, 0) to (400, 300).
    SetWindowPos(main, nullptr, 400, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND notice = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 50 }, main, WS_EX_TOOLWINDOW);
    SetWindowPos(notice, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ShowWindow(notice, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(main); }));

    using Place = std::pair<int, int>;
    // The last known place of each X window, kept up to date from creation and configure events.
    // The server sends events in the order things happened, so the entry read at a MapNotify is
    // the place the window was mapped at.
    std::map<Window, Place> places;
    // One entry for each mapping. A window mapped at (0, 0) and moved afterwards, or mapped twice,
    // therefore differs from the single place expected below.
    std::map<Window, std::vector<Place>> mappedAt;
    // After this round trip the events caused so far are in the local queue, so the loop can stop
    // at the first empty XPending.
    XSync(probe_, False);
    while (XPending(probe_)) {
        XEvent event;
        XNextEvent(probe_, &event);
        if (event.type == CreateNotify)
            places[event.xcreatewindow.window] = { event.xcreatewindow.x, event.xcreatewindow.y };
        else if (event.type == ConfigureNotify && event.xconfigure.event == root)
            places[event.xconfigure.window] = { event.xconfigure.x, event.xconfigure.y };
        else if (event.type == MapNotify && event.xmap.event == root)
            mappedAt[event.xmap.window].push_back(places[event.xmap.window]);
    }
    XSelectInput(probe_, root, NoEventMask);
    XSync(probe_, False);
    // Looking up a window that was never mapped yields an empty list: a failed comparison for
    // main, and the very result wanted for notice.
    EXPECT_EQ(mappedAt[XWindowOf(main)], (std::vector<Place> { { 400, 300 } }));
    EXPECT_TRUE(mappedAt[XWindowOf(notice)].empty()) << "shown and hidden again before its thread waited";
}

TEST_F(X11DisplayTest, PopUpsAreUnmanagedAndDialogsAreUndecoratedManagedWindows)
{
    // Five windows that differ in owner and style. Owned by main, a plain pop-up stays managed,
    // while the ones with WS_EX_TOOLWINDOW or WS_EX_TOPMOST are expected to be unmanaged; the menu
    // shows that this holds without WS_POPUP too.
    HWND main = MakeWindow(&recorder_, WS_POPUP, { 10, 10, 200, 100 });
    HWND dialog = MakeWindow(&spare_, WS_POPUP, { 20, 20, 120, 80 }, main);
    HWND menu = MakeWindow(&spare_, WS_CLIPSIBLINGS, { 30, 30, 90, 90 }, main, WS_EX_TOOLWINDOW);
    HWND dropDown = MakeWindow(&spare_, WS_POPUP, { 30, 30, 90, 90 }, main, WS_EX_TOOLWINDOW);
    HWND tooltip = MakeWindow(&spare_, WS_POPUP, { 40, 40, 80, 60 }, main, WS_EX_TOPMOST);
    struct Case {
        HWND window;
        bool unmanaged;
    };
    const Case cases[] = { { main, false }, { dialog, false }, { menu, true }, { dropDown, true }, { tooltip, true } };
    Atom motif = XInternAtom(probe_, "_MOTIF_WM_HINTS", False);
    for (const auto& c : cases) {
        XWindowAttributes attributes;
        // The windows were made on the display's own connection: the probe sees them once it flushed.
        ASSERT_TRUE(PumpUntil([&] { return XGetWindowAttributes(probe_, XWindowOf(c.window), &attributes) != 0; }));
        // Override-redirect is the flag that tells a window manager to leave a window alone, so it
        // is what managed and unmanaged come down to on the server.
        EXPECT_EQ(attributes.override_redirect != 0, c.unmanaged);
        if (c.unmanaged)
            continue;
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        // Reading a property that is not there yet succeeds and leaves data null, so the read is
        // repeated until the display's request has got through. Nothing is allocated by the
        // attempts that find nothing.
        ASSERT_TRUE(PumpUntil([&] {
            XGetWindowProperty(
                probe_, XWindowOf(c.window), motif, 0, 5, False, motif, &type, &format, &count, &remaining, &data);
            return data != nullptr;
        }));
        // Xlib hands out format 32 data as an array of longs, even where a long has 64 bits, so
        // indexing it as 32-bit values would read the wrong fields.
        auto* hints = reinterpret_cast<unsigned long*>(data);
        EXPECT_EQ(count, 5u);
        EXPECT_EQ(hints[0] & 2, 2u); // decorations given
        EXPECT_EQ(hints[2], 0u); // and none wanted
        XFree(data);
    }
    Window owner = None;
    ASSERT_TRUE(XGetTransientForHint(probe_, XWindowOf(dialog), &owner));
    EXPECT_EQ(owner, XWindowOf(main));
    // Only the owner stands in a panel's list of windows.
    const Atom skipTaskbar = XInternAtom(probe_, "_NET_WM_STATE_SKIP_TASKBAR", False);
    // The whole list is compared, so an additional state on the dialog would fail here as well.
    EXPECT_EQ(AtomsOf(dialog, "_NET_WM_STATE"), std::vector<Atom> { skipTaskbar });
    EXPECT_TRUE(AtomsOf(main, "_NET_WM_STATE").empty());
}

TEST_F(X11DisplayTest, ShowHideMoveAndResizeReachTheXWindow)
{
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 10, 20, 110, 90 }, PatternAt);
    // These are a position and a size, unlike the edges given to ShowPainted: the window goes to
    // (300, 200) and becomes 160 by 100.
    SetWindowPos(window, nullptr, 300, 200, 160, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] {
        Window root;
        int x, y;
        unsigned width, height, border, depth;
        // XGetGeometry reports the position relative to the parent. No window manager has put a
        // frame around the window, so the parent is the root and x and y are screen coordinates.
        XGetGeometry(probe_, XWindowOf(window), &root, &x, &y, &width, &height, &border, &depth);
        return x == 300 && y == 200 && width == 160 && height == 100;
    }));
    // The window grew from 100 by 70, so the old pixels cannot fill it; the pattern has to have
    // been painted at the new size.
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 160, 100); }));

    ShowWindow(window, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(window); }));
    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return Viewable(window); }));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(window); })) << "without a window manager a minimised window goes";
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(PumpUntil([&] { return Viewable(window); }));
}

TEST_F(X11DisplayTest, PointerInputArrivesWithClientCoordinatesAndStates)
{
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 400, 300 }, PatternAt);
    // Drops what showing the window produced, so the counts below belong to the injected input
    // alone.
    recorder.Clear();

    MovePointer(130, 140);
    Button(Button1, true);
    Button(Button1, false);
    // The release was injected last, so once it has arrived the press before it has been delivered
    // too.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_LBUTTONUP) == 1; }));
    auto down = recorder.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    // The pointer is at (130, 140) on the screen and the window's corner at (100, 100), which
    // leaves (30, 40).
    EXPECT_EQ(down[0].lParam, ClientPoint(30, 40));
    // Win32 reports the buttons as they are after the event: the press includes its own button and
    // the release no longer does. X events carry the state from before the event, so it cannot be
    // passed on as it stands.
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    EXPECT_EQ(recorder.Of(WM_LBUTTONUP)[0].wParam, 0u);

    // Shift held during a right click shows in the key state.
    recorder.Clear();
    Key(XK_Shift_L, true);
    Button(Button3, true);
    Button(Button3, false);
    Key(XK_Shift_L, false);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_RBUTTONUP) == 1; }));
    auto right = recorder.Of(WM_RBUTTONDOWN);
    ASSERT_EQ(right.size(), 1u);
    // Shift was pressed before the button and let go after it, so both flags are due in the press.
    EXPECT_EQ(right[0].wParam, MK_RBUTTON | MK_SHIFT);
    EXPECT_EQ(right[0].lParam, ClientPoint(30, 40));

    // A drag: moves with the button held, the release where the pointer ended.
    recorder.Clear();
    Button(Button1, true);
    MovePointer(170, 190);
    Button(Button1, false);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_LBUTTONUP) == 1; }));
    // Moves on the way may differ in number, so just the last one is compared: (170, 190) less the
    // corner at (100, 100) is (70, 90), with the button still down.
    auto moves = recorder.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().lParam, ClientPoint(70, 90));
    EXPECT_EQ(moves.back().wParam, MK_LBUTTON);
    EXPECT_EQ(recorder.Of(WM_LBUTTONUP)[0].lParam, ClientPoint(70, 90));

    // Wheel turns: one notch each way, in screen coordinates.
    recorder.Clear();
    // In the core protocol a wheel has no events of its own: a notch is a press and release of
    // button 4 or 5. The four events here have to make two messages, so the releases must not
    // count as turns.
    Button(Button4, true);
    Button(Button4, false);
    Button(Button5, true);
    Button(Button5, false);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_MOUSEWHEEL) == 2; }));
    auto wheels = recorder.Of(WM_MOUSEWHEEL);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[1].wParam), -WHEEL_DELTA);
    // The pointer has not moved since the drag, so client coordinates would be (70, 90); wheel
    // messages carry the screen position instead.
    EXPECT_EQ(wheels[0].lParam, MAKELPARAM(170, 190));
    EXPECT_EQ(GetForegroundWindow(), window);
}

// A window manager that focuses the window clicked holds each press with a grab until it has done so; on a
// busy machine it lets the second press of a quick double click go long after the first.
TEST_F(X11DisplayTest, ADoubleClickHeldBackByAWindowManagerIsStillADoubleClick)
{
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 400, 300 }, PatternAt);
    ::Display* manager = XOpenDisplay(server_->Name().c_str());
    ASSERT_NE(manager, nullptr);
    // GrabModeSync for the pointer makes the server freeze pointer events as soon as Button1 goes
    // down in the window and report the press to this connection alone, until XAllowEvents is
    // called.
    XGrabButton(manager, Button1, AnyModifier, XWindowOf(window), False, ButtonPressMask, GrabModeSync, GrabModeAsync,
        None, None);
    XSync(manager, False);
    // Lets the next press it holds go on to the program.
    auto release = [&] {
        // Waits without a time limit, so a press has to have been injected before this is called.
        // Events other than a press are skipped.
        XEvent event;
        do
            XNextEvent(manager, &event);
        while (event.type != ButtonPress);
        // ReplayPointer ends the grab and handles the held press anew as though there had been
        // none, so it now goes to the window. The grab on the button stays in force and catches
        // the next press.
        XAllowEvents(manager, ReplayPointer, CurrentTime);
        XSync(manager, False);
    };
    MovePointer(130, 140);
    recorder.Clear();
    // Both clicks are injected at once, before either is let through. The server stamps events
    // when they are made, so their timestamps lie close together however late they are delivered.
    XTestFakeButtonEvent(probe_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(probe_, Button1, False, CurrentTime);
    XTestFakeButtonEvent(probe_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(probe_, Button1, False, CurrentTime);
    XSync(probe_, False);

    release();
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_LBUTTONUP) == 1; }));
    // The window manager's delay itself, longer than a double click lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * GetDoubleClickTime()));
    // By arrival the presses are now more than a double click apart and by timestamp they are not.
    // The counts below come out right only if the timestamps decide.
    release();
    EXPECT_TRUE(PumpUntil([&] { return recorder.Count(WM_LBUTTONUP) == 2; }));
    // The second press arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN, hence one
    // of each for two presses and two releases.
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(recorder.Count(WM_LBUTTONDBLCLK), 1);
    XCloseDisplay(manager);
}

TEST_F(X11DisplayTest, CursorPositionIsWhereThePointerIsAlsoAwayFromOurWindows)
{
    ShowPainted(recorder_, { 100, 100, 300, 200 }, PatternAt);
    MovePointer(150, 150);
    ASSERT_TRUE(PumpUntil([] {
        POINT cursor {};
        return GetCursorPos(&cursor) && cursor.x == 150 && cursor.y == 150;
    }));
    // No event of ours tells of these moves: the position is asked of the server.
    MovePointer(700, 600);
    POINT cursor {};
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 700);
    EXPECT_EQ(cursor.y, 600);
    // With the root as destination the last two numbers are an absolute position. No messages are
    // handled between the warp and the question, so an answer remembered from earlier events would
    // still be (700, 600).
    XWarpPointer(probe_, 0, DefaultRootWindow(probe_), 0, 0, 0, 0, 10, 700);
    XSync(probe_, False);
    ASSERT_TRUE(GetCursorPos(&cursor));
    EXPECT_EQ(cursor.x, 10);
    EXPECT_EQ(cursor.y, 700);
}

TEST_F(X11DisplayTest, TheMouseSpeedIsTheServersPointerAcceleration)
{
    // For this action the speed is passed as the pointer value itself, not as the address of a
    // number.
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(15), SPIF_UPDATEINIFILE));
    int numerator = 0;
    int denominator = 0;
    int threshold = -1;
    XGetPointerControl(probe_, &numerator, &denominator, &threshold);
    // Speed 15 stands for a factor of 15/10. The fraction is compared by cross-multiplying because
    // it may come back reduced: 3/2 gives 3 * 10 = 30 and 2 * 15 = 30.
    EXPECT_EQ(numerator * 10, denominator * 15) << numerator << "/" << denominator;
    // A threshold of zero makes the factor apply to slow movements as well as fast ones.
    EXPECT_EQ(threshold, 0);
    // Cleared so that the error read below can only come from the refused call. Win32 speeds run
    // from 1 to 20, which makes 21 the first one too many.
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(21), 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    XGetPointerControl(probe_, &numerator, &denominator, &threshold);
    EXPECT_EQ(numerator * 10, denominator * 15) << "a refused speed changes nothing";
}

TEST_F(X11DisplayTest, KeyPressesArriveAsKeyAndCharacterMessages)
{
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 300, 200 }, PatternAt);
    MovePointer(150, 150);
    // Keys go to the window that has the keyboard, so typing waits until this one is in front; the
    // messages of getting there are then cleared.
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }));
    recorder.Clear();

    Tap(XK_a);
    Key(XK_Shift_L, true);
    Tap(XK_b);
    Key(XK_Shift_L, false);
    Tap(XK_Left);
    Tap(XK_KP_Enter);
    // Five keys go up: a, Shift, b, Left and the keypad's Enter. The last release means that the
    // key presses have arrived as well.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Count(WM_KEYUP) == 5; }));

    auto keys = recorder.Of(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 5u);
    struct Expected {
        UINT key;
        UINT scanCode;
        bool extended;
    };
    // Left and the keypad's Enter share their scan codes, 0x4B and 0x1C, with the keypad's 4 and
    // the main Enter. The extended flag is what tells them apart.
    const Expected expected[] = {
        { 'A', 0x1E, false },
        { VK_SHIFT, 0x2A, false },
        { 'B', 0x30, false },
        { VK_LEFT, 0x4B, true },
        { VK_RETURN, 0x1C, true },
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].wParam, expected[i].key);
        // Bits 16 to 23 of lParam hold the scan code, bit 24 the extended flag and the low word
        // the repeat count. For Left, shifting by 16 leaves 0x14B: 0x4B is the scan code and 0x100
        // is KF_EXTENDED.
        EXPECT_EQ((keys[i].lParam >> 16) & 0xFF, static_cast<LPARAM>(expected[i].scanCode));
        EXPECT_EQ(((keys[i].lParam >> 16) & KF_EXTENDED) != 0, expected[i].extended);
        EXPECT_EQ(keys[i].lParam & 0xFFFF, 1);
    }
    std::wstring typed;
    for (auto& character : recorder.Of(WM_CHAR))
        typed += static_cast<wchar_t>(character.wParam);
    // Shift shows in the capital B and makes no character of its own, nor does Left. The keypad's
    // Enter types a carriage return.
    EXPECT_EQ(typed, L"aB\r");
}

TEST_F(X11DisplayTest, CaptionDragMovesTheWindowWithoutAWindowManager)
{
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 200, 200, 400, 300 }, PatternAt);
    // The whole window answers as caption, so a press anywhere in it starts a move.
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST)
            return HTCAPTION;
        return std::nullopt;
    };
    // False means that no window manager took the drag over, which leaves the core to move the
    // window itself.
    EXPECT_FALSE(display_->BeginMoveDrag(display_->NativeOf(window), { 250, 210 }));

    // The move loop runs inside the dispatch of the press, so the rest of the drag comes from
    // another connection once the loop has begun.
    std::thread user([&] {
        ::Display* hand = XOpenDisplay(server_->Name().c_str());
        // Motion sent before the loop runs would not count as part of the drag. The wait ends
        // after about 3 s (1500 times 2 ms) even if no loop begins, and the release is then still
        // sent, so the thread finishes.
        for (int i = 0; i < 1500 && recorder.Count(WM_ENTERSIZEMOVE) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        XTestFakeMotionEvent(hand, 0, 270, 230, CurrentTime);
        XTestFakeMotionEvent(hand, 0, 290, 235, CurrentTime);
        XTestFakeButtonEvent(hand, Button1, False, CurrentTime);
        XSync(hand, False);
        XCloseDisplay(hand);
    });
    MovePointer(250, 210);
    Button(Button1, true);
    // The pointer goes from (250, 210) to (290, 235), that is 40 right and 25 down, which takes
    // the corner from (200, 200) to (240, 225).
    ASSERT_TRUE(PumpUntil([&] {
        RECT rect;
        GetWindowRect(window, &rect);
        return rect.left == 240 && rect.top == 225;
    }));
    // The rectangle above is the core's own record. Translating the X window's origin to the root
    // checks that the server moved it too.
    EXPECT_TRUE(PumpUntil([&] {
        int x, y;
        Window child;
        XTranslateCoordinates(probe_, XWindowOf(window), DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
        return x == 240 && y == 225;
    }));
    user.join();
    EXPECT_EQ(recorder.Count(WM_EXITSIZEMOVE), 1);
}

TEST_F(X11DisplayTest, AnotherProcessFindsTheWindowByItsPropertyAndBringsItBack)
{
    auto& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 300, 200 }, PatternAt);
    // A second window without the property: it stays on the screen while the other is hidden, and
    // is there to show that the request picks its window by property.
    HWND plain = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 400, 100, 500, 200 });
    ASSERT_TRUE(SetPropW(window, L"Vextor Mouse", reinterpret_cast<HANDLE>(1)));
    ShowWindow(window, SW_HIDE);
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(window) && Viewable(plain); }));

    // Runs the helper program as a separate process and returns its exit code, or -1 if it did not
    // exit normally. The name is quoted for the shell because it contains a space. This thread
    // handles no messages while it waits, so the window's reaction is looked for afterwards.
    auto run = [&](const char* name) {
        std::string command = std::string(INSTANCE_CLIENT) + " " + server_->Name() + " '" + name + "'";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // A property that no window carries brings nothing back.
    EXPECT_EQ(run("Other Device"), 0);
    // The condition never holds, so messages are handled until the limit of 200 is used up. That
    // gives a wrong reaction time to show itself before the window is found still hidden.
    PumpUntil([] { return false; }, 200);
    EXPECT_FALSE(IsWindowVisible(window));

    // Property names are compared as window properties are: without regard to case.
    EXPECT_EQ(run("vextor mouse"), 0);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) && Viewable(window); }));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(PumpUntil([&] {
        Window focus;
        int revert;
        XGetInputFocus(probe_, &focus, &revert);
        return focus == XWindowOf(window);
    }));
    EXPECT_FALSE(IsIconic(plain));

    // Without a window of the library on the screen there is nobody to ask.
    Window gone[] = { XWindowOf(window), XWindowOf(plain) };
    DestroyWindow(window);
    DestroyWindow(plain);
    EXPECT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes;
        return !XGetWindowAttributes(probe_, gone[0], &attributes)
            && !XGetWindowAttributes(probe_, gone[1], &attributes);
    }));
    // Exit code 1 tells that nobody was there to ask. The name without a match above gave 0, so 0
    // does not mean that a window was found.
    EXPECT_EQ(run("Vextor Mouse"), 1);
}

TEST_F(X11DisplayTest, LayeredWindowWithoutCompositorIsShapedByItsAlpha)
{
    // Opaque in the left half, fully transparent in the right half, a translucent band between.
    auto pixel = [](int x, int y) -> DWORD {
        if (x < 40)
            return PatternAt(x, y);
        if (x < 50)
            return 0x80404040u;
        return 0;
    };
    Recorder& recorder = recorder_;
    // The window is 100 by 60. With no compositor running it gets no alpha visual, and its
    // transparency can be shown only by cutting its outline.
    HWND window = ShowPainted(recorder, { 100, 100, 200, 160 }, pixel, WS_EX_LAYERED);
    EXPECT_FALSE(display_->HasAlphaVisual(display_->NativeOf(window)));
    EXPECT_TRUE(PumpUntil([&] {
        int count = 0, ordering = 0;
        // One rectangle for each of the 60 rows, 50 wide: the 40 opaque columns and the 10 of the
        // band, whose alpha of 128 still counts as covered. The half with alpha 0 is cut away.
        XRectangle* rects = XShapeGetRectangles(probe_, XWindowOf(window), ShapeBounding, &count, &ordering);
        bool shaped = count == 60;
        for (int i = 0; i < count && shaped; ++i)
            shaped = rects[i].x == 0 && rects[i].width == 50 && rects[i].height == 1;
        if (rects)
            XFree(rects);
        return shaped;
    }));
    // Just the 40 opaque columns are compared, as the band next to them does not show the pattern.
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 40, 60); }));
}

// A rounded panel with smoothed edges over a window of one colour: without a compositor the screen shows the
// colour beneath wherever the panel is less than half covering, never the panel's edge darkened towards black.
TEST_F(X11DisplayTest, RoundedLayeredWindowShowsWhatLiesBeneathItsCorners)
{
    constexpr DWORD Beneath = 0xFF3060C0u;
    constexpr int Width = 60, Height = 40, Radius = 10;
    // The lower window reaches 10 pixels beyond the panel on each side, so whatever the panel
    // leaves out shows this colour and not the root's.
    HWND under = ShowPainted(spare_, { 90, 90, 170, 150 }, [](int, int) { return Beneath; });
    ASSERT_TRUE(PumpUntil([&] { return ReadWindow(under, 1, 1) == std::vector<DWORD> { Beneath & 0xFFFFFF }; }));

    // How much of a pixel the rounded rectangle covers, sampled four by four.
    auto coverage = [](int x, int y) {
        // Counts how many of 16 sample points lie inside. Each is compared with the nearest point
        // of the rectangle that remains when Radius is taken off each side; within Radius of it is
        // inside. For pixel (0, 0) that point is (10, 10), more than 12 away from each sample, so
        // the coverage is 0.
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy) {
            for (int sx = 0; sx < 4; ++sx) {
                double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
                double cx = std::clamp(px, double(Radius), double(Width - Radius));
                double cy = std::clamp(py, double(Radius), double(Height - Radius));
                if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= Radius * Radius)
                    ++inside;
            }
        }
        // Scales 0 to 16 hits to an alpha from 0 to 255, rounding down: 8 hits give 127 and 9 give
        // 143. A pixel exactly half covered thus falls below the limit of 128 used further down.
        return inside * 255 / 16;
    };
    auto pixel = [&](int x, int y) -> DWORD {
        DWORD alpha = static_cast<DWORD>(coverage(x, y));
        // The colour is scaled by the alpha, so an edge pixel with alpha 127 holds 208 * 127 / 255
        // = 103 and not 208. Copied to the screen as it stands, it would look like a dark rim.
        DWORD value = 0xD0 * alpha / 255; // premultiplied
        return alpha << 24 | value << 16 | value << 8 | value;
    };
    HWND panel = ShowPainted(recorder_, { 100, 100, 100 + Width, 100 + Height }, pixel, WS_EX_LAYERED);
    ASSERT_FALSE(display_->HasAlphaVisual(display_->NativeOf(panel)));

    auto screen = [&] {
        std::vector<DWORD> pixels;
        // Reading the root includes the visible windows on it, so this is the picture a user sees,
        // with the lower window's pixels wherever the panel is cut away.
        XImage* image = XGetImage(probe_, DefaultRootWindow(probe_), 100, 100, Width, Height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x)
                pixels.push_back(static_cast<DWORD>(XGetPixel(image, x, y)) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    };
    std::vector<DWORD> shown;
    // The middle of the panel, index 20 * 60 + 30 = 1230, lies far from the rounding; once it has
    // the panel's colour, the picture is taken as the one to judge.
    EXPECT_TRUE(PumpUntil([&] {
        shown = screen();
        return shown.size() == size_t(Width * Height) && shown[Height / 2 * Width + Width / 2] == 0xD0D0D0;
    }));
    ASSERT_EQ(shown.size(), size_t(Width * Height));
    int faint = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Fully covered pixels have to show the panel and those below 128 the window beneath.
            // Coverage from 128 to 254 is left unjudged.
            const int covered = coverage(x, y);
            if (covered == 255)
                EXPECT_EQ(shown[y * Width + x], 0xD0D0D0u) << "at " << x << "," << y;
            else if (covered < 128) {
                // Counts pixels that are partly covered yet left out. Without any, the comparison
                // would have met just empty corners and said nothing about smoothed edges.
                faint += covered > 0;
                EXPECT_EQ(shown[y * Width + x], Beneath & 0xFFFFFF) << "at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(faint, 0) << "the edge is smoothed";
}

TEST_F(X11DisplayTest, LayeredWindowKeepsItsAlphaUnderACompositor)
{
    // A compositing manager announces itself by owning _NET_WM_CM_S0.
    Window manager = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
    // The selection is taken before the window is made, and the XSync makes the server know its
    // owner by then, since the display chooses the window's visual from what it finds.
    XSetSelectionOwner(probe_, XInternAtom(probe_, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(probe_, False);

    auto pixel = [](int x, int y) -> DWORD {
        // Stays within a byte: the last column gives 63 * 4 = 252. In the bottom row the value
        // there is 252 * 39 / 40 = 245, below its alpha as premultiplied colour requires.
        BYTE alpha = static_cast<BYTE>(x * 4);
        BYTE value = static_cast<BYTE>(alpha * y / 40); // premultiplied: never above alpha
        return DWORD(alpha) << 24 | DWORD(value) << 16 | DWORD(value) << 8 | value;
    };
    Recorder& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 164, 140 }, pixel, WS_EX_LAYERED);
    ASSERT_TRUE(display_->HasAlphaVisual(display_->NativeOf(window)));
    EXPECT_TRUE(PumpUntil([&] {
        auto pixels = ReadWindow(window, 64, 40);
        if (pixels.size() != 64u * 40u)
            return false;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 64; ++x) {
                // The full 32 bits are compared here, alpha included, because a compositor needs
                // that byte intact in the window.
                if (pixels[y * 64 + x] != pixel(x, y))
                    return false;
            }
        }
        return true;
    }));
    // When the window that owns a selection is destroyed, the server leaves the selection without
    // an owner, so the pretended compositor goes with it.
    XDestroyWindow(probe_, manager);
    XSync(probe_, False);
}

TEST_F(X11DisplayTest, LayeringChangesAfterCreationReachTheScreen)
{
    // A COLORREF keeps red in the low byte while the pixels keep blue there. Magenta has red and
    // blue alike, so the key reads the same either way.
    constexpr COLORREF Key = 0x00FF00FF; // magenta
    // Left half in the key colour, right half the pattern.
    auto pixel = [](int x, int y) -> DWORD { return x < 30 ? 0xFFFF00FFu : PatternAt(x, y); };
    auto& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 160, 140 }, pixel);
    // Taken while the first X window exists and used again after it has been replaced: the native
    // window remains the same object throughout.
    auto native = display_->NativeOf(window);

    SetWindowLongW(window, GWL_EXSTYLE, WS_EX_LAYERED);
    ASSERT_TRUE(SetLayeredWindowAttributes(window, Key, 200, LWA_COLORKEY | LWA_ALPHA));
    InvalidateRect(window, nullptr, FALSE);
    // The rectangles of the window's outline as the server holds them, copied so that the list
    // from Xlib can be freed here.
    auto outline = [&] {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(probe_, XWindowOf(window), ShapeBounding, &count, &ordering);
        std::vector<XRectangle> result(rects, rects + count);
        if (rects)
            XFree(rects);
        return result;
    };
    // The key colour fills columns 0 to 29, so each of the 40 rows keeps one rectangle that starts
    // at 30 and is 30 wide.
    EXPECT_TRUE(PumpUntil([&] {
        auto rects = outline();
        return rects.size() == 40 && rects[0].x == 30 && rects[0].width == 30;
    }));
    // Returns the opacity, or -1 if the property is absent. Masking to 32 bits keeps a value with
    // its top bit set, such as 0xC8C8C8C8, positive in a 64-bit long, so it cannot be mistaken for
    // -1.
    auto opacity = [&]() -> long {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        XGetWindowProperty(probe_, XWindowOf(window), XInternAtom(probe_, "_NET_WM_WINDOW_OPACITY", False), 0, 1, False,
            XA_CARDINAL, &type, &format, &count, &remaining, &data);
        // Format 32 arrives as longs; the value is the low 32 bits.
        long value = data && count == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xFFFFFFFF) : -1;
        if (data)
            XFree(data);
        return value;
    };
    // The property spans the full 32 bits, so the byte is repeated in each position: 200 is 0xC8
    // and becomes 0xC8C8C8C8, as 255 would become 0xFFFFFFFF.
    EXPECT_EQ(opacity(), 200L * 0x01010101L);

    // Back to an ordinary window: no outline, no opacity.
    SetWindowLongW(window, GWL_EXSTYLE, 0);
    // For a window without a shape the server reports its plain bounds as a single rectangle, here
    // 60 by 40.
    EXPECT_TRUE(PumpUntil([&] {
        auto rects = outline();
        return rects.size() == 1 && rects[0].width == 60 && rects[0].height == 40;
    }));
    EXPECT_EQ(opacity(), -1);

    // Under a compositor per-pixel alpha needs a 32-bit window, which replaces the first one.
    Window manager = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(probe_, XInternAtom(probe_, "_NET_WM_CM_S0", False), manager, CurrentTime);
    XSync(probe_, False);
    // An X window's visual and depth are fixed when it is created, so gaining alpha takes a new X
    // window. Its id is kept to show that the change happened.
    Window before = XWindowOf(window);
    SetWindowLongW(window, GWL_EXSTYLE, WS_EX_LAYERED);
    EXPECT_TRUE(display_->HasAlphaVisual(native));
    EXPECT_NE(XWindowOf(window), before);
    InvalidateRect(window, nullptr, FALSE);
    // The new X window has to be mapped and painted afresh; checking that it is viewable first
    // avoids reading the pixels of an unmapped window.
    EXPECT_TRUE(PumpUntil([&] { return Viewable(window) && ReadWindow(window, 60, 40).back() == PatternAt(59, 39); }));
    XDestroyWindow(probe_, manager);
    XSync(probe_, False);
}

TEST_F(X11DisplayTest, WindowRegionShapesTheXWindow)
{
    auto& recorder = recorder_;
    HWND window = ShowPainted(recorder, { 100, 100, 160, 140 }, PatternAt);
    // Sums the area instead of listing rectangles. The server may cut a region up in more than one
    // way, but its pieces do not overlap, so the sum is the same.
    auto outline = [&] {
        int count = 0, ordering = 0;
        XRectangle* rects = XShapeGetRectangles(probe_, XWindowOf(window), ShapeBounding, &count, &ordering);
        int area = 0;
        for (int i = 0; i < count; ++i)
            area += rects[i].width * rects[i].height;
        if (rects)
            XFree(rects);
        return area;
    };
    // The rectangles hold edges: 20 by 10 and, from (20, 10) to (60, 40), 40 by 30, together 200 +
    // 1200 = 1400 pixels.
    ASSERT_TRUE(platform::SetWindowShape(window, { { 0, 0, 20, 10 }, { 20, 10, 60, 40 } }, true));
    EXPECT_TRUE(PumpUntil([&] { return outline() == 20 * 10 + 40 * 30; }));

    // A layered outline narrows the region further.
    SetWindowLongW(window, GWL_EXSTYLE, WS_EX_LAYERED);
    // The key is the colour of the pixel at (0, 0), which lies within the region. That one pixel
    // drops out, leaving 1399: the two outlines are intersected, and neither replaces the other.
    ASSERT_TRUE(SetLayeredWindowAttributes(window, PatternAt(0, 0) & 0xFFFFFF, 255, LWA_COLORKEY));
    EXPECT_TRUE(PumpUntil([&] { return outline() == 20 * 10 + 40 * 30 - 1; }));

    SetWindowLongW(window, GWL_EXSTYLE, 0);
    // An empty list takes the region away instead of making the window vanish: the full 60 * 40 =
    // 2400 pixels are back.
    ASSERT_TRUE(platform::SetWindowShape(window, {}, true));
    EXPECT_TRUE(PumpUntil([&] { return outline() == 60 * 40; }));
}

TEST_F(X11DisplayTest, SpeaksToAWindowManagerThroughEwmh)
{
    auto& recorder = recorder_;
    HWND first = ShowPainted(recorder, { 100, 100, 300, 200 }, PatternAt);
    HWND other = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 400, 100, 500, 200 });
    // The display gives a shown window the focus while no window manager runs; that is over
    // before one starts.
    ASSERT_TRUE(PumpUntil([&] {
        Window focus;
        int revert;
        XGetInputFocus(probe_, &focus, &revert);
        return focus == XWindowOf(other) && GetForegroundWindow() == other;
    }));
    // The manager works on the probe's own connection, so what the probe requests from here on
    // counts as the manager's doing and is not redirected.
    FakeWindowManager manager(probe_);

    // Focus that the window manager gives is the user's choice: the core activates that window.
    XSetInputFocus(probe_, XWindowOf(first), RevertToParent, CurrentTime);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == first; }));

    // A window the manager moved stays where it put it.
    XMoveWindow(probe_, XWindowOf(first), 520, 410);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] {
        RECT rect;
        GetWindowRect(first, &rect);
        return rect.left == 520 && rect.top == 410 && rect.right == 720;
    }));

    // A caption drag goes to the window manager once the pointer leaves the drag threshold,
    // instead of the core following the pointer.
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCHITTEST)
            return HTCAPTION;
        return std::nullopt;
    };
    // Also forgets the messages of the manager's move above, so that the count of WM_MOVE at the
    // end speaks of the drag alone.
    recorder.Clear();
    MovePointer(530, 420);
    Button(Button1, true);
    // The move loop runs inside the dispatch of the press; the user goes on from another connection.
    std::atomic<bool> handedOver = false;
    std::thread user([&] {
        ::Display* hand = XOpenDisplay(server_->Name().c_str());
        for (int i = 0; i < 1500 && recorder.Count(WM_ENTERSIZEMOVE) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The first motion, 2 and 1 pixels, is meant to stay within the drag threshold; the
        // second, 15 and 10 pixels away, leaves it and triggers the handover.
        XTestFakeMotionEvent(hand, 0, 532, 421, CurrentTime);
        XTestFakeMotionEvent(hand, 0, 545, 430, CurrentTime);
        XSync(hand, False);
        // Keeps the button physically down until the other thread has seen that the core already
        // takes it as released. After about 3 s it lets go regardless.
        for (int i = 0; i < 1500 && !handedOver; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // This window manager never grabs the pointer: the release still reaches the window.
        XTestFakeButtonEvent(hand, Button1, False, CurrentTime);
        XSync(hand, False);
        XCloseDisplay(hand);
    });
    // The core's move loop ends while the button is still held, which shows that the handover
    // ended it and not a release.
    EXPECT_TRUE(PumpUntil([&] { return recorder.Count(WM_EXITSIZEMOVE) == 1; }));
    // The window manager has the button now, and its release.
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_LBUTTON) & 0x8000);
    // Set after the key state was checked; earlier, the real release could have arrived first and
    // made those checks pass by itself.
    handedOver = true;
    user.join();
    auto drag = manager.Next("_NET_WM_MOVERESIZE");
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->window, XWindowOf(first));
    // The message carries the point where the button went down, not where the pointer was when it
    // left the threshold.
    EXPECT_EQ(drag->data.l[0], 530);
    EXPECT_EQ(drag->data.l[1], 420);
    EXPECT_EQ(drag->data.l[2], 8); // move
    EXPECT_EQ(drag->data.l[3], 1); // left button
    // A release that came before the window manager grabbed the pointer ends the move it never began.
    auto cancel = manager.Next("_NET_WM_MOVERESIZE");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->data.l[2], 11);
    Pump();
    // The release belongs to the drag that was handed over, so the program must not see it as the
    // end of a click.
    EXPECT_EQ(recorder.Count(WM_LBUTTONUP), 0);
    EXPECT_EQ(recorder.Count(WM_MOVE), 0) << "the core left the move to the window manager";

    ShowWindow(first, SW_MAXIMIZE);
    Pump();
    auto state = manager.Next("_NET_WM_STATE");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->data.l[0], 1); // add
    // Both directions travel in one message, so the window manager can maximise in a single step.
    EXPECT_EQ(static_cast<Atom>(state->data.l[1]), XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    EXPECT_EQ(static_cast<Atom>(state->data.l[2]), XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));

    ShowWindow(first, SW_MINIMIZE);
    Pump();
    // ICCCM has a client ask for iconifying with this message to the root; the window does not
    // unmap itself while a manager runs.
    auto iconify = manager.Next("WM_CHANGE_STATE");
    ASSERT_TRUE(iconify);
    EXPECT_EQ(iconify->data.l[0], IconicState);
}

TEST_F(X11DisplayTest, FocusTakenByAnotherClientDeactivatesTheWindow)
{
    HWND first = ShowPainted(recorder_, { 100, 100, 300, 200 }, PatternAt);
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XWindowOf(first) && GetActiveWindow() == first; }));

    // Focus moving between windows of our own leaves the activation to the core.
    HWND second = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 400, 100, 500, 200 });
    ASSERT_TRUE(PumpUntil([&] { return FocusedXWindow() == XWindowOf(second); }));
    // Late focus events from the change between the two windows get time to arrive and are then
    // handled. The loss of focus by the first must not undo the activation of the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump();
    EXPECT_EQ(GetActiveWindow(), second);
    // Forgets the activation of the second window, so the single WM_ACTIVATE counted below is its
    // deactivation.
    spare_.Clear();

    Window foreign = XCreateSimpleWindow(probe_, DefaultRootWindow(probe_), 600, 300, 50, 50, 0, 0, 0);
    XMapWindow(probe_, foreign);
    XSync(probe_, False);
    // X refuses the focus to a window that is not viewable, so the mapping has to be complete
    // before XSetInputFocus.
    ASSERT_TRUE(PumpUntil([&] {
        XWindowAttributes attributes;
        return XGetWindowAttributes(probe_, foreign, &attributes) && attributes.map_state == IsViewable;
    }));
    XSetInputFocus(probe_, foreign, RevertToParent, CurrentTime);
    XSync(probe_, False);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; }));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    ASSERT_EQ(spare_.Count(WM_ACTIVATE), 1);
    EXPECT_EQ(LOWORD(spare_.Of(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    // The caption is told separately from the window itself, through WM_NCACTIVATE with FALSE.
    EXPECT_EQ(spare_.Of(WM_NCACTIVATE).at(0).wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(spare_.Count(WM_KILLFOCUS), 1);
    XDestroyWindow(probe_, foreign);
    XSync(probe_, False);
}

TEST_F(X11DisplayTest, ClipboardTextTravelsBetweenClients)
{
    // A second display object on the same server has its own connection, so to the first it is
    // another client although both live in this process.
    auto other = platform::x11::X11Display::Open(server_->Name().c_str());
    ASSERT_TRUE(other);
    // The dash and the check mark are outside Latin-1, so the text survives only through a Unicode
    // format.
    const std::wstring text = L"Profile 1 – DPI 800 ✓";
    ASSERT_TRUE(display_->SetClipboardText(text));
    // No messages are pumped here, so the owner has to deliver the text while this thread waits
    // inside the other display's call.
    EXPECT_EQ(other->GetClipboardText(), text);
    EXPECT_EQ(display_->GetClipboardText(), text);

    // The other client takes the clipboard over; this one now asks it.
    ASSERT_TRUE(other->SetClipboardText(L"macro"));
    EXPECT_EQ(display_->GetClipboardText(), L"macro");
    // The text lives with its owner. Once that client is gone the clipboard is empty, and neither
    // "macro" nor the earlier text may come back from memory.
    other.reset();
    EXPECT_EQ(display_->GetClipboardText(), std::nullopt);
}

TEST_F(X11DisplayTest, ClipboardFunctionsShareTextWithOtherClients)
{
    auto other = platform::x11::X11Display::Open(server_->Name().c_str());
    ASSERT_TRUE(other);
    HWND window = MakeWindow(&recorder_, WS_POPUP, { 10, 10, 110, 60 });
    ASSERT_NE(window, nullptr);

    // The controller and the clef lie beyond the 16-bit range, so they need surrogate pairs in
    // UTF-16 and four bytes in UTF-8; a conversion unit by unit would damage them.
    const std::wstring copied = L"Copied 🎮 – DPI 800 𝄞";
    ASSERT_TRUE(OpenClipboard(window));
    ASSERT_TRUE(EmptyClipboard());
    // As in Win32, the block passes to the clipboard when SetClipboardData succeeds, so the test
    // does not free it.
    HGLOBAL block = TextBlock(copied);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_EQ(other->GetClipboardText(), copied);

    ASSERT_TRUE(other->SetClipboardText(L"pasted ✓ 𐍈"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(window));
    HANDLE pasted = GetClipboardData(CF_UNICODETEXT);
    EXPECT_EQ(BlockText(pasted), L"pasted ✓ 𐍈");
    // Asking again while the clipboard is open gives the same handle, which stays the clipboard's
    // property; an earlier pointer into it remains valid.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), pasted);

    // Emptying takes the clipboard from the other client too.
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_EQ(other->GetClipboardText(), std::nullopt);
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    ASSERT_TRUE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(X11DisplayTest, IdleProgramCostsNoProcessorTime)
{
    Recorder& recorder = recorder_;
    ShowPainted(recorder, { 100, 100, 300, 200 }, PatternAt);
    // Handles what is left over from showing the window, so that work does not count as idle time.
    Pump();
    double before = ProcessCpuMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // This thread sleeps during the 300 ms, so what is measured is the work of other threads in
    // the process. The limit of 30 ms is a tenth of one processor.
    EXPECT_LT(ProcessCpuMilliseconds() - before, 30.0);
}

TEST_F(X11DisplayTest, DefaultDisplayIsX11OnlyWhenDisplayNamesAServer)
{
    struct Case {
        const char* value;
        bool x11;
    };
    // Kept in a variable because the table holds a pointer into it; a temporary would be gone
    // before the loop runs.
    const std::string name = server_->Name();
    const Case cases[] = { { name.c_str(), true }, { "", false }, { ":987", false }, { nullptr, false } };
    const char* saved = std::getenv("DISPLAY");
    // The value is copied first, because setenv and unsetenv may invalidate the pointer from
    // getenv. Afterwards that pointer just tells whether the variable was set.
    std::string savedValue = saved ? saved : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            setenv("DISPLAY", c.value, 1);
        else
            unsetenv("DISPLAY");
        auto display = platform::CreateDefaultDisplay();
        ASSERT_TRUE(display);
        // Without a usable server a display of another kind is returned, not null, so the type is
        // what distinguishes the cases.
        EXPECT_EQ(dynamic_cast<platform::x11::X11Display*>(display.get()) != nullptr, c.x11);
    }
    if (saved)
        setenv("DISPLAY", savedValue.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

TEST_F(X11DisplayTest, DpiIsTheXftDpiResourceOfTheScreen)
{
    struct Case {
        const char* resources; // null: the root window has no resource database
        int dpi;
    };
    // Fractions are rounded to the nearest whole number: 120.4 gives 120 and 167.6 gives 168. A
    // wildcard entry counts as well. Text that is not wholly a number, zero, negative or absurdly
    // large values and an absent entry fall back to 96.
    const Case cases[] = {
        { nullptr, 96 },
        { "Xft.dpi:\t144\n", 144 },
        { "Xft.antialias:\t1\nXft.dpi:\t120.4\nXcursor.size:\t24\n", 120 },
        { "Xft.dpi: 167.6  \n", 168 },
        { "*dpi:\t192\n", 192 },
        { "Xcursor.size:\t24\n", 96 },
        { "Xft.dpi:\tlarge\n", 96 },
        { "Xft.dpi:\t144dpi\n", 96 },
        { "Xft.dpi:\t0\n", 96 },
        { "Xft.dpi:\t-144\n", 96 },
        { "Xft.dpi:\t1e9\n", 96 },
        { "", 96 },
    };
    const Window root = DefaultRootWindow(probe_);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.resources ? test.resources : "(none)");
        if (test.resources)
            XChangeProperty(probe_, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(test.resources), static_cast<int>(std::strlen(test.resources)));
        else
            XDeleteProperty(probe_, root, XA_RESOURCE_MANAGER);
        // The question follows at once, with no messages handled in between, so the display cannot
        // rely on having been notified of the change.
        XSync(probe_, False);
        EXPECT_EQ(display_->GetDpi(), test.dpi);
    }

    // What the desktop's settings tool does through xrdb reaches the process the same way.
    if (std::system("command -v xrdb >/dev/null 2>&1") == 0) {
        // Loading replaces the whole resource database, so nothing remains of the last case;
        // -nocpp spares the need for a C preprocessor.
        const std::string command = "xrdb -nocpp -load -display " + server_->Name();
        FILE* xrdb = popen(command.c_str(), "w");
        ASSERT_NE(xrdb, nullptr);
        std::fputs("Xft.dpi: 216\n", xrdb);
        // pclose waits for the program to end, so the property has been written when the dpi is
        // asked for.
        ASSERT_EQ(pclose(xrdb), 0);
        EXPECT_EQ(display_->GetDpi(), 216);
    }
    XDeleteProperty(probe_, root, XA_RESOURCE_MANAGER);
    XSync(probe_, False);
}

TEST_F(X11DisplayTest, WorkAreaIsTheOneTheDesktopAnnounces)
{
    const Window root = DefaultRootWindow(probe_);
    const Atom workArea = XInternAtom(probe_, "_NET_WORKAREA", False);
    struct Case {
        const char* name;
        // Held as long because Xlib takes format 32 data as an array of longs whatever their size.
        std::vector<long> announced; // x, y, width, height; empty: none
        RECT expected;
    };
    // The desktop announces a position and a size, the caller gets edges: with the bar at the top,
    // y 40 and height 728 give a bottom of 768. An empty area is not believed and yields the full
    // screen, as does no announcement.
    const Case cases[] = {
        { "none", {}, { 0, 0, 1024, 768 } },
        { "task bar at the bottom", { 0, 0, 1024, 728 }, { 0, 0, 1024, 728 } },
        { "task bar moved to the top", { 0, 40, 1024, 728 }, { 0, 40, 1024, 768 } },
        { "empty area", { 0, 0, 0, 0 }, { 0, 0, 1024, 768 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.announced.empty())
            XDeleteProperty(probe_, root, workArea);
        else
            XChangeProperty(probe_, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                reinterpret_cast<const unsigned char*>(test.announced.data()), 4);
        XSync(probe_, False);
        RECT work {};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_EQ(work.left, test.expected.left);
        EXPECT_EQ(work.top, test.expected.top);
        EXPECT_EQ(work.right, test.expected.right);
        EXPECT_EQ(work.bottom, test.expected.bottom);
    }
    XDeleteProperty(probe_, root, workArea);
    XSync(probe_, False);
}

TEST_F(X11DisplayTest, NoticeWindowsStayWherePlacedAboveTheOthersWithoutTakingThePointer)
{
    HWND main = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 10, 10, 400, 300 });
    HWND notice = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 700, 600, 1000, 730 }, main, WS_EX_TOOLWINDOW);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(notice); }));
    // Tries to take the pointer as another client, which the server refuses while someone else
    // holds it. A grab that succeeds is given back at once, so that the probing itself does not
    // hold the pointer.
    auto probeGrabs = [&] {
        const int status = XGrabPointer(probe_, DefaultRootWindow(probe_), False, ButtonPressMask, GrabModeAsync,
            GrabModeAsync, None, None, CurrentTime);
        XUngrabPointer(probe_, CurrentTime);
        XSync(probe_, False);
        return status == GrabSuccess;
    };
    EXPECT_FALSE(probeGrabs()) << "an owned tool window is a drop-down, which holds the pointer";

    ASSERT_TRUE(MarkNotificationWindow(notice));
    EXPECT_TRUE(PumpUntil(probeGrabs)) << "a notice lets the pointer go";
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(probe_, XWindowOf(notice), &attributes));
    // The notice remains out of a window manager's hands after the change, which is why its place
    // is still exactly the (700, 600) it was created with.
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.x, 700);
    EXPECT_EQ(attributes.y, 600);
    EXPECT_EQ(AtomsOf(notice, "_NET_WM_WINDOW_TYPE"),
        std::vector<Atom> { XInternAtom(probe_, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False) });
    // The whole list is compared: the notice asks to be above the others and carries no further
    // state.
    EXPECT_EQ(
        AtomsOf(notice, "_NET_WM_STATE"), std::vector<Atom> { XInternAtom(probe_, "_NET_WM_STATE_ABOVE", False) });

    // Owned like the notice but without WS_EX_TOOLWINDOW, so it is a managed window, and marking
    // it has to be refused with an error.
    HWND dialog = MakeWindow(&spare_, WS_POPUP | WS_VISIBLE, { 50, 50, 150, 150 }, main);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(dialog); }));
    EXPECT_FALSE(MarkNotificationWindow(dialog)) << "the window manager's window already";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

#include "X11TestSupport.h"

#include "OpenboxSession.h"
#include "platform/window/Messages.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// The windows of the core under a real window manager, driven as a user, a task bar or a pager
// would drive them.
class X11WindowManagerTest : public X11DisplayTest {
protected:
    static void SetUpTestSuite()
    {
        X11DisplayTest::SetUpTestSuite();
        if (server_->Running())
            openbox_ = new OpenboxSession(server_->Name());
    }
    static void TearDownTestSuite()
    {
        delete openbox_;
        openbox_ = nullptr;
        X11DisplayTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        if (!OpenboxSession::Installed())
            GTEST_SKIP() << "openbox is not installed";
        X11DisplayTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(openbox_ && openbox_->Running()) << "openbox did not take the screen";
    }

    // A request to the window manager about one of our windows, as a pager or task bar sends it.
    void AskWindowManager(HWND window, const char* type, long first, long second = 0, long third = 0)
    {
        constexpr long FromPager = 2;
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = XWindowOf(window);
        event.xclient.message_type = XInternAtom(probe_, type, False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = first;
        event.xclient.data.l[1] = second;
        event.xclient.data.l[2] = third;
        event.xclient.data.l[3] = FromPager;
        XSendEvent(probe_, DefaultRootWindow(probe_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(probe_, False);
    }
    void AskToMaximize(HWND window, bool maximize)
    {
        AskWindowManager(window, "_NET_WM_STATE", maximize ? 1 : 0,
            static_cast<long>(XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
            static_cast<long>(XInternAtom(probe_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)));
    }

    // Where the server shows the X window, in screen coordinates.
    RECT ScreenRectOf(HWND window)
    {
        Window root, child;
        int x, y;
        unsigned width, height, border, depth;
        if (!XGetGeometry(probe_, XWindowOf(window), &root, &x, &y, &width, &height, &border, &depth)
            || !XTranslateCoordinates(probe_, XWindowOf(window), root, 0, 0, &x, &y, &child))
            return {};
        return { x, y, x + static_cast<int>(width), y + static_cast<int>(height) };
    }

    bool MaximizedOnTheServer(HWND window)
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(probe_, XWindowOf(window), XInternAtom(probe_, "_NET_WM_STATE", False), 0, 16, False,
                XA_ATOM, &type, &format, &count, &remaining, &data)
                != Success
            || !data)
            return false;
        auto* states = reinterpret_cast<Atom*>(data);
        auto has = [&](const char* name) {
            return std::find(states, states + count, XInternAtom(probe_, name, False)) != states + count;
        };
        bool maximized = has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
        XFree(data);
        return maximized;
    }

    // The whole window shows the pattern, checked on a grid that reaches every edge.
    bool ShowsPatternEverywhere(HWND window, int width, int height)
    {
        XImage* image = XGetImage(probe_, XWindowOf(window), 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return false;
        auto grid = [](int length) {
            std::vector<int> places;
            for (int place = 0; place < length; place += 7)
                places.push_back(place);
            places.push_back(length - 1);
            return places;
        };
        bool same = true;
        for (int y : grid(height)) {
            for (int x : grid(width))
                same = same && (XGetPixel(image, x, y) & 0xFFFFFF) == (PatternAt(x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return same;
    }

    bool SizedAs(WPARAM type, int width, int height)
    {
        auto sizes = recorder_.Of(WM_SIZE);
        return !sizes.empty() && sizes.back().wParam == type && sizes.back().lParam == MAKELPARAM(width, height);
    }

    bool CoreRectIs(HWND window, RECT expected)
    {
        RECT rect;
        return GetWindowRect(window, &rect) && EqualRect(&rect, &expected);
    }

    // Shown maximised over the whole screen, on the server and in the core alike.
    bool ShownMaximised(HWND window)
    {
        const RECT screen { 0, 0, ScreenWidth, ScreenHeight };
        return PumpUntil([&] {
            RECT shown = ScreenRectOf(window);
            return Viewable(window) && MaximizedOnTheServer(window) && EqualRect(&shown, &screen)
                && CoreRectIs(window, screen) && IsZoomed(window) && !IsIconic(window);
        });
    }

    static OpenboxSession* openbox_;
};

OpenboxSession* X11WindowManagerTest::openbox_ = nullptr;

TEST_F(X11WindowManagerTest, MaximiseRestoreAndMinimiseByTheWindowManagerReachTheWindow)
{
    const RECT normal { 100, 100, 400, 300 };
    HWND window = ShowPainted(recorder_, normal, PatternAt);
    recorder_.Clear();

    AskToMaximize(window, true);
    ASSERT_TRUE(PumpUntil([&] {
        return SizedAs(SIZE_MAXIMIZED, ScreenWidth, ScreenHeight)
            && ShowsPatternEverywhere(window, ScreenWidth, ScreenHeight);
    })) << "the maximised window is painted anew, all of it";
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_TRUE(CoreRectIs(window, { 0, 0, ScreenWidth, ScreenHeight }));
    EXPECT_GE(recorder_.Count(WM_WINDOWPOSCHANGED), 1);

    AskToMaximize(window, false);
    ASSERT_TRUE(PumpUntil([&] { return SizedAs(SIZE_RESTORED, 300, 200) && CoreRectIs(window, normal); }));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_TRUE(PumpUntil([&] { return ShowsPatternEverywhere(window, 300, 200); }));

    AskWindowManager(window, "WM_CHANGE_STATE", IconicState);
    ASSERT_TRUE(PumpUntil([&] { return SizedAs(SIZE_MINIMIZED, 0, 0); }));
    EXPECT_TRUE(IsIconic(window));
    EXPECT_NE(GetActiveWindow(), window);

    AskWindowManager(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return SizedAs(SIZE_RESTORED, 300, 200) && Viewable(window); }));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(CoreRectIs(window, normal));
    EXPECT_TRUE(PumpUntil([&] { return ShowsPatternEverywhere(window, 300, 200); }));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == window; }));
}

// The least size the window's procedure gives reaches the window manager as WM_NORMAL_HINTS before the window
// shows, and a request to size the window below it ends at it, on the server and in the core alike.
TEST_F(X11WindowManagerTest, TheWindowManagerKeepsTheWindowToItsLeastSize)
{
    static constexpr SIZE kLeast { 250, 180 };
    recorder_.handler = [](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_PAINT) {
            PaintWith(window, PatternAt);
            return 0;
        }
        if (message == WM_GETMINMAXINFO) {
            reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = { kLeast.cx, kLeast.cy };
            return 0;
        }
        return std::nullopt;
    };
    HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));

    XSizeHints hints {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(probe_, XWindowOf(window), &hints, &supplied));
    EXPECT_TRUE(hints.flags & PMinSize);
    EXPECT_EQ(hints.min_width, kLeast.cx);
    EXPECT_EQ(hints.min_height, kLeast.cy);

    // As another client (a tiling key, a script) asks for a smaller window.
    XResizeWindow(probe_, XWindowOf(window), 150, 100);
    XSync(probe_, False);
    const RECT least { 100, 100, 100 + kLeast.cx, 100 + kLeast.cy };
    EXPECT_TRUE(PumpUntil([&] {
        RECT shown = ScreenRectOf(window);
        return EqualRect(&shown, &least) && CoreRectIs(window, least);
    })) << "the window went below its least size";
    EXPECT_TRUE(PumpUntil([&] { return ShowsPatternEverywhere(window, kLeast.cx, kLeast.cy); }));
}

TEST_F(X11WindowManagerTest, TheProgramsOwnMaximiseAndRestoreAgreeWithTheWindowManager)
{
    const RECT normal { 100, 100, 400, 300 };
    HWND window = ShowPainted(recorder_, normal, PatternAt);

    ShowWindow(window, SW_MAXIMIZE);
    const RECT screen { 0, 0, ScreenWidth, ScreenHeight };
    ASSERT_TRUE(PumpUntil([&] {
        RECT shown = ScreenRectOf(window);
        return MaximizedOnTheServer(window) && EqualRect(&shown, &screen)
            && ShowsPatternEverywhere(window, ScreenWidth, ScreenHeight) && CoreRectIs(window, screen);
    })) << "the server and the program's own rectangle agree once the window manager's answer is read";
    EXPECT_TRUE(IsZoomed(window));

    ShowWindow(window, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] {
        RECT shown = ScreenRectOf(window);
        return !MaximizedOnTheServer(window) && EqualRect(&shown, &normal) && ShowsPatternEverywhere(window, 300, 200)
            && CoreRectIs(window, normal);
    }));
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_TRUE(SizedAs(SIZE_RESTORED, 300, 200));
}

// Maximised, then put away by the program, minimised or hidden, the window comes back maximised on the server and in
// the core alike: from the task bar, by the program's own restore, and shown again.
TEST_F(X11WindowManagerTest, AMaximisedWindowThatTheProgramPutsAwayComesBackMaximised)
{
    HWND window = ShowPainted(recorder_, { 100, 100, 400, 300 }, PatternAt);
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(ShownMaximised(window));

    const struct {
        const char* what;
        int putAway;
        std::function<void()> bringBack;
    } ways[] = {
        { "minimised, then the task bar", SW_MINIMIZE,
            [&] { AskWindowManager(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime); } },
        { "minimised, then the program's restore", SW_MINIMIZE, [&] { ShowWindow(window, SW_RESTORE); } },
        { "hidden, then shown", SW_HIDE, [&] { ShowWindow(window, SW_SHOW); } },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        ShowWindow(window, way.putAway);
        ASSERT_TRUE(PumpUntil([&] { return !Viewable(window); }));
        way.bringBack();
        EXPECT_TRUE(ShownMaximised(window));
        EXPECT_TRUE(PumpUntil([&] { return ShowsPatternEverywhere(window, ScreenWidth, ScreenHeight); }));
    }
}

// Hidden, and shown again before the window manager has let the hidden window go, a maximised window comes back
// maximised: letting it go, the manager drops the state it had, so the state to show with waits for that.
TEST_F(X11WindowManagerTest, AMaximisedWindowShownAgainBeforeTheWindowManagerLetItGoComesBackMaximised)
{
    HWND window = ShowPainted(recorder_, { 100, 100, 400, 300 }, PatternAt);
    ShowWindow(window, SW_MAXIMIZE);
    ASSERT_TRUE(ShownMaximised(window));
    {
        OpenboxSession::Paused busy(*openbox_);
        ASSERT_TRUE(busy.Stopped());
        ShowWindow(window, SW_HIDE);
        ASSERT_TRUE(PumpUntil([&] { return !Viewable(window); }));
        ShowWindow(window, SW_SHOW);
        Pump();
    }
    EXPECT_TRUE(ShownMaximised(window));
    EXPECT_TRUE(PumpUntil([&] { return ShowsPatternEverywhere(window, ScreenWidth, ScreenHeight); }));
}

TEST_F(X11WindowManagerTest, ABackgroundClickStaysAClickAndADragMovesTheWindow)
{
    // What a skinned window does for a press on its background: hands it to the caption drag.
    // The right part of the window is a control that takes its clicks.
    constexpr int ControlLeft = 150;
    std::atomic<int> controlClicks = 0;
    HWND window = ShowPainted(recorder_, { 100, 100, 400, 300 }, PatternAt);
    recorder_.handler = [&controlClicks](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_PAINT) {
            PaintWith(window, PatternAt);
            return 0;
        }
        if (message == WM_LBUTTONUP && GET_X_LPARAM(lParam) >= ControlLeft)
            ++controlClicks;
        if (message != WM_LBUTTONDOWN || GET_X_LPARAM(lParam) >= ControlLeft)
            return std::nullopt;
        ReleaseCapture();
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ClientToScreen(window, &point);
        SendMessageW(
            window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    };
    auto clickControl = [&](int x, int y) {
        int before = controlClicks;
        MovePointer(x, y);
        Button(Button1, true);
        Button(Button1, false);
        return PumpUntil([&] { return controlClicks == before + 1; });
    };

    MovePointer(130, 150);
    Button(Button1, true);
    Button(Button1, false);
    ASSERT_TRUE(PumpUntil([&] { return recorder_.Count(WM_EXITSIZEMOVE) == 1; }));
    EXPECT_TRUE(CoreRectIs(window, { 100, 100, 400, 300 }));
    EXPECT_TRUE(clickControl(350, 150)) << "the window manager swallowed the click";

    // A press that moves beyond the drag threshold: the window manager moves the window. The
    // core's loop runs inside the press's dispatch, so the user goes on from another connection.
    const RECT moved { 160, 150, 460, 350 };
    std::atomic<bool> released = false;
    Window xwindow = XWindowOf(window);
    std::thread user([&] {
        ::Display* hand = XOpenDisplay(server_->Name().c_str());
        for (int i = 0; i < 1500 && recorder_.Count(WM_ENTERSIZEMOVE) < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Moves until the window manager has the window following the pointer, then lets go.
        for (int i = 0; i < 1500; ++i) {
            XTestFakeMotionEvent(hand, 0, 140 + i % 2, 160, CurrentTime);
            XTestFakeMotionEvent(hand, 0, 190, 200, CurrentTime);
            XSync(hand, False);
            Window child;
            int x, y;
            XTranslateCoordinates(hand, xwindow, DefaultRootWindow(hand), 0, 0, &x, &y, &child);
            if (x == moved.left && y == moved.top)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XTestFakeButtonEvent(hand, Button1, False, CurrentTime);
        XSync(hand, False);
        XCloseDisplay(hand);
        released = true;
    });
    MovePointer(130, 150);
    Button(Button1, true);
    EXPECT_TRUE(PumpUntil([&] { return released && CoreRectIs(window, moved); }, 6000));
    user.join();
    EXPECT_TRUE(clickControl(400, 200)) << "the click after the move reaches the control";
}

}

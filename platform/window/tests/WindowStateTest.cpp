/*
 * Checks the state kept for a window and its agreement with the display: styles and extra bytes,
 * text, place, size, visibility, links, layering and activation. Some tests call the window API
 * and look at what reached display_; others let display_ act as the window manager or the mouse
 * and look at what reached the window and its recorder. Showing a window on the display waits for
 * the message loop, so tests call Pump before they look for it. In the tests that run through a
 * table, each row starts from the state left by the row before.
 */
#include "WindowTestSupport.h"

#include "platform/window/NotificationWindow.h"

using namespace testing_support;

namespace {

class WindowStateTest : public WindowTest {
protected:
    // A primary monitor with 40 pixels reserved at the bottom and a second one, 1280 by 1024, to
    // its right with 24 reserved at the top. The different edges and sizes show which monitor a
    // result came from.
    std::vector<platform::MonitorDescription> Monitors() override
    {
        return { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, true },
            { { 1920, 0, 3200, 1024 }, { 1920, 24, 3200, 1024 }, false } };
    }
};

TEST_F(WindowStateTest, WindowLongsHoldStylesUserDataAndExtraBytes)
{
    WNDCLASSW info {};
    info.lpfnWndProc = DefWindowProcW;
    // Room for exactly one LONG_PTR, at offset 0.
    info.cbWndExtra = 8;
    info.lpszClassName = L"ExtraBytes";
    RegisterClassW(&info);
    HWND window = CreateWindowExW(
        WS_EX_TOOLWINDOW, L"ExtraBytes", L"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP | WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0x1234);
    // The return value is the previous content, so 0 also shows that the extra bytes start out
    // cleared.
    EXPECT_EQ(SetWindowLongPtrW(window, 0, 77), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, 0), 77);
    EXPECT_EQ(GetWindowLongPtrW(window, 4), 0) << "a long at offset 4 would run past the 8 bytes";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // Four bytes at offset 4 do fit. They are the upper half of the stored 77, which is 0 on a
    // little-endian machine.
    EXPECT_EQ(GetWindowLongW(window, 4), 0);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP);
    EXPECT_EQ(GetWindowLongW(reinterpret_cast<HWND>(0x5550), GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    DestroyWindow(window);
    UnregisterClassW(L"ExtraBytes", nullptr);
}

TEST_F(WindowStateTest, StyleChangesAreAnnounced)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 10, 10 });
    SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
    // wParam says which style word changes, so a procedure can tell GWL_EXSTYLE from GWL_STYLE.
    auto changing = log.Of(WM_STYLECHANGING);
    ASSERT_EQ(changing.size(), 1u);
    EXPECT_EQ(changing[0].wParam, static_cast<WPARAM>(GWL_EXSTYLE));
    EXPECT_EQ(log.Count(WM_STYLECHANGED), 1);
}

TEST_F(WindowStateTest, PropertiesAndText)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 10, 10 });
    int value = 0;
    EXPECT_TRUE(SetPropW(window, L"Control", &value));
    EXPECT_EQ(GetPropW(window, L"control"), &value) << "property names ignore case";
    // A property can also be named by an integer atom; it is an entry of its own beside the one
    // named by text.
    EXPECT_TRUE(SetPropW(window, MAKEINTATOM(42), &log));
    EXPECT_EQ(GetPropW(window, MAKEINTATOM(42)), &log);
    EXPECT_EQ(RemovePropW(window, L"Control"), &value);
    EXPECT_EQ(GetPropW(window, L"Control"), nullptr);
    EXPECT_FALSE(SetPropW(window, L"", &value));

    EXPECT_TRUE(SetWindowTextW(window, L"Vextor"));
    EXPECT_EQ(GetWindowTextLengthW(window), 6);
    wchar_t buffer[4];
    // The size counts the terminating zero: of 4 characters 3 are left for the text, and the
    // result does not count the zero.
    EXPECT_EQ(GetWindowTextW(window, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"Vex");
    EXPECT_EQ(display_->TitleOf(window), L"Vextor");
    EXPECT_EQ(log.Count(WM_SETTEXT), 1);
    EXPECT_EQ(GetWindowTextW(window, buffer, 0), 0);
}

TEST_F(WindowStateTest, SetWindowPosAnnouncesChangesAndReportsSizeAndMove)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    // Installed after the window is made. Whatever width a later call announces becomes 150, since
    // the structure behind lParam is read again after the message.
    log.handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(lParam)->cx = 150;
        return std::nullopt;
    };
    log.Clear();
    // Asks for a width of 120 but ends at 150, so the right edge is 10 + 150 = 160; the height of
    // 80 is left alone.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 10, 20, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(log.Messages({ WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE }),
        (std::vector<UINT> { WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE }));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.right, 160) << "the handler of WM_WINDOWPOSCHANGING changed the width";
    EXPECT_EQ(LOWORD(log.Of(WM_SIZE).back().lParam), 150);
    EXPECT_EQ(display_->BoundsOf(window).right, 160);

    log.Clear();
    // Repeats the present place and size, so no WM_MOVE may come, though the end of the call is
    // still announced.
    MoveWindow(window, 10, 20, 150, 80, TRUE);
    EXPECT_EQ(log.Count(WM_MOVE), 0) << "nothing moved";
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGED), 1);
    log.Clear();
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING);
    EXPECT_EQ(log.Count(WM_WINDOWPOSCHANGING), 0);
}

TEST_F(WindowStateTest, CoordinatesConvertBetweenWindowsAndTheScreen)
{
    Recorder& log = NewRecorder();
    HWND parent = MakeWindow(&log, WS_POPUP | WS_BORDER, { 100, 50, 400, 350 });
    HWND child = MakeWindow(&log, WS_CHILD, { 10, 20, 60, 70 }, parent);
    POINT point { 5, 5 };
    // The client area of the child begins at 100 + 1 + 10 = 111 and 50 + 1 + 20 = 71, where 1 is
    // the parent's border; adding 5 gives 116 and 76.
    ASSERT_TRUE(ClientToScreen(child, &point));
    EXPECT_EQ(point.x, 116);
    EXPECT_EQ(point.y, 76);
    // The parent's client area begins at 101, 51, which leaves 15 and 25.
    ASSERT_TRUE(ScreenToClient(parent, &point));
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.y, 25);
    POINT corners[2] { { 0, 0 }, { 50, 50 } };
    // The result packs the shift, x in the low word and y in the high one. The word is read as
    // short because a shift can be negative.
    int offset = MapWindowPoints(child, parent, corners, 2);
    EXPECT_EQ(static_cast<short>(LOWORD(offset)), 10);
    EXPECT_EQ(corners[1].y, 70);
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.left, 111);
    GetClientRect(parent, &rect);
    EXPECT_EQ(rect.right, 298);
    RECT adjusted { 0, 0, 100, 100 };
    // Works the other way round, from a wanted client area to the window around it, with one pixel
    // of border on each side.
    AdjustWindowRectEx(&adjusted, WS_POPUP | WS_BORDER, FALSE, 0);
    EXPECT_EQ(adjusted.left, -1);
    EXPECT_EQ(adjusted.right, 101);
    EXPECT_FALSE(ClientToScreen(reinterpret_cast<HWND>(0x4440), &point));
}

TEST_F(WindowStateTest, TheMouseSpeedReachesTheScreenAndTheWheelLinesAndAccelerationAreRefused)
{
    struct Case {
        UINT_PTR speed;
        BOOL result;
        DWORD error;
        int numerator;
    };
    // The order matters: 0 and 21 lie just outside the accepted 1 to 20 and must leave in place
    // the 20 set by the row before them.
    const Case cases[] = { { 10, TRUE, 0, 10 }, { 1, TRUE, 0, 1 }, { 20, TRUE, 0, 20 },
        { 0, FALSE, ERROR_INVALID_PARAMETER, 20 }, { 21, FALSE, ERROR_INVALID_PARAMETER, 20 } };
    for (const Case& c : cases) {
        SetLastError(0);
        // The speed is passed in the pointer argument itself, not in memory it points to.
        EXPECT_EQ(SystemParametersInfoW(
                      SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(c.speed), SPIF_UPDATEINIFILE | SPIF_SENDCHANGE),
            c.result)
            << c.speed;
        EXPECT_EQ(GetLastError(), c.error) << c.speed;
        // Over the fixed denominator, speed 10 gives 10/10, which leaves movement unscaled, and 20
        // doubles it.
        const auto acceleration = display_->GetPointerAcceleration();
        EXPECT_EQ(acceleration.numerator, c.numerator) << c.speed;
        EXPECT_EQ(acceleration.denominator, 10);
    }
    SetLastError(0);
    EXPECT_FALSE(SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 5, nullptr, SPIF_UPDATEINIFILE));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << "no desktop setting of the lines per notch exists";
    int mouse[3] = { 6, 10, 1 };
    for (UINT action : { SPI_GETMOUSE, SPI_SETMOUSE }) {
        SetLastError(0);
        EXPECT_FALSE(SystemParametersInfoW(action, 0, mouse, SPIF_UPDATEINIFILE)) << action;
        EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED) << "the acceleration is the speed's";
    }
    EXPECT_EQ(display_->GetPointerAcceleration().numerator, 20) << "the speed stays";
}

TEST_F(WindowStateTest, MonitorsAndWorkAreas)
{
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.bottom, 1040);

    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 2000, 100, 2400, 400 });
    HMONITOR second = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info { sizeof info, {}, {}, 0 };
    ASSERT_TRUE(GetMonitorInfoW(second, &info));
    EXPECT_EQ(info.rcWork.top, 24);
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_EQ(MonitorFromPoint({ 5000, 5000 }, MONITOR_DEFAULTTONULL), nullptr);
    // No monitor holds this point; the right edge of the second one, at 3200, is nearer than that
    // of the primary, at 1920.
    EXPECT_EQ(MonitorFromPoint({ 5000, 100 }, MONITOR_DEFAULTTONEAREST), second);
    HMONITOR primary = MonitorFromPoint({ 5000, 5000 }, MONITOR_DEFAULTTOPRIMARY);
    ASSERT_TRUE(GetMonitorInfoW(primary, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    // A cbSize that matches no known structure is refused, so callers have to fill it in first.
    info.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfoW(primary, &info));
    int count = 0;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT, LPARAM data) {
            // The callback captures nothing, so that it converts to a plain function pointer; the
            // counter travels in the data argument.
            ++*reinterpret_cast<int*>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    EXPECT_EQ(count, 2);

    // The window lies on the second monitor, so it takes that one's work area, starting at 1920,
    // 24, and not the primary's.
    ShowWindow(window, SW_SHOWMAXIMIZED);
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 1920);
    EXPECT_EQ(rect.top, 24);
    EXPECT_TRUE(IsZoomed(window));
    EXPECT_TRUE(display_->IsMaximized(window));
    ShowWindow(window, SW_RESTORE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 2000);
    EXPECT_FALSE(IsZoomed(window));
    EXPECT_FALSE(display_->IsMaximized(window));
    ShowWindow(window, SW_MAXIMIZE);
    EXPECT_TRUE(display_->IsMaximized(window));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(display_->IsMaximized(window)) << "the window manager brings it back maximised";
    EXPECT_TRUE(display_->IsMinimized(window));
}

TEST_F(WindowStateTest, PlacesAndStatesGivenByTheWindowManagerReachTheWindow)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
    // Clears the painting due from creation, so that the update rectangles below come from the
    // steps alone.
    UpdateWindow(window);
    Pump();
    ASSERT_EQ(GetActiveWindow(), window);
    using State = platform::NativeWindowState;
    struct Step {
        const char* what;
        RECT bounds;
        State state;
        WPARAM sizeType;
        SIZE client;
        bool zoomed;
        bool iconic;
        bool repaintsAll;
    };
    // Minimising reports a client size of 0 by 0 although the bounds given are still those of the
    // normal place. For the resize, a false repaintsAll only means that the extent of the repaint
    // is not checked.
    const Step steps[] = {
        { "resize", { 120, 90, 520, 390 }, State::Normal, SIZE_RESTORED, { 400, 300 }, false, false, false },
        { "maximise", { 0, 0, 1920, 1040 }, State::Maximized, SIZE_MAXIMIZED, { 1920, 1040 }, true, false, true },
        { "restore", { 120, 90, 520, 390 }, State::Normal, SIZE_RESTORED, { 400, 300 }, false, false, true },
        { "minimise", { 120, 90, 520, 390 }, State::Minimized, SIZE_MINIMIZED, { 0, 0 }, false, true, false },
        { "restore from the task bar", { 120, 90, 520, 390 }, State::Normal, SIZE_RESTORED, { 400, 300 }, false, false,
            true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        log.Clear();
        display_->PlaceByUser(window, step.bounds, step.state);
        ASSERT_EQ(log.Count(WM_WINDOWPOSCHANGED), 1);
        auto sizes = log.Of(WM_SIZE);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].wParam, step.sizeType);
        EXPECT_EQ(sizes[0].lParam, MAKELPARAM(step.client.cx, step.client.cy));
        EXPECT_EQ(static_cast<bool>(IsZoomed(window)), step.zoomed);
        EXPECT_EQ(static_cast<bool>(IsIconic(window)), step.iconic);
        RECT update {};
        // Only looks at the update region, which stays pending until Pump paints it.
        bool pending = GetUpdateRect(window, &update, FALSE);
        if (step.iconic) {
            EXPECT_FALSE(pending) << "a minimised window has nothing to paint";
            EXPECT_NE(GetActiveWindow(), window);
            continue;
        }
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_TRUE(EqualRect(&rect, &step.bounds));
        RECT native = display_->BoundsOf(window);
        EXPECT_TRUE(EqualRect(&native, &step.bounds)) << "the framebuffer has the new size";
        RECT whole { 0, 0, step.client.cx, step.client.cy };
        EXPECT_TRUE(pending);
        if (step.repaintsAll) {
            EXPECT_TRUE(EqualRect(&update, &whole)) << "a new state repaints the whole window";
        }
        // Paints now, or the next step could find this step's region and pass without a repaint of
        // its own.
        Pump();
    }
}

// A maximised window that the program minimises keeps its maximised state with the window manager and comes back
// maximised, whichever restore brings it back; one minimised from its normal place comes back there.
TEST_F(WindowStateTest, AMaximisedWindowMinimisedComesBackMaximised)
{
    Recorder& log = NewRecorder();
    const RECT normal { 100, 100, 400, 300 };
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, normal);
    Pump();
    RECT work {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    struct Step {
        const char* what;
        int command;
        bool zoomed;
        bool iconic;
        bool maximisedForTheWindowManager;
        RECT place;
    };
    // SW_RESTORE depends on where it starts: from minimised it goes back to the state before that,
    // from maximised to the normal place. While minimised the window is not zoomed, yet the window
    // manager may still have it as maximised. Minimised rows leave the place empty, as it is not
    // compared.
    const Step steps[] = {
        { "maximise", SW_MAXIMIZE, true, false, true, work },
        { "minimise", SW_MINIMIZE, false, true, true, {} },
        { "restore", SW_RESTORE, true, false, true, work },
        { "minimise again", SW_MINIMIZE, false, true, true, {} },
        { "show normally", SW_SHOWNORMAL, true, false, true, work },
        { "restore from maximised", SW_RESTORE, false, false, false, normal },
        { "minimise from the normal place", SW_MINIMIZE, false, true, false, {} },
        { "restore to it", SW_RESTORE, false, false, false, normal },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ShowWindow(window, step.command);
        Pump();
        EXPECT_EQ(static_cast<bool>(IsZoomed(window)), step.zoomed);
        EXPECT_EQ(static_cast<bool>(IsIconic(window)), step.iconic);
        EXPECT_EQ(display_->IsMaximized(window), step.maximisedForTheWindowManager);
        if (step.iconic)
            continue;
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_TRUE(EqualRect(&rect, &step.place));
    }
}

// A window manager that sizes a window below the least size its procedure gives is not followed below it: the
// window takes its least size and the display is asked for it. Larger sizes and a maximised window are followed.
TEST_F(WindowStateTest, TheWindowManagerCannotSizeAWindowBelowItsLeastTrackingSize)
{
    Recorder& log = NewRecorder();
    log.handler = [](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_GETMINMAXINFO)
            return std::nullopt;
        // Sets a least size of 250 by 180; the 0 answers the message here instead of leaving it to
        // the default.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = { 250, 180 };
        return 0;
    };
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
    using State = platform::NativeWindowState;
    struct Step {
        const char* what;
        RECT placed;
        State state;
        RECT taken;
    };
    // The first row asks for 100 by 60 and gets 250 by 180 from the same top left corner: 120 +
    // 250 = 370 and 90 + 180 = 270. In the second the height of 300 is enough, so only the right
    // edge moves.
    const Step steps[] = {
        { "narrower and lower", { 120, 90, 220, 150 }, State::Normal, { 120, 90, 370, 270 } },
        { "narrower only", { 120, 90, 200, 390 }, State::Normal, { 120, 90, 370, 390 } },
        { "at the least size", { 130, 90, 380, 270 }, State::Normal, { 130, 90, 380, 270 } },
        { "larger", { 120, 90, 520, 390 }, State::Normal, { 120, 90, 520, 390 } },
        { "maximised on a small screen", { 0, 0, 200, 150 }, State::Maximized, { 0, 0, 200, 150 } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        display_->PlaceByUser(window, step.placed, step.state);
        RECT rect;
        GetWindowRect(window, &rect);
        EXPECT_TRUE(EqualRect(&rect, &step.taken));
        RECT native = display_->BoundsOf(window);
        EXPECT_TRUE(EqualRect(&native, &step.taken)) << "the display has the window where the core has it";
        Pump();
    }
}

TEST_F(WindowStateTest, ShowWindowReportsThePreviousVisibility)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 10, 10 });
    // Returns whether the window was visible before, so FALSE here is no failure.
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(display_->IsShown(window)) << "the screen shows it once the thread waits for messages";
    Pump();
    EXPECT_TRUE(display_->IsShown(window));
    EXPECT_TRUE(ShowWindow(window, SW_SHOWNA));
    // Showing a visible window again sends no second WM_SHOWWINDOW.
    EXPECT_EQ(log.Of(WM_SHOWWINDOW).size(), 1u);
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    // Hiding reaches the display at once, without the Pump that showing needs.
    EXPECT_FALSE(display_->IsShown(window));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
    EXPECT_EQ(log.Of(WM_SHOWWINDOW).back().wParam, static_cast<WPARAM>(FALSE));
    ShowWindow(window, SW_SHOWMINIMIZED);
    EXPECT_TRUE(display_->IsMinimized(window));
    // The window is visible now, though minimised, so FALSE means that the unknown command was
    // refused.
    EXPECT_FALSE(ShowWindow(window, 99));
}

TEST_F(WindowStateTest, OwnerAndSiblingLinks)
{
    Recorder& log = NewRecorder();
    HWND owner = MakeWindow(&log, WS_POPUP, { 0, 0, 10, 10 });
    // For a child window the menu argument carries its identifier, read back through GWLP_ID.
    HWND first = MakeWindow(&log, WS_CHILD, { 0, 0, 5, 5 }, owner, 0, RecordingClass, reinterpret_cast<HMENU>(7));
    HWND second = MakeWindow(&log, WS_CHILD, { 0, 0, 5, 5 }, owner);
    HWND owned = MakeWindow(&log, WS_POPUP, { 0, 0, 5, 5 }, first);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner) << "the owner is always a top-level window";
    // A new child is placed above its siblings, so the one made last comes first.
    EXPECT_EQ(GetWindow(owner, GW_CHILD), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
    EXPECT_EQ(GetWindowLongPtrW(first, GWLP_ID), 7);
    EXPECT_TRUE(IsChild(owner, first));
    EXPECT_FALSE(IsChild(owner, owned));
    EXPECT_EQ(GetAncestor(first, GA_ROOT), owner);
    EXPECT_EQ(GetAncestor(owned, GA_ROOTOWNER), owner);
    EXPECT_EQ(GetAncestor(owner, GA_PARENT), GetDesktopWindow());
    // The owned pop-up stands above its owner, so a search from the top meets it first.
    EXPECT_EQ(FindWindowW(RecordingClass, L"test"), owned);
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(owner, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
}

}

namespace {

TEST_F(WindowStateTest, LayeredWindowsTellTheDisplayHowToCompose)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP, { 0, 0, 10, 10 });
    EXPECT_FALSE(SetLayeredWindowAttributes(window, 0, 128, LWA_ALPHA)) << "the window is not layered yet";
    SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED));
    // Layered but without attributes yet: the display is told to take alpha per pixel, and there
    // are no attributes to read back.
    auto layering = display_->LayeringOf(window);
    EXPECT_TRUE(layering.layered);
    EXPECT_TRUE(layering.perPixelAlpha);
    EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, nullptr, nullptr));
    // Switches from alpha per pixel to one alpha of 128 for the whole window, with a colour key.
    ASSERT_TRUE(SetLayeredWindowAttributes(window, RGB(1, 2, 3), 128, LWA_ALPHA | LWA_COLORKEY));
    layering = display_->LayeringOf(window);
    EXPECT_FALSE(layering.perPixelAlpha);
    EXPECT_EQ(layering.alpha, 128);
    EXPECT_TRUE(layering.colorKeyed);
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
    SetWindowLongW(window, GWL_EXSTYLE, 0);
    EXPECT_FALSE(display_->LayeringOf(window).layered);
}

TEST_F(WindowStateTest, NotificationWindowsNeverTakeTheActivation)
{
    Recorder& log = NewRecorder();
    HWND main = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 400, 300 });
    SetActiveWindow(main);
    HWND notice = MakeWindow(&log, WS_POPUP, { 1500, 900, 1800, 1030 }, main, WS_EX_TOOLWINDOW);
    HWND child = MakeWindow(&log, WS_CHILD, { 0, 0, 10, 10 }, main);
    // Adds WS_EX_NOACTIVATE to the styles the window has, and tells the display.
    ASSERT_TRUE(MarkNotificationWindow(notice));
    EXPECT_TRUE(display_->IsNotification(notice));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(notice, GWL_EXSTYLE)), WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    EXPECT_FALSE(display_->IsNotification(main));

    ShowWindow(notice, SW_SHOW);
    Pump();
    EXPECT_TRUE(display_->IsShown(notice));
    EXPECT_EQ(GetActiveWindow(), main) << "shown";
    // Inside the notification window and outside main, so the click would activate the notice if
    // it could be activated.
    display_->Click(platform::MouseButton::Left, { 1600, 950 });
    Pump();
    EXPECT_EQ(GetActiveWindow(), main) << "clicked";

    // A child window is a valid handle but not a top-level window, hence another error than for
    // the dead handle below.
    EXPECT_FALSE(MarkNotificationWindow(child));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(MarkNotificationWindow(reinterpret_cast<HWND>(0x5550)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowStateTest, WorkAreaFollowsTheDesktop)
{
    // Replaces both monitors by one after the fixture is set up, so the work area has to come from
    // the present monitors, not from those at the start.
    display_->SetMonitors({ { { 0, 0, 1920, 1080 }, { 0, 60, 1920, 1080 }, true } });
    RECT work;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(work.top, 60) << "a task bar moved to the top";
    EXPECT_EQ(work.bottom, 1080);
}

TEST_F(WindowStateTest, DialogItemsAreFoundByTheirId)
{
    Recorder& log = NewRecorder();
    HWND parent = MakeWindow(&log, WS_POPUP, { 0, 0, 100, 100 });
    HWND child = MakeWindow(&log, WS_CHILD, { 0, 0, 10, 10 }, parent, 0, RecordingClass, reinterpret_cast<HMENU>(1001));
    EXPECT_EQ(GetDlgItem(parent, 1001), child);
    EXPECT_EQ(GetDlgCtrlID(child), 1001);
    // The parent exists, so the error names the missing identifier, not the handle.
    EXPECT_EQ(GetDlgItem(parent, 5), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CONTROL_ID_NOT_FOUND);
}

}

/*
 * Checks what windows draw and when: update areas and paint messages, the clipping and pixel
 * memory behind device contexts, timers, and layered windows filled from a pixel buffer. Tests
 * usually pump once to get rid of the first paint, change some state, and then read the outcome
 * from the recorder, from QueryWindowDC or from the display's pixels. Timer tests move a virtual
 * clock by hand, so ticks are exact and need no waiting; one test outside the fixture installs the
 * default display and waits on the real clock.
 */
#include "WindowTestSupport.h"

#include "platform/window/WindowDC.h"

#include <algorithm>

using namespace testing_support;

namespace {

class PaintTimerTest : public WindowTest { };

TEST_F(PaintTimerTest, PaintComesOnlyWhenTheQueueIsOtherwiseEmpty)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    Pump();
    recorder.Clear();
    InvalidateRect(window, nullptr, FALSE);
    PostMessageW(window, WM_USER, 0, 0);
    SetTimer(window, 5, 10, nullptr);
    // Makes the 10 ms timer due before the first peek, so paint and timer compete with the posted
    // message from the start.
    display_->AdvanceClock(20);
    MSG message;
    std::vector<UINT> order;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(message.message);
        DispatchMessageW(&message);
        // Stops after six messages. If the paint never cleared its update area, WM_PAINT would
        // keep coming and the loop would not end.
        if (order.size() > 5)
            break;
    }
    // The order follows priority and not the calls above: the window was invalidated before the
    // post, yet posted messages come first, then paint, then timers.
    EXPECT_EQ(order, (std::vector<UINT> { WM_USER, WM_PAINT, WM_TIMER }));
    KillTimer(window, 5);
}

TEST_F(PaintTimerTest, BeginPaintTakesTheUpdateAreaAndEraseFlag)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 80 });
    Pump();
    recorder.Clear();
    RECT area { 10, 10, 20, 20 };
    RECT other { 30, 5, 40, 15 };
    InvalidateRect(window, &area, FALSE);
    // The two areas merge into their bounding box: left 10, top 5, right 40, bottom 20. Asking for
    // an erase in one of the two calls is enough to set it for the whole update.
    InvalidateRect(window, &other, TRUE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 40);
    EXPECT_EQ(update.bottom, 20);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(paint.fErase) << "the class has no background brush, so nothing erased it";
    EXPECT_EQ(recorder.Count(WM_ERASEBKGND), 1);
    EXPECT_EQ(paint.rcPaint.left, 10);
    platform::WindowDCInfo info;
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    EXPECT_EQ(info.window, window);
    EXPECT_EQ(info.surface.width, 100);
    // 100 pixels of 4 bytes each make a row of 400 bytes.
    EXPECT_EQ(info.surface.stride, 400);
    EXPECT_EQ(info.clip.right, 40);
    // BeginPaint has already emptied the update area, before EndPaint is called.
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EndPaint(window, &paint);
    // The device context ends with EndPaint, so looking it up must fail from here on.
    EXPECT_FALSE(platform::QueryWindowDC(dc, &info));
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(PaintTimerTest, ChildDCsDrawIntoTheTopLevelFramebuffer)
{
    Recorder& recorder = NewRecorder();
    HWND parent = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    HWND child = MakeWindow(&recorder, WS_CHILD | WS_VISIBLE | WS_BORDER, { 20, 30, 70, 80 }, parent);
    HDC dc = GetDC(child);
    platform::WindowDCInfo info;
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    // The origin counts from the parent's corner, not the screen's: the child sits at 20, 30 and
    // its border adds one pixel each way. The border also takes one pixel on both sides of the
    // 50-pixel width, which leaves the clip 48 wide.
    EXPECT_EQ(info.origin.x, 21);
    EXPECT_EQ(info.origin.y, 31);
    EXPECT_EQ(info.clip.right, 48);
    // The child has no pixels of its own; it shares the memory of its top-level parent, so
    // releasing its device context presents the parent.
    EXPECT_EQ(info.surface.pixels, display_->FramebufferOf(parent).pixels);
    EXPECT_EQ(WindowFromDC(dc), child);
    int presents = display_->PresentCount(parent);
    EXPECT_EQ(ReleaseDC(child, dc), 1);
    EXPECT_EQ(display_->PresentCount(parent), presents + 1);
    // The device context was already given back, so a second release reports 0.
    EXPECT_EQ(ReleaseDC(child, dc), 0);

    HWND overhanging = MakeWindow(&recorder, WS_CHILD | WS_VISIBLE, { 180, 190, 260, 260 }, parent);
    dc = GetDC(overhanging);
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    // The clip is in the child's own coordinates. It starts at 180, 190 in a parent of 200 by 200,
    // so 20 columns and 10 rows remain of its 80 by 70.
    EXPECT_EQ(info.clip.right, 20) << "clipped to the parent's client area";
    EXPECT_EQ(info.clip.bottom, 10);
    ReleaseDC(overhanging, dc);
}

TEST_F(PaintTimerTest, ClipChildrenTakesTheVisibleChildrenOutOfTheParentsDCs)
{
    Recorder& recorder = NewRecorder();
    HWND parent = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, { 0, 0, 100, 80 });
    MakeWindow(&recorder, WS_CHILD | WS_VISIBLE | WS_BORDER, { 20, 10, 40, 30 }, parent);
    // This child is hidden, so its place must stay part of the parent's visible area.
    MakeWindow(&recorder, WS_CHILD, { 60, 10, 80, 30 }, parent);
    HWND overhanging = MakeWindow(&recorder, WS_CHILD | WS_VISIBLE, { 90, 70, 120, 90 }, parent);
    // Counts how many rectangles hold the point. Expecting exactly 1 also shows that the visible
    // parts do not overlap.
    auto covers = [](const std::vector<RECT>& parts, POINT point) {
        return static_cast<int>(
            std::count_if(parts.begin(), parts.end(), [&](const RECT& part) { return PtInRect(&part, point); }));
    };

    HDC dc = GetDC(parent);
    platform::WindowDCInfo info;
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const POINT point { x, y };
            // The first child is cut out with its border, 20 to 40 by 10 to 30. The second reaches
            // past the parent, so the loop limits of 100 and 80 close its area.
            const bool underChild = (x >= 20 && x < 40 && y >= 10 && y < 30) || (x >= 90 && y >= 70);
            ASSERT_EQ(covers(info.visible, point), underChild ? 0 : 1) << x << "," << y;
        }
    }
    ReleaseDC(parent, dc);

    // Hiding a child gives its place back; a paint DC keeps to its update area all the same.
    ShowWindow(overhanging, SW_HIDE);
    dc = GetDC(parent);
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    EXPECT_EQ(covers(info.visible, { 95, 75 }), 1);
    ReleaseDC(parent, dc);
    // Empties the update area first, so that BeginPaint below takes exactly the rectangle
    // invalidated next.
    ValidateRect(parent, nullptr);
    const RECT update { 10, 0, 50, 20 };
    InvalidateRect(parent, &update, FALSE);
    PAINTSTRUCT paint;
    dc = BeginPaint(parent, &paint);
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    EXPECT_EQ(covers(info.visible, { 95, 75 }), 0) << "outside the update area";
    EXPECT_EQ(covers(info.visible, { 15, 5 }), 1);
    // Inside the update area of 10, 0 to 50, 20, but under the bordered child, so it stays cut
    // out.
    EXPECT_EQ(covers(info.visible, { 25, 15 }), 0);
    EndPaint(parent, &paint);

    // Without the style the parent draws over its children.
    SetWindowLongW(parent, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    dc = GetDC(parent);
    ASSERT_TRUE(platform::QueryWindowDC(dc, &info));
    ASSERT_EQ(info.visible.size(), 1u);
    EXPECT_TRUE(EqualRect(&info.visible.front(), &info.clip));
    ReleaseDC(parent, dc);
}

TEST_F(PaintTimerTest, SystemColourBackgroundIsErased)
{
    WNDCLASSW info {};
    info.lpfnWndProc = DefWindowProcW;
    // A class may name a system colour in place of a brush handle. The index is passed plus one,
    // so that colour 0 is not mistaken for no brush.
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    info.lpszClassName = L"WhiteWindow";
    RegisterClassW(&info);
    HWND window = CreateWindowExW(
        0, L"WhiteWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    // Creating and showing the window does not erase it yet; the background is filled when the
    // pending paint is handled in Pump.
    EXPECT_EQ(display_->PixelAt(window, 5, 5), 0u);
    Pump();
    EXPECT_EQ(display_->PixelAt(window, 5, 5), 0xFFFFFFFFu);
    DestroyWindow(window);
    // A class cannot be unregistered while a window of it exists, so the window is destroyed
    // first.
    UnregisterClassW(L"WhiteWindow", nullptr);
}

TEST_F(PaintTimerTest, HiddenAndMinimisedWindowsHaveNoPendingPaint)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
    RECT update;
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE)) << "showing invalidates the window";
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    // Invalidating a minimised window must leave no update area behind, or it would get paint
    // messages with nothing to show.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(recorder.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
    ShowWindow(window, SW_RESTORE);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    RECT rect;
    GetClientRect(window, &rect);
    EXPECT_EQ(rect.right, 50);
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    InvalidateRect(window, nullptr, TRUE);
    recorder.Clear();
    Pump();
    EXPECT_EQ(recorder.Count(WM_PAINT), 0);
}

TEST_F(PaintTimerTest, TimersTickOnTheVirtualClockAndCanBeKilled)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
    Pump();
    EXPECT_EQ(recorder.Count(WM_TIMER), 0);
    // One millisecond short of the period, so no tick may come; the next step of 1 reaches exactly
    // 100.
    display_->AdvanceClock(99);
    Pump();
    EXPECT_EQ(recorder.Count(WM_TIMER), 0);
    display_->AdvanceClock(1);
    Pump();
    ASSERT_EQ(recorder.Count(WM_TIMER), 1);
    EXPECT_EQ(recorder.Of(WM_TIMER).front().wParam, 7u);
    // The clock goes from 100 to 450, past the ticks at 200, 300 and 400, yet the count only rises
    // from 1 to 2.
    display_->AdvanceClock(350);
    Pump();
    EXPECT_EQ(recorder.Count(WM_TIMER), 2) << "a late timer delivers one message, not a backlog";
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    display_->AdvanceClock(500);
    Pump();
    EXPECT_EQ(recorder.Count(WM_TIMER), 2);
}

// Lives outside the fixture because TimerCallback is a plain function pointer and cannot capture
// anything. A test that uses it has to clear it first.
std::vector<std::pair<HWND, UINT_PTR>> procTicks;

void TimerCallback(HWND window, UINT message, UINT_PTR id, DWORD)
{
    EXPECT_EQ(message, WM_TIMER);
    procTicks.emplace_back(window, id);
}

TEST_F(PaintTimerTest, TimerProcedureFormsAreCalledByDispatch)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    procTicks.clear();
    SetTimer(window, 3, 10, TimerCallback);
    // Without a window the id passed in is not used; SetTimer picks one and returns it, and
    // KillTimer needs that value.
    UINT_PTR threadTimer = SetTimer(nullptr, 0, 10, TimerCallback);
    EXPECT_NE(threadTimer, 0u);
    display_->AdvanceClock(10);
    Pump();
    ASSERT_EQ(procTicks.size(), 2u);
    // Dispatching a timer that has a procedure calls the procedure instead of the window, so the
    // recorder sees neither tick.
    EXPECT_EQ(recorder.Count(WM_TIMER), 0);
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    // The lParam holds the address of a function that was never given to SetTimer. The dispatch
    // must not call it and hands the message to the window's own procedure.
    MSG forged { window, WM_TIMER, 3, reinterpret_cast<LPARAM>(&PaintTimerTest::SetUpTestSuite), 0, {} };
    DispatchMessageW(&forged);
    EXPECT_EQ(recorder.Count(WM_TIMER), 1) << "an unknown procedure in lParam is not called";
    KillTimer(window, 3);
}

TEST_F(PaintTimerTest, DestroyedWindowLosesItsTimers)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    SetTimer(window, 1, 10, nullptr);
    DestroyWindow(window);
    // Twice the period, so a timer that outlived its window would be due by now.
    display_->AdvanceClock(20);
    MSG message;
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

}

namespace {

TEST(RealClockTest, TimersFollowRealTimeOnTheDefaultDisplay)
{
    // This test does not use the fixture, so it has to install a display itself before any window
    // call.
    ASSERT_TRUE(platform::InstallDisplay(platform::CreateDefaultDisplay()));
    EXPECT_FALSE(platform::CurrentDisplay().IsClockVirtual());
    UINT_PTR timer = SetTimer(nullptr, 0, 20, nullptr);
    MSG message;
    // Blocks for about the timer's period; nothing else is queued.
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, timer);
    KillTimer(nullptr, timer);
}

}

namespace {

class LayeredSurfaceTest : public WindowTest { };

TEST_F(LayeredSurfaceTest, SourcePixelsBecomeTheWindowAndItsShape)
{
    Recorder& log = NewRecorder();
    HWND plain = MakeWindow(&log, WS_POPUP, { 0, 0, 4, 4 });
    std::vector<DWORD> pixels(8 * 6, 0x80402010u);
    // Marks the pixel at column 2, row 1 with its own colour. With a source offset of 2, 1 it must
    // land at 0, 0 of the window.
    pixels[1 * 8 + 2] = 0xFF0000FFu;
    platform::Framebuffer source { reinterpret_cast<BYTE*>(pixels.data()), 8, 6, 8 * 4 };
    // The window lacks WS_EX_LAYERED, so the call is refused.
    EXPECT_FALSE(platform::UpdateLayeredSurface(plain, nullptr, nullptr, source, { 0, 0 }, 255));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 10, 10, 14, 14 }, nullptr, WS_EX_LAYERED);
    POINT place { 100, 50 };
    SIZE size { 6, 5 };
    // The offset and size use the source up to its edge: 2 + 6 = 8 columns and 1 + 5 = 6 rows. The
    // window itself grows from 4 by 4 to 6 by 5.
    ASSERT_TRUE(platform::UpdateLayeredSurface(window, &place, &size, source, { 2, 1 }, 255));
    RECT rect;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 106);
    EXPECT_EQ(display_->PixelAt(window, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(display_->PixelAt(window, 1, 0), 0x80402010u);
    EXPECT_TRUE(display_->LayeringOf(window).perPixelAlpha);

    // Null position and size keep the window where it is. An alpha of 128 out of 255 halves each
    // byte, the pixel's alpha included: 0x80 becomes 0x40 and 0x10 becomes 0x08.
    ASSERT_TRUE(platform::UpdateLayeredSurface(window, nullptr, nullptr, source, { 2, 1 }, 128));
    EXPECT_EQ(display_->PixelAt(window, 1, 0), 0x40201008u) << "constant alpha scales premultiplied pixels";
    // From offset 4, 4 the window would need 10 columns and 9 rows, but the source has 8 and 6.
    EXPECT_FALSE(platform::UpdateLayeredSurface(window, nullptr, nullptr, source, { 4, 4 }, 255))
        << "the source must hold the whole window";
}

}

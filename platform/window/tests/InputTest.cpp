/*
 * Feeds simulated mouse, keyboard and window manager input to real window procedures and checks
 * which window hears what, in which order and with which parameters. Most tests queue input on the
 * display, pump so that it is dispatched, then read the recorders or ask for the active, focus or
 * capture window. Time moves when a test advances the display's clock, which makes double clicks,
 * hovering and caret blinking exact. Handlers set on a recorder let a test act in the middle of a
 * message, where the order of queued input matters most.
 */
#include "WindowTestSupport.h"

#include "platform/window/WindowDC.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

using namespace testing_support;
using platform::MouseButton;

namespace {

class InputTest : public WindowTest { };

TEST_F(InputTest, MouseMessagesUseClientCoordinatesAndKeyFlags)
{
    Recorder& parentLog = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND parent = MakeWindow(&parentLog, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    HWND child = MakeWindow(&childLog, WS_CHILD | WS_VISIBLE | WS_BORDER, { 10, 10, 60, 60 }, parent);
    Pump();
    // The parent starts at (100, 100), so the point is (50, 70) in its client area. The child ends
    // at screen y 160, which leaves this point to the parent.
    display_->MoveMouse({ 150, 170 });
    Pump();
    auto moves = parentLog.Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 70);
    display_->KeyDown(VK_SHIFT);
    // The child starts at screen (110, 110) and its border takes one pixel, so its client area
    // starts at (111, 111) and the press lands at (4, 5).
    display_->PressButton(MouseButton::Left, { 115, 116 });
    Pump();
    auto downs = childLog.Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, child);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 4);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);
    display_->ReleaseButton(MouseButton::Left, { 115, 116 });
    display_->KeyUp(VK_SHIFT);
    Pump();
    // The flags describe the state after the event: the left button is already up, Shift is still
    // down.
    EXPECT_EQ(childLog.Of(WM_LBUTTONUP).at(0).wParam, MK_SHIFT);
    EXPECT_GT(childLog.Count(WM_SETCURSOR), 0);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTheDoubleClickTime)
{
    struct Case {
        const wchar_t* className;
        DWORD pause;
        int doubleClicks;
    };
    // A second click counts as a double click when it comes soon enough and the class asks for
    // double clicks. The second case fails on time, the third on the class.
    const Case cases[] = {
        { RecordingClass, 100, 1 },
        { RecordingClass, 600, 0 },
        { SingleClickClass, 100, 0 },
    };
    for (const auto& item : cases) {
        Recorder& log = NewRecorder();
        HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 }, nullptr, 0, item.className);
        display_->Click(MouseButton::Left, { 50, 50 });
        Pump();
        display_->AdvanceClock(item.pause);
        // One pixel off the first click, which is still close enough to make a pair.
        display_->Click(MouseButton::Left, { 51, 50 });
        Pump();
        EXPECT_EQ(log.Count(WM_LBUTTONDBLCLK), item.doubleClicks) << item.pause;
        // The double click message takes the place of the second press, so one press remains out
        // of two; without it both are plain presses.
        EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 2 - item.doubleClicks);
        DestroyWindow(window);
        // Keeps the next round's first click from pairing with this round's last one.
        display_->AdvanceClock(1000);
    }
}

TEST_F(InputTest, WheelGoesToTheWindowUnderThePointerAndUpToItsParent)
{
    Recorder& parentLog = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND parent = MakeWindow(&parentLog, WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 });
    MakeWindow(&childLog, WS_CHILD | WS_VISIBLE, { 0, 0, 100, 100 }, parent);
    // A negative delta turns the wheel towards the user; -240 is two notches of 120 and has to
    // arrive as one message with its sign kept.
    display_->Wheel({ 40, 30 }, -240);
    Pump();
    auto wheel = childLog.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -240);
    EXPECT_EQ(GET_X_LPARAM(wheel[0].lParam), 40) << "the wheel reports screen coordinates";
    // The child leaves the message to the default handling, which sends it on to the parent.
    EXPECT_EQ(parentLog.Count(WM_MOUSEWHEEL), 1);
}

TEST_F(InputTest, HitTestingFollowsStackingVisibilityAndDisabledWindows)
{
    Recorder& lowLog = NewRecorder();
    Recorder& highLog = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND low = MakeWindow(&lowLog, WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 });
    HWND child = MakeWindow(&childLog, WS_CHILD | WS_VISIBLE | WS_DISABLED, { 0, 0, 50, 50 }, low);
    // Overlaps the lower window between (100, 100) and (200, 200) and lies on top because it was
    // shown last.
    HWND high = MakeWindow(&highLog, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    EXPECT_EQ(display_->Stacking().front(), high);
    EXPECT_EQ(WindowFromPoint({ 150, 150 }), high);
    display_->Click(MouseButton::Left, { 150, 150 });
    Pump();
    EXPECT_EQ(highLog.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(lowLog.Count(WM_LBUTTONDOWN), 0);

    ShowWindow(high, SW_HIDE);
    // The following click hits the same point as the one before; without the pause it could arrive
    // as a double click and miss the count.
    display_->AdvanceClock(1000);
    display_->Click(MouseButton::Left, { 150, 150 });
    Pump();
    EXPECT_EQ(lowLog.Count(WM_LBUTTONDOWN), 1);

    display_->AdvanceClock(1000);
    display_->Click(MouseButton::Left, { 20, 20 });
    Pump();
    EXPECT_EQ(childLog.Count(WM_LBUTTONDOWN), 0) << "a disabled child's clicks go to its parent";
    // The click at (150, 150) and the one meant for the child make two.
    EXPECT_EQ(lowLog.Count(WM_LBUTTONDOWN), 2);
    // The two queries differ on purpose: WindowFromPoint passes over a disabled child, while
    // ChildWindowFromPoint still reports it.
    EXPECT_EQ(WindowFromPoint({ 20, 20 }), low);
    EXPECT_EQ(ChildWindowFromPoint(low, { 20, 20 }), child);

    EnableWindow(low, FALSE);
    display_->AdvanceClock(1000);
    display_->Click(MouseButton::Left, { 150, 150 });
    Pump();
    EXPECT_EQ(lowLog.Count(WM_LBUTTONDOWN), 2) << "a disabled window takes no mouse input";
}

TEST_F(InputTest, CaptureTakesTheMouseUntilReleased)
{
    Recorder& firstLog = NewRecorder();
    Recorder& secondLog = NewRecorder();
    HWND first = MakeWindow(&firstLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND second = MakeWindow(&secondLog, WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 });
    EXPECT_EQ(SetCapture(first), nullptr);
    EXPECT_EQ(GetCapture(), first);
    // The point lies over the second window, yet the capture sends it to the first.
    display_->MoveMouse({ 250, 50 });
    Pump();
    auto moves = firstLog.Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    // Coordinates stay relative to the capturing window, so they may lie outside it: 250 in a
    // window 100 wide.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 250);
    EXPECT_EQ(secondLog.Count(WM_MOUSEMOVE), 0);
    // Taking the capture returns the previous holder, and that window is told who has it now.
    EXPECT_EQ(SetCapture(second), first);
    auto changed = firstLog.Of(WM_CAPTURECHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(changed[0].lParam), second);
    EXPECT_TRUE(ReleaseCapture());
    ASSERT_EQ(secondLog.Count(WM_CAPTURECHANGED), 1);
    // A plain release names no successor.
    EXPECT_EQ(secondLog.Of(WM_CAPTURECHANGED)[0].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    display_->MoveMouse({ 50, 50 });
    Pump();
    // One move came under the capture, and this one because the pointer is over the window itself.
    EXPECT_EQ(firstLog.Count(WM_MOUSEMOVE), 2);
}

// A release that arrives while the press is handled, over a child the handler has just shown,
// still goes to the window that took the capture for that press.
TEST_F(InputTest, CaptureTakenForAPressAlsoTakesTheReleaseQueuedMeanwhile)
{
    Recorder& parentLog = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND parent = MakeWindow(&parentLog, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    // Created hidden; once shown it covers screen (150, 150) to (250, 250), and so the point of
    // the press.
    HWND child = MakeWindow(&childLog, WS_CHILD, { 50, 50, 150, 150 }, parent);
    Pump();
    display_->MoveMouse({ 200, 200 });
    Pump();
    parentLog.handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_LBUTTONDOWN)
            return std::nullopt;
        ShowWindow(child, SW_SHOWNA);
        // The release enters the queue before the capture is taken. Its target must therefore be
        // chosen when it is taken out of the queue; chosen on arrival, it would go to the child
        // that now lies under the pointer.
        display_->ReleaseButton(MouseButton::Left, { 200, 200 });
        SetCapture(parent);
        return 0;
    };
    display_->PressButton(MouseButton::Left, { 200, 200 });
    Pump();
    EXPECT_EQ(parentLog.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(childLog.Count(WM_LBUTTONUP), 0);
    ReleaseCapture();
}

// A click that comes while a press's capture is held, its release still queued, goes to the window it is over once
// the release has ended the capture: a quick click after a press on an edit is not the edit's.
TEST_F(InputTest, AClickQueuedWhileACaptureThatEndsBeforeItIsHeldGoesToTheWindowUnderIt)
{
    Recorder& editLog = NewRecorder();
    Recorder& buttonLog = NewRecorder();
    // With the parent at (100, 100), the edit covers screen 110 to 160 and the button 200 to 250
    // in both directions. The points (120, 120) and (220, 220) used below hit one of them each.
    HWND parent = MakeWindow(&NewRecorder(), WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    HWND edit = MakeWindow(&editLog, WS_CHILD | WS_VISIBLE, { 10, 10, 60, 60 }, parent);
    MakeWindow(&buttonLog, WS_CHILD | WS_VISIBLE, { 100, 100, 150, 150 }, parent);
    Pump();
    editLog.handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The count already includes the press being handled, so this branch runs for the first
        // press and would not queue input again for a further one.
        if (message == WM_LBUTTONDOWN && editLog.Count(WM_LBUTTONDOWN) == 1) {
            SetCapture(edit);
            display_->ReleaseButton(MouseButton::Left, { 120, 120 });
            // Queued while the edit holds the capture. Handling the release before it gives the
            // capture up, so the press has to be placed by the state at its own turn.
            display_->PressButton(MouseButton::Left, { 220, 220 });
            display_->ReleaseButton(MouseButton::Left, { 220, 220 });
        } else if (message == WM_LBUTTONUP) {
            ReleaseCapture();
        }
        return std::nullopt;
    };
    display_->PressButton(MouseButton::Left, { 120, 120 });
    Pump();
    EXPECT_EQ(editLog.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(editLog.Count(WM_LBUTTONUP), 1);
    // Had the target been fixed when the input was queued, the edit would have counted two presses
    // and the button none.
    EXPECT_EQ(buttonLog.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(buttonLog.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, TrackMouseEventReportsHoverAndLeave)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    TRACKMOUSEEVENT track { sizeof track, TME_LEAVE, window, HOVER_DEFAULT };
    // Asking for a leave message while the pointer is elsewhere brings that message at once.
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    EXPECT_EQ(log.Count(WM_MOUSELEAVE), 1) << "the pointer was not over the window";

    display_->MoveMouse({ 50, 50 });
    Pump();
    track.dwFlags = TME_LEAVE | TME_HOVER;
    track.dwHoverTime = 400;
    ASSERT_TRUE(TrackMouseEvent(&track));
    // The hover wait is 400 ms. After 300 ms the pointer moves ten pixels and the wait starts
    // anew; 300 ms later the total is 600 but the new wait stands at 300, so nothing fires. A
    // further 100 ms completes it.
    display_->AdvanceClock(300);
    display_->MoveMouse({ 60, 50 });
    Pump();
    display_->AdvanceClock(300);
    Pump();
    EXPECT_EQ(log.Count(WM_MOUSEHOVER), 0) << "moving further than the hover rectangle restarts the wait";
    display_->AdvanceClock(100);
    Pump();
    auto hover = log.Of(WM_MOUSEHOVER);
    ASSERT_EQ(hover.size(), 1u);
    // The report carries the place where the pointer came to rest, not where tracking began.
    EXPECT_EQ(GET_X_LPARAM(hover[0].lParam), 60);
    display_->AdvanceClock(1000);
    Pump();
    EXPECT_EQ(log.Count(WM_MOUSEHOVER), 1) << "hover fires once per TrackMouseEvent";

    TRACKMOUSEEVENT query { sizeof query, TME_QUERY, nullptr, 0 };
    TrackMouseEvent(&query);
    EXPECT_EQ(query.hwndTrack, window);
    // The hover request was used up when it fired, while the leave request stays until the pointer
    // goes.
    EXPECT_EQ(query.dwFlags, TME_LEAVE);
    display_->MoveMouse({ 500, 500 });
    Pump();
    // One from the request made while the pointer was outside, one from this move.
    EXPECT_EQ(log.Count(WM_MOUSELEAVE), 2);
}

TEST_F(InputTest, KeysReachTheFocusWithAltGivingSystemKeys)
{
    Recorder& log = NewRecorder();
    SHORT stateDuringKey = 0;
    log.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Samples the key state in the middle of the message, since it has changed again by the
        // time the pump returns.
        if (message == WM_KEYDOWN && wParam == 'A')
            stateDuringKey = GetKeyState('A');
        return std::nullopt;
    };
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    EXPECT_EQ(GetFocus(), window);
    display_->KeyDown('A');
    display_->KeyDown('A');
    display_->KeyUp('A');
    // Nothing has been pumped yet, but the asynchronous state already follows the last key event.
    // GetKeyState instead follows the messages taken from the queue, so it still shows the key as
    // down inside the handler.
    EXPECT_EQ(GetAsyncKeyState('A'), 0);
    Pump();
    EXPECT_LT(stateDuringKey, 0);
    EXPECT_EQ(GetKeyState('A') & 0x8000, 0);
    auto downs = log.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    // The repeat flag tells whether the key was down before the message, which is so for the
    // second press because no release came in between.
    EXPECT_EQ(HIWORD(static_cast<DWORD_PTR>(downs[0].lParam)) & KF_REPEAT, 0);
    EXPECT_NE(HIWORD(static_cast<DWORD_PTR>(downs[1].lParam)) & KF_REPEAT, 0);
    auto chars = log.Of(WM_CHAR);
    // Each key press yields a character, a repeated one too; without Shift it is the lowercase
    // letter.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(L'a'));
    EXPECT_EQ(log.Count(WM_KEYUP), 1);

    log.Clear();
    display_->KeyDown(VK_MENU);
    display_->PressKey('X');
    display_->KeyUp(VK_MENU);
    Pump();
    // Alt itself and the key held with it both arrive as system messages. The first pair of
    // presses is Alt then X, the character follows X, and the releases come in the order of the
    // calls.
    EXPECT_EQ(log.Messages({ WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, WM_CHAR }),
        (std::vector<UINT> { WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP }));
    auto system = log.Of(WM_SYSKEYDOWN);
    // Index 0 is the press of Alt itself.
    EXPECT_EQ(system[1].wParam, static_cast<WPARAM>('X'));
    EXPECT_NE(HIWORD(static_cast<DWORD_PTR>(system[1].lParam)) & KF_ALTDOWN, 0);
    EXPECT_EQ(log.Of(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>(L'x'));
}

TEST_F(InputTest, AltF4ClosesTheWindow)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    display_->KeyDown(VK_MENU);
    display_->KeyDown(VK_F4);
    // The press alone must close the window, so it is dispatched before any key goes up. The
    // releases that follow then find no window and must not lead to a second close.
    Pump();
    display_->KeyUp(VK_F4);
    display_->KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(log.Count(WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(window));
}

// A right-button release, Shift+F10 and the Menu key left to the default handling ask for a context menu;
// a child's request goes on to its parent.
TEST_F(InputTest, TheDefaultHandlingAsksForAContextMenu)
{
    Recorder& log = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 100, 100, 400, 300 });
    HWND child = MakeWindow(&childLog, WS_CHILD | WS_VISIBLE, { 50, 50, 150, 100 }, window);
    // Returns the window and the point of each request and empties the recorder, so that every
    // check sees just what came since the one before. The signed coordinate macros keep the -1 of
    // a request made by keyboard.
    auto requests = [&](Recorder& recorder) {
        std::vector<std::pair<HWND, POINT>> seen;
        for (const Recorded& entry : recorder.Of(WM_CONTEXTMENU))
            seen.push_back({ reinterpret_cast<HWND>(entry.wParam),
                POINT { GET_X_LPARAM(entry.lParam), GET_Y_LPARAM(entry.lParam) } });
        recorder.Clear();
        return seen;
    };
    auto only = [](HWND from, POINT at) { return std::vector<std::pair<HWND, POINT>> { { from, at } }; };
    // POINT has no equality operator, so the pairs are compared field by field. The size check
    // comes first because std::equal reads as many elements of the second list as the first one
    // has.
    auto same = [](const std::vector<std::pair<HWND, POINT>>& a, const std::vector<std::pair<HWND, POINT>>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
            return x.first == y.first && x.second.x == y.second.x && x.second.y == y.second.y;
        });
    };
    // The child covers screen (150, 150) to (250, 200). This point lies outside it, and (160, 160)
    // further down lies inside.
    display_->Click(platform::MouseButton::Right, { 130, 140 });
    Pump();
    EXPECT_TRUE(same(requests(log), only(window, { 130, 140 }))) << "at the screen point of the release";

    display_->Click(platform::MouseButton::Right, { 160, 160 });
    Pump();
    EXPECT_TRUE(same(requests(childLog), only(child, { 160, 160 })));
    // The parent's copy still names the child as the window that was clicked.
    EXPECT_TRUE(same(requests(log), only(child, { 160, 160 }))) << "passed on to the parent";

    // Keys follow the focus, so it is set here to make sure that the window itself hears them.
    SetFocus(window);
    display_->KeyDown(VK_SHIFT);
    display_->PressKey(VK_F10);
    display_->KeyUp(VK_SHIFT);
    // F10 without Shift. The single request expected below shows that this press added none.
    display_->PressKey(VK_F10);
    Pump();
    EXPECT_TRUE(same(requests(log), only(window, { -1, -1 }))) << "Shift+F10 only";
    display_->KeyDown(VK_APPS);
    Pump();
    EXPECT_TRUE(requests(log).empty()) << "the Menu key asks when it goes up";
    display_->KeyUp(VK_APPS);
    Pump();
    // A request from the keyboard has no pointer position and carries (-1, -1) instead.
    EXPECT_TRUE(same(requests(log), only(window, { -1, -1 })));
}

TEST_F(InputTest, ActivationAndFocusMessagesFollowTheDocumentedOrder)
{
    Recorder& firstLog = NewRecorder();
    Recorder& secondLog = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND first = MakeWindow(&firstLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND child = MakeWindow(&childLog, WS_CHILD | WS_VISIBLE, { 0, 0, 50, 50 }, first);
    EXPECT_EQ(GetActiveWindow(), first);
    firstLog.Clear();
    // Showing a top-level window activates it, so this creation alone takes the activation from
    // the first window and gives it to the second.
    HWND second = MakeWindow(&secondLog, WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 });
    const std::initializer_list<UINT> focusMessages { WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS };
    // The losing window hears of the activation before it loses the focus, and the winning one is
    // activated before it gets the focus.
    EXPECT_EQ(firstLog.Messages(focusMessages), (std::vector<UINT> { WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS }));
    EXPECT_EQ(secondLog.Messages(focusMessages), (std::vector<UINT> { WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS }));
    auto deactivate = firstLog.Of(WM_ACTIVATE)[0];
    EXPECT_EQ(LOWORD(deactivate.wParam), WA_INACTIVE);
    // The message names the other window involved, here the one that becomes active.
    EXPECT_EQ(reinterpret_cast<HWND>(deactivate.lParam), second);
    EXPECT_EQ(GetForegroundWindow(), second);

    secondLog.Clear();
    // Focusing a child activates its top-level window as well. The result is the window that had
    // the focus before.
    EXPECT_EQ(SetFocus(child), second);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(childLog.Count(WM_SETFOCUS), 1);
    EXPECT_EQ(secondLog.Messages(focusMessages), (std::vector<UINT> { WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS }));

    secondLog.Clear();
    display_->Click(MouseButton::Left, { 250, 50 });
    Pump();
    EXPECT_EQ(secondLog.Count(WM_MOUSEACTIVATE), 1);
    auto activate = secondLog.Of(WM_ACTIVATE);
    ASSERT_EQ(activate.size(), 1u);
    // Activation by a press is told apart from activation by a call. The log was cleared before
    // the click, so this is the one it caused.
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), second);
}

TEST_F(InputTest, ActivationPassesToTheOwnerWhenAnOwnedWindowGoes)
{
    Recorder& ownerLog = NewRecorder();
    Recorder& otherLog = NewRecorder();
    Recorder& popupLog = NewRecorder();
    HWND owner = MakeWindow(&ownerLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    // Shown after the owner and active just before the popup. It is here to show that activation
    // goes back to the owner and not to the window that was active last.
    MakeWindow(&otherLog, WS_POPUP | WS_VISIBLE, { 300, 0, 400, 100 });
    HWND popup = MakeWindow(&popupLog, WS_POPUP | WS_VISIBLE, { 20, 20, 60, 60 }, owner);
    EXPECT_EQ(GetActiveWindow(), popup);
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), owner);
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), popup);
    DestroyWindow(popup);
    EXPECT_EQ(GetActiveWindow(), owner);
    // The focus comes back together with the activation.
    EXPECT_EQ(GetFocus(), owner);
}

TEST_F(InputTest, HiddenWindowsCanBeActivatedWithoutHandingActivationOn)
{
    // Three ways to activate a window that is not visible. The third goes through a child and so
    // must leave the focus on that child instead of the top-level window.
    const std::vector<std::pair<const char*, std::function<void(HWND hidden, HWND child)>>> ways {
        { "SetActiveWindow", [](HWND hidden, HWND) { SetActiveWindow(hidden); } },
        { "SetForegroundWindow", [](HWND hidden, HWND) { SetForegroundWindow(hidden); } },
        { "SetFocus on a child", [](HWND, HWND child) { SetFocus(child); } },
    };
    for (auto& [name, activate] : ways) {
        SCOPED_TRACE(name);
        Recorder& visibleLog = NewRecorder();
        Recorder& hiddenLog = NewRecorder();
        HWND visible = MakeWindow(&visibleLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
        HWND hidden = MakeWindow(&hiddenLog, WS_POPUP, { 200, 0, 300, 100 });
        // The child has the visible style, but it is not on screen while its parent is hidden.
        HWND child = MakeWindow(&hiddenLog, WS_CHILD | WS_VISIBLE, { 0, 0, 50, 50 }, hidden);
        EXPECT_EQ(GetActiveWindow(), visible);
        hiddenLog.Clear();
        activate(hidden, child);
        EXPECT_EQ(GetActiveWindow(), hidden);
        EXPECT_EQ(GetForegroundWindow(), hidden);
        EXPECT_EQ(GetFocus(), name == std::string("SetFocus on a child") ? child : hidden);
        // The hidden window and its child share this log; a count of one shows that the activation
        // was reported once and not taken back.
        EXPECT_EQ(hiddenLog.Count(WM_ACTIVATE), 1);
        EXPECT_EQ(visibleLog.Of(WM_ACTIVATE).back().wParam, static_cast<WPARAM>(WA_INACTIVE));
        // Activating a window must not show it.
        EXPECT_FALSE(IsWindowVisible(hidden));
        // The hidden window goes first, and with both gone the next round starts with a newly
        // shown active window.
        DestroyWindow(hidden);
        DestroyWindow(visible);
    }
}

TEST_F(InputTest, DisablingTheFocusWindowTakesTheFocusAway)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    EXPECT_EQ(GetFocus(), window);
    // The result tells whether the window was disabled before the call, which is why it is false
    // here and true when the window is enabled again below.
    EXPECT_FALSE(EnableWindow(window, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(log.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(log.Of(WM_ENABLE).at(0).wParam, static_cast<WPARAM>(FALSE));
    EXPECT_FALSE(IsWindowEnabled(window));
    // A disabled window is refused the focus, and the null result stands for that refusal.
    EXPECT_EQ(SetFocus(window), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(window, TRUE)) << "it was disabled before";
    EXPECT_TRUE(IsWindowEnabled(window));
}

TEST_F(InputTest, ClassCursorIsShownOverTheClientArea)
{
    Recorder& log = NewRecorder();
    MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    display_->MoveMouse({ 10, 10 });
    Pump();
    // The shape comes from the window class. The display shows it and GetCursor reports it, though
    // the test sets no cursor.
    EXPECT_EQ(display_->CursorShape(), reinterpret_cast<UINT_PTR>(IDC_HAND));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    POINT position;
    GetCursorPos(&position);
    EXPECT_EQ(position.x, 10);
    // System cursors are found under a null instance, so the same name under another one gives
    // nothing.
    EXPECT_EQ(LoadCursorW(reinterpret_cast<HINSTANCE>(1), IDC_ARROW), nullptr);
}

TEST_F(InputTest, CaretInvertsItsRectangleWhileShown)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    // Lets pending paint messages run first, so that they cannot draw over the fill below.
    Pump();
    auto surface = display_->FramebufferOf(window);
    for (int i = 0; i < surface.width * surface.height; ++i)
        reinterpret_cast<DWORD*>(surface.pixels)[i] = 0xFF336699;
    // A new caret starts hidden. That leaves time to place it and to read the pixel underneath
    // before ShowCaret draws it.
    ASSERT_TRUE(CreateCaret(window, nullptr, 2, 10));
    SetCaretPos(5, 6);
    DWORD before = display_->PixelAt(window, 5, 6);
    EXPECT_TRUE(ShowCaret(window));
    // Each colour byte is inverted while the top byte stays: 33 becomes CC, 66 becomes 99 and 99
    // becomes 66.
    EXPECT_EQ(display_->PixelAt(window, 5, 6), 0xFFCC9966u);
    // The caret is two pixels wide and starts at x 5, so it covers 5 and 6; 7 is the first column
    // beside it.
    EXPECT_EQ(display_->PixelAt(window, 7, 6), before);
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_EQ(caret.y, 6);
    display_->AdvanceClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(display_->PixelAt(window, 5, 6), before) << "the caret blinks off";
    display_->AdvanceClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(display_->PixelAt(window, 5, 6), 0xFFCC9966u) << "and on again";
    EXPECT_TRUE(HideCaret(window));
    // Inverting a second time restores the old colour, so hiding has to undo the drawing when the
    // caret is in its visible phase.
    EXPECT_EQ(display_->PixelAt(window, 5, 6), before);
    display_->AdvanceClock(GetCaretBlinkTime());
    Pump();
    EXPECT_EQ(display_->PixelAt(window, 5, 6), before) << "a hidden caret does not blink";
    EXPECT_TRUE(DestroyCaret());
    // With the caret destroyed there is nothing left to show, and the call fails.
    EXPECT_FALSE(ShowCaret(window));
}

}

namespace {

TEST_F(InputTest, CaptionPressMovesTheWindowUntilRelease)
{
    Recorder& log = NewRecorder();
    log.handler = [](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_LBUTTONDOWN)
            return std::nullopt;
        // What a skinned window does for a press in its caption area.
        ReleaseCapture();
        // The client-area press carries client coordinates, while its non-client counterpart
        // expects screen coordinates: (50, 50) becomes (150, 150).
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ClientToScreen(window, &point);
        // The move runs inside this call, which takes the pointer move and the release from the
        // queue and returns when the button is up.
        SendMessageW(
            window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
        return 0;
    };
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 100, 100, 300, 300 });
    display_->PressButton(MouseButton::Left, { 150, 150 });
    // Queued before the pump, so both events are waiting when the press is handled and the move
    // starts.
    display_->MoveMouse({ 170, 140 });
    display_->ReleaseButton(MouseButton::Left, { 170, 140 });
    Pump();
    RECT rect;
    GetWindowRect(window, &rect);
    // The pointer went 20 to the right and 10 up, which takes the window from (100, 100) to (120,
    // 90).
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 90);
    EXPECT_EQ(log.Count(WM_ENTERSIZEMOVE), 1);
    EXPECT_EQ(log.Count(WM_EXITSIZEMOVE), 1);
    EXPECT_EQ(GetCapture(), nullptr);
    // The display has to hold the new place too, not just the window's own record of it.
    EXPECT_EQ(display_->BoundsOf(window).left, 120);
}

}

namespace {

TEST_F(InputTest, AnotherApplicationTakingTheFocusDeactivatesTheActiveWindow)
{
    Recorder& log = NewRecorder();
    Recorder& childLog = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND child = MakeWindow(&childLog, WS_CHILD | WS_VISIBLE, { 0, 0, 50, 50 }, window);
    // Puts the focus on a child, so that the loss of focus and the loss of activation are reported
    // to different windows.
    SetFocus(child);
    log.Clear();
    display_->ActivateOtherApplication();
    Pump();
    // The look changes first, then the activation, both on the top-level window.
    EXPECT_EQ(log.Messages({ WM_NCACTIVATE, WM_ACTIVATE }), (std::vector<UINT> { WM_NCACTIVATE, WM_ACTIVATE }));
    EXPECT_EQ(log.Of(WM_NCACTIVATE).at(0).wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(LOWORD(log.Of(WM_ACTIVATE).at(0).wParam), WA_INACTIVE);
    EXPECT_EQ(childLog.Count(WM_KILLFOCUS), 1);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);

    // A second loss has no active window to tell, so the count must stay at one.
    display_->ActivateOtherApplication();
    Pump();
    EXPECT_EQ(log.Count(WM_ACTIVATE), 1) << "nothing was active any more";

    display_->ActivateByUser(window);
    Pump();
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetForegroundWindow(), window);
}

TEST_F(InputTest, WindowManagerRequestsReachTheWindow)
{
    Recorder& firstLog = NewRecorder();
    Recorder& secondLog = NewRecorder();
    HWND first = MakeWindow(&firstLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    // Shown last and therefore active, which gives the move below an activation that it could
    // disturb.
    HWND second = MakeWindow(&secondLog, WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 });
    display_->MoveByUser(first, { 40, 50 });
    RECT rect;
    GetWindowRect(first, &rect);
    EXPECT_EQ(rect.left, 40);
    // The size is kept at 100 by 100, so moving the top to 50 puts the bottom at 150.
    EXPECT_EQ(rect.bottom, 150);
    // One move message belongs to the creation, the other to this request.
    EXPECT_EQ(firstLog.Count(WM_MOVE), 2);
    EXPECT_EQ(GetActiveWindow(), second) << "a move does not activate";

    display_->ActivateByUser(first);
    EXPECT_EQ(GetActiveWindow(), first);

    // A close request goes through WM_CLOSE, which gives the window a say; the default handling
    // then destroys it.
    display_->RequestClose(second);
    Pump();
    EXPECT_EQ(secondLog.Count(WM_CLOSE), 1);
    EXPECT_FALSE(IsWindow(second));
}

}

namespace {

TEST_F(InputTest, PeekingAtInputDoesNotProcessItTwice)
{
    Recorder& firstLog = NewRecorder();
    Recorder& secondLog = NewRecorder();
    HWND first = MakeWindow(&firstLog, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    HWND second = MakeWindow(&secondLog, WS_POPUP | WS_VISIBLE, { 200, 0, 300, 100 });
    Pump();
    // Two clicks at the same point form a double click on the second window, and one click on the
    // first window waits behind them.
    display_->Click(MouseButton::Left, { 250, 50 });
    display_->Click(MouseButton::Left, { 250, 50 });
    display_->Click(MouseButton::Left, { 50, 50 });
    MSG message;
    // Has to look past the other window's clicks without acting on them. If that counted as
    // processing, the first of those clicks could later turn up as a double click.
    ASSERT_TRUE(PeekMessageW(&message, first, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, first) << "a window filter skips the other window's input";
    std::vector<UINT> seen;
    // Every message is looked at once before it is removed, which would double the effect of each
    // press if looking had one.
    while (PeekMessageW(&message, second, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
        ASSERT_TRUE(PeekMessageW(&message, second, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
        // Pointer moves are left out, since the test is about the kinds of press.
        if (message.message != WM_MOUSEMOVE)
            seen.push_back(message.message);
    }
    EXPECT_EQ(seen, (std::vector<UINT> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP }));
    // The press found by the first peek is still in the queue and still an ordinary press.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(message.hwnd, first);
}

}

namespace {

TEST_F(InputTest, PressOnAWindowDisabledByAModalPopupBringsThePopupForward)
{
    Recorder& ownerLog = NewRecorder();
    Recorder& popupLog = NewRecorder();
    Recorder& otherLog = NewRecorder();
    HWND owner = MakeWindow(&ownerLog, WS_POPUP | WS_VISIBLE, { 0, 0, 300, 300 });
    HWND popup = MakeWindow(&popupLog, WS_POPUP | WS_VISIBLE, { 100, 100, 200, 200 }, owner);
    EnableWindow(owner, FALSE);
    // Takes the activation away from the popup, so that the press below has something to bring
    // back.
    MakeWindow(&otherLog, WS_POPUP | WS_VISIBLE, { 500, 0, 600, 100 });
    EXPECT_EQ(GetWindow(owner, GW_ENABLEDPOPUP), popup);
    // The point lies inside the owner and outside the popup, which starts at (100, 100).
    display_->Click(MouseButton::Left, { 20, 20 });
    Pump();
    EXPECT_EQ(ownerLog.Count(WM_LBUTTONDOWN), 0);
    // The press itself is lost to the disabled owner, but it activates the popup that the owner is
    // waiting for.
    EXPECT_EQ(GetActiveWindow(), popup);
}

// A modal pop-up keeps the activation and the keys while it waits for an answer: when the window manager gives
// the focus to the owner it disables (it maps the owner after the pop-up showed), from this thread as from another,
// and when another window of the owner shows and goes.
TEST_F(InputTest, AModalPopupKeepsTheActivationWhileItsOwnerWaits)
{
    Recorder& ownerLog = NewRecorder();
    Recorder& popupLog = NewRecorder();
    HWND owner = MakeWindow(&ownerLog, WS_POPUP | WS_VISIBLE, { 0, 0, 300, 300 });
    HWND popup = MakeWindow(&popupLog, WS_POPUP | WS_VISIBLE, { 100, 100, 200, 200 }, owner, WS_EX_TOOLWINDOW);
    EnableWindow(owner, FALSE);
    SetActiveWindow(popup);
    // Makes one more visible tool window of the same owner. It has no recorder, since the test
    // looks at what happens to the popup.
    const auto another = [owner] {
        return MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 }, owner, WS_EX_TOOLWINDOW);
    };
    const struct {
        const char* name;
        std::function<void()> meanwhile;
    } cases[] = {
        { "the window manager focuses the owner", [&] { display_->ActivateByUser(owner); } },
        { "the same from another thread", [&] { std::thread([&] { display_->ActivateByUser(owner); }).join(); } },
        { "another window of the owner shows and hides", [&] { ShowWindow(another(), SW_HIDE); } },
        { "another window of the owner shows and goes", [&] { DestroyWindow(another()); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        popupLog.Clear();
        c.meanwhile();
        // Pressed before the pump, so the key shares the queue with whatever the step left behind
        // and still has to reach the popup.
        display_->PressKey(VK_RETURN);
        Pump();
        EXPECT_EQ(GetActiveWindow(), popup);
        EXPECT_EQ(GetFocus(), popup);
        EXPECT_EQ(GetForegroundWindow(), popup);
        EXPECT_EQ(popupLog.Count(WM_KEYDOWN), 1);
    }
    // Counted over all four cases, because the owner's log is not cleared between them.
    EXPECT_EQ(ownerLog.Count(WM_KEYDOWN) + ownerLog.Count(WM_SYSKEYDOWN), 0);
    EnableWindow(owner, TRUE);
    display_->ActivateByUser(owner);
    EXPECT_EQ(GetActiveWindow(), owner) << "once enabled, the owner is activated";
}

}

namespace {

TEST_F(InputTest, InputOutsideAWindowShapeReachesWhatLiesBeneath)
{
    Recorder& lowLog = NewRecorder();
    Recorder& highLog = NewRecorder();
    HWND low = MakeWindow(&lowLog, WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 });
    HWND high = MakeWindow(&highLog, WS_POPUP | WS_VISIBLE, { 50, 50, 150, 150 });
    // A rounded shape leaves the top-left corner out.
    ASSERT_TRUE(platform::SetWindowShape(high, { { 10, 0, 100, 100 }, { 0, 10, 10, 100 } }, true));
    EXPECT_EQ(display_->ShapeOf(high).size(), 2u);
    // Within the upper window this is (2, 2), in the corner that neither rectangle covers. The
    // next point is (2, 20), inside the second rectangle.
    EXPECT_EQ(WindowFromPoint({ 52, 52 }), low);
    EXPECT_EQ(WindowFromPoint({ 52, 70 }), high);
    display_->Click(MouseButton::Left, { 52, 52 });
    Pump();
    EXPECT_EQ(lowLog.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(highLog.Count(WM_LBUTTONDOWN), 0);
    std::vector<RECT> shape;
    ASSERT_TRUE(platform::GetWindowShape(high, &shape));
    EXPECT_EQ(shape.size(), 2u);
    // An empty list takes the shape away, and the window counts as a whole again.
    platform::SetWindowShape(high, {}, false);
    SetWindowPos(high, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint({ 52, 52 }), high)
        << "the click raised the lower window; raised again, the whole window counts";
}

// The wParam of the WM_NCACTIVATE message at the given index: TRUE for an active look, FALSE for
// an inactive one. The index must exist, as at() throws otherwise; Count minus one gives the
// latest message.
WPARAM NcActivateValue(Recorder& log, size_t index) { return log.Of(WM_NCACTIVATE).at(index).wParam; }

TEST_F(InputTest, OwnersKeepTheirActiveLookBehindTheirToolWindows)
{
    Recorder& ownerLog = NewRecorder();
    Recorder& listLog = NewRecorder();
    Recorder& subLog = NewRecorder();
    HWND owner = MakeWindow(&ownerLog, WS_POPUP | WS_VISIBLE, { 0, 0, 300, 300 });
    // Drops the owner's own activation, so that the counts below start from zero.
    ownerLog.Clear();

    // A drop-down takes the activation; its owner still looks active.
    HWND list = MakeWindow(&listLog, WS_POPUP | WS_VISIBLE, { 20, 40, 120, 140 }, owner, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetActiveWindow(), list);
    EXPECT_EQ(ownerLog.Count(WM_NCACTIVATE), 0);
    EXPECT_EQ(ownerLog.Count(WM_ACTIVATE), 1) << "the activation itself moved";

    // A sub-menu of it: both owners keep their look.
    HWND sub = MakeWindow(&subLog, WS_POPUP | WS_VISIBLE, { 120, 40, 220, 140 }, list, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetActiveWindow(), sub);
    EXPECT_EQ(listLog.Count(WM_NCACTIVATE), 1) << "only its own activation";
    EXPECT_EQ(ownerLog.Count(WM_NCACTIVATE), 0);

    // Back to the owner: the tool windows lose their look, the owner is not told twice.
    SetActiveWindow(owner);
    // The latest message is read because the log also holds the one that gave the window its
    // active look.
    EXPECT_EQ(NcActivateValue(subLog, subLog.Count(WM_NCACTIVATE) - 1), static_cast<WPARAM>(FALSE));
    EXPECT_EQ(NcActivateValue(listLog, listLog.Count(WM_NCACTIVATE) - 1), static_cast<WPARAM>(FALSE));
    // The owner never lost its look, so becoming active again changes nothing to report.
    EXPECT_EQ(ownerLog.Count(WM_NCACTIVATE), 0);
    EXPECT_EQ(GetActiveWindow(), owner);

    // Another application takes the focus while the drop-down is active: everything looks inactive.
    SetActiveWindow(list);
    ownerLog.Clear();
    listLog.Clear();
    display_->ActivateOtherApplication();
    Pump();
    // Stops the test here if the message is missing, because index 0 is read next.
    ASSERT_EQ(listLog.Count(WM_NCACTIVATE), 1);
    EXPECT_EQ(NcActivateValue(listLog, 0), static_cast<WPARAM>(FALSE));
    // The owner is told as well, although the drop-down was the active window: the look it kept on
    // the drop-down's behalf ends now.
    ASSERT_EQ(ownerLog.Count(WM_NCACTIVATE), 1);
    EXPECT_EQ(NcActivateValue(ownerLog, 0), static_cast<WPARAM>(FALSE));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(InputTest, APressOutsideEveryWindowTakesTheActivationAway)
{
    Recorder& log = NewRecorder();
    HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    ASSERT_EQ(GetActiveWindow(), window);
    log.Clear();

    // The point is far outside the window, which ends at (100, 100). Neither a move nor a release
    // there may change the activation.
    display_->MoveMouse({ 500, 500 });
    display_->ReleaseButton(platform::MouseButton::Left, { 500, 500 });
    Pump();
    EXPECT_EQ(GetActiveWindow(), window) << "only a press counts";

    // The right button is used to show that this is not limited to the left one.
    display_->Click(platform::MouseButton::Right, { 500, 500 });
    Pump();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    ASSERT_EQ(log.Count(WM_NCACTIVATE), 1);
    EXPECT_EQ(log.Of(WM_NCACTIVATE).at(0).wParam, static_cast<WPARAM>(FALSE));
    // The window learns that it is no longer active but not of the press, which was not on it.
    EXPECT_EQ(log.Count(WM_RBUTTONDOWN), 0);
}

}

namespace {

// A drop-down list or a menu (an owned tool window, or an owned window that is no pop-up) closes when it loses the
// activation; a press on its owner while it is active only closes it: the owner hears neither that press nor its
// release, whichever button it was, and the next press on the owner reaches it as any press does.
TEST_F(InputTest, APressOnTheOwnerOfAnActiveDropDownOnlyClosesIt)
{
    Recorder& ownerLog = NewRecorder();
    HWND owner = MakeWindow(&ownerLog, WS_POPUP | WS_VISIBLE, { 0, 0, 300, 300 });
    // Stands in for a drop-down's own code. The close is posted and not carried out at once, so
    // the window is still there while the change of activation is under way.
    const auto closesWhenLeft = [](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE)
            PostMessageW(window, WM_CLOSE, 0, 0);
        return std::nullopt;
    };
    // The second kind has neither the pop-up nor the tool window style; being owned is what makes
    // it count.
    const struct {
        const char* kind;
        DWORD style;
        DWORD exStyle;
    } popups[] = {
        { "an owned tool window", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW },
        { "an owned window that is no pop-up", WS_VISIBLE, 0 },
    };
    const struct {
        MouseButton button;
        UINT press;
        UINT release;
    } buttons[] = {
        { MouseButton::Left, WM_LBUTTONDOWN, WM_LBUTTONUP },
        { MouseButton::Right, WM_RBUTTONDOWN, WM_RBUTTONUP },
        { MouseButton::Middle, WM_MBUTTONDOWN, WM_MBUTTONUP },
    };
    // Inside the owner, whose area reaches down to 300, and below the list, which ends at 140.
    const POINT onOwner { 20, 250 };
    for (const auto& popup : popups) {
        for (const auto& button : buttons) {
            SCOPED_TRACE(std::string(popup.kind) + ", button " + std::to_string(button.press));
            Recorder& popupLog = NewRecorder();
            popupLog.handler = closesWhenLeft;
            // A new list for each round, since the press closes it. Both kinds take the activation
            // when they are shown.
            HWND list = MakeWindow(&popupLog, popup.style, { 20, 40, 120, 140 }, owner, popup.exStyle);
            Pump();
            ASSERT_EQ(GetActiveWindow(), list);
            // Forgets what the owner heard while the list opened, so that the counts below belong
            // to the two clicks.
            ownerLog.Clear();

            // Apart in time, no press makes a double click of another.
            display_->AdvanceClock(1000);
            // Press and release are both queued before the pump. The release thus comes up after
            // the press has moved the activation, and still must not reach the owner.
            display_->Click(button.button, onOwner);
            Pump();
            EXPECT_FALSE(IsWindow(list)) << "the press closed it";
            EXPECT_EQ(GetActiveWindow(), owner);
            EXPECT_EQ(ownerLog.Count(button.press), 0) << "the press went no further";
            EXPECT_EQ(ownerLog.Count(button.release), 0) << "nor did its release";
            EXPECT_EQ(popupLog.Count(button.press) + popupLog.Count(button.release), 0);

            // With no drop-down open any more the same click is an ordinary one; the pause keeps
            // it from counting as a double click.
            display_->AdvanceClock(1000);
            display_->Click(button.button, onOwner);
            Pump();
            EXPECT_EQ(ownerLog.Count(button.press), 1) << "the next press reaches the owner";
            EXPECT_EQ(ownerLog.Count(button.release), 1);
            // Already gone when the checks above hold; otherwise this keeps a leftover list out of
            // the next round.
            DestroyWindow(list);
        }
    }
}

}

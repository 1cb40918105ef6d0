/*
 * Drives mouse, wheel and keyboard input through the test display and checks which control the
 * paint manager hands it to. Probes log each event they receive as text, such as "ldown@20,20",
 * and tests compare those logs or the manager's focus, hover and capture state. The table-driven
 * part runs a list of steps against two probes and compares both logs whole, so an extra event
 * fails as surely as a lost one. Messages are pumped after every step, because input has to be
 * handled before the next step depends on it. Other tests build their own controls or call the
 * manager directly.
 */
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <algorithm>
#include <functional>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::MControl;
using DUI::PaintManager;
using platform::MouseButton;
using Events = std::vector<std::string>;

struct Step {
    // Reactivate: the activation goes to another window and comes back. Still: the window gets the message
    // (value) alone, as from a display that reports no move with a press where the pointer stayed.
    enum Kind { Move, Press, Release, RightPress, RightRelease, Wheel, Key, Leave, Reactivate, Still } kind;
    int x = 0;
    int y = 0;
    // Holds the wheel delta for Wheel, the virtual key code for Key and the message number for
    // Still; the other kinds ignore it.
    int value = 0;
};

// Gives the steps and the complete logs expected from the first and the second probe, in order of
// arrival.
struct RoutingCase {
    const char* name;
    std::vector<Step> steps;
    Events first;
    Events second;
};

// Two controls side by side in a 400 × 300 dialog; every step's point is in client coordinates.
class PaintManagerRoutingTest : public CoreWindowTest, public ::testing::WithParamInterface<RoutingCase> {
protected:
    // The window's client area starts at screen (100, 100), so client (20, 20) is screen (120,
    // 120). A failed assertion here leaves only Build, not the test that called it.
    void Build()
    {
        window = dialog.Open(CRect(100, 100, 500, 400));
        ASSERT_NE(window, nullptr);
        first = new Probe(&dialog, 10, CRect(10, 10, 110, 60), RGB(255, 0, 0));
        second = new Probe(&dialog, 11, CRect(150, 10, 250, 60), RGB(0, 0, 255));
        dialog.manager.AddControl(1, first);
        dialog.manager.AddControl(1, second);
        Pump(&dialog);
    }
    void Run(const Step& step)
    {
        // The display takes screen positions, so the client point is converted once for all kinds.
        // Still uses the raw client point, as mouse messages carry client coordinates.
        POINT at = Screen(window, step.x, step.y);
        switch (step.kind) {
        case Step::Move:
            display_->MoveMouse(at);
            break;
        case Step::Press:
            display_->PressButton(MouseButton::Left, at);
            break;
        case Step::Release:
            // A release reaches the control that was pressed even when the pointer is over
            // another: pressed at (20, 20) and released at (200, 30), the first probe logs
            // lup@200,30 and the second logs nothing for it.
            display_->ReleaseButton(MouseButton::Left, at);
            break;
        case Step::RightPress:
            display_->PressButton(MouseButton::Right, at);
            break;
        case Step::RightRelease:
            display_->ReleaseButton(MouseButton::Right, at);
            break;
        case Step::Wheel:
            // The pointer is moved first so that a control is hovered when the wheel turns; this
            // is why the wheel cases expect a move event ahead of any scroll event.
            display_->MoveMouse(at);
            // One scroll event is expected per full 120 of delta: 240 gives two scroll-start
            // events, -120 gives one scroll-end, and 60 gives none.
            display_->Wheel(at, step.value);
            break;
        case Step::Key:
            display_->PressKey(static_cast<UINT>(step.value));
            break;
        case Step::Leave:
            // The dialog covers (100, 100) to (500, 400) on the screen, so this point is well
            // outside it. The hovered probe then logs move@-1,-1.
            display_->MoveMouse(POINT { 900, 900 });
            break;
        case Step::Reactivate:
            // Losing the activation drops the hover, so the hovered probe logs move@-1,-1 although
            // the pointer did not move.
            SendMessageW(window, WM_NCACTIVATE, FALSE, 0);
            SendMessageW(window, WM_NCACTIVATE, TRUE, 0);
            break;
        case Step::Still:
            // Sent straight to the window, with no pointer move before it. After a Reactivate the
            // probe must still log move@160,20 ahead of rdown@160,20, so the press itself has to
            // renew the hover.
            SendMessageW(window, static_cast<UINT>(step.value), 0, MAKELPARAM(step.x, step.y));
            break;
        }
        // Handles everything the step has queued, which keeps the logs in step order.
        Pump(&dialog);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        CoreWindowTest::TearDown();
    }

    TestDialog dialog;
    HWND window = nullptr;
    Probe* first = nullptr;
    Probe* second = nullptr;
};

TEST_P(PaintManagerRoutingTest, DeliversInputAsTheRulesSay)
{
    Build();
    for (const Step& step : GetParam().steps)
        Run(step);
    EXPECT_EQ(first->events, GetParam().first);
    EXPECT_EQ(second->events, GetParam().second);
}

// Every top-level control sees each re-hit-tested move, so that one the mouse left drops its hover.
// A click makes the control the focus control without telling it; the control it takes the focus from is told.
const RoutingCase RoutingCases[] = {
    { "PressAndReleaseInside", { { Step::Move, 20, 20 }, { Step::Press, 20, 20 }, { Step::Release, 20, 20 } },
        { "move@20,20", "ldown@20,20", "lup@20,20" }, { "move@20,20" } },
    { "ReleaseGoesToThePressedControlAfterMovingOverAnother",
        { { Step::Move, 20, 20 }, { Step::Press, 20, 20 }, { Step::Move, 200, 30 }, { Step::Release, 200, 30 } },
        { "move@20,20", "ldown@20,20", "lup@200,30" }, { "move@20,20" } },
    { "PressOutsideEveryControlReachesNone",
        { { Step::Move, 300, 200 }, { Step::Press, 300, 200 }, { Step::Release, 300, 200 } }, { "move@300,200" },
        { "move@300,200" } },
    { "HoverThenLeaveTheWindow", { { Step::Move, 160, 20 }, { Step::Leave } }, { "move@160,20" },
        { "move@160,20", "move@-1,-1" } },
    { "WheelUpTwoSteps", { { Step::Wheel, 160, 20, 240 } }, { "move@160,20" },
        { "move@160,20", "scroll-start@160,20", "scroll-start@160,20" } },
    { "WheelDownOneStep", { { Step::Wheel, 160, 20, -120 } }, { "move@160,20" },
        { "move@160,20", "scroll-end@160,20" } },
    { "SmallWheelDeltaDoesNothing", { { Step::Wheel, 160, 20, 60 } }, { "move@160,20" }, { "move@160,20" } },
    { "KeyGoesToTheControlUnderTheMouse", { { Step::Move, 160, 20 }, { Step::Key, 0, 0, 0x41 } }, { "move@160,20" },
        { "move@160,20", "key65/0" } },
    { "KeyWithoutHoverGoesToTheFirstControl", { { Step::Key, 0, 0, 0x41 } }, { "key65/0" }, {} },
    { "RightPressFocusesAndReleases",
        { { Step::Move, 160, 20 }, { Step::RightPress, 160, 20 }, { Step::RightRelease, 160, 20 } }, { "move@160,20" },
        { "move@160,20", "rdown@160,20", "rup@160,20" } },
    { "ClickOnAnotherControlMovesTheFocus",
        { { Step::Move, 20, 20 }, { Step::Press, 20, 20 }, { Step::Release, 20, 20 }, { Step::Move, 160, 20 },
            { Step::Press, 160, 20 }, { Step::Release, 160, 20 } },
        { "move@20,20", "ldown@20,20", "lup@20,20", "move@160,20", "blur" },
        { "move@20,20", "move@160,20", "ldown@160,20", "lup@160,20" } },
    // A modal dialog took the activation and gave it back; the pointer stayed where it was.
    { "RightClickWhereThePointerStayedAfterADeactivation",
        { { Step::Move, 160, 20 }, { Step::Reactivate }, { Step::Still, 160, 20, WM_RBUTTONDOWN },
            { Step::Still, 160, 20, WM_RBUTTONUP } },
        { "move@160,20" }, { "move@160,20", "move@-1,-1", "move@160,20", "rdown@160,20", "rup@160,20" } },
};

INSTANTIATE_TEST_SUITE_P(Rules, PaintManagerRoutingTest, ::testing::ValuesIn(RoutingCases),
    [](const ::testing::TestParamInfo<RoutingCase>& info) { return std::string(info.param.name); });

// Reuses Build and Run for tests written as plain functions. These have no parameter, so they must
// not call GetParam.
class PaintManagerInputTest : public PaintManagerRoutingTest { };

TEST_F(PaintManagerInputTest, PressHoldsTheCaptureUntilRelease)
{
    Build();
    Run({ Step::Move, 20, 20 });
    Run({ Step::Press, 20, 20 });
    // The capture is checked in the system and in the manager, since the two must agree both while
    // the button is down and after its release.
    EXPECT_EQ(GetCapture(), window);
    EXPECT_TRUE(dialog.manager.IsCaptured());
    EXPECT_EQ(dialog.manager.GetFocusControl(), first);
    Run({ Step::Release, 20, 20 });
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(dialog.manager.IsCaptured());
}

TEST_F(PaintManagerInputTest, DoubleClickActsAsPressUnlessTheControlTakesDoubleClicks)
{
    Build();
    second->SetDoubleClick(1);
    // The point x = 20 hits the first probe and x = 160 the second, the only one that takes double
    // clicks.
    for (int x : { 20, 160 }) {
        Run({ Step::Move, x, 20 });
        Run({ Step::Press, x, 20 });
        Run({ Step::Release, x, 20 });
        // A second press at the same spot straight after the first counts as a double click. The
        // first probe must log it as another ldown, the second as ldbl.
        Run({ Step::Press, x, 20 });
        Run({ Step::Release, x, 20 });
    }
    auto count = [](const Events& events, const std::string& name) {
        // Compares only the start of each entry, because the logged text goes on with the
        // position.
        return std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; });
    };
    EXPECT_EQ(count(first->events, "ldown"), 2);
    EXPECT_EQ(count(first->events, "ldbl"), 0);
    EXPECT_EQ(count(second->events, "ldown"), 1);
    EXPECT_EQ(count(second->events, "ldbl"), 1);
}

TEST_F(PaintManagerInputTest, TabWalksTheTabStopsAndWraps)
{
    Build();
    auto* third = new Probe(&dialog, 12, CRect(10, 100, 110, 150), RGB(0, 255, 0));
    auto* hidden = new Probe(&dialog, 13, CRect(150, 100, 250, 150), RGB(0, 255, 0));
    dialog.manager.AddControl(1, third);
    dialog.manager.AddControl(1, hidden);
    // The hidden probe is made a tab stop too, so that its visibility alone is the reason for
    // skipping it.
    for (Probe* probe : { first, third, hidden })
        probe->SetTabStop(1);
    hidden->SetVisible(0);
    second->SetTabStop(0);

    // Each row starts from the focus the previous one left. Tab goes to first, on to third, past
    // the hidden probe and round to first; Shift+Tab wraps back to third and then returns to
    // first. Ctrl+Tab and Alt+Tab leave the focus where it is.
    const std::vector<std::pair<std::vector<UINT>, MControl*>> presses = {
        { {}, first },
        { {}, third },
        { {}, first },
        { { VK_SHIFT }, third },
        { { VK_SHIFT }, first },
        { { VK_CONTROL }, first },
        { { VK_MENU }, first },
    };
    for (const auto& [modifiers, expected] : presses) {
        // Modifiers are held down around the Tab press and let go before the next row, so that
        // they do not carry over.
        for (UINT key : modifiers)
            display_->KeyDown(key);
        display_->PressKey(VK_TAB);
        for (UINT key : modifiers)
            display_->KeyUp(key);
        Pump(&dialog);
        EXPECT_EQ(dialog.manager.GetFocusControl(), expected);
    }
    // Keeps only focus changes and Tab keys, dropping whatever else the probe logged. Key entries
    // read as key code, slash, modifier: key9/17 is Tab with Ctrl (17), and key9/18 is Tab with
    // Alt (18).
    Events seen;
    for (const std::string& event : first->events) {
        if (event == "focus" || event == "blur" || event.rfind("key9/", 0) == 0)
            seen.push_back(event);
    }
    // Ctrl+Tab and Alt+Tab are not consumed: they reach the controls as keys.
    EXPECT_EQ(seen, (Events { "focus", "blur", "focus", "blur", "focus", "key9/17", "key9/18" }));
}

TEST_F(PaintManagerInputTest, PressInTheCaptionDragsTheWindowUnlessDisabled)
{
    Build();
    dialog.manager.SetCaptionRect(CRect(0, 0, 400, 80));
    // This point is in the caption but right of both probes, the second of which ends at x = 250,
    // so no control can claim the press.
    Run({ Step::Move, 300, 40 });
    // The move loop takes the rest of the gesture from the queue.
    display_->PressButton(MouseButton::Left, POINT { 400, 140 });
    // The whole gesture is queued before a single Pump. Run would not do here, because it pumps
    // after every step and the move loop would start without the events that end it. The pointer
    // travels (30, 30), taking the window from 100 to 130.
    display_->MoveMouse(POINT { 430, 170 });
    display_->ReleaseButton(MouseButton::Left, POINT { 430, 170 });
    Pump(&dialog);
    RECT moved = display_->BoundsOf(window);
    EXPECT_EQ(moved.left, 130);
    EXPECT_EQ(moved.top, 130);

    // With the window now at (130, 130), screen (430, 170) is client (300, 40) again, so the same
    // caption point is pressed and only the setting differs.
    dialog.manager.EnableWndDrag(0);
    display_->MoveMouse(POINT { 430, 170 });
    display_->PressButton(MouseButton::Left, POINT { 430, 170 });
    display_->MoveMouse(POINT { 500, 250 });
    display_->ReleaseButton(MouseButton::Left, POINT { 500, 250 });
    Pump(&dialog);
    EXPECT_EQ(display_->BoundsOf(window).left, 130);
}

// Where controls overlap, the press goes to the last responsive one in list order under the point: among the
// window's controls and among a control's children alike.
TEST_F(PaintManagerInputTest, ThePressGoesToTheLastResponsiveControlUnderThePoint)
{
    // Opened without Build, so that the two standard probes do not take part in the hit test.
    window = dialog.Open(CRect(100, 100, 500, 400));
    auto* below = new Probe(&dialog, 20, CRect(10, 10, 190, 190), RGB(1, 1, 1));
    auto* above = new Probe(&dialog, 21, CRect(50, 50, 150, 150), RGB(2, 2, 2));
    auto* unresponsive = new Probe(&dialog, 22, CRect(60, 60, 140, 140), RGB(3, 3, 3));
    // It is the last of the three under (100, 100), so the press must pass through it to the one
    // before.
    unresponsive->SetRresponse(0);
    auto* holder = new Probe(&dialog, 23, CRect(200, 10, 390, 190), RGB(4, 4, 4));
    auto* childBelow = new Probe(holder, 24, CRect(210, 20, 380, 180), RGB(5, 5, 5));
    auto* childAbove = new Probe(holder, 25, CRect(250, 50, 350, 150), RGB(6, 6, 6));
    for (Probe* control : { below, above, unresponsive, holder })
        dialog.manager.AddControl(1, control);
    holder->AddControl(childBelow);
    holder->AddControl(childAbove);
    Pump(&dialog);

    // Counts presses at either point; as each probe lies under only one of them, the sum is 0 or
    // 1.
    const auto pressed = [](const Probe* probe) {
        return std::count(probe->events.begin(), probe->events.end(), "ldown@100,100")
            + std::count(probe->events.begin(), probe->events.end(), "ldown@300,100");
    };
    // At x = 100 the candidates are below, above and unresponsive; at x = 300 they are holder and
    // its two children.
    for (int x : { 100, 300 }) {
        Run({ Step::Move, x, 100 });
        Run({ Step::Press, x, 100 });
        Run({ Step::Release, x, 100 });
    }
    EXPECT_EQ(pressed(below), 0);
    EXPECT_EQ(pressed(above), 1);
    EXPECT_EQ(pressed(unresponsive), 0);
    // The parent gets no copy of a press that one of its children takes.
    EXPECT_EQ(pressed(holder), 0);
    EXPECT_EQ(pressed(childBelow), 0);
    EXPECT_EQ(pressed(childAbove), 1);
}

TEST_F(PaintManagerInputTest, AreaControlsTakeNoInput)
{
    window = dialog.Open(CRect(100, 100, 500, 400));
    auto* area = new Probe(&dialog, 20, CRect(0, 0, 400, 300), RGB(10, 10, 10));
    // The 0 puts the probe among the area controls, where the other tests pass 1. It covers the
    // whole client area, so the input cannot simply have missed it.
    dialog.manager.AddControl(0, area);
    Run({ Step::Move, 50, 50 });
    Run({ Step::Press, 50, 50 });
    Run({ Step::Release, 50, 50 });
    EXPECT_TRUE(area->events.empty());
    EXPECT_EQ(dialog.manager.GetHoverControl(), nullptr);
}

TEST_F(PaintManagerInputTest, ControlThatTakesAWindowMessageStopsTheManager)
{
    struct Taker : Probe {
        using Probe::Probe;
        // Claims WM_KEYDOWN by returning 1 and lets everything else go on to the manager by
        // returning 0.
        LRESULT OnWindowMessage(UINT message, WPARAM, LPARAM) override { return message == WM_KEYDOWN; }
    };
    window = dialog.Open(CRect(100, 100, 500, 400));
    auto* taker = new Taker(&dialog, 30, CRect(0, 0, 50, 50), RGB(1, 1, 1));
    dialog.manager.AddControl(1, taker);
    // A result of 0 means the control took the message, and no key event may follow. WM_SYSKEYDOWN
    // is not claimed, so the manager returns 1 and delivers the key itself, as the single entry
    // key65/0.
    EXPECT_EQ(dialog.manager.OnWindowMessage(WM_KEYDOWN, 0x41, 0), 0);
    EXPECT_TRUE(taker->events.empty());
    EXPECT_EQ(dialog.manager.OnWindowMessage(WM_SYSKEYDOWN, 0x41, 0), 1);
    EXPECT_EQ(taker->events, Events { "key65/0" });
}

TEST_F(PaintManagerInputTest, MinMaxInfoTakesTheLimitsAndTheWorkArea)
{
    // The manager has neither a window nor a dialog here; the limits have to work without them.
    PaintManager manager;
    manager.SetWindowMaxSize(800, 600);
    manager.SetWindowMixSize(300, 0);
    int cx = 0, cy = 0;
    manager.GetWindowManSize(cx, cy);
    EXPECT_EQ(cx, 800);
    EXPECT_EQ(cy, 600);
    MINMAXINFO info {};
    // Preset values show which fields get replaced: the minimum width 300 overwrites 5, while the
    // minimum height 0 means no limit and leaves 7.
    info.ptMinTrackSize = { 5, 7 };
    manager.OnGetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 7);
    EXPECT_EQ(info.ptMaxTrackSize.x, 800);
    // The maximised size follows the work area, 1920 × 1040, and not the 800 × 600 tracking limit.
    EXPECT_EQ(info.ptMaxSize.x, 1920);
    EXPECT_EQ(info.ptMaxSize.y, 1040);
    EXPECT_EQ(info.ptMaxPosition.x, 0);
}

}

/*
 * Exercises what a PaintManager does over time and when controls go away: keyed timers, multimedia
 * steps, the progress banner, the caret blink and work posted from other threads. The fixture
 * opens one dialog holding probe 7. Keyed timers, banner and caret follow the headless display's
 * clock, which the tests move by hand before pumping messages. The multimedia timer ticks on its
 * own thread in real time, so tests that let it run wait with deadlines and share atomics with it.
 */
#include "platform/base/Thread.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <thread>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::ControlTimerInfo;
using DUI::MControl;

class PaintManagerTimerTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window = dialog.Open(CRect(100, 100, 400, 300));
        probe = new Probe(&dialog, 7, CRect(10, 10, 60, 60), RGB(1, 2, 3));
        dialog.manager.AddControl(1, probe);
        Pump(&dialog);
    }
    void TearDown() override
    {
        // The window goes before the base TearDown, which pumps messages and then shuts GDI+ down.
        // A test that has destroyed the window itself makes this a second call.
        dialog.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    void Advance(DWORD milliseconds)
    {
        // Pumping after every 10 ms lets a timer be dispatched close to its due time. Other
        // lengths round up, so 25 moves the clock by 30.
        for (DWORD passed = 0; passed < milliseconds; passed += 10) {
            display_->AdvanceClock(10);
            Pump(&dialog);
        }
    }
    UINT IdOf(MControl* control, UINT key)
    {
        for (const ControlTimerInfo& record : dialog.manager.GetTimerRecords()) {
            if (record.control == control && record.key == key)
                return record.timerId;
        }
        // Stands for no such record, but 0 is also an id the manager gives out once its ids wrap,
        // so the loop below checks SetTimer's result first.
        return 0;
    }

    TestDialog dialog;
    HWND window = nullptr;
    Probe* probe = nullptr;
};

TEST_F(PaintManagerTimerTest, ControlTimersTakeIdsThatNeverCollide)
{
    EXPECT_EQ(dialog.manager.SetTimer(probe, 1, 100), 1);
    EXPECT_EQ(IdOf(probe, 1), 17u);
    EXPECT_EQ(dialog.manager.SetTimer(probe, 1, 100), 0) << "the pair already runs";
    EXPECT_EQ(dialog.manager.KillTimer(probe, 1), 1);
    EXPECT_EQ(dialog.manager.KillTimer(probe, 1), 0);
    EXPECT_EQ(dialog.manager.SetTimer(probe, 1, 100), 1);
    EXPECT_EQ(IdOf(probe, 1), 17u) << "re-arming keeps the id";

    // Key 1 already holds 17, so keys 2 to 237 add 236 more. The total of 237 fits ids 17 to 255,
    // which are 239 values, less the fixed 66, 88 and 99, plus 0 after the wrap.
    std::set<UINT> ids { 17 };
    for (UINT key = 2; key <= 237; ++key) {
        ASSERT_EQ(dialog.manager.SetTimer(probe, key, 1000), 1) << key;
        ids.insert(IdOf(probe, key));
    }
    EXPECT_EQ(ids.size(), 237u);
    for (UINT fixed : { 66u, 88u, 99u })
        EXPECT_EQ(ids.count(fixed), 0u);
    EXPECT_EQ(ids.count(0u), 1u) << "the ids wrap round through 0";
    EXPECT_EQ(dialog.manager.SetTimer(probe, 999, 1000), 0) << "every id is taken";
    dialog.manager.KillTimer(probe);
    EXPECT_TRUE(dialog.manager.GetTimerRecords().empty());
}

TEST_F(PaintManagerTimerTest, TicksReachTheControlUntilKilled)
{
    ASSERT_EQ(dialog.manager.SetTimer(probe, 3, 50), 1);
    // A 50 ms period over 200 ms falls due at 50, 100, 150 and 200, hence four ticks.
    Advance(200);
    EXPECT_EQ(probe->ticks, 4);
    dialog.manager.KillTimer(probe, 3);
    Advance(200);
    EXPECT_EQ(probe->ticks, 4);
}

TEST_F(PaintManagerTimerTest, ControlRemovedDuringItsOwnTickGetsNoFurtherTicks)
{
    auto* other = new Probe(&dialog, 8, CRect(100, 10, 150, 60), RGB(1, 2, 3));
    dialog.manager.AddControl(1, other);
    dialog.manager.SetTimer(probe, 1, 50);
    dialog.manager.SetTimer(other, 1, 50);
    // Both timers fall due on the same step, so the removal happens while ticks are being handed
    // out. Probe keeps its timer and ticks at 50 and 100 ms.
    probe->onTimer = [&] { dialog.manager.RemoveControl(other); };
    Advance(100);
    EXPECT_EQ(dialog.manager.GetControl(8), nullptr);
    EXPECT_EQ(dialog.manager.GetTimerRecords().size(), 1u);
    EXPECT_EQ(probe->ticks, 2);
}

TEST_F(PaintManagerTimerTest, MultimediaStepsReachOnlyControlsShownUpToTheDialog)
{
    auto* panel = new Probe(&dialog, 20, CRect(0, 0, 200, 200), RGB(0, 0, 0));
    auto* inner = new Probe(panel, 21, CRect(10, 10, 50, 50), RGB(0, 0, 0));
    panel->AddControl(inner);
    dialog.manager.AddControl(1, panel);
    // Inner belongs to the panel and not to the manager's own list, so the test hands it the
    // manager itself before it registers for steps.
    inner->SetManager(&dialog.manager);
    for (Probe* control : { probe, inner }) {
        control->SetRunTimer(1);
        control->AddMTimer();
    }
    // A period no test outlasts: the step rules, not the clock, are under test here.
    dialog.manager.SetMTimer(1000000);
    UINT id = dialog.manager.GetMTimerId();
    ASSERT_NE(id, 0u);
    dialog.manager.OnMTimer(id + 1);
    EXPECT_EQ(probe->ticks, 0) << "another timer's id steps nothing";
    dialog.manager.OnMTimer(id);
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_EQ(inner->ticks, 1);
    // Only the panel is hidden by name; inner has to miss the step because of its parent, while
    // probe, held by the dialog directly, goes from 1 to 2.
    panel->SetVisible(0, 0);
    dialog.manager.OnMTimer(id);
    EXPECT_EQ(probe->ticks, 2);
    EXPECT_EQ(inner->ticks, 1) << "the panel above it is hidden";
    // Switching the run flag off stops the steps but keeps the registration, which is why
    // DeleteTimer still finds probe once and answers 0 only the second time.
    probe->SetRunTimer(0);
    dialog.manager.OnMTimer(id);
    EXPECT_EQ(probe->ticks, 2);
    EXPECT_EQ(dialog.manager.DeleteTimer(probe), 1);
    EXPECT_EQ(dialog.manager.DeleteTimer(probe), 0);
}

// A control whose step says whether it moved.
class MovingProbe : public Probe {
public:
    using Probe::Probe;
    int OnControlTimer() override
    {
        Probe::OnControlTimer();
        // The count goes up either way; the result is what tells the manager whether this tick
        // moved anything.
        return moving ? 1 : 0;
    }
    std::atomic<bool> moving { true };
};

// The main window's timer: it stops after a tick in which nothing moved and comes back when a control may
// move again, so that an idle window gets no ticks.
TEST_F(PaintManagerTimerTest, AnimationTimerRunsOnlyWhileAControlMoves)
{
    // The ticks come on the timer thread: the test waits for what they do.
    auto WaitFor = [](const std::function<bool()>& condition) {
        // Real time, not the display's clock, drives these ticks. An expired wait returns false,
        // so the ASSERT at the call reports which wait failed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    auto* animation = new MovingProbe(&dialog, 9, CRect(100, 10, 150, 60), RGB(1, 2, 3));
    dialog.manager.AddControl(1, animation);
    animation->SetRunTimer(1);
    animation->AddMTimer();
    dialog.manager.SetAnimationTimer(1);
    ASSERT_TRUE(WaitFor([&] { return animation->ticks >= 3; }));

    animation->moving = false;
    ASSERT_TRUE(WaitFor([&] { return dialog.manager.GetMTimerId() == 0; })) << "a tick that moved nothing";
    const int stopped = animation->ticks;
    EXPECT_FALSE(dialog.manager.GetMTimerId());

    // The flag is set before the control is shown again, or the first tick of the restarted timer
    // could report no movement and stop it once more.
    animation->moving = true;
    animation->SetVisible(0);
    animation->SetVisible(1);
    ASSERT_TRUE(WaitFor([&] { return animation->ticks >= stopped + 3; })) << "shown again, it may move";

    animation->moving = false;
    ASSERT_TRUE(WaitFor([&] { return dialog.manager.GetMTimerId() == 0; }));
    animation->moving = true;
    const int woken = animation->ticks;
    dialog.manager.WakeAnimationTimer();
    ASSERT_TRUE(WaitFor([&] { return animation->ticks >= woken + 3; }));
    EXPECT_EQ(dialog.manager.DeleteTimer(animation), 1);
}

TEST_F(PaintManagerTimerTest, DestroyingTheWindowWaitsForARunningTickAndKeepsTheControls)
{
    probe->SetRunTimer(1);
    probe->AddMTimer();
    std::atomic<bool> inTick { false };
    // The handler holds the tick open for 30 ms so that DestroyWindow is called inside it. It
    // writes a local of this test, so no tick may outlive the test body.
    probe->onTimer = [&] {
        inTick = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        inTick = false;
    };
    dialog.manager.SetMTimer(1);
    // Inside the tick: the count goes up before the tick's own work starts.
    {
        const testing_support::WaitDeadline stuck("the first tick", std::chrono::seconds(20));
        while (!inTick)
            std::this_thread::yield();
    }
    dialog.DestroyWindow();
    EXPECT_FALSE(inTick);
    int ticks = probe->ticks;
    // A tick counts before it runs its handler, so one that started during these 20 ms would show
    // at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(probe->ticks, ticks);
    EXPECT_EQ(dialog.manager.GetControl(7), probe) << "controls live until the dialog object goes";
    EXPECT_FALSE(dialog.manager.IsInitialised());
}

TEST_F(PaintManagerTimerTest, BannerClimbsThenFadesOnTheClock)
{
    dialog.manager.SetProgress(100, L"Saving", CRect());
    // The client area is 300 by 200, so the banner spans its full width, is 58 high and ends 2
    // above the bottom.
    EXPECT_EQ(dialog.manager.GetBannerRect(), CRect(0, 140, 300, 198));
    Advance(500);
    EXPECT_EQ(dialog.manager.GetBannerProgress(), 100);
    Advance(24 * 50);
    EXPECT_EQ(dialog.manager.GetBannerCountdown(), 0);
    EXPECT_EQ(dialog.manager.GetBannerProgress(), 0);
    EXPECT_EQ(dialog.manager.GetBannerText(), CString(L"Saving")) << "the text stays";
    // The progress shown is back at 0 by now, so the comparison that rejects this call is against
    // the last target, 100, and not against what is displayed.
    dialog.manager.SetProgress(100, L"Other", CRect());
    EXPECT_EQ(dialog.manager.GetBannerText(), CString(L"Saving")) << "the same target changes nothing";
}

TEST_F(PaintManagerTimerTest, CaretBlinksForTheFocusedOwnerOnly)
{
    SetFocus(window);
    probe->SetTextColor(Gdiplus::Color(0xFF00FF00));
    probe->SetControlFocus(1);
    dialog.manager.CreateCaret(nullptr, 2, 16);
    // The spot lies outside probe's rectangle, which ends at 60, so the pixel read below comes
    // from the caret and not from probe's picture.
    ASSERT_EQ(dialog.manager.SetCaretPos(probe, 200, 100), 1);
    EXPECT_EQ(dialog.manager.GetCaretRect(), CRect(200, 100, 202, 116));
    dialog.manager.ShowCaret(1);
    dialog.manager.ShowCaret(1);
    EXPECT_EQ(dialog.manager.GetCaretPhase(), 1);
    UpdateWindow(window);
    EXPECT_EQ(display_->PixelAt(window, 201, 108), 0xFF00FE00u) << "the owner's colour at alpha 254";
    UINT blink = GetCaretBlinkTime();
    display_->AdvanceClock(blink);
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetCaretPhase(), 0);
    EXPECT_NE(display_->PixelAt(window, 201, 108), 0xFF00FE00u);
    display_->AdvanceClock(blink);
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetCaretPhase(), 1);
    // The clock isn't advanced from here on, so the drop to phase 0 can't be just another blink.
    probe->SetControlFocus(0);
    dialog.manager.Invalidate();
    UpdateWindow(window);
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetCaretPhase(), 0) << "an owner without the focus stops the blink";
    EXPECT_NE(display_->PixelAt(window, 201, 108), 0xFF00FE00u);
}

// Removing a control leaves no pointer to it or its children behind.
TEST_F(PaintManagerTimerTest, RemovingAHotFocusedCapturedControlClearsEveryPointer)
{
    auto* child = new Probe(probe, 9, CRect(20, 20, 40, 40), RGB(0, 0, 0));
    probe->AddControl(child);
    child->SetManager(&dialog.manager);
    child->SetTooltip(L"tip");
    dialog.manager.SetTimer(child, 1, 10);
    child->SetRunTimer(1);
    child->AddMTimer();
    display_->MoveMouse(Screen(window, 30, 30));
    Pump(&dialog);
    display_->PressButton(platform::MouseButton::Left, Screen(window, 30, 30));
    Pump(&dialog);
    ASSERT_EQ(dialog.manager.GetHoverControl(), probe);
    ASSERT_EQ(dialog.manager.GetFocusControl(), child) << "the press moved the focus on to the child";
    ASSERT_TRUE(dialog.manager.IsCaptured());
    ASSERT_EQ(dialog.manager.GetTooltipCtrlID(), 9);
    dialog.manager.SetCaretPos(child, 1, 1);

    // Only probe is named, yet the focus, tooltip, caret and both kinds of timer belong to its
    // child, so the removal has to cover the whole subtree.
    dialog.manager.RemoveControl(probe);
    EXPECT_EQ(dialog.manager.GetHoverControl(), nullptr);
    EXPECT_EQ(dialog.manager.GetFocusControl(), nullptr);
    EXPECT_FALSE(dialog.manager.IsCaptured());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0);
    EXPECT_EQ(dialog.manager.GetCurrentCaretObject(), nullptr);
    EXPECT_TRUE(dialog.manager.GetTimerRecords().empty());
    EXPECT_EQ(dialog.manager.DeleteTimer(child), 0);
    // Input and ticks after the removal touch nothing freed.
    display_->MoveMouse(Screen(window, 35, 35));
    display_->ReleaseButton(platform::MouseButton::Left, Screen(window, 35, 35));
    Advance(50);
}

TEST_F(PaintManagerTimerTest, ChildRemovedByItsParentLeavesNoFocusBehind)
{
    auto* child = new Probe(probe, 9, CRect(20, 20, 40, 40), RGB(0, 0, 0));
    probe->AddControl(child);
    child->SetManager(&dialog.manager);
    dialog.manager.SetFocusControl(child);
    // The parent's own RemoveControl is used here and not the manager's, so the manager's focus
    // pointer has to be cleared by that path too.
    probe->RemoveControl(child);
    EXPECT_EQ(dialog.manager.GetFocusControl(), nullptr);
    EXPECT_EQ(probe->GetHotChild(), nullptr);
}

// Work from the timer or the worker for the window's thread: posted work runs there in order when
// the window takes its messages, and none of it for a control that went meanwhile.
TEST_F(PaintManagerTimerTest, PostedWorkRunsOnTheWindowThreadUnlessItsControlWent)
{
    auto* gone = new Probe(&dialog, 8, CRect(70, 10, 90, 30), RGB(1, 2, 3));
    dialog.manager.AddControl(1, gone);
    const DWORD windowThread = GetCurrentThreadId();
    std::vector<std::pair<int, DWORD>> ran;
    testing_support::HelperThread("posts work for the window", [&] {
        EXPECT_FALSE(dialog.manager.IsWindowThread());
        // The step is captured by value because the work runs after the loop has ended. The vector
        // needs no lock, since only the window's thread appends to it.
        for (int step = 0; step < 3; ++step)
            dialog.manager.PostToWindowThread(probe, [&ran, step] { ran.push_back({ step, GetCurrentThreadId() }); });
        dialog.manager.PostToWindowThread(gone, [&ran] { ran.push_back({ 99, GetCurrentThreadId() }); });
    }).Join();
    EXPECT_TRUE(ran.empty()) << "nothing runs until the window takes its messages";
    // Removed before the pump, while its work is still queued: the entry 99 must then be missing
    // from the result.
    dialog.manager.RemoveControl(gone);
    Pump(&dialog);
    EXPECT_EQ(
        ran, (std::vector<std::pair<int, DWORD>> { { 0, windowThread }, { 1, windowThread }, { 2, windowThread } }));

    bool handed = false;
    DWORD handedOn = 0;
    testing_support::HelperThread("hands work to the window", [&] {
        handed = dialog.manager.HandToWindowThread([&] { handedOn = GetCurrentThreadId(); });
    }).Join();
    // No Pump stands between Join and these checks, so the work has to run while the window's
    // thread is waiting inside Join.
    EXPECT_TRUE(handed);
    EXPECT_EQ(handedOn, windowThread);
}

}

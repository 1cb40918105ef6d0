/*
 * Checks that the spinner blocks its owner for as long as one task runs and goes away with that
 * task's end, however early, late or foreign the reported end is. TaskWait::Run makes the spinner,
 * calls the given function to queue the task, and then waits in a modal loop until TaskEnded is
 * called with the same code. The fixture's worker stands for the thread that runs tasks: it passes
 * the end over to the window's thread, so that thread must be free to take it.
 */
#include "app/dialogs/WaitDlg.h"
#include "app/dialogs/TaskWait.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "platform/window/HandOver.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/CGifPicture.h"

#include <atomic>
#include <optional>

namespace {

using dialogtest::OwnedDialogTest;

class WaitDlgTest : public OwnedDialogTest {
protected:
    // 1001 x 777: both half-differences are truncated.
    WaitDlgTest()
        : OwnedDialogTest(CRect(101, 203, 1102, 980))
    {
    }
    void TearDown() override
    {
        // The worker's function uses owner, wait and handedOver, so the worker goes first, while
        // they still exist.
        worker.reset();
        OwnedDialogTest::TearDown();
    }
    // The worker ending a task: the end goes over to the window's thread, as the main window hands it.
    void EndOnWorker(TaskCode task)
    {
        // The result of the hand-over is stored for the test, which should read it only after
        // JoinWorker.
        worker.emplace("ends the task",
            [this, task] { handedOver = RunOnWindowThread(owner, [this, task] { wait.TaskEnded(task); }); });
    }
    // Call this after Run has returned. Joining from inside the step would hold up the very thread
    // that the end has to reach.
    void JoinWorker()
    {
        ASSERT_TRUE(worker) << "the task was never ended";
        worker->Join();
    }

    TaskWait wait;
    std::optional<testing_support::HelperThread> worker;
    std::atomic<BOOL> handedOver { FALSE };
};

TEST_F(WaitDlgTest, SpinnerCoversTheMiddleOfItsOwnerUntilItsTaskEnds)
{
    HWND spinner = nullptr;
    bool queuedWithASpinner = false;
    wait.Run(owner, TaskCode::FactoryReset, [&] {
        queuedWithASpinner = wait.Spinner() != nullptr;
        step->Queue([&] {
            spinner = wait.Spinner()->GetSafeHwnd();
            ASSERT_NE(spinner, nullptr);
            RECT bounds {};
            GetWindowRect(spinner, &bounds);
            // The spinner is 102 by 102. Across, (1001 - 102) / 2 is 449 after truncation, and 101
            // + 449 = 550; down, (777 - 102) / 2 is 337, and 203 + 337 = 540.
            EXPECT_EQ(CRect(bounds), CRect(550, 540, 652, 642));
            EXPECT_TRUE(GetWindowLongW(spinner, GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_FALSE(IsWindowEnabled(owner));
            auto* gif = dynamic_cast<DUI::CGifPicture*>(wait.Spinner()->GetControl(WaitDlg::kSpinnerId));
            ASSERT_NE(gif, nullptr);
            EXPECT_EQ(gif->GetRect(), CRect(1, 1, 101, 101));
            EXPECT_GT(gif->GetGifFrameCount(), 1) << "the frames of loading.gif";
            EXPECT_TRUE(gif->IsRunning());
            UpdateWindow(spinner);
            SavePng(spinner, "wait-spinner.png");
            // The middle of the 102-pixel square, inside the picture; a pixel other than 0 shows
            // that something was painted there.
            EXPECT_NE(display_->PixelAt(spinner, 51, 51), 0u) << "drawn";
            EndOnWorker(TaskCode::FactoryReset);
        });
    });
    EXPECT_TRUE(queuedWithASpinner) << "the spinner exists before its task is queued";
    JoinWorker();
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(IsWindow(spinner));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(WaitDlgTest, ATaskThatEndsAtOnceStillEndsTheWait)
{
    // Its end reaches the window's thread before the spinner's loop: the spinner never shows.
    wait.Run(owner, TaskCode::ReadAgain, [&] { wait.TaskEnded(TaskCode::ReadAgain); });
    // The object remains after Run, so callers can ask for it, but it has neither a window nor
    // controls.
    ASSERT_NE(wait.Spinner(), nullptr);
    EXPECT_EQ(wait.Spinner()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(wait.Spinner()->GetControl(WaitDlg::kSpinnerId), nullptr) << "no window was made";

    // Ended on the worker while the window's thread is still on its way into the loop.
    wait.Run(owner, TaskCode::WriteProfile, [&] { EndOnWorker(TaskCode::WriteProfile); });
    // The end may arrive before the loop or inside it. The checks hold either way, so they say
    // nothing about whether the spinner was seen.
    JoinWorker();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(CountWindows(WaitDlg::kWindowName), 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(WaitDlgTest, OnlyTheEndOfItsOwnTaskClosesIt)
{
    bool openAfterAnotherTask = false;
    wait.Run(owner, TaskCode::FactoryReset, [&] {
        step->Queue([&] {
            HWND spinner = wait.Spinner()->GetSafeHwnd();
            wait.TaskEnded(TaskCode::ReadAgain);
            wait.TaskEnded(TaskCode::WriteProfile);
            // Gives a wrongly requested close the chance to happen before the window is looked at.
            Pump();
            openAfterAnotherTask = IsWindow(spinner);
            EndOnWorker(TaskCode::FactoryReset);
        });
    });
    JoinWorker();
    EXPECT_TRUE(openAfterAnotherTask);
    // A late end finds no wait: nothing happens.
    wait.TaskEnded(TaskCode::FactoryReset);
    EXPECT_EQ(wait.Spinner()->GetSafeHwnd(), nullptr);
}

}

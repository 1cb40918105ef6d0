#include "app/device/worker/CThreadBasic.h"
#include "app/device/worker/TaskQueue.h"

#include "platform/base/Event.h"
#include "platform/base/Thread.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/HandOver.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Counts its steps; each step waits for a task as the program's worker does when idle.
class CountingWorker : public CThreadBasic {
public:
    ~CountingWorker() override { Stop(INFINITE); }

    void Run() override
    {
        ++steps;
        std::optional<WorkItem> item = tasks.WaitPop();
        if (!item || !item->task)
            return;
        taken.push_back(*item->task);
        if (onStep)
            onStep();
    }

    TaskQueue tasks;
    std::atomic<int> steps { 0 };
    std::vector<TaskCode> taken;
    std::function<void()> onStep;

protected:
    void OnStopRequested() override { tasks.RequestStop(); }
};

TEST(CThreadBasicTest, RepeatsStepsUntilStoppedAndEndsAnIdleWaitAtOnce)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    CountingWorker worker;
    ASSERT_TRUE(worker.Start(2, CThreadBasic::kRepeat));
    EXPECT_FALSE(worker.Start(2, CThreadBasic::kRepeat)) << "a running thread is not started twice";
    EXPECT_TRUE(worker.IsRunning());
    worker.tasks.Push(TaskCode::FirstRead);
    worker.tasks.Push(TaskCode::WriteDpiStages);
    while (worker.tasks.Size() > 0 || worker.steps < 3)
        std::this_thread::yield();
    // The worker now blocks in its idle wait: the stop ends that wait instead of waiting out a time-out.
    EXPECT_TRUE(worker.Stop(1000));
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.taken, (std::vector<TaskCode> { TaskCode::FirstRead, TaskCode::WriteDpiStages }));
    EXPECT_TRUE(worker.Stop(1000)) << "a stopped thread stops again at once";
}

TEST(CThreadBasicTest, RunOnceCallsOneStepAndSignalsDone)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    CountingWorker worker;
    worker.tasks.Push(TaskCode::ReadAgain);
    ASSERT_TRUE(worker.Start(2, CThreadBasic::kRunOnce));
    // The loop ends by itself after its one step.
    while (worker.IsRunning())
        std::this_thread::yield();
    EXPECT_TRUE(worker.Stop(5000));
    EXPECT_EQ(worker.steps, 1);
    EXPECT_EQ(worker.taken, std::vector<TaskCode> { TaskCode::ReadAgain });
}

TEST(CThreadBasicTest, StopTimesOutWhileAStepWillNotEnd)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    CountingWorker worker;
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> blocked { false };
    worker.onStep = [release, &blocked] {
        blocked = true;
        WaitForSingleObject(release, INFINITE);
    };
    worker.tasks.Push(TaskCode::FirstRead);
    ASSERT_TRUE(worker.Start(2, CThreadBasic::kRepeat));
    // Only once the step holds its task: a stop requested earlier would end the task wait instead.
    while (!blocked)
        std::this_thread::yield();
    EXPECT_FALSE(worker.Stop(20));
    SetEvent(release);
    EXPECT_TRUE(worker.Stop(5000));
    CloseHandle(release);
}

// A step that hands work to a window of the stopping thread: the stop serves it instead of deadlocking.
TEST(CThreadBasicTest, StopServesTheHandOversOfTheStepInProgress)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    ASSERT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"HandOverTarget";
    RegisterClassW(&windowClass);
    HWND window
        = CreateWindowExW(0, L"HandOverTarget", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);

    CountingWorker worker;
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<int> handedOver { 0 };
    std::atomic<bool> ranOnUiThread { true };
    worker.onStep = [&] {
        for (int i = 0; i < 3; ++i) {
            RunOnWindowThread(window, [&] {
                ranOnUiThread = ranOnUiThread && GetCurrentThreadId() == uiThread;
                ++handedOver;
            });
        }
    };
    worker.tasks.Push(TaskCode::FirstRead);
    ASSERT_TRUE(worker.Start(2, CThreadBasic::kRepeat));
    // Once the task is taken the step goes on to its hand-overs whatever the stop does.
    while (!worker.tasks.Empty())
        std::this_thread::yield();
    EXPECT_TRUE(worker.Stop(5000));
    EXPECT_EQ(handedOver, 3);
    EXPECT_TRUE(ranOnUiThread);
    DestroyWindow(window);
}

}

/*
 * Exercises a worker queue: the order in which items leave, replacement of a waiting task,
 * blocking and waking, the idle state, pauses and stopping. Calls that are expected to block run
 * in a std::async worker while the test thread pushes items or requests the stop, and the future
 * carries the outcome back. An empty optional from TryPop means nothing is waiting; from WaitPop
 * it means a stop was requested. A WorkItem without a task is a notification, which is why the
 * tests compare against a default-built one.
 */
#include "app/device/worker/TaskQueue.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Long enough that a test never finishes by running into it.
constexpr auto Forever = std::chrono::hours(1);

TEST(TaskQueueTest, TasksLeaveInTheOrderQueuedWithoutMerging)
{
    TaskQueue queue;
    // The same code appears both side by side and apart, so merging either kind of duplicate would
    // change the size and the sequence compared below.
    const std::vector<TaskCode> queued = { TaskCode::WriteDpiStages, TaskCode::WriteDpiStages, TaskCode::WriteProfile,
        TaskCode::ResponseTimeChanged, TaskCode::WriteDpiStages };
    for (TaskCode code : queued)
        queue.Push(code);
    EXPECT_EQ(queue.Size(), queued.size());
    std::vector<TaskCode> taken;
    // The loop ends at the first empty optional, and value() would throw if a notification turned
    // up among the tasks.
    while (auto item = queue.TryPop())
        taken.push_back(item->task.value());
    EXPECT_EQ(taken, queued);
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.TryPop());
}

// A task queued to replace one of its code takes the place of the one still waiting, at the end of the queue, and
// leaves the others where they are; one the worker has taken already is not waiting, and the new one is queued.
TEST(TaskQueueTest, ATaskQueuedToReplaceTakesThePlaceOfTheSameTaskStillWaiting)
{
    TaskQueue queue;
    queue.Push(TaskCode::WriteLighting);
    queue.Push(TaskCode::WriteDpiStages);
    queue.PushReplacing(TaskCode::WriteLighting);
    queue.PushNotification();
    // The queue held DPI stages, lighting, notification; the waiting lighting task goes and the
    // new one joins the end, giving DPI stages, notification, lighting. WriteKeys has no waiting
    // twin, so it is simply appended as the fourth item.
    queue.PushReplacing(TaskCode::WriteLighting);
    queue.PushReplacing(TaskCode::WriteKeys);
    EXPECT_EQ(queue.Size(), 4u);
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteDpiStages });
    EXPECT_EQ(queue.TryPop(), WorkItem {});
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteLighting });
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteKeys });
    EXPECT_TRUE(queue.Empty());

    queue.Push(TaskCode::WriteLighting);
    // Taking the item first leaves nothing to replace, so the next PushReplacing has to add a
    // second lighting task.
    ASSERT_EQ(queue.WaitPop(), WorkItem { TaskCode::WriteLighting });
    queue.PushReplacing(TaskCode::WriteLighting);
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteLighting }) << "the one worked on may have read too early";
}

TEST(TaskQueueTest, WaitBlocksUntilATaskIsQueued)
{
    // Declared first and so destroyed last: the deadline still stands while the future's
    // destructor waits for its thread. The queue likewise comes before the future, because the
    // worker uses it by reference.
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    // Atomic because the test thread reads it while the worker may be writing it.
    std::atomic<bool> taken = false;
    auto worker = std::async(std::launch::async, [&] {
        auto code = queue.WaitPop();
        taken = true;
        return code;
    });
    EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout) << "nothing queued: the worker waits";
    EXPECT_FALSE(taken);
    queue.Push(TaskCode::DeviceArrived);
    EXPECT_EQ(worker.get(), WorkItem { TaskCode::DeviceArrived });
}

TEST(TaskQueueTest, NotificationsWakeTheWorkerAndKeepTheirPlaceAmongTheTasks)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    auto worker = std::async(std::launch::async, [&] { return queue.WaitPop(); });
    EXPECT_EQ(worker.wait_for(20ms), std::future_status::timeout);
    queue.PushNotification();
    // get() gives up the future's result and can be called only once, so the item is kept for both
    // checks.
    const std::optional<WorkItem> first = worker.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsNotification());

    queue.Push(TaskCode::WriteDpiStages);
    queue.PushNotification();
    queue.Push(TaskCode::WriteKeys);
    EXPECT_EQ(queue.Size(), 3u);
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteDpiStages });
    EXPECT_EQ(queue.TryPop(), WorkItem {});
    EXPECT_EQ(queue.TryPop(), WorkItem { TaskCode::WriteKeys });
}

TEST(TaskQueueTest, ATakenItemKeepsTheQueueBusyUntilTheWorkerAsksForTheNext)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    EXPECT_TRUE(queue.Idle());
    queue.Push(TaskCode::WriteKeys);
    EXPECT_FALSE(queue.Idle()) << "queued";
    // The item is already queued, so this returns without blocking. It leaves the queue empty but
    // not idle, since the item counts as being worked on.
    ASSERT_TRUE(queue.WaitPop());
    EXPECT_TRUE(queue.Empty());
    EXPECT_FALSE(queue.Idle()) << "worked on";
    // Asking for the next item is what marks the previous one finished; no separate call reports
    // completion.
    auto worker = std::async(std::launch::async, [&] { return queue.WaitPop(); });
    // Idle turns true only once the worker has entered WaitPop, so this spins until then instead
    // of guessing a delay.
    while (!queue.Idle())
        std::this_thread::yield();
    // A zero wait only polls: the queue must be idle although WaitPop has not returned.
    EXPECT_EQ(worker.wait_for(0ms), std::future_status::timeout) << "idle while the worker waits";
    queue.RequestStop();
    EXPECT_EQ(worker.get(), std::nullopt);
    EXPECT_TRUE(queue.Idle());
}

TEST(TaskQueueTest, StopRequestEndsAWaitForTasks)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    auto worker = std::async(std::launch::async, [&] { return queue.WaitPop(); });
    // The request may arrive before or after the worker reaches WaitPop, and both orders must give
    // an empty result.
    queue.RequestStop();
    EXPECT_EQ(worker.get(), std::nullopt);
    queue.Push(TaskCode::WriteKeys);
    // WriteKeys is waiting at this point, yet the stop request takes precedence over it.
    EXPECT_EQ(queue.WaitPop(), std::nullopt) << "a stopping worker takes no further task";
    EXPECT_TRUE(queue.StopRequested());
}

TEST(TaskQueueTest, StopRequestEndsAPauseInsideATask)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    // With a pause of an hour, an early return can only come from the stop. The result is false
    // for a pause cut short and true for one that ran its full time.
    auto worker = std::async(std::launch::async, [&] { return queue.SleepUnlessStopped(Forever); });
    EXPECT_EQ(worker.wait_for(10ms), std::future_status::timeout);
    queue.RequestStop();
    EXPECT_FALSE(worker.get());
    EXPECT_FALSE(queue.SleepUnlessStopped(Forever)) << "the request stays";
}

TEST(TaskQueueTest, PauseRunsItsTimeAndIgnoresQueuedTasks)
{
    TaskQueue queue;
    // Queued before the pause, so a wait that also woke for tasks would end early and fail the
    // elapsed time check.
    queue.Push(TaskCode::WriteReportRate);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.SleepUnlessStopped(5ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
    EXPECT_EQ(queue.Size(), 1u);
}

TEST(TaskQueueTest, TasksFromSeveralThreadsAreAllTaken)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    TaskQueue queue;
    constexpr int PerProducer = 500;
    const TaskCode producers[] = { TaskCode::WriteDpiStages, TaskCode::WriteLighting, TaskCode::WriteKeys };
    std::vector<std::thread> threads;
    for (TaskCode code : producers) {
        // The code is captured by value because the loop variable ends with each pass; the queue
        // is shared by reference and outlives the joined threads.
        threads.emplace_back([&queue, code] {
            for (int i = 0; i < PerProducer; ++i)
                queue.Push(code);
        });
    }
    std::map<TaskCode, int> counts;
    // Exactly 3 x 500 = 1500 items are taken while the producers may still be pushing. One more
    // WaitPop would block, as no stop is requested.
    for (int i = 0; i < PerProducer * 3; ++i) {
        auto item = queue.WaitPop();
        ASSERT_TRUE(item && item->task);
        ++counts[*item->task];
    }
    // A std::thread destroyed while still joinable terminates the program, so each is joined
    // before the vector goes.
    for (std::thread& thread : threads)
        thread.join();
    for (TaskCode code : producers)
        EXPECT_EQ(counts[code], PerProducer);
    EXPECT_TRUE(queue.Empty());
}

}

/*
 * Tests BackgroundJobs with a job that blocks on a Gate, so that the test decides when the thread
 * is held and when it goes on. Each test waits until the gate job has really started before it
 * checks or stops anything, which makes the outcome independent of thread timing.
 */
#include "app/device/worker/BackgroundJobs.h"

#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A job that waits until it is let go, as a download waits for the server.
class Gate {
public:
    // Both flags stay set once set, so the order of the calls doesn't matter: a Wait after Open
    // returns at once.
    void Wait()
    {
        std::unique_lock guard(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_open; });
    }
    void WaitUntilEntered()
    {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [this] { return m_entered; });
    }
    void Open()
    {
        std::lock_guard guard(m_lock);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

class BackgroundJobsTest : public ::testing::Test {
protected:
    BackgroundJobsTest() { platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()); }

    const testing_support::WaitDeadline stuck { "the end of the test", testing_support::kStuckLimit };
};

TEST_F(BackgroundJobsTest, JobsRunInTheirOrderOnAThreadOfTheirOwnWhileThePosterGoesOn)
{
    Gate gate;
    // The gate is declared before the jobs and so outlives them; their destructor may still call
    // this to let a held job go.
    BackgroundJobs jobs([&gate] { gate.Open(); });
    EXPECT_TRUE(jobs.Idle());
    std::mutex lock;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    const auto job = [&](int number) {
        return [&, number] {
            std::lock_guard guard(lock);
            ran.push_back(number);
            threads.push_back(std::this_thread::get_id());
        };
    };
    jobs.Post([&gate] { gate.Wait(); });
    jobs.Post(job(1));
    jobs.Post(job(2));
    // The first job holds the thread; the poster is not held with it.
    gate.WaitUntilEntered();
    EXPECT_FALSE(jobs.Idle());
    gate.Open();
    // Idle turns true only after the last job has returned, so both numbers are recorded by then.
    while (!jobs.Idle())
        std::this_thread::yield();
    std::lock_guard guard(lock);
    EXPECT_EQ(ran, (std::vector<int> { 1, 2 }));
    ASSERT_EQ(threads.size(), 2u);
    // Equal ids show that the thread is kept from one job to the next.
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

TEST_F(BackgroundJobsTest, StoppingEndsTheRunningJobAndDropsTheRest)
{
    Gate gate;
    std::atomic<int> stops { 0 };
    BackgroundJobs jobs([&] {
        ++stops;
        gate.Open();
    });
    std::atomic<bool> laterRan { false };
    jobs.Post([&gate] { gate.Wait(); });
    jobs.Post([&laterRan] { laterRan = true; });
    // Without this wait the stop could drop the gate job before it began, and no running job would
    // be ended.
    gate.WaitUntilEntered();
    EXPECT_TRUE(jobs.Stop(INFINITE));
    // The destructor stops again later, but with the thread already joined that doesn't reach the
    // callback.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(laterRan) << "a job that waited is dropped";
    // A post after the stop returns before it could start a new thread.
    jobs.Post([&laterRan] { laterRan = true; });
    EXPECT_TRUE(jobs.Idle()) << "nothing runs once stopped";
    EXPECT_FALSE(laterRan);
}

}

/*
 * Checks that a call handed to a window's thread runs there before the caller goes on, and that
 * the caller gets false instead of hanging when the window or its thread is gone. The test thread
 * owns the window in most cases and a helper thread makes the call; joining the helper is what
 * serves the hand-over, so a plain thread join in its place would leave both sides waiting.
 */
#include "WindowTestSupport.h"

#include "platform/base/Event.h"
#include "platform/window/HandOver.h"
#include "platform/window/tests/HelperThread.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace testing_support;

namespace {

class HandOverTest : public WindowTest { };

TEST_F(HandOverTest, RunsOnTheOwnerThreadInOrderAndReturnsAfterTheCall)
{
    HWND window = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 10, 10 });
    const DWORD owner = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    HelperThread("hands three calls over", [&] {
        for (int step = 0; step < 3; ++step) {
            EXPECT_TRUE(RunOnWindowThread(window, [&, step] {
                order.push_back(step);
                // No lock guards the two vectors: the helper is held inside the hand-over while
                // the owner thread writes them.
                threads.push_back(GetCurrentThreadId());
            }));
            // The call has run when the hand-over returns.
            EXPECT_EQ(order.size(), static_cast<size_t>(step + 1));
        }
    }).Join();
    EXPECT_EQ(order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ(threads, (std::vector<DWORD> { owner, owner, owner }));
}

TEST_F(HandOverTest, OnTheOwnerThreadRunsAtOnce)
{
    HWND window = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 10, 10 });
    bool ran = false;
    EXPECT_TRUE(RunOnWindowThread(window, [&] { ran = true; }));
    // Nothing has been pumped since the call, so a call that was merely queued would leave this
    // false.
    EXPECT_TRUE(ran);
}

TEST_F(HandOverTest, GoneWindowRunsNothing)
{
    HWND window = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 10, 10 });
    DestroyWindow(window);
    bool ran = false;
    HelperThread("hands a call to a gone window", [&] {
        EXPECT_FALSE(RunOnWindowThread(window, [&] { ran = true; }));
    }).Join();
    EXPECT_FALSE(ran);
    // The error code belongs to a thread, so the failure on the helper must not show up here.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "the owner's own error code stays";
}

TEST_F(HandOverTest, HandOverToAThreadThatEndsReturnsWithoutRunning)
{
    // Written by the owner thread and read by the helper, hence atomic.
    std::atomic<HWND> window = nullptr;
    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread owner([&] {
        window = MakeWindow(&NewRecorder(), WS_POPUP, { 0, 0, 10, 10 });
        SetEvent(created);
        // Never serves its queue, then ends.
        WaitForSingleObject(release, 5000);
    });
    WaitForSingleObject(created, 5000);
    bool ran = false;
    HelperThread worker(
        "hands a call to a thread that ends", [&] { EXPECT_FALSE(RunOnWindowThread(window, [&] { ran = true; })); });
    // The helper may or may not have reached its hand-over by now. Both orders must end alike: the
    // call returns false and its function has not run.
    SetEvent(release);
    owner.join();
    worker.Join();
    EXPECT_FALSE(ran);
    CloseHandle(created);
    CloseHandle(release);
}

TEST_F(HandOverTest, WaitTimesOutAndServesSentMessages)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Nothing sets the event, so the wait runs its full 20 ms.
    EXPECT_EQ(WaitServingHandOvers(never, 20), WAIT_TIMEOUT);

    // SendMessageW to another thread's window blocks until that thread handles it, so the helper
    // can end just because Join serves sent messages.
    HelperThread("sends a message", [&] { SendMessageW(window, WM_USER + 5, 0, 0); }).Join();
    EXPECT_EQ(recorder.Count(WM_USER + 5), 1);
    EXPECT_EQ(WaitServingHandOvers(reinterpret_cast<HANDLE>(0x7777), 0), WAIT_FAILED);
    CloseHandle(never);
}

}

/*
 * Checks events, threads and waits through their Win32-style handles: what a wait returns, whether
 * it uses up the signal, and how misuse is refused. Most waits use a zero timeout and so only poll
 * the state. Where a thread is involved, an event holds it back until the test has looked at it
 * running, which makes the order of steps certain.
 */
#include "platform/base/Event.h"
#include "platform/base/Thread.h"
#include "platform/base/WinError.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(EventTest, AutoResetEventReleasesOneWaitAndResets)
{
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    // The first wait used up the initial signal, as an auto-reset event goes back to unsignalled
    // when it releases a waiter.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(EventTest, ManualResetEventStaysSignalledUntilReset)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ResetEvent(event);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(EventTest, BadHandlesFailCleanly)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(event);
    // Closing twice fails with an error code instead of ending the program, and the stale handle
    // is refused by the calls after it too.
    EXPECT_FALSE(CloseHandle(event));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, nullptr, FALSE, 0), WAIT_FAILED);
    // Named events are refused: creation returns null.
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, L"Global\\Named"), nullptr);
}

// The parameter points at the caller's handle variable, so the caller must keep that variable
// alive and the event open until the thread has ended.
DWORD Worker(LPVOID parameter)
{
    auto* event = static_cast<HANDLE*>(parameter);
    WaitForSingleObject(*event, INFINITE);
    return 17;
}

TEST(ThreadTest, ThreadHandleIsSignalledWithItsExitCode)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, Worker, &go, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // The worker cannot have finished, since it waits for an event that is not set yet.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 17u);
    HANDLE both[2] { thread, go };
    // Neither handle lost its signal to the earlier waits: a finished thread stays signalled, and
    // so does a manual-reset event.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(go);
    // Starting suspended is refused, so no worker runs and the null parameter is never followed.
    EXPECT_EQ(CreateThread(nullptr, 0, Worker, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
}

TEST(ThreadTest, WaitForAnyReportsTheFirstSignalledObject)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE second = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE both[2] { first, second };
    // The result carries the index of the signalled handle: the second one gives WAIT_OBJECT_0 +
    // 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    // Waiting for all needs the first event too, which is never set, so the same pair times out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    CloseHandle(first);
    CloseHandle(second);
}

}

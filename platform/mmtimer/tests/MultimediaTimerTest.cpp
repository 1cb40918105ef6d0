/*
 * Exercises the timer functions against the real clock and the real timer thread. Callbacks
 * receive the address of a state object on the test's stack through the user argument and record
 * there what happened. The tests wait for that state with a time limit or by polling, then kill
 * the timer or let it expire and check that nothing more arrives. Since the state dies with the
 * test, no tick may still be running when a test returns.
 */
#include "platform/mmtimer/MultimediaTimer.h"
#include "platform/base/Event.h"
#include "platform/base/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct TickLog {
    std::mutex mutex;
    std::condition_variable changed;
    int ticks = 0;
    DWORD thread = 0;
    UINT lastId = 0;

    // Returns false if the count is not reached within five seconds, so a missing tick fails the
    // test instead of hanging it. Extra ticks also satisfy it.
    bool WaitFor(int count)
    {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(5), [&] { return ticks >= count; });
    }
};

void Count(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* log = reinterpret_cast<TickLog*>(user);
    std::lock_guard guard(log->mutex);
    ++log->ticks;
    log->thread = GetCurrentThreadId();
    log->lastId = id;
    // Notifying with the mutex held keeps the waiting test from going on, and perhaps destroying
    // the log, during this call.
    log->changed.notify_all();
}

TEST(MultimediaTimerTest, PeriodicTimerTicksOnTheTimerThreadUntilKilled)
{
    TickLog log;
    UINT id = timeSetEvent(2, 1, Count, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(log.WaitFor(5));
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    int after;
    {
        std::lock_guard guard(log.mutex);
        // The kill has returned, so this count must be final; the sleep below spans five periods
        // of 2 ms in which a stray tick would show.
        after = log.ticks;
        EXPECT_NE(log.thread, GetCurrentThreadId());
        EXPECT_EQ(log.lastId, id);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard guard(log.mutex);
    EXPECT_EQ(log.ticks, after) << "no tick arrives after timeKillEvent returned";
    // The first kill erased the id, so a second one finds nothing.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST(MultimediaTimerTest, OneShotTimerFiresOnce)
{
    TickLog log;
    UINT id = timeSetEvent(1, 0, Count, reinterpret_cast<DWORD_PTR>(&log), TIME_ONESHOT);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(log.WaitFor(1));
    // Ten times the 1 ms delay, enough for a wrongly repeated tick to be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard guard(log.mutex);
    EXPECT_EQ(log.ticks, 1);
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM) << "a fired one-shot timer is gone";
}

struct SlowCallback {
    std::atomic<bool> started = false;
    std::atomic<bool> finished = false;
};

void Slow(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* state = reinterpret_cast<SlowCallback*>(user);
    // Only the first call sleeps and sets finished; later ticks return at once, so the flag tells
    // whether that first call ran to its end.
    if (state->started.exchange(true))
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state->finished = true;
}

TEST(MultimediaTimerTest, KillWaitsForARunningCallback)
{
    SlowCallback state;
    UINT id = timeSetEvent(1, 1, Slow, reinterpret_cast<DWORD_PTR>(&state), TIME_PERIODIC);
    // Ensures the kill is issued after the callback has begun, normally during its 50 ms sleep.
    while (!state.started)
        std::this_thread::yield();
    EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    // Would be false if the kill returned without waiting for the callback.
    EXPECT_TRUE(state.finished);
}

struct SelfKill {
    std::atomic<UINT> id = 0;
    std::atomic<int> calls = 0;
    // 99 marks "not yet called": timeKillEvent returns only 0 or 11.
    std::atomic<MMRESULT> result = 99;
};

// Runs on the timer thread, where a kill that waited for the running callback would wait for
// itself.
void KillSelf(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* state = reinterpret_cast<SelfKill*>(user);
    ++state->calls;
    state->result = timeKillEvent(id);
}

TEST(MultimediaTimerTest, CallbackMayKillItsOwnTimer)
{
    SelfKill state;
    UINT id = timeSetEvent(1, 1, KillSelf, reinterpret_cast<DWORD_PTR>(&state), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // Polls for at most about 500 ms, so a deadlock in the callback ends in a failed expectation
    // below.
    for (int i = 0; i < 500 && state.result == 99u; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(state.result, TIMERR_NOERROR);
    EXPECT_EQ(state.calls, 1);
}

TEST(MultimediaTimerTest, EventKindSetsTheEvent)
{
    // Auto-reset and initially unset, so only the timer can satisfy the wait.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // For the event kind the handle travels in the callback parameter.
    UINT id = timeSetEvent(1, 1, reinterpret_cast<LPTIMECALLBACK>(event), 0, TIME_ONESHOT | TIME_CALLBACK_EVENT_SET);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(event, 5000), WAIT_OBJECT_0);
    CloseHandle(event);
}

TEST(MultimediaTimerTest, CapabilitiesPeriodsAndBadArguments)
{
    TIMECAPS caps {};
    EXPECT_EQ(sizeof caps, 8u);
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_GE(caps.wPeriodMax, 1000u);
    // 4 bytes is less than the 8 of TIMECAPS, so the call must refuse to fill it.
    EXPECT_EQ(timeGetDevCaps(&caps, 4), TIMERR_NOCANDO);
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    // The single begin is already used up, so its count entry is gone.
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "more ends than begins";
    EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
    TickLog log;
    EXPECT_EQ(timeSetEvent(0, 1, Count, reinterpret_cast<DWORD_PTR>(&log), TIME_PERIODIC), 0u);
    EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0u);
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    DWORD start = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asks for one millisecond less than the sleep, which leaves a margin.
    EXPECT_GE(timeGetTime() - start, 4u);
}

}

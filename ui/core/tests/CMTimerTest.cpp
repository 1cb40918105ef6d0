/*
 * Checks timers that call their owner's OnMTimer from another thread. A recording owner collects
 * ticks under a mutex and lets the test thread wait for a number of them; the other owners count
 * ticks in atomics or delete themselves. The tests cover finding and killing timers by id and
 * name, the timer resolution shared by all owners of the process, and the rule that no tick may
 * reach an owner once its deletion has begun.
 */
#include "ui/core/CMTimer.h"
#include "platform/mmtimer/MultimediaTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct Tick {
    UINT id;
    // Tells which OnMTimer overload delivered the tick; without a name the text stays empty.
    bool named;
    CString name;
};

class RecordingTimer : public CMTimer {
public:
    // Stops the timers while the mutex and the list that ticks write to still exist.
    ~RecordingTimer() { KillTimer(); }

    void OnMTimer(UINT id) override { Add({ id, false, CString() }); }
    void OnMTimer(UINT id, CString name) override { Add({ id, true, name }); }

    bool WaitForTicks(size_t count)
    {
        std::unique_lock guard(m_mutex);
        // Gives up after five seconds, so missing ticks fail the test instead of hanging it.
        return m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return m_ticks.size() >= count; });
    }
    std::vector<Tick> Ticks()
    {
        std::lock_guard guard(m_mutex);
        // Returns a copy made under the lock, so the test can walk it while further ticks arrive.
        return m_ticks;
    }

private:
    void Add(Tick tick)
    {
        std::lock_guard guard(m_mutex);
        m_ticks.push_back(tick);
        m_changed.notify_all();
    }
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Tick> m_ticks;
};

TEST(CMTimerTest, FirstTimerSetsTheResolutionOnce)
{
    // Each test runs in a process of its own under ctest; run together, an earlier test began the period.
    bool firstOfProcess = CMTimer::m_bIsTmierOK == 0;
    RecordingTimer first;
    UINT id = first.SetTimer(50, CString(), 0);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(CMTimer::m_bIsTmierOK, 1);
    EXPECT_EQ(CMTimer::m_uAccuracy, 1u);
    RecordingTimer second;
    second.SetTimer(50, CString(), 0);
    EXPECT_EQ(CMTimer::m_uAccuracy, 1u);
    EXPECT_EQ(CMTimer::GetMTimer(id), &first);
    if (firstOfProcess) {
        // Begin and end calls have to balance: the first call ends the one period begun, the
        // second finds nothing left to end. The period is then begun again, so that later tests
        // find it as the timers left it.
        EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
        EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO) << "the period was begun once for both owners";
        timeBeginPeriod(1);
    }
}

TEST(CMTimerTest, KillingByIdAndNameTakesTheFirstMatch)
{
    RecordingTimer owner;
    UINT older = owner.SetTimer(1000, CString(L"blink"), 0);
    UINT newer = owner.SetTimer(1000, CString(L"blink"), 0);
    UINT other = owner.SetTimer(1000, CString(L"Blink"), 1);
    EXPECT_EQ(owner.KillTimer(0xFFFFu), 3) << "an unknown id leaves the count";
    // KillTimer returns how many timers remain. Two are called "blink", and only the older one
    // goes, so 3 becomes 2.
    EXPECT_EQ(owner.KillTimer(CString(L"blink")), 2);
    EXPECT_EQ(owner.GetTimerIsRun(older), 0);
    EXPECT_EQ(owner.GetTimerIsRun(newer), 1);
    EXPECT_EQ(owner.GetTimerIsRun(CString(L"Blink")), 1) << "names compare with case";
    EXPECT_EQ(owner.IsAppTimer(other), 1);
    EXPECT_EQ(owner.IsAppTimer(newer), 0);
    EXPECT_EQ(owner.IsAppTimer(0xFFFFu), 0);
    EXPECT_EQ(owner.GetTimerName(other).Str(), L"Blink");
    EXPECT_TRUE(owner.GetTimerName(0xFFFFu).IsEmpty());
    EXPECT_EQ(owner.KillTimer(newer), 1);
    owner.KillTimer();
    EXPECT_EQ(owner.GetTimerIsRun(other), 0);
    EXPECT_EQ(CMTimer::GetMTimer(other), nullptr);
}

TEST(CMTimerTest, RefusedTimerKeepsARecordWithIdZero)
{
    RecordingTimer owner;
    EXPECT_EQ(owner.SetTimer(0, CString(L"none"), 0), 0u);
    // The refused timer still has a record, found under id 0 as if it were running, until it is
    // killed by that id.
    EXPECT_EQ(owner.GetTimerIsRun(0u), 1);
    EXPECT_EQ(owner.KillTimer(0u), 0);
}

TEST(CMTimerTest, ApplicationTimersAlsoDeliverTheirName)
{
    RecordingTimer owner;
    UINT plain = owner.SetTimer(2, CString(L"plain"), 0);
    ASSERT_TRUE(owner.WaitForTicks(3));
    owner.KillTimer(plain);
    for (const auto& tick : owner.Ticks())
        EXPECT_FALSE(tick.named);

    RecordingTimer named;
    UINT app = named.SetTimer(2, CString(L"anim"), 1);
    ASSERT_TRUE(named.WaitForTicks(4));
    named.KillTimer(app);
    auto ticks = named.Ticks();
    // Each firing of an application timer gives two ticks, first without and then with the name,
    // so the list is walked in pairs; the bound skips a last tick that has no partner.
    for (size_t i = 0; i + 1 < ticks.size(); i += 2) {
        EXPECT_FALSE(ticks[i].named);
        EXPECT_TRUE(ticks[i + 1].named);
        EXPECT_EQ(ticks[i + 1].id, app);
        EXPECT_EQ(ticks[i + 1].name.Str(), L"anim");
    }
}

std::atomic<int> lateTicks = 0;

class CountingTimer final : public CMTimer {
public:
    ~CountingTimer() { KillTimer(); }
    void OnMTimer(UINT) override { ++lateTicks; }
};

TEST(CMTimerTest, DestroyingAnOwnerStopsItsTicks)
{
    auto* owner = new CountingTimer;
    owner->SetTimer(1, CString(), 0);
    owner->SetTimer(1, CString(), 1);
    // Makes sure ticks are really flowing before the owner is deleted.
    while (lateTicks < 5)
        std::this_thread::yield();
    delete owner;
    int after = lateTicks;
    // Timers with a period of 1 ms would raise the count several times in this pause if they still
    // ran.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(lateTicks, after);
}

std::atomic<int> ticksWhileDying = 0;

// Kills none of its timers and notes every tick that reaches it once its destruction has begun.
class CarelessTimer : public CMTimer {
public:
    explicit CarelessTimer(bool slowTicks)
        : m_slowTicks(slowTicks)
    {
    }
    ~CarelessTimer() override
    {
        m_dying = true;
        // Time for a stray tick to arrive while this part still exists.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }

    void OnMTimer(UINT) override { Deliver(); }
    void OnMTimer(UINT, CString) override { Deliver(); }

    std::atomic<int> ticks = 0;
    std::atomic<bool> inTick = false;

private:
    void Deliver()
    {
        if (m_dying)
            ++ticksWhileDying;
        inTick = true;
        if (m_slowTicks)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Checked again after the pause, so a tick that began before the deletion but overlaps it
        // is counted too.
        if (m_dying)
            ++ticksWhileDying;
        inTick = false;
        ++ticks;
    }

    const bool m_slowTicks;
    std::atomic<bool> m_dying = false;
};

TEST(CMTimerTest, DeletedOwnerThatKillsNothingGetsNoTickWhileDestroyed)
{
    struct Case {
        const char* name;
        bool deleteDuringTick;
    };
    const Case cases[] = { { "between ticks", false }, { "during a tick", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            auto* owner = new CarelessTimer(c.deleteDuringTick);
            owner->SetTimer(1, CString(), 0);
            owner->SetTimer(1, CString(L"anim"), 1);
            while (owner->ticks < 3)
                std::this_thread::yield();
            // Holds the deletion back until a tick is inside Deliver, where the 2 ms pause keeps
            // it long enough for the two to meet.
            while (c.deleteDuringTick && !owner->inTick)
                std::this_thread::yield();
            // A base destructor runs only after the derived one, so stopping the ticks there would
            // be too late. The count stays 0 only if they are stopped, and a running one has
            // ended, before the derived destructor begins.
            CMTimer* base = owner;
            delete base;
        }
        EXPECT_EQ(ticksWhileDying, 0);
    }
}

std::atomic<bool> deletedItself = false;

class SelfDeletingTimer : public CMTimer {
public:
    void OnMTimer(UINT) override
    {
        delete this;
        // The object is gone by now, so only a global may be written here.
        deletedItself = true;
    }
};

TEST(CMTimerTest, OwnerDeletedByItsOwnTickIsLeftAlone)
{
    auto* owner = new SelfDeletingTimer;
    // From here on a tick may delete the owner at any moment, so the test does not touch it again.
    owner->SetTimer(1, CString(L"self"), 1);
    // Ticks are delivered one after another: the next owner's tick comes after the last one ended.
    RecordingTimer next;
    next.SetTimer(1, CString(), 0);
    ASSERT_TRUE(next.WaitForTicks(2));
    EXPECT_TRUE(deletedItself);
}

}

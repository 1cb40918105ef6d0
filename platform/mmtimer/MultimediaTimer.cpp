/*
 * Emulates the Windows multimedia timer functions with standard threads. timeSetEvent turns its
 * arguments into a Timer and hands it to the shared TimerService, whose Run loop picks the
 * earliest due entry, releases the mutex and then sets the event or calls the callback.
 * timeKillEvent erases a registered entry and, when called from another thread, waits for a tick
 * of it in progress. One mutex guards the timers, the period counts and the stop flag; m_changed
 * wakes the loop and m_idle wakes waiting killers.
 */
#include "platform/mmtimer/MultimediaTimer.h"

#include "platform/base/Event.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr UINT MinimumPeriod = 1;
constexpr UINT MaximumPeriod = 1000000;

using Clock = std::chrono::steady_clock;

struct Timer {
    Clock::time_point due;
    std::chrono::milliseconds period;
    bool periodic;
    LPTIMECALLBACK callback;
    // Null for the function kind; otherwise it selects SetEvent, and callback holds the same
    // handle value and must not be called.
    HANDLE event;
    DWORD_PTR user;
};

// One thread delivers the ticks of every timer, one after another. It sleeps until the next
// tick is due and does not exist before the first timer.
class TimerService {
public:
    // The service outlives every static object, so that owners destroyed at exit can still
    // kill their timers; its thread stops when static objects are destroyed.
    static TimerService& Get()
    {
        static TimerService* service = new TimerService;
        static struct Stopper {
            ~Stopper() { service->Stop(); }
        } stopper;
        return *service;
    }

    // The mutex is released before the join because Run needs it to see m_stopping and leave.
    // Afterwards Add returns 0, while Kill still erases entries and no longer waits.
    void Stop()
    {
        {
            std::lock_guard guard(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    UINT Add(Timer timer)
    {
        std::lock_guard guard(m_mutex);
        if (m_stopping)
            return 0;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        UINT id = m_nextId++;
        // Skips 0 when the counter wraps, since 0 means failure to callers and "no tick running"
        // in m_running.
        if (m_nextId == 0)
            m_nextId = 1;
        m_timers.emplace(id, timer);
        m_changed.notify_all();
        return id;
    }

    bool Kill(UINT id)
    {
        std::unique_lock guard(m_mutex);
        // Erasing first keeps the loop from choosing this timer again, so the wait below covers at
        // most one tick.
        if (!m_timers.erase(id))
            return false;
        m_changed.notify_all();
        // On the timer thread the wait would never end, because m_running is cleared only after
        // the callback returns.
        if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
            m_idle.wait(guard, [this, id] { return m_running != id; });
        return true;
    }

    bool BeginPeriod(UINT period)
    {
        std::lock_guard guard(m_mutex);
        ++m_periods[period];
        return true;
    }

    bool EndPeriod(UINT period)
    {
        std::lock_guard guard(m_mutex);
        auto found = m_periods.find(period);
        if (found == m_periods.end())
            return false;
        // Dropping the entry at zero makes the next unmatched end fail in the lookup above.
        if (--found->second == 0)
            m_periods.erase(found);
        return true;
    }

private:
    TimerService() = default;

    void Run()
    {
        std::unique_lock guard(m_mutex);
        while (!m_stopping) {
            if (m_timers.empty()) {
                // No predicate is needed: every wakeup goes back to the loop head, which checks
                // the stop flag and the map again.
                m_changed.wait(guard);
                continue;
            }
            auto next = m_timers.begin();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                // The strict comparison lets the lowest id go first when two timers are due at the
                // same moment.
                if (it->second.due < next->second.due)
                    next = it;
            }
            auto now = Clock::now();
            if (next->second.due > now) {
                // A copy, because the entry may be erased while the wait has the mutex released.
                Clock::time_point due = next->second.due;
                m_changed.wait_until(guard, due);
                continue;
            }
            UINT id = next->first;
            Timer timer = next->second;
            if (timer.periodic) {
                // Counting from the old due time avoids drift: with period 10, a tick due at 100
                // and handled at 103 is followed by 110. Handled at 115, 110 is already past, so
                // the next is 125.
                next->second.due += timer.period;
                // After a stall, ticks resume at the period instead of arriving in a burst.
                if (next->second.due < now)
                    next->second.due = now + timer.period;
            } else {
                m_timers.erase(next);
            }
            // Set before unlocking, so that a Kill that gets the mutex next sees the tick in
            // progress.
            m_running = id;
            // Without the mutex held, a callback can set or kill timers itself. A slow callback
            // delays all other timers.
            guard.unlock();
            if (timer.event)
                SetEvent(timer.event);
            else
                timer.callback(id, 0, timer.user, 0, 0);
            guard.lock();
            m_running = 0;
            m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::condition_variable m_idle;
    std::map<UINT, Timer> m_timers;
    std::map<UINT, int> m_periods;
    UINT m_nextId = 1;
    UINT m_running = 0;
    bool m_stopping = false;
    std::thread m_thread;
};

}

// The resolution is ignored, and of the flags only the periodic bit and the two event bits have an
// effect.
MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags)
{
    if (delay < MinimumPeriod || delay > MaximumPeriod || !callback)
        return 0;
    UINT kind = flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE);
    // A pulsed event releases only threads already waiting, which nothing here relies on.
    if (kind == TIME_CALLBACK_EVENT_PULSE || kind == (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE))
        return 0;
    std::chrono::milliseconds period(delay);
    Timer timer { Clock::now() + period, period, (flags & TIME_PERIODIC) != 0, callback,
        kind == TIME_CALLBACK_EVENT_SET ? reinterpret_cast<HANDLE>(callback) : nullptr, user };
    return TimerService::Get().Add(timer);
}

MMRESULT timeKillEvent(UINT timerId)
{
    return TimerService::Get().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM;
}

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return TIMERR_NOCANDO;
    caps->wPeriodMin = MinimumPeriod;
    caps->wPeriodMax = MaximumPeriod;
    return TIMERR_NOERROR;
}

// Ticks are always delivered at millisecond resolution; the requests are counted so that
// unbalanced calls are reported as on Windows.
MMRESULT timeBeginPeriod(UINT period)
{
    if (period < MinimumPeriod || period > MaximumPeriod)
        return TIMERR_NOCANDO;
    return TimerService::Get().BeginPeriod(period) ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

MMRESULT timeEndPeriod(UINT period)
{
    if (period < MinimumPeriod || period > MaximumPeriod)
        return TIMERR_NOCANDO;
    return TimerService::Get().EndPeriod(period) ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

// Milliseconds of the steady clock cut to a DWORD, which wraps after about 49.7 days; unsigned
// subtraction of two readings still gives the elapsed time across a wrap.
DWORD timeGetTime()
{
    auto now = Clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

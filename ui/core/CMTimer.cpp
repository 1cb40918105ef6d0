/*
 * Runs named periodic timers on the Windows multimedia timer, whose ticks arrive on a thread other
 * than the one that set them. SetTimer adds a record to its owner, TimerCallProc turns a tick into
 * OnMTimer calls, and the KillTimer overloads remove records before they stop the events. An
 * owner's records are guarded by its m_lock, the list of owners by RegistryLock. A thread-local
 * mark lets a tick notice that its handler has destroyed the owner.
 */
#include "ui/core/CMTimer.h"

#include "platform/mmtimer/MultimediaTimer.h"

#include <algorithm>

// The resolution in milliseconds that timers of all owners are set with; 1 until SetTimer has
// asked the device for its range.
UINT CMTimer::m_uAccuracy = 1;
int CMTimer::m_bIsTmierOK = 0;
std::vector<CMTimer*> CMTimer::m_vecMTimers;

namespace {

std::mutex& RegistryLock()
{
    // Built on the first call, so the lock does not depend on the order in which global objects
    // are initialised.
    static std::mutex lock;
    return lock;
}

// The owner whose tick this thread delivers; cleared when that tick destroys it.
thread_local CMTimer* deliveringTo = nullptr;

// Marks this thread as delivering a tick of one owner while the object is in scope. The owner's
// destructor clears the mark if it runs on the same thread. OwnerAlive compares only pointer
// values and never touches the owner, which may be gone.
class TickDelivery {
public:
    explicit TickDelivery(CMTimer* owner)
        : m_owner(owner)
    {
        deliveringTo = owner;
    }
    ~TickDelivery() { deliveringTo = nullptr; }
    TickDelivery(const TickDelivery&) = delete;
    TickDelivery& operator=(const TickDelivery&) = delete;

    bool OwnerAlive() const { return deliveringTo == m_owner; }

private:
    CMTimer* m_owner;
};

}

CMTimer::CMTimer()
{
    std::lock_guard guard(RegistryLock());
    m_vecMTimers.push_back(this);
}

CMTimer::~CMTimer()
{
    if (deliveringTo == this)
        deliveringTo = nullptr;
    // timeKillEvent waits for a tick in progress, so no tick of this owner runs once it returns.
    KillTimer();
    if (m_bIsTmierOK)
        timeEndPeriod(m_uAccuracy);
    std::lock_guard guard(RegistryLock());
    auto found = std::find(m_vecMTimers.begin(), m_vecMTimers.end(), this);
    if (found != m_vecMTimers.end())
        m_vecMTimers.erase(found);
}

// A destroying delete runs before any destructor, so the timers are killed while the derived
// object is still whole and OnMTimer still reaches its override.
void CMTimer::operator delete(CMTimer* owner, std::destroying_delete_t)
{
    owner->KillTimer();
    // This gives the start of the complete object, which differs from owner when CMTimer is not
    // the first base. It has to be taken before the destructor runs, because the cast needs a live
    // object.
    void* storage = dynamic_cast<void*>(owner);
    owner->~CMTimer();
    ::operator delete(storage);
}

void CMTimer::OnMTimer(UINT, CString) { }

UINT CMTimer::SetTimer(UINT period, CString name, int isApp)
{
    if (!m_bIsTmierOK) {
        TIMECAPS caps {};
        if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
            // Brings a wish for 1 ms into the device's range: a minimum of 0 or 1 gives 1, a
            // minimum of 5 gives 5.
            m_uAccuracy = std::min(std::max(caps.wPeriodMin, 1u), caps.wPeriodMax);
            timeBeginPeriod(m_uAccuracy);
            m_bIsTmierOK = 1;
        }
    }
    // The record is in place before the first tick looks for it.
    std::lock_guard guard(m_lock);
    UINT id = timeSetEvent(period, m_uAccuracy, TimerCallProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    m_records.push_back({ id, name, isApp });
    return id;
}

// Returns how many timers the owner still has; an unknown id changes nothing.
int CMTimer::KillTimer(UINT id)
{
    bool found = false;
    int left;
    {
        std::lock_guard guard(m_lock);
        auto record
            = std::find_if(m_records.begin(), m_records.end(), [id](const MTimerInfo& info) { return info.id == id; });
        if (record != m_records.end()) {
            m_records.erase(record);
            found = true;
        }
        left = static_cast<int>(m_records.size());
    }
    // Killed outside the lock: a tick in progress may be waiting for it.
    if (found)
        timeKillEvent(id);
    return left;
}

int CMTimer::KillTimer(CString name)
{
    UINT id = 0;
    bool found = false;
    int left;
    {
        std::lock_guard guard(m_lock);
        // Names need not be unique: only the first record with this name is removed, so a second
        // timer of the same name runs on.
        auto record = std::find_if(m_records.begin(), m_records.end(),
            [&name](const MTimerInfo& info) { return info.name.Str() == name.Str(); });
        if (record != m_records.end()) {
            id = record->id;
            m_records.erase(record);
            found = true;
        }
        left = static_cast<int>(m_records.size());
    }
    if (found)
        timeKillEvent(id);
    return left;
}

void CMTimer::KillTimer()
{
    std::vector<MTimerInfo> records;
    {
        std::lock_guard guard(m_lock);
        // The swap takes all records in one step under the lock, so the events can be killed
        // without it. A KillTimer for a single id that comes later finds no record and does not
        // kill the event again.
        records.swap(m_records);
    }
    for (const auto& record : records)
        timeKillEvent(record.id);
}

int CMTimer::GetTimerIsRun(UINT id)
{
    std::lock_guard guard(m_lock);
    return std::any_of(m_records.begin(), m_records.end(), [id](const MTimerInfo& info) { return info.id == id; }) ? 1
                                                                                                                   : 0;
}

int CMTimer::GetTimerIsRun(CString name)
{
    std::lock_guard guard(m_lock);
    return std::any_of(m_records.begin(), m_records.end(),
               [&name](const MTimerInfo& info) { return info.name.Str() == name.Str(); })
        ? 1
        : 0;
}

int CMTimer::IsAppTimer(UINT id)
{
    std::lock_guard guard(m_lock);
    auto record
        = std::find_if(m_records.begin(), m_records.end(), [id](const MTimerInfo& info) { return info.id == id; });
    // 0 stands for an unknown id as well as for a timer set with isApp 0.
    return record == m_records.end() ? 0 : record->isApp;
}

CString CMTimer::GetTimerName(UINT id)
{
    std::lock_guard guard(m_lock);
    auto record
        = std::find_if(m_records.begin(), m_records.end(), [id](const MTimerInfo& info) { return info.id == id; });
    return record == m_records.end() ? CString() : record->name;
}

CMTimer* CMTimer::GetMTimer(UINT id)
{
    std::lock_guard guard(RegistryLock());
    for (CMTimer* owner : m_vecMTimers) {
        // This takes the owner's m_lock while RegistryLock is held. Code that holds an m_lock must
        // therefore not ask for RegistryLock, or two threads could block each other.
        if (owner->GetTimerIsRun(id))
            return owner;
    }
    return nullptr;
}

void CMTimer::TimerCallProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR)
{
    auto* owner = reinterpret_cast<CMTimer*>(user);
    if (!owner)
        return;
    TickDelivery delivery(owner);
    // This overload gets the ticks of all timers; the one with the name follows only for timers
    // set with a nonzero isApp.
    owner->OnMTimer(id);
    // After its destruction the owner's lock and records are gone, so nothing below may run.
    if (!delivery.OwnerAlive())
        return;
    CString name;
    {
        std::lock_guard guard(owner->m_lock);
        // The record is looked up only now because the first handler may have killed this timer.
        // The name is copied under the lock, so it stays valid if the record is erased during the
        // second call.
        auto record = std::find_if(
            owner->m_records.begin(), owner->m_records.end(), [id](const MTimerInfo& info) { return info.id == id; });
        if (record == owner->m_records.end() || !record->isApp)
            return;
        name = record->name;
    }
    // Both calls run without the lock, so an override may take its own locks and kill timers.
    owner->OnMTimer(id, name);
}

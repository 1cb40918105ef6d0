#pragma once

// Owner of multimedia timers: ticks arrive on the timer thread through the OnMTimer operations.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "ui/core/VeloraApi.h"

#include <mutex>
#include <new>
#include <vector>

struct VELORA_API MTimerInfo {
    UINT id;
    CString name;
    int isApp;
};

class VELORA_API CMTimer {
public:
    CMTimer();
    CMTimer(const CMTimer&) = delete;
    CMTimer& operator=(const CMTimer&) = delete;

    virtual void OnMTimer(UINT id, CString name);
    virtual void OnMTimer(UINT id) = 0;

    // Kills the owner's timers, waiting for a tick in progress unless it runs inside that tick.
    // An owner that is not deleted (a member, a local) kills its timers in its own destructor.
    virtual ~CMTimer();
    // A deleted owner of any derived class gets no tick once deleting it has begun: its timers are
    // killed before any destructor runs.
    void operator delete(CMTimer* owner, std::destroying_delete_t);

    UINT SetTimer(UINT period, CString name, int isApp);
    int KillTimer(UINT id);
    int KillTimer(CString name);
    void KillTimer();
    int GetTimerIsRun(UINT id);
    int GetTimerIsRun(CString name);
    int IsAppTimer(UINT id);
    CString GetTimerName(UINT id);

    static CMTimer* GetMTimer(UINT id);
    static void TimerCallProc(UINT id, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);

    static UINT m_uAccuracy;
    static int m_bIsTmierOK;

private:
    VELORA_INTERNAL static std::vector<CMTimer*> m_vecMTimers;

    std::mutex m_lock;
    std::vector<MTimerInfo> m_records;
};

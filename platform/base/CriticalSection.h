/*
 * Lets one thread enter a section repeatedly, provided it leaves as many times, while others wait.
 * The guard ties that pairing to a scope, so early returns and exceptions leave too.
 */
#pragma once

// Re-entrant critical sections and the scope guard that holds one.
#include "platform/base/WinTypes.h"

#include <mutex>

struct CRITICAL_SECTION {
    // Null until initialised. Copying the struct copies only this pointer, so both copies would
    // name one mutex.
    std::recursive_mutex* mutex = nullptr;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

// Enters the section when given one, leaves it when destroyed.
class CriticalSectionLock {
public:
    // A null section makes the guard do nothing at either end.
    explicit CriticalSectionLock(LPCRITICAL_SECTION section)
        : m_section(section)
    {
        if (m_section)
            EnterCriticalSection(m_section);
    }
    ~CriticalSectionLock()
    {
        if (m_section)
            LeaveCriticalSection(m_section);
    }
    // A copied guard would leave the section twice.
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    LPCRITICAL_SECTION m_section;
};

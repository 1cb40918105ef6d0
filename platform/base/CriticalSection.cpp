/*
 * Backs each critical section with a recursive mutex on the heap, which exists from initialising
 * to deleting; entering, trying and leaving are valid only in between.
 */
#include "platform/base/CriticalSection.h"

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section)
        section->mutex = new std::recursive_mutex;
}

// The spin count is accepted but has no effect.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return section != nullptr;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (!section)
        return;
    // No thread may still hold or await the section here.
    delete section->mutex;
    section->mutex = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { section->mutex->lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return section->mutex->try_lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { section->mutex->unlock(); }

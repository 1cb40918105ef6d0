/*
 * Checks the scoped lock on a critical section: the owning thread may nest it, other threads are
 * kept out until the outermost lock ends, and a lock of a null section changes nothing.
 */
#include "platform/base/CriticalSection.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(CriticalSection, IsReentrantAndExcludesOtherThreadsAndANullLockHoldsNothing)
{
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CriticalSectionLock outer(&section);
        CriticalSectionLock inner(&section);
        // Ending a lock of no section leaves this thread's hold as it was.
        {
            CriticalSectionLock none(nullptr);
        }
        bool otherGotIt = true;
        // The attempt needs another thread, because the owner's own would succeed by re-entry.
        std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    CriticalSectionLock none(nullptr);
    bool freeAgain = false;
    std::thread([&] {
        freeAgain = TryEnterCriticalSection(&section);
        // Only the thread that entered may leave, and it must do so before the section is deleted.
        if (freeAgain)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(freeAgain);
    DeleteCriticalSection(&section);
}

}

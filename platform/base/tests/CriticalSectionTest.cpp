#include "platform/base/CriticalSection.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(CriticalSection, IsReentrantAndExcludesOtherThreads)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        CriticalSectionLock outer(&section);
        CriticalSectionLock inner(&section);
        bool otherGotIt = true;
        std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    bool freeAgain = false;
    std::thread([&] {
        freeAgain = TryEnterCriticalSection(&section);
        if (freeAgain)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(freeAgain);
    DeleteCriticalSection(&section);
}

TEST(CriticalSection, NullLockDoesNothing)
{
    CriticalSectionLock lock(nullptr);
    SUCCEED();
}

}

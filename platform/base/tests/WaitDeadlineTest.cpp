// A wait that outlives its deadline ends the test program at once, with the names of the test and of the wait, instead
// of holding the run until its timeout.
#include "platform/base/tests/WaitDeadline.h"

#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testing_support::WaitDeadline;

TEST(WaitDeadlineDeathTest, AWaitThatOutlivesItsLimitEndsTheTestProgramNamingTheTestAndTheWait)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const WaitDeadline stuck("the answer that never comes", std::chrono::milliseconds(50));
            HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            WaitForSingleObject(never, 20000);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE),
        "WaitDeadlineDeathTest.AWaitThatOutlivesItsLimitEndsTheTestProgramNamingTheTestAndTheWait: the answer that "
        "never comes: still waiting after 50 ms");
}

// A wait named by what it waits for (a box to close, the end of the test) shows where its thread stands, so that the
// wait is found whoever armed it.
TEST(WaitDeadlineDeathTest, AWaitThatOutlivesItsLimitShowsWhereItsThreadStands)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#if defined(__SANITIZE_ADDRESS__)
    const char* const where = "Where the thread that waits stands:.*WaitDeadlineTest.cpp:[0-9]+.*the end of the test: "
                              "still waiting after 50 ms";
#else
    const char* const where = "Where the thread that waits stands:.*the end of the test: still waiting after 50 ms";
#endif
    EXPECT_EXIT(
        {
            const WaitDeadline stuck("the end of the test", std::chrono::milliseconds(50));
            HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            WaitForSingleObject(never, 20000);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), where);
}

TEST(WaitDeadlineDeathTest, AWaitThatEndsInTimeEndsNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                const WaitDeadline kept("an answer", std::chrono::milliseconds(50));
            }
            const WaitDeadline later("the end of the wait", std::chrono::milliseconds(200));
            HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            WaitForSingleObject(never, 20000);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "the end of the wait: still waiting after 200 ms");
}

}

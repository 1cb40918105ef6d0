/*
 * Checks that COM initialisation is counted per thread and that OleInitialize adds to the same
 * count.
 */
#include "platform/com/ComInit.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(ComInit, CountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    EXPECT_EQ(platform::ComInitCount(), 3);
    std::thread([] { EXPECT_EQ(platform::ComInitCount(), 0); }).join();
    // Four calls undo three initialisations, so both counts must stop at zero.
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(platform::ComInitCount(), 0);
    EXPECT_EQ(platform::OleInitCount(), 0);
}

}

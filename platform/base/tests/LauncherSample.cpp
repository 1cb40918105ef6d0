// Tests that end their program in each way a test can, run by the launcher's tests a few at a time: what each does is
// its name.
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <chrono>
#include <cstdlib>
#include <future>

namespace {

TEST(LauncherSample, Passes) { }

TEST(LauncherSample, CrashesWithASegmentationFault)
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    *static_cast<volatile int*>(page) = 1;
}

TEST(LauncherSample, Aborts) { std::abort(); }

TEST(LauncherSample, WaitsForever)
{
    const testing_support::WaitDeadline stuck("the answer that never comes", std::chrono::milliseconds(100));
    std::promise<void> never;
    never.get_future().wait();
}

TEST(LauncherSample, EndsItsProgramWithSuccess) { std::exit(EXIT_SUCCESS); }

TEST(LauncherSample, Fails) { ADD_FAILURE() << "a failure as tests fail"; }

TEST(LauncherSample, PassesToo) { }

TEST(LauncherSample, PassesAsWell) { }

TEST(LauncherSample, PassesLast) { }

}

// A test's helper thread is joined while the joining window thread serves what the helper hands it, and one that never
// ends ends the test program under its name instead of holding the run.
#include "WindowTestSupport.h"

#include "platform/window/HandOver.h"
#include "platform/window/tests/HelperThread.h"

#include <chrono>
#include <cstdlib>

using namespace testing_support;

namespace {

class HelperThreadTest : public WindowTest { };

TEST_F(HelperThreadTest, AHelperThatHandsWorkToTheJoiningWindowThreadEnds)
{
    const WaitDeadline stuck("the end of a helper that hands a call to the joining thread", std::chrono::seconds(10));
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    bool ran = false;
    HelperThread("hands a call and sends a message", [&] {
        EXPECT_TRUE(RunOnWindowThread(window, [&] { ran = true; }));
        SendMessageW(window, WM_USER + 3, 0, 0);
    }).Join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(recorder.Count(WM_USER + 3), 1);
}

TEST(HelperThreadDeathTest, AHelperThatDoesNotEndEndsTheTestProgramUnderItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
            HelperThread("waits for nothing", [never] {
                WaitForSingleObject(never, 20000);
            }).Join(std::chrono::milliseconds(50));
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "the helper thread that waits for nothing did not end within 50 ms");
}

}

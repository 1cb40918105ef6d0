// The main of every test program: its tests run through the launcher, or, in the program the launcher started, tell
// it how they go.
#include "platform/base/tests/ProgressListener.h"
#include "platform/base/tests/TestLauncher.h"

#include <gtest/gtest.h>

#include <vector>

int main(int argc, char** argv)
{
    // GoogleTest takes its flags out of the arguments; the programs the launcher starts get them all.
    std::vector<char*> arguments(argv, argv + argc + 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (testing_support::StartedByLauncher()) {
        testing_support::TellLauncherFromNowOn();
        return RUN_ALL_TESTS();
    }
    if (testing_support::RunsThroughLauncher())
        return testing_support::RunTestsInLaunchedPrograms(arguments.data());
    return RUN_ALL_TESTS();
}

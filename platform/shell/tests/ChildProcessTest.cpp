#include "platform/shell/ChildProcess.h"

#include "FakePrograms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

using platform::ChildProcess;
using testing_support::FakePrograms;

namespace {

using State = ChildProcess::Answer::State;

// A program answers by its exit code within the time given, goes on on its own past it, or is not there at all.
TEST(ChildProcessTest, StartAndWaitTellsHowTheProgramEndedWithinTheTimeGiven)
{
    FakePrograms fakes;
    fakes.Add("ends", "exit 7");
    // Holds until the test writes to its pipe, then leaves a mark.
    const std::string release = fakes.PathOf("release");
    ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
    fakes.Add("holds", "read -r line < \"" + release + "\"\n: > \"" + fakes.PathOf("ended") + "\"");
    constexpr std::chrono::milliseconds kLimit(500);

    ChildProcess::Answer answer = ChildProcess::StartAndWait({ "ends" }, std::chrono::seconds(20));
    EXPECT_EQ(answer.state, State::Ended);
    EXPECT_EQ(answer.exitCode, 7);

    const auto start = std::chrono::steady_clock::now();
    answer = ChildProcess::StartAndWait({ "holds" }, kLimit);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answer.state, State::StillRunning);
    EXPECT_GE(waited, kLimit);
    EXPECT_LT(waited, 2 * kLimit);
    std::ofstream(release) << "go\n";
    EXPECT_TRUE(FakePrograms::WaitForFile(fakes.PathOf("ended"))) << "it went on on its own";

    EXPECT_EQ(ChildProcess::StartAndWait({ "missing" }, kLimit).state, State::NotStarted);
}

}

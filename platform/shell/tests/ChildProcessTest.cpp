#include "platform/shell/ChildProcess.h"

#include "FakePrograms.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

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

// The program blocks the session's end signals and ignores the file-size limit's for itself; what it starts
// handles every signal as a program started from the desktop does.
TEST(ChildProcessTest, AStartedProgramBlocksAndIgnoresNoSignal)
{
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGINT);
    sigset_t before;
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &held, &before), 0);
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous { };
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);

    const std::optional<ChildProcess::Result> status = ChildProcess::Run({ "cat", "/proc/self/status" });

    sigaction(SIGXFSZ, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(status.has_value());
    const auto signalSet = [&status](const std::string& name) {
        const std::size_t line = status->output.find(name + ":\t");
        return line == std::string::npos ? ~0ull
                                         : std::stoull(status->output.substr(line + name.size() + 2), nullptr, 16);
    };
    const auto bit = [](int signal) { return 1ull << (signal - 1); };
    EXPECT_EQ(signalSet("SigBlk") & (bit(SIGTERM) | bit(SIGINT)), 0u) << status->output;
    EXPECT_EQ(signalSet("SigIgn") & bit(SIGXFSZ), 0u) << status->output;
}

}

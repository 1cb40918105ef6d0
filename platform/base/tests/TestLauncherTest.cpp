// A test that ends its test program fails under its name with what ended it, and the tests after it still run, in the
// same shard; the run fails whenever a test failed or ended its program, and its XML report says so.
#include "platform/base/tests/HelperProcess.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The exit code stays -1 when the pipe could not be made or the sample was killed by a signal, so
// no expected code matches by chance.
struct SampleRun {
    int exitCode = -1;
    std::string output;
};

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The sample program beside this one with these tests, in this environment without GoogleTest's and the launcher's
// variables but for those given; its exit code and what it wrote to either output.
SampleRun RunSample(const std::string& filter, const std::vector<std::string>& variables = {},
    const std::vector<std::string>& flags = {})
{
    // Lives to the end of the function and so spans both the reading and the wait below.
    const testing_support::WaitDeadline stuck("the end of the sample program", testing_support::kStuckLimit);
    // Found from the path of this executable, so the working folder does not matter.
    const std::string program
        = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test_launcher_sample");
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // This test may itself run in a launched program or in a shard. A sharding variable passed
        // on would take tests away from the sample, and the counts expected below would no longer
        // hold.
        if (!StartsWith(*entry, "GTEST_") && !StartsWith(*entry, "VEXTOR_TEST_"))
            environment.emplace_back(*entry);
    }
    // Added after the filtering, so the sharding variables a test asks for are kept.
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<std::string> arguments { program, "--gtest_filter=" + filter };
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    // As with the environment below, the pointers are taken when no string will be added any more,
    // since a growing vector would move them.
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    argumentPointers.push_back(nullptr);
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);

    // Both outputs go into the one pipe, so the launcher's lines and those of its programs land in
    // one text.
    int output[2];
    if (pipe(output) != 0)
        return {};
    const pid_t sample = testing_support::ForkHelper();
    if (sample == 0) {
        // Both limits are zero, so the crashes that the samples make on purpose leave no core
        // files. The limit passes on to the programs the sample starts.
        const rlimit noCore {};
        setrlimit(RLIMIT_CORE, &noCore);
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        execve(program.c_str(), argumentPointers.data(), environmentPointers.data());
        // Reached only when the sample could not be started; 127 differs from the 0 and 1 that the
        // tests expect.
        _exit(127);
    }
    // While this process held the writing end open, the read below would never see the end of the
    // output.
    close(output[1]);
    SampleRun run;
    char buffer[4096];
    // Reads until every process that holds the writing end has closed it, including the programs
    // the sample started. An interrupted read is tried again; another error stops the reading with
    // what came so far.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            run.output.append(buffer, static_cast<std::size_t>(got));
        else if (errno != EINTR)
            break;
    }
    close(output[0]);
    int status = 0;
    // Waited for only after the reading: a sample with more output than the pipe holds would block
    // on its write and not end.
    waitpid(sample, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs the sample once for each way a test can end and looks for the expected pieces in its
// output. The pieces are looked for one by one, so their order in the table claims nothing about
// their order in the output.
TEST(TestLauncherTest, ATestThatEndsItsProgramFailsByNameAndTheTestsAfterItRun)
{
    struct Case {
        const char* name;
        std::string filter;
        int exitCode;
        std::vector<std::string> told;
    };
    // In the last case the crash and the abort each end a program, and a third runs Fails and
    // PassesToo: 4 tests, 3 programs, 3 failures. The end with success expects exit code 1
    // although its program left with 0, which shows that the launcher goes by unfinished tests and
    // not by the status alone.
    const Case cases[] = {
        { "every test passes", "LauncherSample.Passes:LauncherSample.PassesToo", 0,
            { "[       OK ] LauncherSample.Passes", "[  PASSED  ] 2 tests" } },
        { "a test fails as tests fail", "LauncherSample.Fails:LauncherSample.PassesToo", 1,
            { "[  FAILED  ] LauncherSample.Fails", "[       OK ] LauncherSample.PassesToo" } },
        { "a segmentation fault",
            "LauncherSample.Passes:LauncherSample.CrashesWithASegmentationFault:LauncherSample.PassesToo", 1,
            { "[  FAILED  ] LauncherSample.CrashesWithASegmentationFault ended the test program: signal SIGSEGV "
              "(Segmentation fault)",
                "[ LAUNCHER ] The 1 test after it run in a new test program.", "[       OK ] LauncherSample.PassesToo",
                "[==========] 3 tests in 2 test programs; 1 test failed:" } },
        { "an abort", "LauncherSample.Aborts:LauncherSample.PassesToo", 1,
            { "[  FAILED  ] LauncherSample.Aborts ended the test program: signal SIGABRT (Aborted)",
                "[       OK ] LauncherSample.PassesToo" } },
        { "a wait that never ends", "LauncherSample.WaitsForever:LauncherSample.PassesToo", 1,
            { "[  FAILED  ] LauncherSample.WaitsForever ended the test program: the answer that never comes: still "
              "waiting after 100 ms",
                "[       OK ] LauncherSample.PassesToo" } },
        { "an end with success in the middle of a test",
            "LauncherSample.EndsItsProgramWithSuccess:LauncherSample.PassesToo", 1,
            { "[  FAILED  ] LauncherSample.EndsItsProgramWithSuccess ended the test program: exit code 0",
                "[       OK ] LauncherSample.PassesToo" } },
        { "two ends in a row, then a failure",
            "LauncherSample.CrashesWithASegmentationFault:LauncherSample.Aborts:LauncherSample.Fails:"
            "LauncherSample.PassesToo",
            1,
            { "[==========] 4 tests in 3 test programs; 3 tests failed:",
                "[  FAILED  ] LauncherSample.CrashesWithASegmentationFault ended the test program: signal SIGSEGV",
                "[  FAILED  ] LauncherSample.Aborts ended the test program: signal SIGABRT",
                "[  FAILED  ] LauncherSample.Fails\n", "[       OK ] LauncherSample.PassesToo" } },
    };
    for (const Case& c : cases) {
        const SampleRun run = RunSample(c.filter);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << ":\n" << run.output;
        for (const std::string& told : c.told)
            EXPECT_THAT(run.output, HasSubstr(told)) << c.name;
        // A clean run must not carry a failure line from the launcher either, which the expected
        // pieces alone would not show.
        if (c.exitCode == 0) {
            EXPECT_THAT(run.output, Not(HasSubstr("FAILED"))) << c.name;
        }
    }
}

// The program that goes on runs what is left of the shard, not what is left of every shard.
TEST(TestLauncherTest, TheTestsAfterAnEndAreThoseOfTheSameShard)
{
    // GoogleTest deals the chosen tests out to the shards in turn, here five over two: shard 1
    // gets the crash and PassesAsWell, shard 0 the other three.
    const std::string filter = "LauncherSample.Passes:LauncherSample.CrashesWithASegmentationFault:"
                               "LauncherSample.PassesToo:LauncherSample.PassesAsWell:LauncherSample.PassesLast";
    // The crash leaves one test of this shard. Were the remaining list sharded again,
    // PassesAsWell, now first in it, would fall to shard 0 and not run here.
    const SampleRun second = RunSample(filter, { "GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=1" });
    EXPECT_EQ(second.exitCode, 1) << second.output;
    EXPECT_THAT(second.output, HasSubstr("[  FAILED  ] LauncherSample.CrashesWithASegmentationFault ended the test"));
    EXPECT_THAT(second.output, HasSubstr("[       OK ] LauncherSample.PassesAsWell"));
    // Two tests, not five: the count comes from the first program's plan, which holds this shard
    // alone.
    EXPECT_THAT(second.output, HasSubstr("[==========] 2 tests in 2 test programs; 1 test failed:"));
    EXPECT_THAT(second.output, Not(HasSubstr("Note: Google Test filter = LauncherSample.PassesAsWell")))
        << "the tests left are the launcher's business";
    // The line break after the first name is needed because Passes is also the beginning of
    // PassesAsWell, which does run in this shard.
    for (const char* other : { "LauncherSample.Passes\n", "LauncherSample.PassesToo", "LauncherSample.PassesLast" })
        EXPECT_THAT(second.output, Not(HasSubstr(std::string("[ RUN      ] ") + other))) << second.output;

    // The other shard holds no test that ends its program, so it passes in a single one, and its
    // three tests and the two above make up all five.
    const SampleRun first = RunSample(filter, { "GTEST_TOTAL_SHARDS=2", "GTEST_SHARD_INDEX=0" });
    EXPECT_EQ(first.exitCode, 0) << first.output;
    EXPECT_THAT(first.output, HasSubstr("[  PASSED  ] 3 tests")) << first.output;
}

// With --gtest_output=xml the report is the whole run's, its tests in the order they ran: a test that ended its program
// is a failure that says what ended it, the tests before and after it are there as they ended, and a report asked for
// in a folder is named after the program.
TEST(TestLauncherTest, TheXmlReportNamesATestThatEndedItsProgramAsFailed)
{
    // An array and not a literal, since mkdtemp writes the name it chose over the X's. The folder
    // is therefore read from it after the call.
    char pattern[] = "/tmp/vextor-launcher-report-XXXXXX";
    // Stops the test here on failure, because everything after it writes into or removes this
    // folder.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // Holds the value given to the output flag and, apart from it, the file where the report is
    // expected, as the two differ when a folder is asked for.
    struct Case {
        const char* name;
        std::string filter;
        std::string output;
        std::filesystem::path report;
        int exitCode;
        // In the report, in this order.
        std::vector<std::string> told;
    };
    // In the first case the crash and Fails make 2 failures of 4 tests, joined from two programs;
    // in the second, two ends in a row leave PassesLast to a third. The last asks for a folder
    // that the test does not create, so the report must make it. Each case has a file of its own
    // and cannot pass on the report of another.
    const Case cases[] = {
        { "a segmentation fault before a failure and a pass",
            "LauncherSample.Passes:LauncherSample.CrashesWithASegmentationFault:LauncherSample.Fails:"
            "LauncherSample.PassesToo",
            "xml:" + (folder / "crash.xml").string(), folder / "crash.xml", 1,
            { "<testsuites tests=\"4\" failures=\"2\"", "<testsuite name=\"LauncherSample\" tests=\"4\" failures=\"2\"",
                "<testcase name=\"Passes\" ", "<testcase name=\"CrashesWithASegmentationFault\" ",
                "<failure message=\"ended the test program: signal SIGSEGV (Segmentation fault)\"",
                "<testcase name=\"Fails\" ", "a failure as tests fail</failure>", "<testcase name=\"PassesToo\" ",
                "</testsuites>" } },
        { "an abort, then a wait that never ends",
            "LauncherSample.Aborts:LauncherSample.WaitsForever:LauncherSample.PassesLast",
            "xml:" + (folder / "ends.xml").string(), folder / "ends.xml", 1,
            { "<testsuites tests=\"3\" failures=\"2\"", "<testcase name=\"Aborts\" ",
                "<failure message=\"ended the test program: signal SIGABRT (Aborted)\"",
                "<testcase name=\"WaitsForever\" ",
                "<failure message=\"ended the test program: the answer that never comes: still waiting after 100 ms\"",
                "<testcase name=\"PassesLast\" " } },
        { "every test passes, into a folder", "LauncherSample.Passes:LauncherSample.PassesToo",
            "xml:" + (folder / "reports").string() + "/", folder / "reports" / "test_launcher_sample.xml", 0,
            { "<testsuites tests=\"2\" failures=\"0\"", "<testcase name=\"Passes\" ",
                "<testcase name=\"PassesToo\" " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleRun run = RunSample(c.filter, {}, { "--gtest_output=" + c.output });
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        std::stringstream report;
        // A report that was not written leaves this text empty, and each expected piece is then
        // told as missing.
        report << std::ifstream(c.report).rdbuf();
        // Moves past each piece found, so the next must come after it: one of 10 characters found
        // at 120 sends the next search to 130. A missing piece leaves the place as it was, so the
        // later ones are still checked.
        std::size_t place = 0;
        for (const std::string& told : c.told) {
            const std::size_t found = report.str().find(told, place);
            EXPECT_NE(found, std::string::npos) << told << " after place " << place << " of:\n" << report.str();
            if (found != std::string::npos)
                place = found + told.size();
        }
    }
    // Reached even when expectations above failed, since those do not leave the test.
    std::filesystem::remove_all(folder);
}

}

/*
 * Runs the tests of a program in copies of itself, one after another, until no test is left, and
 * joins what the copies told into one verdict, summary and XML report. For each copy the loop
 * empties the progress file, starts the program, waits for its end and only then reads the records
 * back. LaunchedRun takes each of these reports and decides whether another copy is needed. The
 * first copy picks its tests by flags and sharding; a later one gets them as a list. Both files
 * live in memory and are handed over as paths.
 */
#include "platform/base/tests/TestLauncher.h"

#include "platform/base/tests/TestProgress.h"
#include "platform/base/tests/TestReport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

    // An empty reason means the test failed as tests fail; an empty test name means the program
    // ended outside its tests. Summary and XML report tell the three sorts of failure apart by
    // these two fields alone.
    struct Failure {
        std::string test;
        std::string why;
    };

    // What one program told, read once it ended.
    struct ProgramReport {
        // In the order the program told it, which the search for unfinished tests and the order of
        // the XML report rely on.
        std::vector<std::string> plan;
        std::set<std::string> ended;
        std::vector<std::string> failed;
        std::set<std::string> skipped;
        // Each test that ended: its time in seconds, a blank and its element of the XML report.
        std::map<std::string, std::string> told;
        // The test under way when the program ended, and what it told of its end then.
        std::string underWay;
        std::string stuckWait;
        int signal = 0;
        bool sanitizerReport = false;
    };

    std::string ReadAll(int file)
    {
        std::string text;
        char buffer[65536];
        // Reads by offset, so the launcher's own file position plays no part and each call starts
        // at the first byte. An interrupted read is tried again; any other error ends the text
        // with what was read so far.
        for (off_t offset = 0;;) {
            const ssize_t got = pread(file, buffer, sizeof buffer, offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return text;
            text.append(buffer, static_cast<std::size_t>(got));
            offset += got;
        }
    }

    std::vector<std::string_view> Fields(std::string_view line)
    {
        // The views point into the caller's text and hold only while it lives. Empty fields are
        // kept: a start record, a name between two tabs with nothing after the second, still gives
        // three fields.
        std::vector<std::string_view> fields;
        for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
            fields.push_back(line.substr(0, tab));
        fields.push_back(line);
        return fields;
    }

    ProgramReport ReadReport(int file)
    {
        ProgramReport report;
        const std::string text = ReadAll(file);
        std::size_t start = 0;
        // A line cut short by the program's end tells nothing.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::vector<std::string_view> fields = Fields(std::string_view(text).substr(start, end - start));
            // Record writes two tabs in each line and turns tabs in the detail into spaces, so
            // another count is not a whole record.
            if (fields.size() != 3)
                continue;
            const std::string kind(fields[0]);
            const std::string test(fields[1]);
            if (kind == progress::kPlan) {
                report.plan.push_back(test);
            } else if (kind == progress::kStart) {
                // A new test begins with no cause of end, so that what was told during an earlier
                // test is not blamed on this one.
                report.underWay = test;
                report.stuckWait.clear();
                report.signal = 0;
                report.sanitizerReport = false;
            } else if (kind == progress::kCase) {
                report.told[test] = fields[2];
            } else if (kind == progress::kEnd) {
                report.ended.insert(test);
                if (fields[2] == progress::kFailed)
                    report.failed.push_back(test);
                if (fields[2] == progress::kSkipped)
                    report.skipped.insert(test);
                // Once its end is told, a test can no longer be blamed for the program's end.
                if (report.underWay == test)
                    report.underWay.clear();
            } else if (kind == progress::kEnded) {
                report.stuckWait = fields[2];
            } else if (kind == progress::kSignal) {
                report.signal = std::atoi(std::string(fields[2]).c_str());
            } else if (kind == progress::kReport) {
                report.sanitizerReport = true;
            }
        }
        return report;
    }

    std::string SignalName(int signal)
    {
        // Both lookups give null for a number they do not know. Signal 11 gives "signal SIGSEGV
        // (Segmentation fault)"; an unknown one keeps its bare number.
        const char* abbreviation = sigabbrev_np(signal);
        const char* description = sigdescr_np(signal);
        return std::string("signal ") + (abbreviation ? std::string("SIG") + abbreviation : std::to_string(signal))
            + (description ? std::string(" (") + description + ")" : std::string());
    }

    // What ended a program, from what it told and how it ended.
    std::string WhatEnded(const ProgramReport& report, int status)
    {
        // What the program told itself comes before its exit status, because it says more: a wait
        // that ran out of time would otherwise show only as the signal or exit code that followed
        // it.
        if (report.signal)
            return SignalName(report.signal);
        if (!report.stuckWait.empty())
            return report.stuckWait;
        if (report.sanitizerReport)
            return "a sanitizer's report (in the output above)";
        if (WIFSIGNALED(status))
            return SignalName(WTERMSIG(status));
        return "exit code " + std::to_string(WEXITSTATUS(status));
    }

    // GoogleTest's own exit codes: all passed, or some failed and its summary lists them.
    bool EndedAsTestsEnd(const ProgramReport& report, int status)
    {
        if (!WIFEXITED(status))
            return false;
        // Exit code 1 counts only together with a failed test. With none told, something other
        // than a test ended the program with 1, and the caller records that as an end outside the
        // tests.
        return WEXITSTATUS(status) == 0 || (WEXITSTATUS(status) == 1 && !report.failed.empty());
    }

    bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

    constexpr std::string_view kOutputFlag = "--gtest_output";
    constexpr std::string_view kOutputVariable = "GTEST_OUTPUT=";

    // This program started again with its arguments, telling the progress file; with a list of tests, it runs those,
    // the whole list in one run whatever the sharding. Where the launcher writes the report, the program writes none.
    int RunProgram(char** arguments, const std::string& progressPath, const std::string& listPath, bool ownReport)
    {
        // The pointers are those of the caller's arguments, which must stay alive until the
        // program has been started.
        std::vector<char*> programArguments;
        for (char** argument = arguments; *argument; ++argument) {
            if (!(ownReport && StartsWith(*argument, kOutputFlag)))
                programArguments.push_back(*argument);
        }
        programArguments.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string_view variable(*entry);
            // The equals sign makes the whole name match. Old values are dropped because a
            // variable given twice leaves it open which one the program reads.
            if (StartsWith(variable, std::string(progress::kFileVariable) + "=")
                || StartsWith(variable, std::string(progress::kOnlyVariable) + "=")
                || (ownReport && StartsWith(variable, kOutputVariable)))
                continue;
            // The list already holds one shard's tests. Sharded again, a list of four tests with
            // two shards would run only two of them.
            if (!listPath.empty()
                && (StartsWith(variable, "GTEST_TOTAL_SHARDS=") || StartsWith(variable, "GTEST_SHARD_INDEX=")))
                continue;
            environment.emplace_back(variable);
        }
        environment.push_back(std::string(progress::kFileVariable) + "=" + progressPath);
        if (!listPath.empty())
            environment.push_back(std::string(progress::kOnlyVariable) + "=" + listPath);
        // Taken once the environment is complete: a vector that grows moves its strings, and
        // pointers taken earlier would dangle.
        std::vector<char*> pointers;
        for (std::string& variable : environment)
            pointers.push_back(variable.data());
        pointers.push_back(nullptr);

        // Output still buffered here would otherwise appear after what the program writes, and the
        // launcher's lines would stand out of order.
        std::fflush(stdout);
        std::fflush(stderr);
        // Read before the fork, so that the child can see whether its parent is still the
        // launcher. If the launcher died before prctl took effect, no death signal would come, and
        // the child leaves by itself.
        const pid_t launcher = getpid();
        const pid_t program = fork();
        if (program == 0) {
            // Ends with the launcher, however that ends.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != launcher)
                _exit(127);
            // Starts the same executable whatever the first argument or the working folder says.
            execve("/proc/self/exe", programArguments.data(), pointers.data());
            _exit(127);
        }
        if (program < 0) {
            std::perror("the test program could not be started");
            // Shaped like a wait status: 127 << 8 reads back through WEXITSTATUS as exit code 127,
            // the same as when execve fails in the child.
            return 127 << 8;
        }
        int status = 0;
        while (waitpid(program, &status, 0) < 0) {
            // A signal that interrupts the wait must not be taken for the program's end.
            if (errno != EINTR)
                return 127 << 8;
        }
        return status;
    }

    // Names the descriptor through the launcher's own process id, so another process can open the
    // file without inheriting the descriptor. The path works only while the launcher runs and
    // keeps the file open.
    std::string FilePath(int file) { return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(file); }

    void WriteList(int file, const std::vector<std::string>& tests)
    {
        std::string text;
        for (const std::string& test : tests)
            text += test + "\n";
        // Emptied first, because a list shorter than the last one would leave old names behind it.
        [[maybe_unused]] const int cleared = ftruncate(file, 0);
        [[maybe_unused]] const ssize_t written = pwrite(file, text.data(), text.size(), 0);
    }

    std::string Tests(std::size_t count) { return std::to_string(count) + (count == 1 ? " test" : " tests"); }

    // The tests of one run through the launcher, over the programs it takes, and what failed in them.
    class LaunchedRun {
    public:
        // Takes what a program told and how it ended; true while tests are left for another program.
        bool Take(const ProgramReport& report, int status)
        {
            // Only the first plan is the whole run's; later programs plan just the tests left
            // over.
            if (m_programs++ == 0)
                m_plan = report.plan;
            for (const std::string& test : report.failed)
                m_failures.push_back({ test, {} });
            for (const auto& [test, told] : report.told)
                m_told[test] = { told, report.skipped.count(test) > 0 };
            // Kept apart from the failures, so that a bad exit status fails the run even when no
            // failed test was told.
            if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                m_failed = true;
            // With a plan of A, B, C and D, where A ended and B was under way, B, C and D are
            // unfinished: B is blamed, and C and D go to the next program.
            std::vector<std::string> unfinished;
            for (const std::string& test : report.plan) {
                if (!report.ended.count(test))
                    unfinished.push_back(test);
            }
            // An empty plan also comes here: a program that ended before it told its tests gives
            // nothing to go on with, so the run stops instead of starting it again and again.
            if (unfinished.empty()) {
                if (!EndedAsTestsEnd(report, status))
                    EndedOutsideTests(report, status);
                return false;
            }
            // Each program ends one test at least: a program that ended between two tests ends the next.
            const bool underWay = !report.underWay.empty();
            // Blaming one test each time makes the list shorter with every program, which is what
            // brings the loop to its end.
            const std::string ended = underWay ? report.underWay : unfinished.front();
            const std::string why
                = (underWay ? "ended the test program: " : "did not run, the test program ended first: ")
                + WhatEnded(report, status);
            m_failures.push_back({ ended, why });
            // The test may have told its element before the program ended; the launcher's account
            // of the end takes its place.
            m_told.erase(ended);
            std::printf("[  FAILED  ] %s %s\n", ended.c_str(), why.c_str());
            m_left.clear();
            for (const std::string& test : unfinished) {
                if (test != ended)
                    m_left.push_back(test);
            }
            if (m_left.empty())
                return false;
            std::printf("[ LAUNCHER ] The %s after it run in a new test program.\n", Tests(m_left.size()).c_str());
            return true;
        }

        // Empty before the first program, which runs what its flags and sharding choose.
        const std::vector<std::string>& Left() const { return m_left; }
        int Programs() const { return m_programs; }

        // A program's own summary lists what failed in it; the run's, what failed in each.
        void TellSummary() const
        {
            // A run of one program adds no summary unless that program ended outside its tests. A
            // test that ended it has already been named by Take.
            if (m_programs == 1 && !m_endedOutsideTests)
                return;
            std::printf("[==========] %s in %d test %s; %s failed:\n", Tests(m_plan.size()).c_str(), m_programs,
                m_programs == 1 ? "program" : "programs", Tests(m_failures.size()).c_str());
            for (const Failure& failure : m_failures) {
                const std::string line = failure.test.empty()
                    ? failure.why
                    : failure.test + (failure.why.empty() ? "" : " " + failure.why);
                std::printf("[  FAILED  ] %s\n", line.c_str());
            }
        }

        // The second condition catches a program that exits with 0 in the middle of a test: its
        // status looks like success, but the test is among the failures.
        int ExitCode() const { return m_failed || !m_failures.empty() ? 1 : 0; }

        // The report of the run: each test of the first program's plan as its program told it, or as the launcher
        // tells its end.
        bool WriteReport(const std::string& path, double seconds) const
        {
            XmlReport report;
            // Tests that failed as tests fail, which have no reason here. Those that ended their
            // program are looked up by their reason below.
            std::set<std::string> failed;
            for (const Failure& failure : m_failures) {
                if (!failure.test.empty() && failure.why.empty())
                    failed.insert(failure.test);
            }
            for (const std::string& test : m_plan) {
                const auto ended = std::find_if(m_failures.begin(), m_failures.end(),
                    [&test](const Failure& failure) { return failure.test == test && !failure.why.empty(); });
                // Looked at before the told records, so that a test with a reason is reported by
                // that reason.
                if (ended != m_failures.end()) {
                    report.AddEnded(test, ended->why);
                    continue;
                }
                const auto told = m_told.find(test);
                if (told == m_told.end())
                    continue;
                const std::string& record = told->second.record;
                // A record such as "0.012 <testcase" splits at its first blank: 0.012 becomes the
                // time and the rest the element, whose own blanks stay as they are.
                const std::size_t blank = record.find(' ');
                report.AddTold(test, record.substr(blank + 1), failed.count(test) > 0, told->second.skipped,
                    std::atof(record.substr(0, blank).c_str()));
            }
            for (const Failure& failure : m_failures) {
                if (failure.test.empty())
                    report.AddEndedOutsideTests(failure.why);
            }
            return report.Write(path, seconds);
        }

    private:
        void EndedOutsideTests(const ProgramReport& report, int status)
        {
            // The plan is told before the tests run, so an empty one means that the program did
            // not get that far.
            const std::string when = report.plan.empty() ? "before its first test" : "after its tests";
            m_failures.push_back({ {}, "the test program ended " + when + " with " + WhatEnded(report, status) });
            std::printf("[  FAILED  ] %s\n", m_failures.back().why.c_str());
            m_endedOutsideTests = true;
        }

        struct Told {
            std::string record;
            bool skipped = false;
        };

        std::vector<Failure> m_failures;
        std::vector<std::string> m_left;
        std::vector<std::string> m_plan;
        std::map<std::string, Told> m_told;
        int m_programs = 0;
        bool m_failed = false;
        bool m_endedOutsideTests = false;
    };

}

bool RunsThroughLauncher()
{
    // The launcher keeps its records by test name and goes on in the order of the plan, which
    // suits a run where each test comes once and in its usual place.
    return GTEST_FLAG_GET(internal_run_death_test).empty() && !GTEST_FLAG_GET(list_tests) && GTEST_FLAG_GET(repeat) == 1
        && !GTEST_FLAG_GET(shuffle);
}

int RunTestsInLaunchedPrograms(char** arguments)
{
    // A file in memory with no name in any folder, gone when its last user closes it. The programs
    // do not inherit the descriptor; they open the file by its path.
    const int progressFile = memfd_create("test progress", MFD_CLOEXEC);
    const int listFile = memfd_create("tests left", MFD_CLOEXEC);
    if (progressFile < 0 || listFile < 0) {
        std::perror("the test launcher has no file for its test program");
        return 1;
    }
    // When this is empty, the programs keep their output flag and variable, since RunProgram drops
    // them only for a report of the launcher's own.
    const std::string reportPath = XmlReportPath(GTEST_FLAG_GET(output), arguments[0]);
    const auto started = std::chrono::steady_clock::now();
    LaunchedRun run;
    for (bool goOn = true; goOn;) {
        // Records of the last program would otherwise be read again as the next one's. This is
        // done before the start, when nothing else writes here.
        [[maybe_unused]] const int cleared = ftruncate(progressFile, 0);
        if (run.Programs() > 0)
            WriteList(listFile, run.Left());
        // An empty list path on the first round leaves the choice of tests to the flags and the
        // sharding variables.
        const int status = RunProgram(arguments, FilePath(progressFile),
            run.Programs() > 0 ? FilePath(listFile) : std::string(), !reportPath.empty());
        // RunProgram returns after the program has been waited for, so the records are read when
        // it can add no more.
        goOn = run.Take(ReadReport(progressFile), status);
    }
    run.TellSummary();
    bool reported = true;
    if (!reportPath.empty()) {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
        reported = run.WriteReport(reportPath, seconds.count());
        if (!reported)
            std::printf("[  FAILED  ] the XML report could not be written to %s\n", reportPath.c_str());
    }
    std::fflush(stdout);
    close(progressFile);
    close(listFile);
    // A report that was asked for but could not be written fails the run, even when every test
    // passed.
    return reported ? run.ExitCode() : 1;
}

}

/*
 * Reports a test run to the launcher as records in a file. Taking over the launcher's file opens
 * it, narrows the filter if a list was given, and then installs a GoogleTest listener and the
 * signal handlers. The listener tells the plan, then each test's start, case and end, and keeps
 * the running test's name in a fixed buffer. A handler that interrupts the test reads that buffer
 * to tell which test was running, then hands the signal on to whatever handled it before.
 */
#include "platform/base/tests/ProgressListener.h"

#include "platform/base/tests/TestProgress.h"
#include "platform/base/tests/TestReport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace testing_support {

namespace {

    // What a signal handler may use: written before the test starts, read as it stands.
    constexpr std::size_t kNameRoom = 512;
    char g_currentTest[kNameRoom] = {};
    int g_progressFile = -1;
    // A child the program forks (a death test's, a helper) keeps the handlers but tells nothing.
    pid_t g_tellingProcess = -1;

    // g_previous runs parallel to this list: the action saved at an index belongs to the signal at
    // the same index.
    constexpr int kRecordedSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
    struct sigaction g_previous[std::size(kRecordedSignals)];

    std::string FullName(const ::testing::TestInfo& test)
    {
        return std::string(test.test_suite_name()) + "." + test.name();
    }

    void SetCurrentTest(const std::string& name)
    {
        // A name longer than 511 bytes is cut, so the terminator always has room.
        const std::size_t length = std::min(name.size(), kNameRoom - 1);
        std::memcpy(g_currentTest, name.data(), length);
        g_currentTest[length] = '\0';
    }

    // Only calls a signal handler may make.
    void AppendText(char* buffer, std::size_t& used, std::size_t room, const char* text)
    {
        while (*text && used < room)
            buffer[used++] = *text++;
    }

    // Formats by hand into a stack buffer and sends the record with one write, since allocation
    // and stdio are not allowed in a signal handler. It stays silent until the file is open, and
    // in a forked child, whose process id differs.
    void TellFromHandler(const char* kind, int signal)
    {
        if (g_progressFile < 0 || getpid() != g_tellingProcess)
            return;
        // Digits fill the buffer from the back and the last byte stays zero as the terminator:
        // signal 11 puts '1' at index 10, then at 9, and the text starts at 9. The loop runs once
        // even for 0, giving "0".
        char number[12] = {};
        int place = sizeof number - 1;
        do {
            number[--place] = static_cast<char>('0' + signal % 10);
            signal /= 10;
        } while (signal > 0 && place > 0);
        char record[kNameRoom + 64];
        std::size_t used = 0;
        AppendText(record, used, sizeof record, kind);
        AppendText(record, used, sizeof record, "\t");
        AppendText(record, used, sizeof record, g_currentTest);
        AppendText(record, used, sizeof record, "\t");
        AppendText(record, used, sizeof record, number + place);
        AppendText(record, used, sizeof record, "\n");
        [[maybe_unused]] const ssize_t written = write(g_progressFile, record, used);
    }

    // Tells the signal, then leaves it to the handler there was before (a sanitizer's, which reports it, or the default
    // end): a fault happens again once this returns, a signal that was sent is raised again.
    void TellSignal(int signal, siginfo_t* info, void*)
    {
        TellFromHandler(progress::kSignal, signal);
        // The earlier action has to be back before this returns or raises, otherwise the signal
        // would land here again.
        for (std::size_t i = 0; i < std::size(kRecordedSignals); ++i) {
            if (kRecordedSignals[i] == signal)
                sigaction(signal, &g_previous[i], nullptr);
        }
        // A code of zero or less marks a signal sent by a process, as abort() does, which would
        // not recur by itself. The signal is blocked while its handler runs, so the raised one
        // arrives after the return.
        if (info->si_code <= 0)
            raise(signal);
    }

#if defined(__SANITIZE_ADDRESS__)
    // Signal number 0 fills the field, as a sanitizer's report comes with no signal.
    void TellSanitizerReport() { TellFromHandler(progress::kReport, 0); }
#endif

    class ProgressListener : public ::testing::EmptyTestEventListener {
    public:
        void OnTestIterationStart(const ::testing::UnitTest& unit, int iteration) override
        {
            // Repeated iterations run the same tests, so the plan is told once.
            if (iteration != 0)
                return;
            std::string plan;
            for (int i = 0; i < unit.total_test_suite_count(); ++i) {
                const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
                for (int j = 0; j < suite.total_test_count(); ++j) {
                    if (suite.GetTestInfo(j)->should_run())
                        plan += progress::Record(progress::kPlan, FullName(*suite.GetTestInfo(j)));
                }
            }
            progress::Tell(plan);
        }
        void OnTestStart(const ::testing::TestInfo& test) override
        {
            SetCurrentTest(FullName(test));
            progress::Tell(progress::Record(progress::kStart, FullName(test)));
        }
        void OnTestEnd(const ::testing::TestInfo& test) override
        {
            const ::testing::TestResult& result = *test.result();
            const char* outcome
                = result.Failed() ? progress::kFailed : (result.Skipped() ? progress::kSkipped : progress::kPassed);
            // GoogleTest counts milliseconds and the record carries seconds: 1500 becomes
            // "1.500000", followed by a space and the test's report element.
            const std::string told
                = std::to_string(static_cast<double>(result.elapsed_time()) / 1000) + " " + TestCaseElement(test);
            // Case and end go out in one call, the case first, so a reader that sees the end
            // already has the result.
            progress::Tell(progress::Record(progress::kCase, FullName(test), told)
                + progress::Record(progress::kEnd, FullName(test), outcome));
            // Cleared only after the end is told: a signal between tests then carries an empty
            // name and is not blamed on a finished test.
            SetCurrentTest({});
        }
    };

    // Puts the program's own filter back once the tests are chosen, before GoogleTest's printer tells it: the list of
    // the tests left is the launcher's, and long.
    class OwnFilterTold : public ::testing::EmptyTestEventListener {
    public:
        explicit OwnFilterTold(std::string filter)
            : m_filter(std::move(filter))
        {
        }
        void OnTestIterationStart(const ::testing::UnitTest&, int) override { GTEST_FLAG_SET(filter, m_filter); }

    private:
        std::string m_filter;
    };

    // The tests the launcher lists, one name a line, as the filter.
    void RunOnlyListed(const char* listFile)
    {
        std::ifstream list(listFile);
        std::string filter;
        for (std::string name; std::getline(list, name);) {
            if (name.empty())
                continue;
            filter += (filter.empty() ? "" : ":") + name;
        }
        ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
        ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
        // The program's own filter must be read here, before the launcher's list replaces it
        // below. Listeners hear an iteration's start in the order they were appended, so this one
        // goes ahead of the printer, which was taken out and is put back after it.
        listeners.Append(new OwnFilterTold(GTEST_FLAG_GET(filter)));
        if (printer)
            listeners.Append(printer);
        // Names are joined with colons, as in "A.x:B.y". With no names, also when the list cannot
        // be opened, "-*" excludes every test.
        GTEST_FLAG_SET(filter, filter.empty() ? "-*" : filter);
    }

}

// The launcher's value is an absolute path. Once taken, it starts with a process id instead, so
// this turns false here and in programs that inherit the environment.
bool StartedByLauncher()
{
    const char* value = std::getenv(progress::kFileVariable);
    return value && value[0] == '/';
}

// Requires the launcher's variable to be set, so StartedByLauncher must have returned true first.
void TellLauncherFromNowOn()
{
    const std::string path = std::getenv(progress::kFileVariable);
    setenv(progress::kFileVariable, (std::to_string(getpid()) + " " + path).c_str(), 1);
    // Appending puts each write at the file's current end, and close-on-exec keeps the descriptor
    // out of programs the tests start.
    g_progressFile = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    g_tellingProcess = getpid();
    if (const char* listFile = std::getenv(progress::kOnlyVariable)) {
        RunOnlyListed(listFile);
        unsetenv(progress::kOnlyVariable);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProgressListener);
    // The handlers come last, when the file and process id they depend on are in place.
    for (std::size_t i = 0; i < std::size(kRecordedSignals); ++i) {
        struct sigaction action { };
        action.sa_sigaction = TellSignal;
        // Running on the alternate stack, where one is set up, lets a stack overflow still be
        // told.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(kRecordedSignals[i], &action, &g_previous[i]);
    }
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(TellSanitizerReport);
#endif
}

}

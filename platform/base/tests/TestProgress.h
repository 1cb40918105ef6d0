#pragma once

// What a test program run by its launcher tells the launcher as it goes, a line a record, in a file the launcher
// names: the tests it is to run, each test's start and end (with the test's element of the XML report), and what ended
// the program in the middle of a test (a wait that never ended, a signal, a sanitizer's report). Each record is one
// append, whole however the program ends.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testing_support::progress {

// Set by the launcher for the program it starts: the file's path. The program that runs the tests puts its process
// id before the path, so that the programs it starts in turn (a death test's, a helper) tell the launcher nothing.
constexpr const char* kFileVariable = "VEXTOR_TEST_PROGRESS";
// Set by the launcher for a program that goes on after another ended: the file that lists the tests left to run.
constexpr const char* kOnlyVariable = "VEXTOR_TEST_ONLY";

constexpr const char* kPlan = "plan";
constexpr const char* kStart = "start";
constexpr const char* kEnd = "end";
// Before a test's end: its time in seconds, a blank and its element of the XML report (TestReport.h).
constexpr const char* kCase = "case";
constexpr const char* kEnded = "ended";
constexpr const char* kSignal = "signal";
constexpr const char* kReport = "report";

constexpr const char* kPassed = "passed";
constexpr const char* kFailed = "failed";
constexpr const char* kSkipped = "skipped";

// The path that this process tells, empty when it tells nothing.
inline std::string OwnFile()
{
    const char* value = std::getenv(kFileVariable);
    if (!value)
        return {};
    const std::string text = value;
    const std::string owner = std::to_string(getpid()) + " ";
    return text.rfind(owner, 0) == 0 ? text.substr(owner.size()) : std::string();
}

// kind, test and detail separated by tabs; a line break or tab in the detail becomes a space.
inline std::string Record(const std::string& kind, const std::string& test, std::string detail = {})
{
    for (char& c : detail) {
        if (c == '\n' || c == '\t' || c == '\r')
            c = ' ';
    }
    return kind + "\t" + test + "\t" + detail + "\n";
}

inline void Tell(const std::string& record)
{
    const std::string path = OwnFile();
    if (path.empty())
        return;
    const int file = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (file < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(file, record.data(), record.size());
    close(file);
}

}

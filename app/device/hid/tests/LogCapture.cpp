/*
 * Keeps log lines in memory so that tests can search them; one mutex guards the shared list, since
 * several threads may log while a test looks.
 */
#include "app/device/hid/tests/LogCapture.h"
#include "app/device/log/WriteLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex& LogLock()
{
    // Built at the first call, so logging works even during static initialisation.
    static std::mutex lock;
    return lock;
}

std::vector<std::string>& Lines()
{
    static std::vector<std::string> lines;
    return lines;
}

}

// Replaces the program's WriteLog, which writes nothing, for this test executable.
void WriteLog(int, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char line[1024];
    // Longer messages are cut to 1023 characters plus the terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard guard(LogLock());
    Lines().emplace_back(line);
}

std::vector<std::string> CapturedLog()
{
    std::lock_guard guard(LogLock());
    // The copy is made before the guard lets go.
    return Lines();
}

void ClearCapturedLog()
{
    std::lock_guard guard(LogLock());
    Lines().clear();
}

bool LogContains(const std::string& text)
{
    std::lock_guard guard(LogLock());
    return std::any_of(Lines().begin(), Lines().end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

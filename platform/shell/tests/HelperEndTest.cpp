// A test program killed with SIGKILL, which no cleanup of its own sees: the helpers it started end with it, and the
// pipe that a runner reads its output from closes.
#include "FakePrograms.h"
#include "PrivateSessionBus.h"

#include "platform/base/tests/HelperProcess.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "platform/shell/ChildProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using testing_support::FakePrograms;

namespace {

constexpr std::chrono::milliseconds kWait { 10000 };

// Every process below this one, from the kernel's lists of children.
std::vector<pid_t> Descendants(pid_t pid)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream children(task.path() / "children");
        for (pid_t child = 0; children >> child;) {
            found.push_back(child);
            const std::vector<pid_t> below = Descendants(child);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// Gone, or a zombie that nobody reaps (a container's first process may not).
bool Ended(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const size_t name = line.rfind(')');
    return name == std::string::npos || line.compare(name + 2, 1, "Z") == 0;
}

std::string CommandOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::string command;
    std::getline(file, command, '\0');
    return command;
}

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What comes through the pipe up to its end; nothing when it is still open after the wait.
std::optional<std::string> ReadToItsEnd(int pipe)
{
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::string text;
    char block[4096];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable { pipe, POLLIN, 0 };
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        const ssize_t count = read(pipe, block, sizeof block);
        if (count <= 0)
            return text;
        text.append(block, static_cast<size_t>(count));
    }
}

TEST(HelperEndTest, TheHelpersOfATestProgramKilledWithSigkillEndAndItsOutputCloses)
{
    struct Case {
        const char* what;
        bool available;
        // Runs in the test program, whose output goes to the runner's pipe, and returns once the helper runs: the
        // folder to remove after it (empty for none); nothing when the helper did not start.
        std::function<std::optional<std::string>()> start;
    };
    const Case cases[] = {
        { "a private session bus", true,
            []() -> std::optional<std::string> {
                auto* bus = new testing_support::PrivateSessionBus;
                return bus->Running() ? std::optional(bus->Folder()) : std::nullopt;
            } },
        { "a fake program that the test left waiting", true,
            []() -> std::optional<std::string> {
                auto* fakes = new FakePrograms;
                const std::string never = fakes->PathOf("never");
                fakes->Add("waits", ": > '" + fakes->PathOf("started") + "'\nread -r line < '" + never + "'");
                const bool waits = mkfifo(never.c_str(), 0600) == 0
                    && platform::ChildProcess::StartDetached({ "waits" })
                    && FakePrograms::WaitForFile(fakes->PathOf("started"));
                return waits ? std::optional(fakes->Folder()) : std::nullopt;
            } },
        { "an X server", testing_support::XvfbServer::Installed(),
            []() -> std::optional<std::string> {
                return (new testing_support::XvfbServer(64, 64))->Running() ? std::optional(std::string())
                                                                            : std::nullopt;
            } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        if (!test.available)
            continue;
        int output[2];
        int ready[2];
        ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
        // The test program, which leaves behind it all it started. It ends with this one, however that ends.
        const pid_t program = testing_support::ForkHelper();
        if (program == 0) {
            dup2(output[1], STDOUT_FILENO);
            dup2(output[1], STDERR_FILENO);
            const std::optional<std::string> folder = test.start();
            const std::string told = folder ? "+" + *folder : "-";
            (void)!write(ready[1], told.data(), told.size());
            close(ready[1]);
            for (;;)
                pause();
        }
        close(output[1]);
        close(ready[1]);
        const std::string told = ReadToItsEnd(ready[0]).value_or("");
        close(ready[0]);
        const std::vector<pid_t> helpers = Descendants(program);
        std::string commands;
        for (pid_t helper : helpers)
            commands += " " + CommandOf(helper);

        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
        const bool closed = ReadToItsEnd(output[0]).has_value();
        close(output[0]);
        std::vector<pid_t> runningOn;
        for (pid_t helper : helpers) {
            if (!WaitUntil([helper] { return Ended(helper); }))
                runningOn.push_back(helper);
        }
        for (pid_t helper : runningOn) {
            ADD_FAILURE() << CommandOf(helper) << " runs on after its test program";
            testing_support::EndHelper(helper);
        }
        EXPECT_TRUE(closed) << "the test program's output stays open; it shares it with" << commands;
        ASSERT_TRUE(told.starts_with("+")) << "the helper did not start";
        EXPECT_FALSE(helpers.empty()) << "no helper ran";
        std::error_code ignored;
        if (told.size() > 1)
            std::filesystem::remove_all(told.substr(1), ignored);
    }
}

}

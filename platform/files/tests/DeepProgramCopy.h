#pragma once

// The running test program, linked into a folder whose path is longer than a buffer of MAX_PATH characters holds,
// and run from there with a filter, so that a test case sees its program in such a folder.
#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

struct DeepRun {
    int exitCode = -1;
    std::string output;
};

// below: a folder the copy may be laid in, removed by the caller. Nothing when the copy cannot be made or has not
// ended within the deadline.
inline std::optional<DeepRun> RunFromDeepFolder(
    const std::filesystem::path& below, const std::string& filter, std::chrono::seconds deadline)
{
    namespace fs = std::filesystem;
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path folder = below / std::string(200, 'd') / std::string(200, 'e');
    const fs::path copy = folder / program.filename();
    std::error_code error;
    fs::create_directories(folder, error);
    // A link where the file system allows one: a copy of a test program costs far more.
    fs::create_hard_link(program, copy, error);
    if (error && !fs::copy_file(program, copy, error))
        return std::nullopt;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    const std::string filterArgument = "--gtest_filter=" + filter;
    const pid_t child = ForkHelper();
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        execl(copy.c_str(), copy.c_str(), filterArgument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(output[1]);
    const auto end = std::chrono::steady_clock::now() + deadline;
    DeepRun run;
    char block[4096];
    pollfd readable { output[0], POLLIN, 0 };
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t count = read(output[0], block, sizeof block);
        if (count <= 0)
            break;
        run.output.append(block, static_cast<size_t>(count));
    }
    close(output[0]);
    int status = 0;
    // The output ends as the copy exits: what is left of its exit takes no time.
    while (waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() >= end) {
            EndHelper(child);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}

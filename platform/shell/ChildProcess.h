#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Programs of the desktop started by argument vector, never through a shell, without our descriptors.
class ChildProcess {
public:
    struct Result {
        int exitCode = -1;
        std::string output;
    };

    struct Answer {
        enum class State { NotStarted, Ended, StillRunning };
        State state = State::NotStarted;
        // Once ended: its exit code, -1 when a signal ended it.
        int exitCode = -1;
    };

    // Starts the program found on PATH and lets it run on its own; false when it cannot be started.
    static bool StartDetached(const std::vector<std::string>& arguments);

    // Starts the program found on PATH and waits for its end, up to the limit; one still running then goes on
    // on its own and is reaped in the background.
    static Answer StartAndWait(const std::vector<std::string>& arguments, std::chrono::milliseconds limit);

    // Runs the program to its end and returns its exit code and standard output (bounded);
    // nothing when it cannot be started or did not exit normally.
    static std::optional<Result> Run(const std::vector<std::string>& arguments);
};

}

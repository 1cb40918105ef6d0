#pragma once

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

    // Starts the program found on PATH and lets it run on its own; false when it cannot be started.
    static bool StartDetached(const std::vector<std::string>& arguments);

    // Runs the program to its end and returns its exit code and standard output (bounded);
    // nothing when it cannot be started or did not exit normally.
    static std::optional<Result> Run(const std::vector<std::string>& arguments);
};

}

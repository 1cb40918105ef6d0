#pragma once

// When the stages of a start ended, on the system clock in microseconds, so that a bench outside the
// process can set them against the moment it started the program; 0 for a stage not reached yet.
#include <chrono>
#include <cstdint>

struct StartupTimeline {
    std::int64_t entered = 0; // the program's entry: the libraries are loaded
    std::int64_t configured = 0; // settings, fonts and drawing set up, before the window is made
    std::int64_t built = 0; // the window made with every page and the device configuration
    std::int64_t firstPainted = 0; // the first frame handed to the display

    static std::int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
};

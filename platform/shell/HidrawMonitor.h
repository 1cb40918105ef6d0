#pragma once

#include "platform/shell/Dbt.h"

#include <functional>

namespace platform {

// Watches the desktop's device manager (udev) for hidraw nodes coming and going, on a thread of its
// own that lives as long as the process.
class HidrawMonitor {
public:
    using Listener = std::function<void(WPARAM event, const HidInterface& hidInterface)>;

    // Starts watching; false when udev cannot be reached. Called once.
    static bool Start(Listener listener);
};

}

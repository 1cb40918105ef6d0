#pragma once

#include "platform/shell/Dbt.h"

#include <functional>
#include <optional>

namespace platform {

// Watches the desktop's device manager (udev) for hidraw nodes coming and going, on a thread of its
// own that lives as long as the process.
class HidrawMonitor {
public:
    using Listener = std::function<void(WPARAM event, const HidInterface& hidInterface)>;

    // Starts watching; false when udev cannot be reached. Called once.
    static bool Start(Listener listener);

    // A hidraw node from what udev says of it: its node, its hid parent's HID_ID ("bus:vendor:product"
    // in hexadecimal) and its USB interface's bInterfaceNumber (null off USB); nothing when incomplete.
    static std::optional<HidInterface> DescribeNode(
        const char* deviceNode, const char* hidId, const char* interfaceNumber);
};

}

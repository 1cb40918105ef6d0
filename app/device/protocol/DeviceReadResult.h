#pragma once

#include "app/device/protocol/DeviceInfoSummary.h"
#include "platform/base/CString.h"

#include <optional>

// What one read of the current device found, for the window to show.
struct DeviceReadResult {
    // False without a current device or while the mouse behind the receiver is not linked.
    bool succeeded = false;
    // A current device existed and `info` holds its information block's values.
    bool hasDevice = false;
    DeviceInfoSummary info;
    // The setting groups were read from the mouse this time (the first read of its type in this run).
    bool readSettings = false;
    // Setting groups of that read whose exchange failed: their rows kept what they held, and the next read of
    // the device type reads every group again.
    int failedGroups = 0;
    std::optional<int> lightMode;
    // Read through the receiver only.
    std::optional<CString> firmwareVersion;
};

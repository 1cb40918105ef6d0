#pragma once

#include "platform/base/CString.h"

#include <cstdint>

// Connection types of a supported entry and of a record.
constexpr std::int32_t kConnectionWired = 0;
constexpr std::int32_t kConnectionReceiver = 1;

// One connection mode of one model, as the configuration file lists it.
struct SupportedDeviceEntry {
    std::int32_t vid = 0;
    std::int32_t pid = 0;
    CString name;
    std::int32_t deviceType = 0;
    std::int32_t mode = kConnectionWired;
    // Matched against the device id in the information block; shorter than 4 characters matches any mouse.
    CString devId;
};

#pragma once

#include "app/device/hid/DeviceInfoBlock.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "platform/base/CString.h"

#include <hidapi.h>

#include <cstdint>

// Device types with a meaning of their own.
constexpr std::int32_t kDeviceTypeUnknown = 0;
constexpr std::int32_t kDeviceTypeAnyMouse = 101;
// Interfaces of this type and above are never polled for notifications.
constexpr std::int32_t kDeviceTypeNotPolled = 200;

// Record states.
constexpr std::int32_t kRecordOffline = 0;
constexpr std::int32_t kRecordOnline = 1;
constexpr std::int32_t kRecordNoLink = 2;

// One open HID interface of a supported mouse or receiver.
struct DeviceRecord {
    std::int32_t index = 0;
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
    char path[1024] = {};
    hid_device* handle = nullptr;
    std::uint32_t release = 0;
    std::int32_t deviceType = kDeviceTypeUnknown;
    std::int32_t connection = kConnectionWired;
    std::int32_t state = kRecordOnline;
    CString deviceId;
    DeviceInfoBlock info {};
    std::int32_t charging = 0;
    std::int32_t battery = 0;
};

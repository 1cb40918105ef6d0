#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The reply to the device information request, kept as 65 bytes: bytes 0 to 32 of the reply, then zeros.
using DeviceInfoBlock = std::array<std::uint8_t, 65>;

struct DeviceInfoLayout {
    static constexpr size_t kReplyLength = 33;
    static constexpr size_t kDeviceIdFirst = 4;
    static constexpr size_t kDeviceIdLength = 4;
    static constexpr size_t kSensorId = 10;
    static constexpr size_t kRateCapability = 11;
    static constexpr size_t kCharging = 12;
    static constexpr size_t kBattery = 13;
    // 0: the mouse behind the receiver is not connected.
    static constexpr size_t kLinkState = 14;
};

#pragma once

#include <cstddef>
#include <cstdint>

// An unsolicited input report of the mouse or the receiver, read into a 65-byte buffer.
struct NotificationReport {
    static constexpr size_t kBufferLength = 65;
    static constexpr size_t kReadLength = 33;
    static constexpr size_t kKindByte = 0;

    static constexpr std::uint8_t kLinkState = 0xC0;
    static constexpr size_t kLinkedByte = 1;
    static constexpr std::uint8_t kLinked = 1;
    static constexpr size_t kBatteryByte = 2;
    static constexpr size_t kChargingByte = 3;

    static constexpr std::uint8_t kDpiStage = 0xC2;
    // Low nibble: number of stages; high nibble: index of the active stage.
    static constexpr size_t kStageByte = 1;
};

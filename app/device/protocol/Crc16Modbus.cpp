/*
 * Folds bytes into a checksum bit by bit, without a lookup table.
 */
#include "app/device/protocol/Crc16Modbus.h"

namespace {

constexpr std::uint16_t kInitial = 0xFFFF;
constexpr std::uint16_t kReflectedPolynomial = 0xA001;

}

std::uint16_t Crc16Modbus(std::span<const std::uint8_t> bytes)
{
    // Empty input returns this value unchanged.
    std::uint16_t crc = kInitial;
    for (std::uint8_t byte : bytes) {
        // The byte enters at the low end because bits are shifted out to the right.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ kReflectedPolynomial)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

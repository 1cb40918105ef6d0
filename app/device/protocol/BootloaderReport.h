#pragma once

// The 64-byte output reports of the bootloader interface: enter and leave update mode, and data reports
// of one to three 20-byte blocks (16-bit little-endian block index, 16 image bytes, CRC-16/MODBUS of those
// 18 bytes, little-endian). Every byte not filled is 0xFF.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BootloaderReport {
public:
    static constexpr size_t kLength = 64;
    static constexpr std::uint8_t kReportId = 0x05;
    static constexpr size_t kBlockLength = 20;
    static constexpr size_t kBlockImageBytes = 16;
    static constexpr size_t kBlocksPerReport = 3;
    static constexpr size_t kImageBytesPerReport = kBlocksPerReport * kBlockImageBytes;
    // The block index has 16 bits: the largest image the bootloader can take.
    static constexpr size_t kMaxImageBytes = 65536 * kBlockImageBytes;

    static constexpr size_t kLengthByte = 2;
    static constexpr size_t kFirstBlockByte = 4;

    static BootloaderReport Enter();
    static BootloaderReport Leave();
    // The blocks firstIndex, firstIndex + 1, ... holding data (1 to 48 bytes; the last block is padded).
    static BootloaderReport Data(std::uint16_t firstIndex, std::span<const std::uint8_t> data);
    // The data reports of a whole image, in order: full reports, then a short one for the rest.
    static std::vector<BootloaderReport> SplitImage(std::span<const std::uint8_t> image);

    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    BootloaderReport();
    static BootloaderReport Control(std::uint8_t command, std::uint8_t argument);

    std::array<std::uint8_t, kLength> m_bytes;
};

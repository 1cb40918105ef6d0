#pragma once

#include "app/device/hid/VendorCommand.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The output report of a vendor command, in its short (33 bytes) or long (65 bytes) form, and the layout of
// the reply as it is read back.
class CommandReport {
public:
    static constexpr size_t kShortLength = 33;
    static constexpr size_t kLongLength = 65;
    static constexpr size_t kReportIdByte = 0;
    static constexpr size_t kCommandByte = 1;
    static constexpr size_t kChunkByte = 3;
    static constexpr size_t kLengthByte = 4;
    static constexpr size_t kPayloadFirst = 5;
    static constexpr size_t kMaxPayload = 27;
    static constexpr size_t kChecksumByte = 32;

    // A device may echo the command it answers here; 0 names none.
    static constexpr size_t kReplyCommandByte = 0;
    static constexpr std::uint8_t kReplyNamesNoCommand = 0;
    static constexpr size_t kReplyStatusByte = 1;
    static constexpr size_t kReplyDataFirst = 4;
    static constexpr std::uint8_t kReplyAccepted = 0;

    static constexpr std::uint8_t kSingleReport = 1;
    static constexpr std::uint8_t kKeyReportMarker = 0x52;

    // A report with only the command byte set (a read request), in the form the command uses.
    explicit CommandReport(VendorCommand command);
    // A single-report write: byte 3 = 1, byte 4 = payload length, the payload (at most 27 bytes) from byte 5.
    static CommandReport Write(VendorCommand command, std::span<const std::uint8_t> payload);
    // The key report: long form, bytes 0 and 1 = 0x52, byte 2 = low byte of the key index.
    static CommandReport KeyReport(int keyIndex);

    static bool UsesLongForm(VendorCommand command);
    // Low 8 bits of the sum of bytes 5 to 31.
    static std::uint8_t Checksum(std::span<const std::uint8_t> report);

    std::span<std::uint8_t> Bytes() { return { m_bytes.data(), m_length }; }
    std::span<const std::uint8_t> Bytes() const { return { m_bytes.data(), m_length }; }
    std::uint8_t& operator[](size_t index) { return m_bytes.at(index); }
    size_t Length() const { return m_length; }

private:
    CommandReport(size_t length)
        : m_length(length)
    {
    }

    std::array<std::uint8_t, kLongLength> m_bytes {};
    size_t m_length;
};

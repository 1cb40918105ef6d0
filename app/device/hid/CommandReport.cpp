/*
 * Builds the byte layout of outgoing vendor reports and computes their checksum. The storage is
 * always 65 zeroed bytes, and the command only decides how many of them Bytes() shows. Neither
 * Write nor the constructor fills in the checksum byte; the sender does that with Checksum once
 * the payload is final.
 */
#include "app/device/hid/CommandReport.h"

#include <algorithm>
#include <numeric>

CommandReport::CommandReport(VendorCommand command)
    : m_length(UsesLongForm(command) ? kLongLength : kShortLength)
{
    m_bytes[kCommandByte] = static_cast<std::uint8_t>(command);
}

CommandReport CommandReport::Write(VendorCommand command, std::span<const std::uint8_t> payload)
{
    CommandReport report(command);
    // A longer payload is cut without an error: of 30 bytes, 27 are copied into bytes 5 to 31 and
    // byte 4 says 27. This keeps the payload clear of the checksum in byte 32.
    const size_t length = std::min(payload.size(), kMaxPayload);
    report.m_bytes[kChunkByte] = kSingleReport;
    report.m_bytes[kLengthByte] = static_cast<std::uint8_t>(length);
    std::copy_n(payload.begin(), length, report.m_bytes.begin() + kPayloadFirst);
    return report;
}

CommandReport CommandReport::KeyReport(int keyIndex)
{
    CommandReport report(kLongLength);
    report.m_bytes[0] = kKeyReportMarker;
    report.m_bytes[1] = kKeyReportMarker;
    // Only the low byte survives, so index 0x105 is sent as 0x05.
    report.m_bytes[2] = static_cast<std::uint8_t>(keyIndex & 0xFF);
    return report;
}

bool CommandReport::UsesLongForm(VendorCommand command)
{
    switch (command) {
    case VendorCommand::WriteReportRate:
    case VendorCommand::WriteDpiColors:
    case VendorCommand::WriteLighting:
    case VendorCommand::WriteSensorOptions:
    case VendorCommand::WriteSleepOptions:
        return true;
    default:
        return false;
    }
}

std::uint8_t CommandReport::Checksum(std::span<const std::uint8_t> report)
{
    // A report that ends before byte 32 has no place for a checksum, and summing it would run past
    // its end.
    if (report.size() <= kChecksumByte)
        return 0;
    // The end of the range is exclusive, so an old checksum in byte 32 does not count. Payload
    // bytes 0xF0 and 0x20 add up to 0x110 and give 0x10.
    return static_cast<std::uint8_t>(
        std::accumulate(report.begin() + kPayloadFirst, report.begin() + kChecksumByte, 0u));
}

/*
 * Builds fixed-length reports for a bootloader: two control reports, and data reports that carry
 * an image in numbered, checksummed blocks. Construction lays down the filler and the fixed bytes,
 * and the factories then overwrite what they need. SplitImage cuts an image into pieces and
 * numbers them, leaving the layout of a piece to Data.
 */
#include "app/device/protocol/BootloaderReport.h"

#include "app/device/protocol/Crc16Modbus.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kUnfilled = 0xFF;
constexpr std::uint8_t kMarker = 0x02;
constexpr std::uint8_t kEnterCommand = 0x02;
constexpr std::uint8_t kEnterArgument = 0x01;
constexpr std::uint8_t kLeaveCommand = 0x06;
constexpr std::uint8_t kLeaveArgument = 0x02;
// Index and image bytes, which the CRC covers.
constexpr size_t kCheckedBytes = 18;

}

BootloaderReport::BootloaderReport()
{
    m_bytes.fill(kUnfilled);
    m_bytes[0] = kReportId;
    m_bytes[1] = kMarker;
    m_bytes[3] = 0x00;
}

// Control reports reuse the length and first block positions: Enter starts 05 02 02 00 01, Leave
// 05 02 06 00 02, and the rest stays 0xFF.
BootloaderReport BootloaderReport::Control(std::uint8_t command, std::uint8_t argument)
{
    BootloaderReport report;
    report.m_bytes[kLengthByte] = command;
    report.m_bytes[kFirstBlockByte] = argument;
    return report;
}

BootloaderReport BootloaderReport::Enter() { return Control(kEnterCommand, kEnterArgument); }

BootloaderReport BootloaderReport::Leave() { return Control(kLeaveCommand, kLeaveArgument); }

BootloaderReport BootloaderReport::Data(std::uint16_t firstIndex, std::span<const std::uint8_t> data)
{
    BootloaderReport report;
    // Extra bytes are cut off here, which lets SplitImage pass the whole remainder.
    data = data.first(std::min(data.size(), kImageBytesPerReport));
    // Rounds up: 20 bytes make 2 blocks and a length byte of 40. Three blocks end at 4 + 60 = 64,
    // exactly the report length.
    const size_t blocks = (data.size() + kBlockImageBytes - 1) / kBlockImageBytes;
    report.m_bytes[kLengthByte] = static_cast<std::uint8_t>(blocks * kBlockLength);
    for (size_t block = 0; block < blocks; ++block) {
        std::uint8_t* at = report.m_bytes.data() + kFirstBlockByte + block * kBlockLength;
        const auto index = static_cast<std::uint16_t>(firstIndex + block);
        at[0] = static_cast<std::uint8_t>(index);
        at[1] = static_cast<std::uint8_t>(index >> 8);
        const auto image = data.subspan(block * kBlockImageBytes);
        // A short last block keeps its 0xFF filler, and the CRC below covers that too.
        std::copy_n(image.begin(), std::min(image.size(), kBlockImageBytes), at + 2);
        const std::uint16_t crc = Crc16Modbus({ at, kCheckedBytes });
        at[kCheckedBytes] = static_cast<std::uint8_t>(crc);
        at[kCheckedBytes + 1] = static_cast<std::uint8_t>(crc >> 8);
    }
    return report;
}

std::vector<BootloaderReport> BootloaderReport::SplitImage(std::span<const std::uint8_t> image)
{
    std::vector<BootloaderReport> reports;
    reports.reserve((image.size() + kImageBytesPerReport - 1) / kImageBytesPerReport);
    size_t index = 0;
    // 100 bytes give pieces of 48, 48 and 4 with first indexes 0, 3 and 6. Past kMaxImageBytes the
    // 16-bit index would start again at 0.
    for (size_t at = 0; at < image.size(); at += kImageBytesPerReport, index += kBlocksPerReport)
        reports.push_back(Data(static_cast<std::uint16_t>(index), image.subspan(at)));
    return reports;
}

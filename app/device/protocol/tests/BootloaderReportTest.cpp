// The bootloader's reports, byte for byte.
#include "app/device/protocol/BootloaderReport.h"
#include "app/device/protocol/Crc16Modbus.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts up from 1, so neighbouring bytes differ and a shifted block shows. The images made here
// have at most 100 bytes, which keeps 0xFF out of them and the padding distinguishable.
Bytes ImageOf(size_t length)
{
    Bytes image(length);
    std::iota(image.begin(), image.end(), std::uint8_t { 1 });
    return image;
}

Bytes BytesOf(const BootloaderReport& report) { return Bytes(report.Bytes().begin(), report.Bytes().end()); }

// The 20 bytes of block b of a report.
Bytes Block(const BootloaderReport& report, size_t block)
{
    const auto bytes = report.Bytes().subspan(
        BootloaderReport::kFirstBlockByte + block * BootloaderReport::kBlockLength, BootloaderReport::kBlockLength);
    return Bytes(bytes.begin(), bytes.end());
}

// A block as it must be: index, image bytes padded with 0xFF, CRC of both.
Bytes ExpectedBlock(std::uint16_t index, const Bytes& image, size_t first, size_t count)
{
    // The index goes low byte first: block 6 starts with 06 00.
    Bytes block { static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8) };
    for (size_t i = 0; i < 16; ++i)
        block.push_back(i < count ? image[first + i] : 0xFF);
    // Taken before the CRC is appended, so it covers the 18 bytes of index and image data; its own
    // two bytes then follow, low byte first.
    const std::uint16_t crc = Crc16Modbus(block);
    block.push_back(static_cast<std::uint8_t>(crc));
    block.push_back(static_cast<std::uint8_t>(crc >> 8));
    return block;
}

TEST(Crc16ModbusTest, GivesTheCheckValues)
{
    struct Case {
        Bytes bytes;
        std::uint16_t crc;
    };
    constexpr std::string_view check = "123456789";
    // The first row is the usual check string of this CRC. No input leaves the start value 0xFFFF,
    // and 18 bytes is the length a block's CRC covers.
    const Case cases[] = {
        { Bytes(check.begin(), check.end()), 0x4B37 },
        { Bytes(18, 0x00), 0xE471 },
        { Bytes {}, 0xFFFF },
        { Bytes { 0x01, 0x02 }, 0xE181 },
    };
    for (const Case& test : cases)
        EXPECT_EQ(Crc16Modbus(test.bytes), test.crc) << test.bytes.size() << " bytes";
}

TEST(BootloaderReportTest, EnterAndLeaveAreTheirControlReports)
{
    // Bytes that are not set below are expected to be 0xFF up to the end of the 64 bytes.
    Bytes enter(64, 0xFF);
    enter[0] = 0x05;
    enter[1] = 0x02;
    enter[2] = 0x02;
    enter[3] = 0x00;
    enter[4] = 0x01;
    // Leaving differs from entering in bytes 2 and 4 alone.
    Bytes leave = enter;
    leave[2] = 0x06;
    leave[4] = 0x02;
    EXPECT_EQ(BytesOf(BootloaderReport::Enter()), enter);
    EXPECT_EQ(BytesOf(BootloaderReport::Leave()), leave);
}

TEST(BootloaderReportTest, SplitsImagesIntoFullReportsAndAPaddedLastOne)
{
    struct Case {
        size_t imageLength;
        // Per report: its payload length byte and the image bytes of each used block.
        std::vector<std::pair<int, std::vector<size_t>>> reports;
    };
    // The length byte counts 20 for each used block, not the image bytes: 100 bytes make six
    // blocks of 16 and one of 4, so the reports declare 60, 60 and 20. An empty image gives no
    // report at all.
    const Case cases[] = {
        { 96, { { 60, { 16, 16, 16 } }, { 60, { 16, 16, 16 } } } },
        { 100, { { 60, { 16, 16, 16 } }, { 60, { 16, 16, 16 } }, { 20, { 4 } } } },
        { 20, { { 40, { 16, 4 } } } },
        { 48, { { 60, { 16, 16, 16 } } } },
        { 1, { { 20, { 1 } } } },
        { 0, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.imageLength);
        const Bytes image = ImageOf(test.imageLength);
        const std::vector<BootloaderReport> reports = BootloaderReport::SplitImage(image);
        ASSERT_EQ(reports.size(), test.reports.size());
        // Index and position live outside the report loop because block numbers and image bytes
        // run on from one report to the next.
        std::uint16_t index = 0;
        size_t position = 0;
        for (size_t r = 0; r < reports.size(); ++r) {
            const Bytes bytes = BytesOf(reports[r]);
            EXPECT_EQ(bytes[0], 0x05);
            EXPECT_EQ(bytes[1], 0x02);
            EXPECT_EQ(bytes[2], test.reports[r].first);
            EXPECT_EQ(bytes[3], 0x00);
            const auto& blocks = test.reports[r].second;
            for (size_t b = 0; b < 3; ++b) {
                if (b < blocks.size()) {
                    EXPECT_EQ(Block(reports[r], b), ExpectedBlock(index, image, position, blocks[b])) << r << "/" << b;
                    ++index;
                    position += blocks[b];
                } else {
                    // An unused block is 0xFF throughout, with neither an index nor a CRC.
                    EXPECT_EQ(Block(reports[r], b), Bytes(20, 0xFF)) << r << "/" << b;
                }
            }
        }
        // With the blocks compared in order, this shows that no image byte was left out at the
        // end.
        EXPECT_EQ(position, image.size());
    }
}

TEST(BootloaderReportTest, TheShortReportOfAHundredBytesCarriesBlockSix)
{
    const Bytes image = ImageOf(100);
    const BootloaderReport last = BootloaderReport::SplitImage(image).back();
    const Bytes block = Block(last, 0);
    // 96 bytes fill blocks 0 to 5, so the remaining four bytes land in block 6.
    EXPECT_EQ(block[0], 6);
    EXPECT_EQ(block[1], 0);
    EXPECT_EQ(Bytes(block.begin() + 2, block.begin() + 6), Bytes(image.begin() + 96, image.end()));
    EXPECT_EQ(Bytes(block.begin() + 6, block.begin() + 18), Bytes(12, 0xFF));
}

TEST(BootloaderReportTest, BlockIndexesRunAcrossTheWholeLargestImage)
{
    const Bytes image(BootloaderReport::kMaxImageBytes, 0x5A);
    const std::vector<BootloaderReport> reports = BootloaderReport::SplitImage(image);
    // Rounds up: 21845 full reports hold 65535 blocks, and the one left over needs report 21846.
    ASSERT_EQ(reports.size(), (65536 + 2) / 3);
    const Bytes last = BytesOf(reports.back());
    // 65536 blocks: the last report holds block 65535 alone.
    EXPECT_EQ(last[2], 20);
    // Index 65535 is the highest that two bytes can hold, so a larger image would wrap the
    // numbering.
    EXPECT_EQ(last[4], 0xFF);
    EXPECT_EQ(last[5], 0xFF);
    EXPECT_EQ(Block(reports.back(), 1), Bytes(20, 0xFF));
}

}

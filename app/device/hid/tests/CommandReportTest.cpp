/*
 * Pins down the byte layout of command reports. The tests build reports through the constructor,
 * Write and KeyReport, then compare lengths and bytes with literal values. Checksum is static and
 * is fed hand-made vectors, so the range it sums is tested apart from report building.
 */
#include "app/device/hid/CommandReport.h"
#include "app/device/hid/DeviceInfoBlock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

TEST(CommandReportTest, CommandChoosesTheForm)
{
    struct Case {
        VendorCommand command;
        size_t length;
    };
    const Case cases[] = {
        { VendorCommand::WriteReportRate, 65 },
        { VendorCommand::WriteDpiStages, 33 },
        { VendorCommand::WriteDpiColors, 65 },
        { VendorCommand::WriteLighting, 65 },
        { VendorCommand::WriteSensorOptions, 65 },
        { VendorCommand::WriteSleepOptions, 65 },
        { VendorCommand::WriteKeyMacro, 33 },
        { VendorCommand::WriteKeyFunctions, 33 },
        { VendorCommand::RestoreDpi, 33 },
        { VendorCommand::FactoryReset, 33 },
        { VendorCommand::ReadDeviceInfo, 33 },
        { VendorCommand::ReadLighting, 33 },
        { VendorCommand::ReadFirmwareVersion, 33 },
    };
    for (const Case& c : cases) {
        const CommandReport report(c.command);
        EXPECT_EQ(report.Length(), c.length) << static_cast<int>(c.command);
        const auto bytes = report.Bytes();
        EXPECT_EQ(bytes[1], static_cast<std::uint8_t>(c.command));
        // Byte 1 already equals the command, so a sum equal to the command proves that the other
        // bytes are zero.
        EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0u), static_cast<unsigned>(c.command));
    }
}

TEST(CommandReportTest, WriteCarriesCountLengthAndPayload)
{
    const std::vector<std::uint8_t> payload = { 0x24, 0x10, 0x00 };
    const CommandReport report = CommandReport::Write(VendorCommand::WriteReportRate, payload);
    const std::vector<std::uint8_t> head(report.Bytes().begin(), report.Bytes().begin() + 9);
    // Byte 1 is the command, byte 3 the count, byte 4 the payload length (3 here), and the payload
    // starts at byte 5.
    EXPECT_EQ(head, (std::vector<std::uint8_t> { 0x00, 0x02, 0x00, 0x01, 0x03, 0x24, 0x10, 0x00, 0x00 }));
}

TEST(CommandReportTest, ChecksumCoversBytesFiveToThirtyOneOnly)
{
    std::vector<std::uint8_t> report(65, 0);
    report[1] = 0x09;
    report[4] = 0x0F;
    for (size_t i = 5; i <= 31; ++i)
        report[i] = 0x10; // a full 27-byte payload: 27 * 16 = 432
    report[33] = 0x77;
    report[64] = 0x77;
    // 432 & 0xFF is 176. The non-zero bytes 1, 4, 33 and 64 lie outside the range, so summing them
    // too would change the result.
    EXPECT_EQ(CommandReport::Checksum(report), 432 & 0xFF);
    report[32] = 0x55;
    EXPECT_EQ(CommandReport::Checksum(report), 432 & 0xFF);
    // Ten bytes end inside the summed range. The result is 0, not the partial sum of bytes 5 to 9,
    // which would be 251.
    EXPECT_EQ(CommandReport::Checksum(std::vector<std::uint8_t>(10, 0xFF)), 0);
}

TEST(CommandReportTest, WriteKeepsAtMostTwentySevenPayloadBytes)
{
    const std::vector<std::uint8_t> payload(40, 0x01);
    CommandReport report = CommandReport::Write(VendorCommand::WriteKeyFunctions, payload);
    EXPECT_EQ(report[CommandReport::kLengthByte], 27);
    EXPECT_EQ(report[31], 0x01);
    // The payload starts at byte 5, so 27 bytes end at byte 31. The cut-off rest must not spill
    // into byte 32.
    EXPECT_EQ(report[32], 0x00);
}

TEST(CommandReportTest, KeyReportLayout)
{
    // Just the low byte of 0x1203 reaches the report, as 0x03 in byte 2; the 0x12 appears nowhere.
    const CommandReport report = CommandReport::KeyReport(0x1203);
    ASSERT_EQ(report.Length(), 65u);
    std::vector<std::uint8_t> expected(65, 0);
    expected[0] = 0x52;
    expected[1] = 0x52;
    expected[2] = 0x03;
    EXPECT_EQ(std::vector<std::uint8_t>(report.Bytes().begin(), report.Bytes().end()), expected);
}

}

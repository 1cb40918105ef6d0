/*
 * Checks how vendor replies and notifications from the mouse become values, using hand-built bytes
 * and no device. Several tests wrap a few data bytes with Reply, pass them to a MouseProtocol
 * decoder and compare the result with a written-out table; the information block and the
 * notifications are filled in raw. The tests share no state, so a case depends on its own bytes
 * alone. The expected rows spell out profile keys and values as text, so a renamed key must change
 * here as well.
 */
#include "app/device/protocol/MouseProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 33-byte reply: command, status 0, then the data from byte 4.
Bytes Reply(VendorCommand command, Bytes data)
{
    // The data may be at most 29 bytes long, since it is copied from byte 4 of 33 and std::copy
    // checks no bounds. The longest list used here is the 25 bytes of a full DPI stage reply.
    Bytes reply(CommandReport::kShortLength, 0);
    reply[1] = 0;
    reply[0] = static_cast<std::uint8_t>(command);
    std::copy(data.begin(), data.end(), reply.begin() + 4);
    return reply;
}

// Joins the rows into text such as "dpi_flag=4 dpi_count=4 ", so that a failed comparison shows
// what was decoded.
std::string Describe(const SettingValues& rows)
{
    std::string text;
    for (const SettingValue& row : rows)
        text += CStringA(row.key).GetString() + std::string("=") + CStringA(row.value).GetString() + " ";
    return text;
}

TEST(MouseProtocolTest, ReadRequestsCarryOnlyTheCommandByte)
{
    for (VendorCommand read : { VendorCommand::PrepareRead, VendorCommand::ReadReportRate, VendorCommand::ReadDpiStages,
             VendorCommand::ReadDpiColors, VendorCommand::ReadLighting, VendorCommand::ReadSensorOptions,
             VendorCommand::ReadSleepOptions, VendorCommand::ReadFirmwareVersion }) {
        const CommandReport request = MouseProtocol::ReadRequest(read);
        // A request has its command at byte 1 and 0 in the other 32 bytes, whereas a reply, as
        // built by Reply, has the command at byte 0.
        Bytes expected(33, 0);
        expected[1] = static_cast<std::uint8_t>(read);
        EXPECT_EQ(Bytes(request.Bytes().begin(), request.Bytes().end()), expected) << static_cast<int>(read);
    }
}

TEST(MouseProtocolTest, InformationBlockGivesSensorRatesBatteryAndLink)
{
    struct Case {
        std::uint8_t sensor, capability, charging, battery, link;
        int step, max, level;
    };
    // The DPI step and maximum go with the sensor: 38 gives 200 and 10000, 0 gives 50 and 26000.
    // Capability 0x10, 0x20 and 0x40 give rate levels 5, 6 and 7. Both 0x00 and 0x30 give 4, so
    // two of those bits set together count as neither.
    const Case cases[] = {
        { 38, 0x00, 0, 90, 1, 200, 10000, 4 },
        { 17, 0x10, 1, 40, 1, 50, 12000, 5 },
        { 0, 0x20, 0, 0, 0, 50, 26000, 6 },
        { 49, 0x40, 1, 100, 1, 100, 24000, 7 },
        { 53, 0x30, 0, 5, 2, 100, 16000, 4 },
    };
    for (const Case& c : cases) {
        // Only bytes 10 to 14 are filled in; the empty initializer leaves the rest at 0.
        DeviceInfoBlock block {};
        block[10] = c.sensor;
        block[11] = c.capability;
        block[12] = c.charging;
        block[13] = c.battery;
        block[14] = c.link;
        const DeviceInfoSummary info = MouseProtocol::DecodeDeviceInfo(block);
        EXPECT_EQ(info.sensorId, c.sensor);
        EXPECT_EQ(info.limits.dpiStep, c.step);
        EXPECT_EQ(info.limits.dpiMax, c.max);
        EXPECT_EQ(info.reportRateLevel, c.level) << int(c.capability);
        EXPECT_EQ(info.charging, c.charging);
        EXPECT_EQ(info.battery, c.battery);
        // The link byte is handed on as a number, so the 2 of the last case survives, unlike in a
        // notification, where the link becomes a bool.
        EXPECT_EQ(info.linkState, c.link);
    }
}

// One reply and the rows it must give. The data leaves out the four bytes that Reply puts in
// front, and the sensor selects the scale of the DPI codes.
struct DecodeCase {
    const char* name;
    VendorCommand read;
    int sensor;
    Bytes data;
    SettingValues rows;
};

// Besides stages and colours, the table shows how sensor_flag is joined from two bytes: 8 for the
// first option and 4 for the second, each counted only when its byte is exactly 1. So 1, 1 gives
// 12 and 2, 0 gives 0.
TEST(MouseProtocolTest, RepliesDecodeIntoProfileRows)
{
    // The first data byte of a stage reply has the active stage in its high nibble and the count
    // in its low one: 0x24 is stage 2 of 4. Four bytes per stage follow, X then Y, low byte first.
    // On sensor 0 the DPI is (code + 1) * 50, so 15 gives 800, 0x0203 gives 516 * 50 = 25800, and
    // 0x021F gives 27200, which is above 26000 and gets no row. The first byte of a colour becomes
    // its lowest: 1, 2, 3 is 0x030201, or 197121.
    const DecodeCase cases[] = {
        { "report rate 8000 Hz", VendorCommand::ReadReportRate, 0, { 64 },
            { { L"report_rate", L"64" }, { L"report_rate_wireless", L"64" } } },
        { "stages on the default sensor, one above its 26000 skipped", VendorCommand::ReadDpiStages, 0,
            { 0x24, 15, 0, 15, 0, 31, 0, 31, 0, 0x1F, 0x02, 0x1F, 0x02, 0, 0, 0, 0, 0xFF, 0, 0, 0, 3, 2, 3, 2 },
            { { L"dpi_flag", L"4" }, { L"dpi_count", L"4" }, { L"dpi_index", L"2" }, { L"dpi_group0_value", L"800" },
                { L"dpi_group1_value", L"1600" }, { L"dpi_group3_value", L"50" }, { L"dpi_group4_value", L"12800" },
                { L"dpi_group5_value", L"25800" } } },
        { "sensor 38 codes, the highest code skipped", VendorCommand::ReadDpiStages, 38,
            { 0x31, 1, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 50, 0, 50, 0, 59, 0, 59, 0, 0, 0, 0, 0, 49, 0, 49, 0 },
            { { L"dpi_flag", L"1" }, { L"dpi_count", L"1" }, { L"dpi_index", L"3" }, { L"dpi_group0_value", L"200" },
                { L"dpi_group2_value", L"5500" }, { L"dpi_group3_value", L"10000" }, { L"dpi_group4_value", L"100" },
                { L"dpi_group5_value", L"5000" } } },
        { "sensor 49 code 255 (147000 DPI) skipped, its 24000 kept", VendorCommand::ReadDpiStages, 49,
            { 0x15, 0xFF, 0, 0xFF, 0, 0x84, 0, 0x84, 0 },
            { { L"dpi_flag", L"5" }, { L"dpi_count", L"5" }, { L"dpi_index", L"1" },
                { L"dpi_group1_value", L"24000" } } },
        { "sensor 37 stage below 50 DPI skipped", VendorCommand::ReadDpiStages, 37, { 0x16, 0, 0, 0, 0, 51, 0, 51, 0 },
            { { L"dpi_flag", L"6" }, { L"dpi_count", L"6" }, { L"dpi_index", L"1" },
                { L"dpi_group1_value", L"5500" } } },
        { "a stage count above six and an active stage beyond the sixth keep the profile's",
            VendorCommand::ReadDpiStages, 0, { 0x67, 15, 0, 15, 0 },
            { { L"dpi_group0_value", L"800" }, { L"dpi_group1_value", L"50" }, { L"dpi_group2_value", L"50" },
                { L"dpi_group3_value", L"50" }, { L"dpi_group4_value", L"50" }, { L"dpi_group5_value", L"50" } } },
        { "no stages at all: the active stage alone is taken", VendorCommand::ReadDpiStages, 0, { 0x50, 15, 0, 15, 0 },
            { { L"dpi_index", L"5" }, { L"dpi_group0_value", L"800" }, { L"dpi_group1_value", L"50" },
                { L"dpi_group2_value", L"50" }, { L"dpi_group3_value", L"50" }, { L"dpi_group4_value", L"50" },
                { L"dpi_group5_value", L"50" } } },
        { "colours", VendorCommand::ReadDpiColors, 0,
            { 0xFF, 0x00, 0xFF, 0x01, 0x02, 0x03, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30 },
            { { L"dpi_group0_rgb", L"16711935" }, { L"dpi_group1_rgb", L"197121" }, { L"dpi_group2_rgb", L"65280" },
                { L"dpi_group3_rgb", L"0" }, { L"dpi_group4_rgb", L"0" }, { L"dpi_group5_rgb", L"3153936" } } },
        { "zero colour bytes 4 to 7 keep every stored colour", VendorCommand::ReadDpiColors, 0,
            { 0, 0, 0, 0, 0x02, 0x03, 0xFF, 0xFF, 0xFF }, {} },
        { "lift-off and both sensor options", VendorCommand::ReadSensorOptions, 0, { 2, 1, 1 },
            { { L"liftoff_height", L"2" }, { L"sensor_flag", L"12" } } },
        { "second sensor option alone", VendorCommand::ReadSensorOptions, 0, { 1, 0, 1 },
            { { L"liftoff_height", L"1" }, { L"sensor_flag", L"4" } } },
        { "options other than 1 are off", VendorCommand::ReadSensorOptions, 0, { 3, 2, 0 },
            { { L"liftoff_height", L"3" }, { L"sensor_flag", L"0" } } },
        { "sleep group", VendorCommand::ReadSleepOptions, 0, { 5, 0, 1, 16 },
            { { L"sleep_light", L"5" }, { L"move_wakeup", L"0" }, { L"move_closelight", L"1" },
                { L"button_respondtime", L"16" } } },
        { "lighting gives no rows", VendorCommand::ReadLighting, 0, { 3, 0x52 }, {} },
    };
    for (const DecodeCase& c : cases) {
        const Bytes reply = Reply(c.read, c.data);
        // The same code means different DPI on other sensors. On sensor 38, code 49 is 5000 and
        // the codes after it add 500 each, so 59 is 5000 + 10 * 500 = 10000. A stage outside the
        // sensor's range is left out of the rows, while the stages after it keep their own group
        // numbers.
        const SettingValues rows = MouseProtocol::DecodeSettings(c.read, reply, c.sensor);
        EXPECT_EQ(rows, c.rows) << c.name << ": " << Describe(rows);
    }
}

TEST(MouseProtocolTest, ShortRepliesReadAsZeros)
{
    // The reply stops after byte 4, whose 0x25 is stage 2 of 5. The absent stage bytes count as 0,
    // which gives six stage rows, and dpi_flag, dpi_count and dpi_index make nine.
    const Bytes shortReply { 0x13, 0x00, 0x00, 0x00, 0x25 };
    const SettingValues rows = MouseProtocol::DecodeDpiStages(shortReply, 0);
    EXPECT_EQ(rows.size(), 9u) << "stage codes of 0 read back as 50 DPI on the default sensor: " << Describe(rows);
    // With nothing to read, colour bytes 4 to 7 count as 0, the same case that keeps the stored
    // colours.
    EXPECT_TRUE(MouseProtocol::DecodeDpiColors(Bytes {}).empty());
    EXPECT_EQ(MouseProtocol::DecodeFirmwareVersion(Bytes { 0x20 }), CString(L"000"));
}

TEST(MouseProtocolTest, LightingReplyGivesModeBrightnessAndSpeed)
{
    // Brightness is the high nibble of 0x52 and speed the low one.
    const LightingState lighting = MouseProtocol::DecodeLighting(Reply(VendorCommand::ReadLighting, { 3, 0x52 }));
    EXPECT_EQ(lighting.mode, 3);
    EXPECT_EQ(lighting.brightness, 5);
    EXPECT_EQ(lighting.speed, 2);
}

TEST(MouseProtocolTest, FirmwareVersionIsMajorThenTwoMinorDigits)
{
    // Both bytes are printed in hex, the first without a leading zero and the second padded to two
    // digits, so 0x1A, 0x05 gives 1A05 and not 1A5.
    EXPECT_EQ(MouseProtocol::DecodeFirmwareVersion(Reply(VendorCommand::ReadFirmwareVersion, { 0x01, 0x23 })),
        CString(L"123"));
    EXPECT_EQ(MouseProtocol::DecodeFirmwareVersion(Reply(VendorCommand::ReadFirmwareVersion, { 0x1A, 0x05 })),
        CString(L"1A05"));
}

TEST(MouseProtocolTest, NotificationsDecodeByKind)
{
    struct Case {
        Bytes report;
        DeviceNotification::Kind kind;
        bool linked;
        int battery, charging, count, index;
    };
    // After 0xC2 comes one byte with the active stage high and the count low, so 0x56 is stage 5
    // of 6. After 0xC0 come link, battery and charging; a link byte of 2 is not linked, yet its
    // battery of 50 is still passed on.
    const Case cases[] = {
        { { 0xC2, 0x24 }, DeviceNotification::Kind::DpiStage, false, 0, 0, 4, 2 },
        { { 0xC2, 0x56 }, DeviceNotification::Kind::DpiStage, false, 0, 0, 6, 5 },
        // A stage count outside 1 to 6 or an active stage beyond the sixth is no stage report.
        { { 0xC2, 0x20 }, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
        { { 0xC2, 0x17 }, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
        { { 0xC2, 0x64 }, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
        { { 0xC2, 0xFF }, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
        { { 0xC0, 1, 80, 1 }, DeviceNotification::Kind::LinkState, true, 80, 1, 0, 0 },
        { { 0xC0, 0, 0, 0 }, DeviceNotification::Kind::LinkState, false, 0, 0, 0, 0 },
        { { 0xC0, 2, 50, 0 }, DeviceNotification::Kind::LinkState, false, 50, 0, 0, 0 },
        { { 0x13, 0x00 }, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
        { {}, DeviceNotification::Kind::None, false, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const DeviceNotification n = MouseProtocol::DecodeNotification(c.report);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.linked, c.linked);
        EXPECT_EQ(n.battery, c.battery);
        EXPECT_EQ(n.charging, c.charging);
        // A refused report leaves count and index at 0. As 0 is also the index of the first stage,
        // the kind has to be looked at first.
        EXPECT_EQ(n.stageCount, c.count);
        EXPECT_EQ(n.stageIndex, c.index);
    }
}

}

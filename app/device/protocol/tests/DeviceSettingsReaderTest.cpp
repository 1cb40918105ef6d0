/*
 * Runs DeviceSettingsReader against a simulated mouse or receiver and checks which commands go out
 * and which rows of the profile change. A test usually plugs a device, gives it its setting
 * replies, calls Refresh so that the manager finds it, and then calls Read. Faults are set after
 * Refresh, so that they hit the read and not the enumeration. Rows that must survive are first
 * given a value the device would not report. The reader remembers the device types it has read,
 * which is why some tests call ForgetReadTypes or build a new reader.
 */
#include "app/device/protocol/DeviceSettingsReader.h"

#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/SensorTable.h"
#include "app/device/protocol/tests/ProtocolTestSupport.h"
#include "app/storage/database/tests/StoreReads.h"

namespace {

using hidsim::Bytes;
using protocoltest::ReaderTest;

// The enumeration's information request, then the full read.
const std::vector<int> FullReadOverCable = { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17 };

// GoogleTest builds a new fixture for each test, so no remembered device type passes from one test
// to the next.
class DeviceSettingsReaderTest : public ReaderTest {
protected:
    // The manager and the database belong to the base class: they exist before the reader is built
    // and outlive it.
    DeviceSettingsReader m_reader { m_manager, m_database };
};

TEST_F(DeviceSettingsReaderTest, FirstReadStoresEveryGroupOfTheMouse)
{
    auto mouse = PlugWired({ .sensorId = 38, .rateCapability = 0x40, .charging = 1, .battery = 66 });
    hidsim::Mouse& settings = mouse->GetMouse();
    // The replies are keyed by the low command numbers 0x02 to 0x07, while the reader asks for
    // them with 0x12 to 0x17.
    settings.SetSetting(0x02, { 0x08 });
    // The first byte is two nibbles: 0x13 is stage index 1 and count 3. Four bytes per stage
    // follow, the code low byte first at their start; on sensor 38 the codes 1, 50 and 59 are 200,
    // 5500 and 10000 DPI.
    settings.SetSetting(0x03, { 0x13, 1, 0, 1, 0, 50, 0, 50, 0, 59, 0, 59, 0 });
    // Red, green and blue of the first stage: 0xFF, 0x00, 0xFF is stored as 255 + 255 * 65536 =
    // 16711935.
    settings.SetSetting(0x04, { 0xFF, 0x00, 0xFF });
    // Mode 2, then brightness and speed in one byte: 0x4A is brightness 4 and speed 10.
    settings.SetSetting(0x05, { 0x02, 0x4A });
    // Lift-off height 2, then the option bits 8 and 4 as a byte each.
    settings.SetSetting(0x06, { 0x02, 0x01, 0x01 });
    // Sleep time, wake on move, light off on move and response time, in the order of the rows
    // expected below.
    settings.SetSetting(0x07, { 0x03, 0x00, 0x01, 0x04 });
    Refresh();

    const DeviceReadResult result = m_reader.Read(kProfile);

    EXPECT_TRUE(result.succeeded);
    EXPECT_TRUE(result.hasDevice);
    EXPECT_TRUE(result.readSettings);
    EXPECT_EQ(result.info.sensorId, 38);
    EXPECT_EQ(result.info.limits.dpiStep, 200);
    // The level comes from the capability byte 0x40 in the information block, not from the rate 8
    // that is set.
    EXPECT_EQ(result.info.reportRateLevel, 7);
    EXPECT_EQ(result.info.battery, 66);
    EXPECT_EQ(result.info.charging, 1);
    EXPECT_EQ(result.info.linkState, 1);
    EXPECT_FALSE(result.firmwareVersion) << "the version is read through the receiver only";
    EXPECT_EQ(SentCommands(*mouse), FullReadOverCable);

    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        { L"report_rate", L"8" },
        { L"report_rate_wireless", L"8" },
        { L"dpi_flag", L"3" },
        { L"dpi_count", L"3" },
        { L"dpi_index", L"1" },
        { L"dpi_group0_value", L"200" },
        { L"dpi_group1_value", L"5500" },
        { L"dpi_group2_value", L"10000" },
        { L"dpi_group3_value", L"100" },
        { L"dpi_group0_rgb", L"16711935" },
        { L"dpi_group1_rgb", L"0" },
        { L"liftoff_height", L"2" },
        // The mouse's two bits over the profile's others: 53 less 4, plus 4 and 8.
        { L"sensor_flag", L"61" },
        { L"sleep_light", L"3" },
        { L"move_wakeup", L"0" },
        { L"move_closelight", L"1" },
        { L"button_respondtime", L"4" },
        { L"dpi_group6_value", L"26000" },
        { L"dpi_group7_value", L"0" },
    };
    for (const auto& [key, value] : rows)
        EXPECT_EQ(Config(key), CString(value)) << CStringA(key).GetString();

    // The mode is reported in the result and is also made the active one in the database; both are
    // checked.
    ASSERT_TRUE(result.lightMode);
    EXPECT_EQ(*result.lightMode, 2);
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, kProfile), 2);
    LightRow light;
    ASSERT_TRUE(m_database.GetLight(kProfile, 2, light).Found());
    EXPECT_EQ(light.brightness, 4);
    EXPECT_EQ(light.speed, 10);
}

// Each sensor's lowest and highest DPI and a value between two steps, written as the mouse's codes.
TEST_F(DeviceSettingsReaderTest, StageCodesReadBackOnEverySensorsScale)
{
    for (int sensor : { 0, 4, 5, 16, 17, 18, 37, 38, 49, 53 }) {
        // The bus forgets its handles: the manager lets go of them first.
        m_manager.CloseAll();
        hidsim::Bus::Instance().Reset();
        auto mouse = PlugWired({ .sensorId = static_cast<std::uint8_t>(sensor) });
        const SensorLimits& limits = LookupSensor(sensor);
        // For sensor 49 these are 100, 24000 and 12025, the last of which has no code of its own.
        const int values[] = { limits.dpiStep, limits.dpiMax, limits.dpiMax / 2 + 25 };
        // Count 3 in the low nibble and stage index 0 in the high one.
        Bytes payload { 0x03 };
        for (int value : values) {
            // Both bytes are needed: on sensor 0 the highest value, 26000, has the code 519, sent
            // as 07 02.
            const auto code = static_cast<std::uint16_t>(DpiToCommandCode(sensor, value));
            payload.insert(payload.end(), { std::uint8_t(code & 0xFF), std::uint8_t(code >> 8), 0, 0 });
        }
        mouse->GetMouse().SetSetting(0x03, payload);
        Refresh();
        // A new reader for each sensor: one that had already read this device type would send
        // nothing and leave the rows of the sensor before.
        DeviceSettingsReader reader(m_manager, m_database);
        const DeviceReadResult result = reader.Read(kProfile);
        ASSERT_TRUE(result.readSettings) << sensor;
        EXPECT_EQ(result.info.sensorId, sensor);
        EXPECT_EQ(result.info.limits.dpiMax, limits.dpiMax);
        for (int stage = 0; stage < 3; ++stage) {
            CString key;
            key.Format(L"dpi_group%d_value", stage);
            CString expected;
            // The value between two steps comes back as the value its code stands for, so the
            // expectation goes through the same conversion.
            expected.Format(L"%d", SensorCodeToDpi(sensor, DpiToCommandCode(sensor, values[stage])));
            EXPECT_EQ(Config(key), expected) << "sensor " << sensor << " stage " << stage;
        }
        // The labels come from the sensor table and not from the conversion, so an error that
        // cancels out in both directions is still caught at the two ends.
        EXPECT_EQ(Config(L"dpi_group0_value"), CString(limits.minLabel)) << sensor;
        EXPECT_EQ(Config(L"dpi_group1_value"), CString(limits.maxLabel)) << sensor;
    }
}

// The mouse's stage codes 255 read as 147000 DPI on sensor 49, whose highest is 24000.
TEST_F(DeviceSettingsReaderTest, AStageAboveTheSensorsHighestKeepsTheProfilesValue)
{
    auto mouse = PlugWired({ .sensorId = 49 });
    // Index 2 and count 5, with codes for four stages: 15, 132, 121 and 133. From 120 on, a code
    // of this sensor is worth 1000 DPI, so 133 is one step past the 24000 of code 132.
    mouse->GetMouse().SetSetting(0x03, { 0x25, 15, 0, 15, 0, 132, 0, 132, 0, 121, 0, 121, 0, 133, 0, 133, 0 });
    ASSERT_TRUE(m_database.SetConfig(kProfile, L"dpi_group3_value", L"12000"));
    Refresh();

    ASSERT_TRUE(m_reader.Read(kProfile).readSettings);

    EXPECT_EQ(Config(L"dpi_group0_value"), L"1500");
    EXPECT_EQ(Config(L"dpi_group1_value"), L"24000") << "the highest itself is taken";
    EXPECT_EQ(Config(L"dpi_group2_value"), L"13000");
    EXPECT_EQ(Config(L"dpi_group3_value"), L"12000") << "25000 is beyond the sensor";
    // The stage that is refused does not hold back the rest of its group.
    EXPECT_EQ(Config(L"dpi_count"), L"5");
}

TEST_F(DeviceSettingsReaderTest, ReceiverReadAlsoTakesTheFirmwareVersion)
{
    // The version is put together from the hexadecimal digits: major 0x01 and minor 0x23 read as
    // "123".
    auto receiver = PlugReceiver(true, { .firmwareMajor = 0x01, .firmwareMinor = 0x23 });
    Refresh();
    const DeviceReadResult result = m_reader.Read(kProfile);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(SentCommands(*receiver), (std::vector<int> { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20 }))
        << "enumeration asks for the information block first";
    ASSERT_TRUE(result.firmwareVersion);
    EXPECT_EQ(*result.firmwareVersion, CString(L"123"));
    EXPECT_EQ(Config(L"report_rate"), CString(L"1")) << "the factory settings of the simulated mouse";
    EXPECT_EQ(Config(L"dpi_group4_value"), CString(L"6400"));
}

TEST_F(DeviceSettingsReaderTest, UnlinkedReceiverFailsWithoutSendingAnything)
{
    auto receiver = PlugReceiver(false);
    Refresh();
    // Counted after Refresh, so that the enumeration's own writes do not hide one made by the
    // read.
    const size_t enumerationWrites = receiver->Written(hidsim::kVendorInterface).size();
    const DeviceReadResult result = m_reader.Read(kProfile);
    EXPECT_FALSE(result.succeeded);
    EXPECT_EQ(result.info.linkState, 0);
    EXPECT_FALSE(result.readSettings);
    EXPECT_EQ(receiver->Written(hidsim::kVendorInterface).size(), enumerationWrites);
    EXPECT_FALSE(m_reader.WasRead(hidtest::kModelType)) << "the next link reads again";
    EXPECT_TRUE(LogContains("wireless device not connected"));
}

TEST_F(DeviceSettingsReaderTest, NoCurrentDeviceFails)
{
    Refresh();
    const DeviceReadResult result = m_reader.Read(kProfile);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.hasDevice);
}

TEST_F(DeviceSettingsReaderTest, SecondReadOfTheSameTypeSendsNothingButRefreshesTheBlock)
{
    auto mouse = PlugWired({ .battery = 90 });
    Refresh();
    ASSERT_TRUE(m_reader.Read(kProfile).readSettings);
    const size_t writes = mouse->Written(hidsim::kVendorInterface).size();

    // The block changes while the type stays the same. Battery and sensor limits come from the
    // block that Refresh fetched, so they are new although no setting is read.
    mouse->GetMouse().SetInfo({ .sensorId = 17, .battery = 40 });
    Refresh();
    const DeviceReadResult again = m_reader.Read(kProfile);
    EXPECT_TRUE(again.succeeded);
    EXPECT_FALSE(again.readSettings);
    EXPECT_EQ(again.info.battery, 40);
    EXPECT_EQ(again.info.limits.dpiMax, 12000);
    EXPECT_EQ(mouse->Written(hidsim::kVendorInterface).size(), writes + 1) << "only the enumeration's request";

    // Without this the type would still count as read and the next call would again skip the
    // settings.
    m_reader.ForgetReadTypes();
    EXPECT_TRUE(m_reader.Read(kProfile).readSettings);
}

// The sensor reply carries the bits 4 and 8 of the profile's sensor options; the profile's other bits (the
// third option box among them) are its own and stay as they are.
TEST_F(DeviceSettingsReaderTest, AReadKeepsTheSensorBitsItsReplyDoesNotCarry)
{
    // One read: the row before it, the two option bytes of the reply, and the row expected
    // afterwards.
    struct Case {
        const wchar_t* stored;
        // The reply's two option bytes: the bit 8, the bit 4.
        std::uint8_t first;
        std::uint8_t second;
        const wchar_t* read;
    };
    // The bits 4 and 8 are cleared in the stored number and then set from the reply: 53 with 1, 0
    // is 53 - 4 + 8 = 57. Text that is no number counts as 0, so "abc" becomes 8.
    const Case cases[] = {
        { L"16", 0, 0, L"16" },
        { L"16", 1, 1, L"28" },
        { L"28", 0, 0, L"16" },
        { L"53", 1, 0, L"57" },
        { L"12", 0, 1, L"4" },
        { L"abc", 1, 0, L"8" },
    };
    auto mouse = PlugWired();
    Refresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.stored).GetString() << " " << int(c.first) << int(c.second));
        mouse->GetMouse().SetSetting(0x06, { 0x01, c.first, c.second });
        EXPECT_TRUE(m_database.SetConfig(kProfile, L"sensor_flag", c.stored));
        // The same mouse serves all the cases, so without this the second case would not be read
        // at all.
        m_reader.ForgetReadTypes();
        ASSERT_TRUE(m_reader.Read(kProfile).readSettings);
        EXPECT_EQ(Config(L"sensor_flag"), CString(c.read));
    }
}

TEST_F(DeviceSettingsReaderTest, FailedReadKeepsItsRowsAndTheOthersFollow)
{
    auto mouse = PlugWired();
    Refresh();
    // The simulated mouse reports rate 1 by default, so a 4 afterwards proves that the row was not
    // written.
    EXPECT_TRUE(m_database.SetConfig(kProfile, L"report_rate", L"4"));
    // The answers of 0x11 and 0x12 are lost.
    mouse->SetFaults({ .dropReplies = 2 });
    // Two replies are lost but one failed group is counted: the loss of 0x11 does not add to the
    // number.
    const DeviceReadResult result = m_reader.Read(kProfile);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(Config(L"report_rate"), CString(L"4"));
    EXPECT_EQ(Config(L"dpi_count"), CString(L"5"));
    EXPECT_EQ(Config(L"button_respondtime"), CString(L"8"));
    EXPECT_TRUE(LogContains("0x12: no reply"));
    EXPECT_EQ(result.failedGroups, 1) << "the read says it was not whole";
    EXPECT_FALSE(m_reader.WasRead(hidtest::kModelType)) << "the next read takes every group again";
}

// Every reply comes late but within its wait, and the report rate's so late that the next read's wait has begun
// when it arrives: it is passed over by the command it names, and only the report rate is missed. The next read of
// the type takes every group again.
TEST_F(DeviceSettingsReaderTest, AReplyLaterThanItsWaitCostsOnlyItsOwnGroup)
{
    using namespace std::chrono_literals;
    constexpr auto Window = 1000ms;
    constexpr int EveryReplyMs = 500;
    // After its own wait and the one the next read gives it, within that next read's.
    constexpr int RateReplyMs = 2250;
    auto mouse = PlugWired({ .sensorId = 38 });
    hidsim::Mouse& settings = mouse->GetMouse();
    settings.SetSetting(0x02, { 0x08 });
    settings.SetSetting(0x03, { 0x13, 1, 0, 1, 0, 50, 0, 50, 0, 59, 0, 59, 0 });
    settings.SetSetting(0x04, { 0xFF, 0x00, 0xFF });
    settings.SetSetting(0x05, { 0x02, 0x4A });
    settings.SetSetting(0x06, { 0x02, 0x01, 0x01 });
    settings.SetSetting(0x07, { 0x03, 0x00, 0x01, 0x04 });
    Refresh();
    EXPECT_TRUE(m_database.SetConfig(kProfile, L"report_rate", L"4"));
    // Set wider than the common delay, so that a reply after 500 ms still counts as being in time.
    m_manager.SetReplyWindow(Window);
    hidsim::Bus::Instance().SetRealTime(true);
    // The late command gets what is over the common delay: 2250 - 500 = 1750 ms.
    mouse->SetFaults({ .replyDelayMs = EveryReplyMs, .lateCommand = 0x12, .lateReplyMs = RateReplyMs - EveryReplyMs });

    const DeviceReadResult result = m_reader.Read(kProfile);

    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.failedGroups, 1);
    // The line names 0x13 as the command that was waiting, which shows that the stray reply
    // arrived in its wait and was not taken for its answer.
    EXPECT_TRUE(LogContains("0x13: late reply to 0x12 dropped"));
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        { L"report_rate", L"4" },
        { L"dpi_count", L"3" },
        { L"dpi_index", L"1" },
        { L"dpi_group1_value", L"5500" },
        { L"dpi_group0_rgb", L"16711935" },
        { L"liftoff_height", L"2" },
        // The mouse's two bits over the profile's others: 53 less 4, plus 4 and 8.
        { L"sensor_flag", L"61" },
        { L"sleep_light", L"3" },
        { L"button_respondtime", L"4" },
    };
    for (const auto& [key, value] : rows)
        EXPECT_EQ(Config(key), CString(value)) << CStringA(key).GetString();
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, kProfile), 2);

    // ForgetReadTypes is not needed here: the failed group kept the type from being marked as
    // read, so this call reads everything again.
    mouse->SetFaults({});
    const DeviceReadResult again = m_reader.Read(kProfile);
    EXPECT_TRUE(again.readSettings);
    EXPECT_EQ(again.failedGroups, 0);
    EXPECT_EQ(Config(L"report_rate"), CString(L"8"));
    EXPECT_TRUE(m_reader.WasRead(hidtest::kModelType));
}

// A reply that comes after its read gave up is dropped: it lands in no other group and shifts none of the
// groups after it, and the group whose reply did not come keeps its rows.
TEST_F(DeviceSettingsReaderTest, ALateReplyDuringAFullReadLandsInNoOtherGroup)
{
    auto mouse = PlugWired({ .sensorId = 38 });
    hidsim::Mouse& settings = mouse->GetMouse();
    settings.SetSetting(0x02, { 0x08 });
    settings.SetSetting(0x04, { 0xFF, 0x00, 0xFF });
    settings.SetSetting(0x05, { 0x02, 0x4A });
    settings.SetSetting(0x06, { 0x02, 0x01, 0x01 });
    settings.SetSetting(0x07, { 0x03, 0x00, 0x01, 0x04 });
    Refresh();
    // The simulated mouse counts 5 stages by default, so the 9 can remain only if the group is
    // left alone.
    EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_count", L"9"));
    hidsim::Bus::Instance().SetRealTime(true);
    // 100 ms past the window, so the read has given up on 0x13 before its reply comes.
    mouse->SetFaults({ .lateCommand = 0x13, .lateReplyMs = static_cast<int>(hidtest::kTestReplyWindow.count()) + 100 });

    const DeviceReadResult result = m_reader.Read(kProfile);

    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(result.failedGroups, 1);
    EXPECT_TRUE(LogContains("0x13: no reply"));
    // The list holds 0x13 once: the command is not sent again after its reply is missed.
    EXPECT_EQ(SentCommands(*mouse), FullReadOverCable);
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        { L"dpi_count", L"9" },
        { L"report_rate", L"8" },
        { L"dpi_group0_rgb", L"16711935" },
        { L"liftoff_height", L"2" },
        // The mouse's two bits over the profile's others: 53 less 4, plus 4 and 8.
        { L"sensor_flag", L"61" },
        { L"sleep_light", L"3" },
        { L"button_respondtime", L"4" },
    };
    for (const auto& [key, value] : rows)
        EXPECT_EQ(Config(key), CString(value)) << CStringA(key).GetString();
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, kProfile), 2);
}

TEST_F(DeviceSettingsReaderTest, DeviceUnpluggedInTheMiddleOfTheRead)
{
    auto mouse = PlugWired();
    Refresh();
    // Both rows start at 9: the stage count is read before the unplugging and changes, the sleep
    // time would be read after it and does not.
    EXPECT_TRUE(m_database.SetConfig(kProfile, L"sleep_light", L"9"));
    EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_count", L"9"));
    mouse->SetFaults({ .unansweredCommand = 0x14 });
    // Unplugs the mouse while 0x14 is being written. Byte 1 of the report is the command, and the
    // size is tested before it is looked at.
    hidsim::Bus::Instance().SetWriteHook([&mouse](const std::string&, const Bytes& data) {
        if (data.size() > 1 && data[1] == 0x14)
            hidsim::Bus::Instance().Unplug(*mouse);
    });
    const DeviceReadResult result = m_reader.Read(kProfile);
    // The hook holds a reference to the local mouse, so it has to be gone before the test returns.
    hidsim::Bus::Instance().SetWriteHook({});
    EXPECT_TRUE(result.succeeded) << "the read itself does not fail for a lost group";
    EXPECT_EQ(Config(L"dpi_count"), CString(L"5")) << "read before the mouse went away";
    EXPECT_EQ(Config(L"sleep_light"), CString(L"9")) << "not read";
    // The lighting command comes after 0x14, so there is no mode to report.
    EXPECT_FALSE(result.lightMode);
    EXPECT_TRUE(hidsim::Bus::Instance().Violations().empty());
}

}

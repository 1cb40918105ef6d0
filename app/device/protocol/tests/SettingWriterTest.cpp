/*
 * Checks the bytes SettingWriter sends to a simulated wired mouse for rows held in a profile
 * database. A test stores rows, calls a writer and compares the last report on the vendor
 * interface with a table of its non-zero bytes. Other tests cover the failures: a missing row, a
 * locked database or an unplugged mouse must make the writer return false and leave the rows
 * alone. The last test closes the circle with DeviceSettingsReader, which brings restored factory
 * values back into the rows.
 */
#include "app/device/protocol/SettingWriter.h"

#include "app/device/protocol/DeviceSettingsReader.h"
#include "app/device/protocol/DpiConversion.h"
#include "app/device/protocol/tests/ProtocolTestSupport.h"
#include "app/storage/database/tests/StoreReads.h"

#include <climits>
#include <functional>
#include <map>

namespace {

using hidsim::Bytes;
using protocoltest::ReaderTest;

// The bytes of a report that are not 0, by position.
using NonZeroBytes = std::map<size_t, int>;

// Has a wired mouse plugged in and known to the manager before a test body starts, so a writer can
// send at once. The profile has light rows for modes 0 to 6, which ReaderTest adds.
class SettingWriterTest : public ReaderTest {
protected:
    void SetUp() override
    {
        m_mouse = PlugWired();
        Refresh();
    }

    void Store(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& rows)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so the key is
        // printed to show which row was not stored.
        for (const auto& [key, value] : rows)
            ASSERT_TRUE(m_database.SetConfig(kProfile, key, value)) << CStringA(key).GetString();
    }

    void StoreLight(int mode, const std::function<void(LightRow&)>& change)
    {
        // The row is read first and then changed, so the fields a test does not name keep their
        // stored values.
        LightRow row;
        ASSERT_TRUE(m_database.GetLight(kProfile, mode, row).Found());
        change(row);
        ASSERT_TRUE(m_database.UpdateLight(mode, row));
    }

    // The last report the program wrote, as the expected table gives it: every byte from 0 to 31 that is
    // not listed is 0, and byte 32 is the checksum.
    void ExpectLastReport(const NonZeroBytes& expected, size_t length)
    {
        // Earlier reports, among them those of previous cases, stay in the list, so only the last
        // one belongs to the write under test. That is why the writer has to be called right
        // before this check.
        const std::vector<Bytes> written = m_mouse->Written(hidsim::kVendorInterface);
        ASSERT_FALSE(written.empty());
        const Bytes& report = written.back();
        ASSERT_GE(report.size(), 33u);
        unsigned sum = 0;
        for (size_t i = 0; i < 32; ++i) {
            const auto found = expected.find(i);
            EXPECT_EQ(report[i], found == expected.end() ? 0 : found->second) << "byte " << i;
            // The checksum covers bytes 5 to 31 and leaves out the command and the other leading
            // bytes. Only the low byte of the sum is kept: the DPI colours case adds up to 1941,
            // or 0x795, and sends 0x95.
            if (i >= 5)
                sum += report[i];
        }
        EXPECT_EQ(report[32], sum & 0xFF) << "checksum";
        // The expected length is compared with the form CommandReport chooses for the command in
        // byte 1: 65 bytes for the long form, 33 for the short one.
        EXPECT_EQ(CommandReport::UsesLongForm(static_cast<VendorCommand>(report[1])) ? 65u : 33u, length);
    }

    std::shared_ptr<hidsim::WiredMouse> m_mouse;
    SettingWriter m_writer { m_manager, m_database };
};

// The DPI write's bytes for six stage codes, each sent as X and Y.
NonZeroBytes DpiReport(int stagesByte, const std::array<int, 6>& codes)
{
    NonZeroBytes bytes { { 1, 0x03 }, { 3, 1 }, { 4, 0x25 }, { 5, stagesByte } };
    for (size_t i = 0; i < codes.size(); ++i) {
        for (size_t axis = 0; axis < 2; ++axis) {
            // A stage takes four bytes from byte 6 on, X low, X high, Y low, Y high. Stage 1 has X
            // at 10 and Y at 12, so code 519, or 0x207, puts 7 at bytes 10 and 12 and 2 at bytes
            // 11 and 13. The last stage ends at byte 29, clear of the checksum.
            const size_t first = 6 + 4 * i + 2 * axis;
            // Zero halves are left out, as the map lists only bytes that are not 0.
            if (codes[i] & 0xFF)
                bytes[first] = codes[i] & 0xFF;
            if (codes[i] >> 8)
                bytes[first + 1] = codes[i] >> 8;
        }
    }
    return bytes;
}

TEST_F(SettingWriterTest, EachWriterSendsTheStoredRowsInItsLayout)
{
    constexpr int kDefaultSensor = 0;
    constexpr DpiScale kDefaultScale { kDefaultSensor, 50, 26000 };
    // Sensor, step and maximum. The step is also the lowest DPI sent, so an empty value goes out
    // as 100 here and as 50 on the default scale.
    constexpr DpiScale kSensor49 { 49, 100, 24000 };
    // The rows and the light change are put in the store first, then write is called. A case
    // without a light change leaves that function empty.
    struct Case {
        const char* name;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> rows;
        std::function<void()> light;
        std::function<bool(SettingWriter&)> write;
        NonZeroBytes expected;
        size_t length;
    };
    // Gives the code of a clamped value: on sensor 0, 50 becomes code 0 and 26000 becomes 26000 /
    // 50 - 1 = 519.
    auto code = [](int sensor, int dpi) { return DpiToCommandCode(sensor, dpi); };
    // Stored values are limited or cut to fit the report. On the default scale 30 is raised to 50
    // and 30000 lowered to 26000; on sensor 49, 90000 is sent as 24000, code 132. Text that is no
    // number goes out as 0. Nibbles keep the low four bits alone: 2147483647 gives 0xF and
    // -2147483648 gives 0, hence 0xF0 for stage and count. Light mode 6 has a row but no layout of
    // its own, so its report is sent with an empty body.
    const Case cases[] = {
        { "report rate", { { L"report_rate", L"8" } }, {}, [](SettingWriter& w) { return w.WriteReportRate(kProfile); },
            { { 1, 0x02 }, { 3, 1 }, { 4, 1 }, { 5, 8 } }, 65 },
        { "report rate, not a number", { { L"report_rate", L"fast" } }, {},
            [](SettingWriter& w) { return w.WriteReportRate(kProfile); }, { { 1, 0x02 }, { 3, 1 }, { 4, 1 } }, 65 },
        { "DPI stages below the step and above the maximum",
            { { L"dpi_index", L"2" }, { L"dpi_count", L"4" }, { L"dpi_group0_value", L"30" },
                { L"dpi_group1_value", L"30000" }, { L"dpi_group2_value", L"800" }, { L"dpi_group3_value", L"1600" },
                { L"dpi_group4_value", L"3200" }, { L"dpi_group5_value", L"6400" } },
            {}, [&](SettingWriter& w) { return w.WriteDpiStages(kProfile, kDefaultScale); },
            DpiReport(0x24, { code(0, 50), code(0, 26000), 15, 31, 63, 127 }), 33 },
        { "DPI stages of a sensor with its own scale, all six whatever the count",
            { { L"dpi_index", L"0" }, { L"dpi_count", L"1" }, { L"dpi_group0_value", L"13000" },
                { L"dpi_group1_value", L"400" }, { L"dpi_group2_value", L"24000" }, { L"dpi_group3_value", L"90000" },
                { L"dpi_group4_value", L"12000" }, { L"dpi_group5_value", L"" } },
            {}, [&](SettingWriter& w) { return w.WriteDpiStages(kProfile, kSensor49); },
            DpiReport(0x01, { 121, 4, 132, 132, 120, 1 }), 33 },
        { "a stage index and count past their nibbles, at the limits of a stored number",
            { { L"dpi_index", L"2147483647" }, { L"dpi_count", L"-2147483648" }, { L"dpi_group0_value", L"800" },
                { L"dpi_group1_value", L"800" }, { L"dpi_group2_value", L"800" }, { L"dpi_group3_value", L"800" },
                { L"dpi_group4_value", L"800" }, { L"dpi_group5_value", L"800" } },
            {}, [&](SettingWriter& w) { return w.WriteDpiStages(kProfile, kDefaultScale); },
            DpiReport(0xF0, { 15, 15, 15, 15, 15, 15 }), 33 },
        { "DPI colours",
            { { L"dpi_group0_rgb", L"16711935" }, { L"dpi_group1_rgb", L"255" }, { L"dpi_group2_rgb", L"65280" },
                { L"dpi_group3_rgb", L"0" }, { L"dpi_group4_rgb", L"1193046" }, { L"dpi_group5_rgb", L"16777215" } },
            {}, [](SettingWriter& w) { return w.WriteDpiColors(kProfile); },
            { { 1, 0x04 }, { 3, 1 }, { 4, 0x12 }, { 5, 0xFF }, { 7, 0xFF }, { 8, 0xFF }, { 12, 0xFF }, { 17, 0x56 },
                { 18, 0x34 }, { 19, 0x12 }, { 20, 0xFF }, { 21, 0xFF }, { 22, 0xFF } },
            65 },
        { "light mode 0", {}, [&] { StoreLight(0, [](LightRow& r) { r.brightness = 4, r.speed = 2; }); },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 0); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 2 }, { 6, 0x42 } }, 65 },
        { "light mode 1", {}, [&] { StoreLight(1, [](LightRow& r) { r.brightness = 3, r.speed = 1; }); },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 1); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 3 }, { 5, 1 }, { 6, 0x31 } }, 65 },
        { "light mode 2 with its seven colours", {},
            [&] {
                StoreLight(2, [](LightRow& r) {
                    // Brightness goes in the high nibble and speed in the low one, so 2 and 4 are
                    // sent as 0x24.
                    r.brightness = 2, r.speed = 4;
                    // The seven colours follow from byte 8, three bytes each with the lowest
                    // first, so colour n starts at 8 + 3 * (n - 1). Colour 7, 0x123456, is thus
                    // 0x56, 0x34, 0x12 at bytes 26 to 28.
                    r.color_value1 = 0x0000FF, r.color_value2 = 0x00FF00, r.color_value3 = 0xFF0000;
                    r.color_value4 = 0xFFFF00, r.color_value5 = 0x00FFFF, r.color_value6 = 0xFF00FF;
                    r.color_value7 = 0x123456;
                });
            },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 2); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 0x18 }, { 5, 2 }, { 6, 0x24 }, { 7, 7 }, { 8, 0xFF }, { 12, 0xFF },
                { 16, 0xFF }, { 18, 0xFF }, { 19, 0xFF }, { 20, 0xFF }, { 21, 0xFF }, { 23, 0xFF }, { 25, 0xFF },
                { 26, 0x56 }, { 27, 0x34 }, { 28, 0x12 } },
            65 },
        { "light mode 3 with one colour", {},
            [&] { StoreLight(3, [](LightRow& r) { r.brightness = 4, r.speed = 0, r.color_value1 = 0xFF00FF; }); },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 3); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 5 }, { 5, 3 }, { 6, 0x40 }, { 7, 0xFF }, { 9, 0xFF } }, 65 },
        { "light modes 4 and 5", {}, [&] { StoreLight(5, [](LightRow& r) { r.brightness = 1, r.speed = 3; }); },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 5); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 2 }, { 5, 5 }, { 6, 0x13 } }, 65 },
        { "a brightness and speed past their nibbles", {},
            [&] { StoreLight(5, [](LightRow& r) { r.brightness = INT_MIN, r.speed = INT_MAX; }); },
            [](SettingWriter& w) { return w.WriteLighting(kProfile, 5); },
            { { 1, 0x05 }, { 3, 1 }, { 4, 2 }, { 5, 5 }, { 6, 0x0F } }, 65 },
        { "a light mode the mouse does not know", {}, {}, [](SettingWriter& w) { return w.WriteLighting(kProfile, 6); },
            { { 1, 0x05 }, { 3, 1 } }, 65 },
        { "lift-off and both sensor bytes", { { L"liftoff_height", L"2" }, { L"sensor_flag", L"12" } }, {},
            [](SettingWriter& w) { return w.WriteSensorOptions(kProfile); },
            { { 1, 0x06 }, { 3, 1 }, { 4, 5 }, { 5, 2 }, { 6, 1 }, { 7, 1 } }, 65 },
        { "a sensor bit the write does not carry", { { L"liftoff_height", L"1" }, { L"sensor_flag", L"16" } }, {},
            [](SettingWriter& w) { return w.WriteSensorOptions(kProfile); },
            { { 1, 0x06 }, { 3, 1 }, { 4, 5 }, { 5, 1 } }, 65 },
        { "sleep group",
            { { L"sleep_light", L"180" }, { L"move_wakeup", L"1" }, { L"move_closelight", L"0" },
                { L"button_respondtime", L"20" } },
            {}, [](SettingWriter& w) { return w.WriteSleepOptions(kProfile); },
            { { 1, 0x07 }, { 3, 1 }, { 4, 4 }, { 5, 180 }, { 6, 1 }, { 8, 20 } }, 65 },
        { "restore lighting", {}, {}, [](SettingWriter& w) { return w.Restore(VendorCommand::RestoreLighting); },
            { { 1, 0x0E }, { 3, 1 }, { 4, 1 }, { 5, 1 } }, 33 },
        { "restore DPI", {}, {}, [](SettingWriter& w) { return w.Restore(VendorCommand::RestoreDpi); },
            { { 1, 0x0C }, { 3, 1 }, { 4, 1 }, { 5, 1 } }, 33 },
        { "restore report rate", {}, {}, [](SettingWriter& w) { return w.Restore(VendorCommand::RestoreReportRate); },
            { { 1, 0x0D }, { 3, 1 }, { 4, 1 }, { 5, 1 } }, 33 },
        { "factory reset", {}, {}, [](SettingWriter& w) { return w.FactoryReset(); },
            { { 1, 0x0F }, { 3, 1 }, { 4, 1 }, { 5, 0xFF } }, 33 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows stored by one case are still there for the next, so a case has to store the values
        // that its expected bytes depend on.
        Store(c.rows);
        // Calling an empty std::function would throw, so the cases without a light change are
        // passed over.
        if (c.light)
            c.light();
        EXPECT_TRUE(c.write(m_writer));
        ExpectLastReport(c.expected, c.length);
    }
}

// Sending writes nothing to the store: which mode is active is the page's change alone.
TEST_F(SettingWriterTest, TheLightWriteSendsTheModesRowLeavingTheStoreAndNothingWithoutOne)
{
    // Counted beforehand because the list may already hold reports from before this test's first
    // write.
    const size_t before = m_mouse->Written(hidsim::kVendorInterface).size();
    // ReaderTest adds modes 0 to 6 only, so mode 9 has no row. That differs from mode 6 above,
    // which has a row and is sent.
    EXPECT_FALSE(m_writer.WriteLighting(kProfile, 9)) << "no row of mode 9";
    EXPECT_EQ(m_mouse->Written(hidsim::kVendorInterface).size(), before);

    const int active = databasetest::ActiveLightMode(m_database, kProfile);
    // If mode 3 were already the active one, the check after the write could not show that the
    // store was left alone.
    ASSERT_NE(active, 3);
    EXPECT_TRUE(m_writer.WriteLighting(kProfile, 3));
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, kProfile), active);
    EXPECT_EQ(m_mouse->GetMouse().Settings().lightMode, 3) << "the mouse keeps it";
}

TEST_F(SettingWriterTest, AFailedWriteIsLoggedWithItsCommandAndTheRowsStay)
{
    // A rate of 4 is stored first, so the last line can tell that the failed write did not alter
    // the row.
    Store({ { L"report_rate", L"4" } });
    hidsim::Bus::Instance().Unplug(*m_mouse);
    EXPECT_FALSE(m_writer.WriteReportRate(kProfile));
    EXPECT_FALSE(m_writer.WriteDpiStages(kProfile, {}));
    // The number in front is the command, the same value a sent report has at byte 1.
    EXPECT_TRUE(LogContains("0x02: report rate not written"));
    EXPECT_TRUE(LogContains("0x03: DPI stages not written"));
    EXPECT_EQ(Config(L"report_rate"), CString(L"4"));
}

// A value the store cannot give (its row gone, or the file held by another program) is never made up: the group
// is not sent, the writer fails, and the send has the database's reason for the user.
TEST_F(SettingWriterTest, AGroupWhoseRowsCannotBeReadIsNotSent)
{
    // The row is the one deleted later on. Several of them are not the first of their group, so a
    // writer that has already read some values must still send nothing.
    struct Writer {
        const char* name;
        const wchar_t* row;
        std::function<bool(SettingWriter&)> write;
    };
    const Writer writers[] = {
        { "report rate", L"report_rate", [](SettingWriter& w) { return w.WriteReportRate(kProfile); } },
        { "DPI stages", L"dpi_group3_value", [](SettingWriter& w) { return w.WriteDpiStages(kProfile, {}); } },
        { "DPI colours", L"dpi_group5_rgb", [](SettingWriter& w) { return w.WriteDpiColors(kProfile); } },
        { "sensor options", L"sensor_flag", [](SettingWriter& w) { return w.WriteSensorOptions(kProfile); } },
        { "sleep group", L"button_respondtime", [](SettingWriter& w) { return w.WriteSleepOptions(kProfile); } },
    };
    const auto deleteRow = [this](const wchar_t* key) {
        // Goes straight to the SQLite connection and removes the key for any profile that has it,
        // which is enough here as there is just one.
        const std::string sql = "DELETE FROM t_configdata WHERE key = '" + platform::ToUtf8(key) + "'";
        ASSERT_EQ(m_database.m_db.Execute(sql.c_str(), nullptr, nullptr), 0);
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        // Shows that the group can be sent at this point, so the two failures below come from the
        // lock and from the deleted row and not from the device.
        ASSERT_TRUE(writer.write(m_writer)) << "sent while its rows are there";
        // Taken after the successful send, so any further report or setting change in the mouse
        // shows up as a difference at the end of the loop.
        const size_t sent = m_mouse->Written(hidsim::kVendorInterface).size();
        const int writes = m_mouse->GetMouse().SettingWrites();

        {
            SQLiteDB other;
            // A second connection to the same file plays the other program, and its exclusive
            // transaction keeps the writer from reading.
            ASSERT_TRUE(other.Open(m_database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags));
            ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
            // With the default timeout SQLite would go on retrying for longer; 20 ms lets the read
            // fail quickly.
            m_database.m_db.SetBusyTimeout(20);
            // As the worker's send keeps what it could not read, to tell it as the send's failure.
            m_database.KeepThisThreadsFailure();
            EXPECT_FALSE(writer.write(m_writer)) << "the store is held by another program";
            // The failure is kept per thread, so it has to be taken on the thread that called the
            // writer, after the write and before another failure can take its place.
            EXPECT_EQ(m_database.TakeThisThreadsFailure().ReasonCause(), DatabaseProblem::Cause::InUse)
                << "the reason kept for the send";
            // The lock must go before deleteRow, which needs to write to the same file, and the
            // usual timeout comes back for the rest of the loop.
            other.Execute("ROLLBACK", nullptr, nullptr);
            m_database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
        }

        // The row stays deleted for the writers that follow. That does no harm, because each
        // writer in the list reads a group of its own.
        deleteRow(writer.row);
        EXPECT_FALSE(writer.write(m_writer)) << "a row of the group is missing";
        // Covers both failed attempts, the locked one and this one.
        EXPECT_EQ(m_mouse->Written(hidsim::kVendorInterface).size(), sent) << "nothing sent";
        EXPECT_EQ(m_mouse->GetMouse().SettingWrites(), writes) << "the mouse kept what it had";
    }
}

TEST_F(SettingWriterTest, ARestoredGroupIsReadBackIntoTheRows)
{
    // A rate of 8 is sent first, so the 1 read back afterwards can only come from the restore.
    Store({ { L"report_rate", L"8" } });
    ASSERT_TRUE(m_writer.WriteReportRate(kProfile));
    ASSERT_TRUE(m_writer.Restore(VendorCommand::RestoreReportRate));
    DeviceSettingsReader reader(m_manager, m_database);
    EXPECT_EQ(reader.ReadReportRate(kProfile), 1) << "the mouse's factory 1000 Hz";
    EXPECT_EQ(Config(L"report_rate"), CString(L"1"));
    // One report rate reply fills both rows, the wired and the wireless one.
    EXPECT_EQ(Config(L"report_rate_wireless"), CString(L"1"));

    // Mode 5 is sent with brightness 1 and speed 1, which makes the mouse differ from its factory
    // lighting of mode 1, brightness 3 and speed 2.
    StoreLight(5, [](LightRow& r) { r.brightness = 1, r.speed = 1; });
    ASSERT_TRUE(m_writer.WriteLighting(kProfile, 5));
    ASSERT_TRUE(m_writer.Restore(VendorCommand::RestoreLighting));
    // Unlike the light write, reading the lighting back does change the store: the mode the mouse
    // reports becomes the active one.
    const std::optional<LightingState> lighting = reader.ReadLighting(kProfile);
    ASSERT_TRUE(lighting);
    EXPECT_EQ(lighting->mode, 1);
    EXPECT_EQ(databasetest::ActiveLightMode(m_database, kProfile), 1);
    LightRow row;
    ASSERT_TRUE(m_database.GetLight(kProfile, 1, row).Found());
    // ReaderTest gave this row brightness 1 and speed 1, so 3 and 2 prove that the read-back wrote
    // it.
    EXPECT_EQ(row.brightness, 3);
    EXPECT_EQ(row.speed, 2);

    hidsim::Bus::Instance().Unplug(*m_mouse);
    // A failed read gives an empty optional and not a rate of 0.
    EXPECT_FALSE(reader.ReadReportRate(kProfile));
    EXPECT_EQ(Config(L"report_rate"), CString(L"1")) << "a failed read-back leaves the rows";
}

}

/*
 * Drives the simulated wired mouse and receiver through the HID backend as a program would: plug a
 * device, open its vendor interface, write a 65-byte report, read the reply. A reply repeats the
 * command in byte 0, has the status in byte 1 and its data from byte 4. The tests compare these
 * replies with the settings the mouse holds and with the lines it saves. Link and stage notices
 * arrive on the same handle as replies, so a test must read a pending notice before its next
 * exchange.
 */
#include "app/device/sim/VendorDevice.h"
#include "app/device/sim/tests/SimTestSupport.h"

#include <functional>
#include <memory>

namespace hidsim {
namespace {

    class VendorDeviceTest : public SimTest {
    protected:
        // Plugs the device in first, since the path is looked up on the bus. A template, so that
        // it takes shared pointers to both the wired mouse and the receiver. The caller closes the
        // handle.
        template <typename DeviceType> hid_device* Open(DeviceType& device)
        {
            Bus::Instance().Plug(device);
            return Hid().OpenPath(device->Path(kVendorInterface).c_str());
        }

        // Writes a full report and returns the first answer (empty when none comes within 30 ms).
        static Bytes Exchange(hid_device* handle, std::array<unsigned char, 65> report)
        {
            // The 65 bytes are the report id and 64 bytes of data. A short or failed write gives
            // the same empty result as a timeout, so callers that go on to use at() fail with an
            // exception instead of reading a stale reply.
            if (Hid().Write(handle, report.data(), report.size()) != 65)
                return {};
            unsigned char reply[65] {};
            const int count = Hid().ReadTimeout(handle, reply, sizeof reply, 30);
            return count > 0 ? Bytes(reply, reply + count) : Bytes();
        }

        // A setting write as the program sends it, with the length byte its layout declares.
        static std::array<unsigned char, 65> SettingWrite(std::uint8_t command, Bytes payload, std::uint8_t lengthByte)
        {
            auto report = Command(command, std::move(payload));
            // Overwrites the payload size Command() stored. The checksum stays valid because
            // Command() sums the payload bytes alone.
            report[4] = lengthByte;
            return report;
        }

        // Takes one waiting notice without writing anything, or returns empty after 10 ms.
        static Bytes Poll(hid_device* handle)
        {
            unsigned char input[65] {};
            const int count = Hid().ReadTimeout(handle, input, 33, 10);
            return count > 0 ? Bytes(input, input + count) : Bytes();
        }
    };

    TEST_F(VendorDeviceTest, InformationBlockCarriesIdSensorBatteryAndLink)
    {
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001,
            MouseInfo { .deviceId = "AB12", .sensorId = 38, .rateCapability = 0x20, .charging = 1, .battery = 77 });
        hid_device* handle = Open(mouse);
        const Bytes reply = Exchange(handle, Command(0x10));
        ASSERT_EQ(reply.size(), 64u);
        EXPECT_EQ(reply[0], 0x10);
        EXPECT_EQ(reply[1], 0x00);
        EXPECT_EQ(std::string(reply.begin() + 4, reply.begin() + 8), "AB12");
        EXPECT_EQ(reply[10], 38);
        EXPECT_EQ(reply[11], 0x20);
        EXPECT_EQ(reply[12], 1);
        EXPECT_EQ(reply[13], 77);
        // Bytes 12 to 14 are charging, battery and link; a mouse on its cable counts as linked.
        EXPECT_EQ(reply[14], 1);
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, RejectsBadChecksumAndUnknownCommands)
    {
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        auto bad = Command(0x02, { 1 });
        // Flipping bits with a nonzero mask is sure to change the checksum, here from 0x01 to
        // 0x54.
        bad[32] ^= 0x55;
        EXPECT_EQ(Exchange(handle, bad).at(1), static_cast<std::uint8_t>(ReplyStatus::BadChecksum));
        EXPECT_EQ(mouse->GetMouse().ChecksumErrors(), 1);
        EXPECT_EQ(Exchange(handle, Command(0x7E)).at(1), static_cast<std::uint8_t>(ReplyStatus::UnknownCommand));
        // The refused write carried command 0x02, so nothing may be stored under it.
        EXPECT_TRUE(mouse->GetMouse().Setting(0x02).empty());
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, KeepsWrittenSettingsAndAnswersTheirReads)
    {
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        EXPECT_EQ(Exchange(handle, Command(0x02, { 0x02 })).at(1), 0x00);
        EXPECT_EQ(mouse->GetMouse().Setting(0x02).at(0), 0x02);
        const Bytes read = Exchange(handle, Command(0x12));
        EXPECT_EQ(read.at(1), 0x00);
        EXPECT_EQ(read.at(4), 0x02);
        // The write and the read are both accepted reports, while the write counter below counts
        // the write alone.
        EXPECT_EQ(mouse->GetMouse().Accepted().size(), 2u);
        EXPECT_EQ(Exchange(handle, Command(0x0D)).at(1), 0x00);
        StateMap state;
        mouse->SaveState("wired.", state);
        EXPECT_EQ(state.at("wired.setting_writes"), "1") << "the write counts; its read and a restore do not";
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, KeepsOnlyTheLatestAcceptedReports)
    {
        Mouse mouse;
        // Ten more than the mouse keeps, so reports 0 to 9 must be dropped and number 10 becomes
        // the oldest.
        constexpr size_t sent = Mouse::kAcceptedKept + 10;
        for (size_t i = 0; i < sent; ++i) {
            Bytes report(Mouse::kReportLength, 0);
            report[0] = 0x12;
            // The loop index goes into two payload bytes, low byte first, because one byte would
            // repeat after 256 reports. The sequence lambda puts it together again.
            report[Mouse::kPayloadFirst] = static_cast<std::uint8_t>(i & 0xFF);
            report[Mouse::kPayloadFirst + 1] = static_cast<std::uint8_t>(i >> 8);
            report[Mouse::kChecksumByte] = Mouse::Checksum(report);
            ASSERT_TRUE(mouse.Answer(report, 1));
        }
        const std::vector<Bytes> accepted = mouse.Accepted();
        ASSERT_EQ(accepted.size(), Mouse::kAcceptedKept);
        auto sequence
            = [](const Bytes& report) { return report[Mouse::kPayloadFirst] | report[Mouse::kPayloadFirst + 1] << 8; };
        EXPECT_EQ(sequence(accepted.front()), 10) << "the oldest went first";
        EXPECT_EQ(sequence(accepted.back()), static_cast<int>(sent - 1));
    }

    TEST_F(VendorDeviceTest, ReadsBeforeAnyWriteAnswerTheFactorySettings)
    {
        struct Case {
            std::uint8_t read;
            Bytes data;
        };
        // In the DPI reply 0x05 means stage index 0 of 5, followed by x and y of each stage with
        // the low byte first: 15, 15, then 31, 31. Only the leading bytes listed here are
        // compared.
        const Case cases[] = {
            { 0x12, { 0x01 } },
            { 0x13, { 0x05, 15, 0, 15, 0, 31, 0, 31, 0 } },
            { 0x14, { 0xFF, 0, 0, 0, 0, 0xFF } },
            { 0x15, { 0x01, 0x32 } },
            { 0x16, { 0x01, 0x01, 0x00 } },
            { 0x17, { 0x06, 0x01, 0x01, 0x08 } },
        };
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        for (const Case& c : cases) {
            const Bytes reply = Exchange(handle, Command(c.read));
            ASSERT_GE(reply.size(), 4 + c.data.size()) << int(c.read);
            EXPECT_EQ(reply[1], 0x00) << int(c.read);
            EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 4 + c.data.size()), c.data) << int(c.read);
        }
        EXPECT_TRUE(mouse->GetMouse().Setting(0x02).empty()) << "a read writes nothing";
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, TakesEachWriteByItsLayoutAndAnswersItsReadWithIt)
    {
        // The length byte is kept apart from the payload because the two may disagree. The
        // predicate checks the decoded settings, and readData is the start of the expected reply
        // to the matching read.
        struct Case {
            const char* name;
            std::uint8_t command;
            Bytes payload;
            std::uint8_t lengthByte;
            std::function<bool(const MouseSettings&)> kept;
            Bytes readData;
        };
        const Bytes sevenColors
            = { 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0x10, 0x20, 0x30 };
        // Mode 2, then 0x42 for brightness 4 and speed 2, then the number of colours. With 21
        // colour bytes that makes 24, the 0x18 given as length.
        Bytes modeTwo = { 0x02, 0x42, 0x07 };
        modeTwo.insert(modeTwo.end(), sevenColors.begin(), sevenColors.end());
        const Case cases[] = {
            { "report rate", 0x02, { 0x08 }, 1, [](const MouseSettings& s) { return s.reportRate == 8; }, { 0x08 } },
            { "DPI stages, whatever the length byte says", 0x03,
                { 0x24, 0x0F, 0x00, 0x0F, 0x00, 0x10, 0x01, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                    0 },
                0x25,
                [](const MouseSettings& s) {
                    // 0x24 splits into index 2 and count 4. The bytes 0x10, 0x01 give 0x110, low
                    // byte first. The length byte says 37 though 25 bytes are sent: one for index
                    // and count and four for each of six stages.
                    return s.dpiIndex == 2 && s.dpiCount == 4 && s.dpi[0].x == 15 && s.dpi[1].x == 0x110
                        && s.dpi[1].y == 0x110 && s.dpi[5].x == 0;
                },
                { 0x24, 0x0F, 0x00, 0x0F, 0x00, 0x10, 0x01, 0x10, 0x01 } },
            { "DPI colours", 0x04, { 0xFF, 0x00, 0xFF, 0x01, 0x02, 0x03 }, 0x12,
                [](const MouseSettings& s) {
                    // Three bytes per stage. The length byte covers six stages, 18 bytes, of which
                    // six are sent; the rest of the report is zero, so the third stage turns
                    // black.
                    return s.dpi[0].color == Rgb { 0xFF, 0, 0xFF } && s.dpi[1].color == Rgb { 1, 2, 3 }
                    && s.dpi[2].color == Rgb {};
                },
                { 0xFF, 0x00, 0xFF, 0x01, 0x02, 0x03, 0, 0, 0 } },
            { "lighting, mode 2 with seven colours", 0x05, modeTwo, 0x18,
                [](const MouseSettings& s) {
                    return s.lightMode == 2 && s.brightness == 4 && s.speed == 2
                        && s.lightColors[0] == Rgb { 0xFF, 0, 0 } && s.lightColors[6] == Rgb { 0x10, 0x20, 0x30 };
                },
                modeTwo },
            { "lighting, mode 3 with one colour", 0x05, { 0x03, 0x21, 0x01, 0x02, 0x03 }, 5,
                [](const MouseSettings& s) {
                    // Unlike mode 2, the single colour follows the brightness and speed byte
                    // directly, with no count between them.
                    return s.lightMode == 3 && s.brightness == 2 && s.speed == 1 && s.lightColors[0] == Rgb { 1, 2, 3 };
                },
                { 0x03, 0x21, 0x01, 0x02, 0x03 } },
            { "lighting, mode 0", 0x05, { 0x00, 0x40 }, 2,
                [](const MouseSettings& s) { return s.lightMode == 0 && s.brightness == 4 && s.speed == 0; },
                { 0x00, 0x40, 0x00 } },
            { "sensor", 0x06, { 0x02, 0x00, 0x01 }, 5,
                [](const MouseSettings& s) { return s.liftoff == 2 && s.angleSnapping == 0 && s.motionSync == 1; },
                { 0x02, 0x00, 0x01 } },
            { "sleep", 0x07, { 0x1E, 0x00, 0x01, 0x14 }, 4,
                [](const MouseSettings& s) {
                    // One byte per field: 0x1E is 30 and 0x14 is 20.
                    return s.sleepTime == 30 && s.wakeOnMove == 0 && s.lightOffOnMove == 1 && s.responseTime == 20;
                },
                { 0x1E, 0x00, 0x01, 0x14 } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // A new mouse per case, so a setting left by an earlier case cannot make this one
            // pass.
            auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
            hid_device* handle = Open(mouse);
            EXPECT_EQ(Exchange(handle, SettingWrite(c.command, c.payload, c.lengthByte)).at(1), 0x00);
            EXPECT_TRUE(c.kept(mouse->GetMouse().Settings()));
            // A read has the number of its write plus 0x10, so 0x02 is read back with 0x12.
            const Bytes read = Exchange(handle, Command(static_cast<std::uint8_t>(c.command + 0x10)));
            ASSERT_GE(read.size(), 4 + c.readData.size());
            EXPECT_EQ(Bytes(read.begin() + 4, read.begin() + 4 + c.readData.size()), c.readData);
            Hid().Close(handle);
            Bus::Instance().Unplug(*mouse);
        }
    }

    TEST_F(VendorDeviceTest, RestoresBringTheirGroupsBackAndTheResetBringsEverything)
    {
        // Differs from the built-in defaults in the stage index and first stage, so a restore that
        // used those defaults instead of this mouse's own factory settings would fail.
        MouseSettings factory = MouseSettings::Factory();
        factory.dpiIndex = 1;
        factory.dpi[0] = { 4, 4, { 0xFF, 0x2D, 0x55 } };
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        mouse->GetMouse().SetFactorySettings(factory);
        EXPECT_EQ(mouse->GetMouse().Settings(), factory) << "a mouse keeps its factory settings until written";
        hid_device* handle = Open(mouse);
        // Writes each of the six setting groups. 0x33 selects index 3 with a count of 3, and 0x11
        // sets brightness and speed to 1.
        auto writeAll = [&] {
            EXPECT_EQ(Exchange(handle, SettingWrite(0x02, { 0x08 }, 1)).at(1), 0);
            EXPECT_EQ(Exchange(handle, SettingWrite(0x03, { 0x33, 9, 0, 9, 0 }, 0x25)).at(1), 0);
            EXPECT_EQ(Exchange(handle, SettingWrite(0x04, { 1, 2, 3 }, 0x12)).at(1), 0);
            EXPECT_EQ(Exchange(handle, SettingWrite(0x05, { 0x00, 0x11 }, 2)).at(1), 0);
            EXPECT_EQ(Exchange(handle, SettingWrite(0x06, { 0x02, 0x00, 0x01 }, 5)).at(1), 0);
            EXPECT_EQ(Exchange(handle, SettingWrite(0x07, { 0x06, 0x00, 0x00, 0x02 }, 4)).at(1), 0);
        };
        writeAll();
        // Taken once as the base for each expectation below. This holds because writeAll sends the
        // same values before each restore and so undoes the restore before it.
        const MouseSettings written = mouse->GetMouse().Settings();

        struct Restore {
            std::uint8_t command;
            std::uint8_t data;
            std::function<void(MouseSettings&)> expect;
        };
        // Each function puts back just the fields its command restores; the others must keep their
        // written values. The DPI group includes the colours, as they are part of the stages. The
        // full reset must stay last, because the check after the loop expects no write since then.
        const Restore restores[] = {
            { 0x0C, 1,
                [&](MouseSettings& s) {
                    s.dpiIndex = factory.dpiIndex;
                    s.dpiCount = factory.dpiCount;
                    s.dpi = factory.dpi;
                } },
            { 0x0D, 1, [&](MouseSettings& s) { s.reportRate = factory.reportRate; } },
            { 0x0E, 1,
                [&](MouseSettings& s) {
                    s.lightMode = factory.lightMode;
                    s.brightness = factory.brightness;
                    s.speed = factory.speed;
                } },
            { 0x0F, 0xFF, [&](MouseSettings& s) { s = factory; } },
        };
        for (const Restore& restore : restores) {
            SCOPED_TRACE(int(restore.command));
            writeAll();
            EXPECT_EQ(Exchange(handle, SettingWrite(restore.command, { restore.data }, 1)).at(1), 0);
            MouseSettings expected = written;
            restore.expect(expected);
            EXPECT_EQ(mouse->GetMouse().Settings(), expected);
        }
        EXPECT_TRUE(mouse->GetMouse().Setting(0x02).empty()) << "nothing written since the reset";
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, SettingsGoToStateLinesAndComeBack)
    {
        MouseSettings settings = MouseSettings::Factory();
        settings.reportRate = 64;
        settings.dpiIndex = 3;
        settings.dpi[5] = { 0x1234, 0x1235, { 0x0A, 0x0B, 0x0C } };
        settings.lightColors[6] = { 0xFF, 0x80, 0x00 };
        settings.responseTime = 20;
        StateMap state;
        settings.Save("wired.", state);
        EXPECT_EQ(state.at("wired.setting.report_rate"), "64");
        // Numbers are saved in decimal, 0x1234 as 4660, and colours as six lowercase hex digits.
        // DPI stages are numbered from 0 but light colours from 1, so lightColors[6] becomes
        // color7.
        EXPECT_EQ(state.at("wired.setting.dpi.stage5.x"), "4660");
        EXPECT_EQ(state.at("wired.setting.dpi.stage5.color"), "0a0b0c");
        EXPECT_EQ(state.at("wired.setting.light.color7"), "ff8000");
        MouseSettings loaded;
        loaded.Load("wired.", state);
        EXPECT_EQ(loaded, settings);

        // A value out of its field's range leaves the field as it was.
        state["wired.setting.dpi.index"] = "16";
        state["wired.setting.light.color1"] = "ff00";
        // One more than 16 bits can hold. The index 16 above is likewise one too many for its four
        // bits, and the colour is a byte short.
        state["wired.setting.dpi.stage0.x"] = "65536";
        state["wired.setting.report_rate"] = "-1";
        MouseSettings kept = MouseSettings::Factory();
        kept.Load("wired.", state);
        EXPECT_EQ(kept.dpiIndex, MouseSettings::Factory().dpiIndex);
        EXPECT_EQ(kept.lightColors[0], MouseSettings::Factory().lightColors[0]);
        EXPECT_EQ(kept.dpi[0].x, MouseSettings::Factory().dpi[0].x);
        EXPECT_EQ(kept.reportRate, MouseSettings::Factory().reportRate);
        // A good line still loads beside the refused ones.
        EXPECT_EQ(kept.responseTime, 20);
    }

    TEST_F(VendorDeviceTest, LinkedMouseAnswersItsFirmwareVersion)
    {
        auto receiver = std::make_shared<Receiver>(
            0x1209, 0x0002, MouseInfo { .firmwareMajor = 0x02, .firmwareMinor = 0x07 }, true);
        hid_device* handle = Open(receiver);
        const Bytes reply = Exchange(handle, Command(0x20));
        ASSERT_GE(reply.size(), 6u);
        EXPECT_EQ(reply[0], 0x20);
        EXPECT_EQ(reply[1], 0x00);
        EXPECT_EQ(reply[4], 0x02);
        EXPECT_EQ(reply[5], 0x07);
        receiver->SetLinked(false);
        // Losing the link queues a notice. Without reading it here, the exchange below would take
        // it for an answer and not come back empty.
        Poll(handle);
        EXPECT_TRUE(Exchange(handle, Command(0x20)).empty()) << "no answer while the mouse is away";
        Hid().Close(handle);
    }

    // A mouse on its cable tells one version: the release number of its USB device is the firmware it runs.
    TEST_F(VendorDeviceTest, WiredMouseAnswersTheFirmwareItsReleaseNumberTells)
    {
        // The release number wins over the version in MouseInfo: 0x0145 is answered as 0x01 and
        // 0x45, not as 2 and 7.
        auto mouse = std::make_shared<WiredMouse>(
            0x1209, 0x0001, MouseInfo { .firmwareMajor = 0x02, .firmwareMinor = 0x07 }, std::uint16_t { 0x0145 });
        EXPECT_EQ(mouse->Release(), 0x0145);
        hid_device* handle = Open(mouse);
        const Bytes reply = Exchange(handle, Command(0x20));
        ASSERT_GE(reply.size(), 6u);
        EXPECT_EQ(reply[4], 0x01);
        EXPECT_EQ(reply[5], 0x45);
        StateMap state;
        mouse->SaveState("wired.", state);
        EXPECT_EQ(state["wired.firmware_version"], "0145");
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, UnlinkedReceiverAnswersOnlyTheInformationRequest)
    {
        auto receiver = std::make_shared<Receiver>(0x1209, 0x0002, MouseInfo { .battery = 60 }, false);
        hid_device* handle = Open(receiver);
        const Bytes info = Exchange(handle, Command(0x10));
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info[14], 0);
        // The battery was set to 60, but the receiver reports 0 while no mouse is linked.
        EXPECT_EQ(info[13], 0);
        EXPECT_TRUE(Exchange(handle, Command(0x02, { 1 })).empty());
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, ReceiverReportsLinkChangesAndStageChanges)
    {
        auto receiver = std::make_shared<Receiver>(0x1209, 0x0002, MouseInfo { .charging = 1, .battery = 80 }, false);
        hid_device* handle = Open(receiver);
        // With no mouse linked the stage change is dropped, not queued, so the first notice read
        // later is the link coming up.
        receiver->NotifyDpiStage(1, 4);
        EXPECT_TRUE(Poll(handle).empty());
        receiver->SetLinked(true);
        const Bytes up = Poll(handle);
        ASSERT_EQ(up.size(), 33u);
        // A link notice is 0xC0, then link, battery and charging.
        EXPECT_EQ(up[0], 0xC0);
        EXPECT_EQ(up[1], 1);
        EXPECT_EQ(up[2], 80);
        EXPECT_EQ(up[3], 1);
        receiver->NotifyDpiStage(2, 4);
        // The stage goes into the high four bits and the count into the low four: stage 2 of 4 is
        // 0x24.
        EXPECT_EQ(Poll(handle).at(1), 0x24);
        receiver->SetLinked(false);
        const Bytes down = Poll(handle);
        EXPECT_EQ(down.at(0), 0xC0);
        EXPECT_EQ(down.at(1), 0);
        EXPECT_EQ(Exchange(handle, Command(0x10)).at(14), 0);
        // Brings the link up and replaces the mouse data in one step, so the notice comes first
        // and the new id shows in the information block.
        receiver->LinkMouse({ .deviceId = "NEW1" });
        EXPECT_EQ(Poll(handle).at(1), 1);
        const Bytes info = Exchange(handle, Command(0x10));
        EXPECT_EQ(std::string(info.begin() + 4, info.begin() + 8), "NEW1");
        Hid().Close(handle);
    }

}
}

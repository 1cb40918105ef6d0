/*
 * Drives the simulated wired mouse and receiver through the hidapi calls and checks the bytes that
 * come back. A test plugs a device into the Bus, opens its vendor interface, sends commands with
 * Exchange and fetches unsolicited notices with Poll. Replies carry the command in byte 0, the
 * status in byte 1 and their data from byte 4. Notices and replies share one input queue per
 * handle, so a test has to fetch a pending notice before it expects a reply.
 */
#include "tools/hidsim/VendorDevice.h"
#include "tools/hidsim/tests/SimTestSupport.h"

#include <memory>

namespace hidsim {
namespace {

    class VendorDeviceTest : public SimTest {
    protected:
        template <typename DeviceType> hid_device* Open(DeviceType& device)
        {
            // Plugging comes first, because the node to be opened belongs to a plugged device.
            Bus::Instance().Plug(device);
            return Hid().OpenPath(device->Path(kVendorInterface).c_str());
        }

        // Writes a full report and returns the first answer (empty when none comes within 30 ms).
        static Bytes Exchange(hid_device* handle, std::array<unsigned char, 65> report)
        {
            // hidapi expects the report ID as the first byte, so a report of 64 bytes is written
            // as 65.
            if (Hid().Write(handle, report.data(), report.size()) != 65)
                return {};
            unsigned char reply[65] {};
            // The bus runs on its virtual clock, so an answer that never comes costs no 30 ms of
            // real time.
            const int count = Hid().ReadTimeout(handle, reply, sizeof reply, 30);
            return count > 0 ? Bytes(reply, reply + count) : Bytes();
        }

        static Bytes Poll(hid_device* handle)
        {
            unsigned char input[65] {};
            // Asks for 33 bytes, the full length of a receiver notice.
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
        // Charge state and battery show their values only because the link byte, reply[14], is
        // set; InfoAnswer reports both as 0 otherwise.
        EXPECT_EQ(reply[12], 1);
        EXPECT_EQ(reply[13], 77);
        EXPECT_EQ(reply[14], 1);
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, RejectsBadChecksumAndUnknownCommands)
    {
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        auto bad = Command(0x02, { 1 });
        // Changes a byte after Command has finished the report, so the checksum no longer fits.
        bad[32] ^= 0x55;
        EXPECT_EQ(Exchange(handle, bad).at(1), static_cast<std::uint8_t>(ReplyStatus::BadChecksum));
        EXPECT_EQ(mouse->GetMouse().ChecksumErrors(), 1);
        EXPECT_EQ(Exchange(handle, Command(0x7E)).at(1), static_cast<std::uint8_t>(ReplyStatus::UnknownCommand));
        // The damaged write of 0x02 must leave no trace, and an unwritten setting comes back
        // empty.
        EXPECT_TRUE(mouse->GetMouse().Setting(0x02).empty());
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, KeepsWrittenSettingsAndAnswersTheirReads)
    {
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        // The value differs from the factory's 0x01, so the read below cannot pass by falling back
        // to the default.
        EXPECT_EQ(Exchange(handle, Command(0x02, { 0x02 })).at(1), 0x00);
        EXPECT_EQ(mouse->GetMouse().Setting(0x02).at(0), 0x02);
        // 0x12 is the read that belongs to write command 0x02.
        const Bytes read = Exchange(handle, Command(0x12));
        EXPECT_EQ(read.at(1), 0x00);
        EXPECT_EQ(read.at(4), 0x02);
        // The log holds the write and the read, since reads are accepted reports as well.
        EXPECT_EQ(mouse->GetMouse().Accepted().size(), 2u);
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, ReadsBeforeAnyWriteAnswerTheFactorySettings)
    {
        struct Case {
            std::uint8_t read;
            Bytes data;
        };
        // Each row gives only the start of the payload. The 0x13 row, for one, covers the leading
        // byte and the first two of the six DPI stages.
        const Case cases[] = {
            { 0x12, { 0x01 } },
            { 0x13, { 0x05, 15, 0, 15, 0, 31, 0, 31, 0 } },
            { 0x14, { 0xFF, 0, 0, 0, 0, 0xFF } },
            { 0x15, { 0x01, 0x32 } },
            { 0x16, { 0x01, 0x01, 0x00 } },
            { 0x17, { 0x01, 0x01, 0x01, 0x08 } },
        };
        auto mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* handle = Open(mouse);
        for (const Case& c : cases) {
            const Bytes reply = Exchange(handle, Command(c.read));
            // The cast prints the command as a number; a std::uint8_t would be streamed as a
            // character.
            ASSERT_GE(reply.size(), 4 + c.data.size()) << int(c.read);
            EXPECT_EQ(reply[1], 0x00) << int(c.read);
            EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 4 + c.data.size()), c.data) << int(c.read);
        }
        EXPECT_TRUE(mouse->GetMouse().Setting(0x02).empty()) << "a read writes nothing";
        Hid().Close(handle);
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
        // Fetches the notice that the lost link has queued. Left there, it would be taken for the
        // answer to the next command.
        Poll(handle);
        EXPECT_TRUE(Exchange(handle, Command(0x20)).empty()) << "no answer while the mouse is away";
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, UnlinkedReceiverAnswersOnlyTheInformationRequest)
    {
        auto receiver = std::make_shared<Receiver>(0x1209, 0x0002, MouseInfo { .battery = 60 }, false);
        hid_device* handle = Open(receiver);
        const Bytes info = Exchange(handle, Command(0x10));
        ASSERT_FALSE(info.empty());
        EXPECT_EQ(info[14], 0);
        // The mouse was set up with battery 60, but without a link the answer gives 0.
        EXPECT_EQ(info[13], 0);
        EXPECT_TRUE(Exchange(handle, Command(0x02, { 1 })).empty());
        Hid().Close(handle);
    }

    TEST_F(VendorDeviceTest, ReceiverReportsLinkChangesAndStageChanges)
    {
        auto receiver = std::make_shared<Receiver>(0x1209, 0x0002, MouseInfo { .charging = 1, .battery = 80 }, false);
        hid_device* handle = Open(receiver);
        // A stage change without a link must queue nothing, or the next Poll would find it.
        receiver->NotifyDpiStage(1, 4);
        EXPECT_TRUE(Poll(handle).empty());
        receiver->SetLinked(true);
        const Bytes up = Poll(handle);
        ASSERT_EQ(up.size(), 33u);
        // The link notice carries its code, the link state, the battery and the charge state, in
        // that order.
        EXPECT_EQ(up[0], 0xC0);
        EXPECT_EQ(up[1], 1);
        EXPECT_EQ(up[2], 80);
        EXPECT_EQ(up[3], 1);
        receiver->NotifyDpiStage(2, 4);
        // The stage stands in the high half and the second argument in the low half: 2 and 4 give
        // 0x24.
        EXPECT_EQ(Poll(handle).at(1), 0x24);
        receiver->SetLinked(false);
        const Bytes down = Poll(handle);
        EXPECT_EQ(down.at(0), 0xC0);
        EXPECT_EQ(down.at(1), 0);
        // The notice of the lost link was fetched above, so this reads the information reply,
        // whose byte 14 is the link state.
        EXPECT_EQ(Exchange(handle, Command(0x10)).at(14), 0);
        receiver->LinkMouse({ .deviceId = "NEW1" });
        // Linking another mouse raises the link again and queues its own notice, which has to be
        // fetched before the information request.
        EXPECT_EQ(Poll(handle).at(1), 1);
        const Bytes info = Exchange(handle, Command(0x10));
        EXPECT_EQ(std::string(info.begin() + 4, info.begin() + 8), "NEW1");
        Hid().Close(handle);
    }

}
}

/*
 * Drives the simulated bootloader through the same HID calls that the program uses, then compares
 * its records with what was sent. Control and Data build the 64-byte reports, and the fixture
 * plugs in a wired mouse and opens its bootloader interface. The tests follow a transfer from
 * entering update mode through the data blocks to leaving it, along with damaged blocks, failing
 * writes and the saved state.
 */
#include "app/device/sim/VendorDevice.h"
#include "app/device/sim/tests/SimTestSupport.h"

#include <memory>

namespace hidsim {
namespace {

    using BootReport = std::array<unsigned char, 64>;

    std::uint16_t Crc(const unsigned char* bytes, size_t length)
    {
        // The checksum starts with all bits set and takes each byte low bit first, shifting right
        // and applying the polynomial when a 1 drops out.
        std::uint16_t crc = 0xFFFF;
        for (size_t i = 0; i < length; ++i) {
            crc ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        return crc;
    }

    BootReport Control(std::uint8_t command, std::uint8_t argument)
    {
        BootReport report;
        // Bytes that are not set below stay 0xFF, which is the padding the bootloader expects; the
        // dirty padding case relies on this.
        report.fill(0xFF);
        report[0] = kBootloaderReportId;
        report[1] = 0x02;
        report[2] = command;
        report[3] = 0x00;
        report[4] = argument;
        return report;
    }

    // Blocks from firstIndex, each with 16 bytes of value fill; corrupt spoils the CRC of that block.
    BootReport Data(int firstIndex, int blocks, std::uint8_t fill, int corrupt = -1)
    {
        // For data the command byte holds the payload length: three blocks give 60. With the four
        // header bytes that fills the 64-byte report, so blocks must not exceed 3.
        BootReport report = Control(static_cast<std::uint8_t>(20 * blocks), 0xFF);
        for (int block = 0; block < blocks; ++block) {
            // Each block takes 20 bytes: a two-byte index with the low byte first, 16 data bytes
            // and a two-byte CRC. Block 1 of a report starts at byte 24.
            unsigned char* at = report.data() + 4 + 20 * block;
            at[0] = static_cast<unsigned char>(firstIndex + block);
            at[1] = static_cast<unsigned char>((firstIndex + block) >> 8);
            std::fill(at + 2, at + 18, fill);
            // The CRC covers index and data, 18 bytes. Flipping its lowest bit is enough to spoil
            // it, and the default of -1 matches no block.
            const std::uint16_t crc = Crc(at, 18) ^ (block == corrupt ? 1 : 0);
            at[18] = static_cast<unsigned char>(crc);
            at[19] = static_cast<unsigned char>(crc >> 8);
        }
        return report;
    }

    class BootloaderTest : public SimTest {
    protected:
        BootloaderTest()
        {
            // The mouse goes on the bus before the open, since the backend looks the path up
            // there.
            Bus::Instance().Plug(m_mouse);
            m_handle = Hid().OpenPath(m_mouse->Path(kBootloaderInterface).c_str());
        }

        int Write(const BootReport& report) { return Hid().Write(m_handle, report.data(), report.size()); }

        int Read()
        {
            // One byte more than a 64-byte report. A result of 0 means that the one-second wait
            // passed without input, so each check for silence costs that second.
            unsigned char input[65] {};
            return Hid().ReadTimeout(m_handle, input, sizeof input, 1000);
        }

        Bootloader& Loader() { return m_mouse->GetBootloader(); }

        std::shared_ptr<WiredMouse> m_mouse = std::make_shared<WiredMouse>(0x1209, 0x0001);
        hid_device* m_handle = nullptr;
    };

    TEST_F(BootloaderTest, ACleanTransferBecomesTheFirmwareWhenUpdateModeEnds)
    {
        ASSERT_NE(m_handle, nullptr);
        EXPECT_EQ(Write(Control(0x02, 0x01)), 64);
        EXPECT_TRUE(Loader().InUpdateMode());
        EXPECT_EQ(Write(Data(0, 3, 0xA1)), 64);
        EXPECT_EQ(Write(Data(3, 1, 0xB2)), 64);
        // The blocks have arrived, but the image does not count as firmware until the leave
        // command below.
        EXPECT_TRUE(Loader().Firmware().empty());
        EXPECT_EQ(Write(Control(0x06, 0x02)), 64);

        // Blocks 0 to 2 give 48 bytes of 0xA1 and block 3 gives 16 of 0xB2, so a lost or reordered
        // block would show in the comparison.
        Bytes expected(48, 0xA1);
        expected.insert(expected.end(), 16, 0xB2);
        EXPECT_FALSE(Loader().InUpdateMode());
        EXPECT_EQ(Loader().Firmware(), expected);
        EXPECT_EQ(Loader().EnterCount(), 1);
        EXPECT_EQ(Loader().LeaveCount(), 1);
        EXPECT_TRUE(Loader().BadBlocks().empty());
        // It answered nothing: the reports went out back to back.
        EXPECT_EQ(Read(), 0);
    }

    TEST_F(BootloaderTest, BadBlocksAreRecordedAndKeepTheOldFirmware)
    {
        struct Case {
            const char* what;
            BootReport report;
            bool enter;
            int index;
            BadBlock::Reason reason;
        };
        BootReport dirtyPadding = Data(0, 1, 0x11);
        // A single block ends at byte 23, so byte 30 lies in the padding and neither the block nor
        // its CRC is touched.
        dirtyPadding[30] = 0x00;
        const Case cases[] = {
            { "bad CRC", Data(0, 1, 0x11, 0), true, 0, BadBlock::Reason::Crc },
            { "skipped index", Data(1, 1, 0x11), true, 1, BadBlock::Reason::Index },
            { "outside update mode", Data(0, 1, 0x11), false, 0, BadBlock::Reason::NotInUpdateMode },
            { "dirty padding", dirtyPadding, true, 0, BadBlock::Reason::Padding },
        };
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            // The device and its list of bad blocks are shared by all cases, so each case checks
            // for exactly one new entry.
            const size_t before = Loader().BadBlocks().size();
            // Leaving this command out is what sets up the case outside update mode; the others
            // enter again, so block 0 is once more the expected index.
            if (test.enter)
                Write(Control(0x02, 0x01));
            Write(test.report);
            Write(Control(0x06, 0x02));
            const std::vector<BadBlock> bad = Loader().BadBlocks();
            ASSERT_EQ(bad.size(), before + 1);
            EXPECT_EQ(bad.back().reason, test.reason);
            // The padding belongs to the report and not to a block, so no index is compared for
            // it.
            if (test.reason != BadBlock::Reason::Padding) {
                EXPECT_EQ(bad.back().index, test.index);
            }
            // No case delivers a good image, so the firmware stays as empty as it was at the
            // start.
            EXPECT_TRUE(Loader().Firmware().empty());
        }
    }

    TEST_F(BootloaderTest, AFailedWriteIsAnsweredUnlessSilent)
    {
        // One failure is armed: the first enter command returns -1 and has no effect, while the
        // same report sent again goes through. The failure leaves exactly one input report to
        // read.
        Loader().FailWrites(1);
        EXPECT_EQ(Write(Control(0x02, 0x01)), -1);
        EXPECT_FALSE(Loader().InUpdateMode());
        EXPECT_EQ(Write(Control(0x02, 0x01)), 64);
        EXPECT_TRUE(Loader().InUpdateMode());
        EXPECT_GT(Read(), 0);
        EXPECT_EQ(Read(), 0);

        Loader().SetSilent(true);
        // The second argument lets one write pass first, so block 0 arrives and block 1 fails
        // once. The device is still in update mode from above.
        Loader().FailWrites(1, 1);
        EXPECT_EQ(Write(Data(0, 1, 0x22)), 64);
        EXPECT_EQ(Write(Data(1, 1, 0x33)), -1);
        // The failed write must not have moved the expected index, or this repeat of block 1 would
        // be recorded as bad.
        EXPECT_EQ(Write(Data(1, 1, 0x33)), 64);
        EXPECT_EQ(Read(), 0);
        Bytes expected(16, 0x22);
        expected.insert(expected.end(), 16, 0x33);
        EXPECT_EQ(Loader().ReceivedImage(), expected);
    }

    TEST_F(BootloaderTest, TheNewFirmwareIsToldAndKeptInTheDevicesState)
    {
        int changes = 0;
        m_mouse->SetChangeListener([&changes] { ++changes; });
        Write(Control(0x02, 0x01));
        Write(Data(0, 2, 0x5A));
        // Blocks under way are not yet worth storing, so the listener stays quiet until the image
        // is complete.
        EXPECT_EQ(changes, 0);
        StateMap state;
        m_mouse->SaveState("wired.", state);
        EXPECT_EQ(state.at("wired.bootloader.update_mode"), "1") << "an update under way";
        // Two blocks of 16 bytes each.
        EXPECT_EQ(state.at("wired.bootloader.received"), "32");
        EXPECT_EQ(state.at("wired.bootloader.firmware"), "");
        Write(Control(0x06, 0x02));
        EXPECT_EQ(changes, 1) << "the new image is a change to keep";

        // The same map is filled again, so the values from the middle of the update are replaced.
        m_mouse->SaveState("wired.", state);
        EXPECT_EQ(state.at("wired.bootloader.firmware"), ToHex(Bytes(32, 0x5A)));
        EXPECT_EQ(state.at("wired.bootloader.bad_blocks"), "0");
        EXPECT_EQ(state.at("wired.bootloader.update_mode"), "0");

        // A new device that was not plugged in stands for the program after a restart: what it
        // knows comes from the state lines alone.
        auto restarted = std::make_shared<WiredMouse>(0x1209, 0x0001);
        restarted->LoadState("wired.", state);
        EXPECT_EQ(restarted->GetBootloader().Firmware(), Bytes(32, 0x5A));
        // The other lines remain valid, so this shows that unreadable firmware text leaves a new
        // device's image empty.
        state["wired.bootloader.firmware"] = "not hex";
        auto broken = std::make_shared<WiredMouse>(0x1209, 0x0001);
        broken->LoadState("wired.", state);
        EXPECT_TRUE(broken->GetBootloader().Firmware().empty());
    }

}
}

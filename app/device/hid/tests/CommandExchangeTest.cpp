#include "app/device/hid/CommandReport.h"
#include "app/device/hid/tests/HidTestSupport.h"

#include <chrono>
#include <functional>

using hidsim::Bus;
using hidsim::Bytes;
using hidsim::kVendorInterface;

namespace hidtest {
namespace {

    class CommandExchangeTest : public ManagerTest {
    protected:
        void SetUp() override
        {
            m_mouse = PlugWired();
            Refresh();
            m_path = m_mouse->Path(kVendorInterface);
        }

        static CommandReport DpiCommand()
        {
            const std::uint8_t payload[] = { 0x24, 0x10, 0x00, 0x10, 0x00 };
            return CommandReport::Write(VendorCommand::WriteDpiStages, payload);
        }

        std::shared_ptr<hidsim::WiredMouse> m_mouse;
        std::string m_path;
    };

    TEST_F(CommandExchangeTest, WritesAPaddedChecksummedReportAndTakesItsAcknowledgement)
    {
        for (CommandReport report :
            { DpiCommand(), CommandReport::Write(VendorCommand::WriteReportRate, Bytes { 2 }) }) {
            const Bytes request(report.Bytes().begin(), report.Bytes().end());
            ASSERT_TRUE(m_manager.SendCommand(report.Bytes()));

            Bytes written = m_mouse->Written(kVendorInterface).back();
            ASSERT_EQ(written.size(), 65u) << "hidraw does not pad: the manager does";
            EXPECT_EQ(written[32], CommandReport::Checksum(request));
            Bytes expected = request;
            expected[32] = CommandReport::Checksum(request);
            expected.resize(65, 0);
            EXPECT_EQ(written, expected);
            // The reply is copied back into the caller's buffer.
            EXPECT_EQ(report[0], request[1]);
            EXPECT_EQ(report[1], CommandReport::kReplyAccepted);
        }
        EXPECT_EQ(m_mouse->GetMouse().ChecksumErrors(), 0);
        EXPECT_EQ(m_mouse->GetMouse().Setting(0x03).at(0), 0x24);
        EXPECT_EQ(m_mouse->GetMouse().Setting(0x02).at(0), 0x02);
    }

    TEST_F(CommandExchangeTest, ReadReplyDataStartAtByteFour)
    {
        m_mouse->GetMouse().SetSetting(0x02, Bytes { 0x08 });
        CommandReport read(VendorCommand::ReadReportRate);
        ASSERT_TRUE(m_manager.SendCommand(read.Bytes()));
        EXPECT_EQ(read[CommandReport::kReplyDataFirst], 0x08);
    }

    TEST_F(CommandExchangeTest, ReplyWindowIsFiftyReadsOfThirtyMilliseconds)
    {
        const auto start = std::chrono::steady_clock::now();

        m_mouse->SetFaults({ .replyDelayMs = 40 * 30 + 1 });
        CommandReport late = DpiCommand();
        int readsBefore = Reads(m_path);
        std::uint64_t clockBefore = Bus::Instance().Now();
        EXPECT_TRUE(m_manager.SendCommand(late.Bytes()));
        EXPECT_EQ(Reads(m_path) - readsBefore, 41);
        EXPECT_EQ(Bus::Instance().Now() - clockBefore, 1201u);

        m_mouse->SetFaults({ .replyDelayMs = 50 * 30 + 1 });
        CommandReport tooLate = DpiCommand();
        readsBefore = Reads(m_path);
        clockBefore = Bus::Instance().Now();
        EXPECT_FALSE(m_manager.SendCommand(tooLate.Bytes()));
        EXPECT_EQ(Reads(m_path) - readsBefore, 50);
        EXPECT_EQ(Bus::Instance().Now() - clockBefore, 1500u);
        EXPECT_TRUE(LogContains("0x03: no reply"));

        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    }

    struct FailureCase {
        const char* name;
        // Arranges the failure; gets the mouse and the vendor interface path.
        std::function<void(hidsim::WiredMouse&)> arrange;
        const char* logged;
        // Whether the device must be plugged again and the devices refreshed before the next exchange.
        bool replug;
    };

    void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

    class ExchangeFailureTest : public CommandExchangeTest, public testing::WithParamInterface<FailureCase> { };

    // After a short, oversized or garbage report the real reply is not sent.
    void InjectAfterWrite(hidsim::WiredMouse& mouse, Bytes report)
    {
        mouse.SetFaults({ .dropReplies = 1 });
        Bus::Instance().SetWriteHook(
            [&mouse, report](const std::string&, const Bytes&) { mouse.SendInput(kVendorInterface, report); });
    }

    TEST_P(ExchangeFailureTest, FailsCleanlyIsLoggedAndTheNextExchangeWorks)
    {
        const FailureCase& c = GetParam();
        c.arrange(*m_mouse);
        CommandReport report = DpiCommand();
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        EXPECT_TRUE(LogContains(c.logged)) << c.logged;
        Bus::Instance().SetWriteHook(nullptr);
        m_mouse->SetFaults({});

        if (c.replug) {
            Bus::Instance().Plug(m_mouse);
            Refresh();
        }
        CommandReport next = DpiCommand();
        EXPECT_TRUE(m_manager.SendCommand(next.Bytes()));
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    INSTANTIATE_TEST_SUITE_P(Failures, ExchangeFailureTest,
        testing::Values(
            FailureCase { "WriteFails", [](hidsim::WiredMouse& mouse) { mouse.SetFaults({ .failWrites = 1 }); },
                "0x03: write failed", false },
            FailureCase { "NoReply", [](hidsim::WiredMouse& mouse) { mouse.SetFaults({ .dropReplies = 1 }); },
                "0x03: no reply", false },
            FailureCase { "ReplyRefused", [](hidsim::WiredMouse& mouse) { mouse.SetFaults({ .failReplies = 1 }); },
                "0x03: no reply", false },
            FailureCase { "ShortReport",
                [](hidsim::WiredMouse& mouse) {
                    InjectAfterWrite(mouse, Bytes { 0x03, 0x00 });
                },
                "0x03: short input report of 2 bytes ignored", false },
            FailureCase { "OversizedGarbage",
                [](hidsim::WiredMouse& mouse) { InjectAfterWrite(mouse, Bytes(300, 0xA5)); }, "0x03: no reply", false },
            FailureCase { "EmptyReport", [](hidsim::WiredMouse& mouse) { InjectAfterWrite(mouse, Bytes {}); },
                "0x03: no reply", false },
            FailureCase { "DeviceVanishesMidExchange",
                [](hidsim::WiredMouse& mouse) {
                    Bus::Instance().SetWriteHook(
                        [&mouse](const std::string&, const Bytes&) { Bus::Instance().Unplug(mouse); });
                },
                "0x03: read failed", true },
            FailureCase { "DeviceGoneBeforeWrite", [](hidsim::WiredMouse& mouse) { Bus::Instance().Unplug(mouse); },
                "0x03: write failed", true }),
        [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

    TEST_F(CommandExchangeTest, ShortReportBeforeTheReplyIsSkipped)
    {
        Bus::Instance().SetWriteHook([this](const std::string&, const Bytes&) {
            m_mouse->SendInput(kVendorInterface, Bytes { 0x03, 0x00 });
        });
        m_mouse->SetFaults({ .replyDelayMs = 30 });
        CommandReport report = DpiCommand();
        EXPECT_TRUE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(report[0], 0x03);
    }

    TEST_F(CommandExchangeTest, VanishedDeviceFailsAtOnce)
    {
        Bus::Instance().SetWriteHook([this](const std::string&, const Bytes&) { Bus::Instance().Unplug(*m_mouse); });
        const int readsBefore = Reads(m_path);
        CommandReport report = DpiCommand();
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(Reads(m_path) - readsBefore, 1);
    }

    TEST_F(CommandExchangeTest, FailedWriteLeavesTheBufferWithItsChecksum)
    {
        m_mouse->SetFaults({ .failWrites = 1 });
        CommandReport report = DpiCommand();
        Bytes expected(report.Bytes().begin(), report.Bytes().end());
        expected[32] = CommandReport::Checksum(expected);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(Bytes(report.Bytes().begin(), report.Bytes().end()), expected);
    }

    TEST_F(CommandExchangeTest, NothingIsWrittenWithoutOpenFlagCurrentDeviceOrValidLength)
    {
        CommandReport report = DpiCommand();
        m_manager.SetOpenFlag(0);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        m_manager.SetOpenFlag(1);
        m_manager.SetCurrentDeviceType(99);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        m_manager.SetCurrentDeviceType(kModelType);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes().first(32)));
        EXPECT_FALSE(m_manager.SendCommand(std::span<std::uint8_t>()));
        EXPECT_EQ(m_mouse->Written(kVendorInterface).size(), 1u) << "only the information request of the refresh";
    }

    TEST_F(CommandExchangeTest, LinkDownDuringAnExchangeIsTakenAsItsAcknowledgement)
    {
        auto receiver = PlugReceiver();
        Bus::Instance().Unplug(*m_mouse);
        Refresh();
        receiver->SetFaults({ .dropReplies = 1 });
        Bus::Instance().SetWriteHook([&receiver](const std::string&, const Bytes&) { receiver->SetLinked(false); });
        CommandReport report = DpiCommand();
        EXPECT_TRUE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(report[0], 0xC0);
        Bus::Instance().SetWriteHook(nullptr);
        HidDeviceManager::NotificationBuffer notification {};
        int sourceType = -1;
        EXPECT_FALSE(m_manager.PollNotifications(notification, sourceType)) << "consumed by the exchange";
    }

    TEST_F(CommandExchangeTest, InformationRequestAndCachedBlock)
    {
        DeviceInfoBlock block {};
        block.fill(0xEE);
        const DeviceInfoBlock untouched = block;
        EXPECT_FALSE(m_manager.ReadDeviceInfo(block, nullptr)) << "no interface chosen yet";
        EXPECT_EQ(block, untouched);

        ASSERT_NE(m_manager.GetCurrentHandle(), nullptr);
        ASSERT_TRUE(m_manager.ReadDeviceInfo(block, nullptr));
        EXPECT_EQ(block[4], 'M');
        EXPECT_EQ(block[14], 1);

        const Bytes request = m_mouse->Written(kVendorInterface).front();
        Bytes expected(65, 0);
        expected[1] = 0x10;
        EXPECT_EQ(request, expected);

        // Only bytes 0 to 32 of the reply are kept.
        m_mouse->GetMouse().SetInfo({ .deviceId = "Z999", .battery = 42 });
        DeviceInfoBlock fresh {};
        fresh.fill(0xEE);
        ASSERT_TRUE(m_manager.ReadDeviceInfo(fresh, m_manager.GetCurrentHandle()));
        EXPECT_EQ(fresh[13], 42);
        EXPECT_EQ(fresh[4], 'Z');
        for (size_t i = 33; i < fresh.size(); ++i)
            EXPECT_EQ(fresh[i], 0) << i;

        m_mouse->SetFaults({ .dropReplies = 1 });
        block = untouched;
        EXPECT_FALSE(m_manager.ReadDeviceInfo(block, m_manager.GetCurrentHandle()));
        EXPECT_EQ(block, untouched);
    }

}
}

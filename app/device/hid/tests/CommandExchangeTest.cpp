/*
 * Drives the manager's command exchange against a simulated mouse or receiver on a simulated bus.
 * The fixture plugs a wired mouse and refreshes, so a test starts with an open interface and one
 * information request already written. Faults set on the device drop, delay or refuse its answers,
 * and a write hook runs code between the command's write and the wait for its reply. The outcome
 * is read from the caller's buffer, the written reports, the captured log and the notification
 * queue. Faults and hooks stay in force until replaced or used up, so the tests clear them between
 * exchanges.
 */
#include "app/device/hid/CommandReport.h"
#include "app/device/hid/tests/HidTestSupport.h"

#include <chrono>
#include <functional>

using hidsim::Bus;
using hidsim::Bytes;
using hidsim::kVendorInterface;

namespace hidtest {
namespace {

    // The refresh in SetUp opens the interface but does not choose it as the current one: the
    // first command, or GetCurrentHandle, does that.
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
        // A payload of five bytes and one of a single byte show that padding and checksum do not
        // depend on how much of the report is filled.
        for (CommandReport report :
            { DpiCommand(), CommandReport::Write(VendorCommand::WriteReportRate, Bytes { 2 }) }) {
            // Copied before the exchange, because SendCommand overwrites the caller's buffer with
            // the reply.
            const Bytes request(report.Bytes().begin(), report.Bytes().end());
            ASSERT_TRUE(m_manager.SendCommand(report.Bytes()));

            // The last report is the command itself; the information request of the refresh comes
            // before it in the list.
            Bytes written = m_mouse->Written(kVendorInterface).back();
            ASSERT_EQ(written.size(), 65u) << "hidraw does not pad: the manager does";
            EXPECT_EQ(written[32], CommandReport::Checksum(request));
            Bytes expected = request;
            expected[32] = CommandReport::Checksum(request);
            expected.resize(65, 0);
            EXPECT_EQ(written, expected);
            // The reply is copied back into the caller's buffer.
            EXPECT_EQ(report[0], request[1]);
            // The reply has no leading byte ahead of the command, so the command moves from byte 1
            // of the request to byte 0 and the status follows in byte 1.
            EXPECT_EQ(report[1], CommandReport::kReplyAccepted);
        }
        EXPECT_EQ(m_mouse->GetMouse().ChecksumErrors(), 0);
        // The first payload byte of each command has reached the mouse's settings, which are kept
        // under the code of the write command.
        EXPECT_EQ(m_mouse->GetMouse().Setting(0x03).at(0), 0x24);
        EXPECT_EQ(m_mouse->GetMouse().Setting(0x02).at(0), 0x02);
    }

    TEST_F(CommandExchangeTest, ReadReplyDataStartAtByteFour)
    {
        // The setting is stored under the write code 0x02, although it is read back with 0x12.
        m_mouse->GetMouse().SetSetting(0x02, Bytes { 0x08 });
        CommandReport read(VendorCommand::ReadReportRate);
        ASSERT_TRUE(m_manager.SendCommand(read.Bytes()));
        EXPECT_EQ(read[CommandReport::kReplyDataFirst], 0x08);
    }

    // The one test on the real clock with the program's own window: fifty reads of 30 ms.
    TEST_F(CommandExchangeTest, ReplyIsAwaitedOneAndAHalfSecondsAndALateOneIsDropped)
    {
        using namespace std::chrono_literals;
        using Clock = std::chrono::steady_clock;
        m_manager.SetReplyWindow(HidDeviceManager::kReplyWindow);
        Bus::Instance().SetRealTime(true);

        // 1200 ms lies within the window of 50 * 30 = 1500 ms, so the exchange must still be
        // waiting when the reply comes.
        m_mouse->SetFaults({ .replyDelayMs = 1200 });
        CommandReport late = DpiCommand();
        auto start = Clock::now();
        EXPECT_TRUE(m_manager.SendCommand(late.Bytes()));
        EXPECT_GE(Clock::now() - start, 1200ms);

        // 1600 ms is 100 ms past the window: the exchange gives up first, and its reply arrives
        // while a later command may be waiting.
        m_mouse->SetFaults({ .replyDelayMs = 1600 });
        CommandReport tooLate = DpiCommand();
        start = Clock::now();
        EXPECT_FALSE(m_manager.SendCommand(tooLate.Bytes()));
        EXPECT_GE(Clock::now() - start, 1500ms);
        EXPECT_TRUE(LogContains("0x03: no reply"));

        // The DPI reply still comes while the next command is due: it is dropped, not taken for that one.
        m_mouse->SetFaults({});
        // The value is known in advance, so the data byte shows that the answer belongs to this
        // read and not to the DPI command before it.
        m_mouse->GetMouse().SetSetting(0x02, Bytes { 0x08 });
        CommandReport read(VendorCommand::ReadReportRate);
        ASSERT_TRUE(m_manager.SendCommand(read.Bytes()));
        EXPECT_EQ(read[0], 0x12) << "the reply of the read itself";
        EXPECT_EQ(read[CommandReport::kReplyDataFirst], 0x08);
    }

    struct FailureCase {
        // Also the suffix of the generated test's name, so it has to be unique and made of
        // letters, digits or underscores.
        const char* name;
        // Arranges the failure; gets the mouse and the vendor interface path.
        std::function<void(hidsim::WiredMouse&)> arrange;
        // Text that the log must contain after the failed exchange; it begins with the command
        // code, 0x03 for the DPI command.
        const char* logged;
        // Whether the device must be plugged again and the devices refreshed before the next exchange.
        bool replug;
    };

    // Found by GoogleTest through the argument's namespace; without it a failing case would be
    // shown as raw bytes.
    void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

    class ExchangeFailureTest : public CommandExchangeTest, public testing::WithParamInterface<FailureCase> { };

    // After a short, oversized or garbage report the real reply is not sent.
    void InjectAfterWrite(hidsim::WiredMouse& mouse, Bytes report)
    {
        // The mouse's own reply is held back, so the injected report is the one input that the
        // exchange can get.
        mouse.SetFaults({ .dropReplies = 1 });
        // The report is captured by value because the hook runs after this function has returned;
        // the mouse is captured by reference and has to outlive the hook.
        Bus::Instance().SetWriteHook(
            [&mouse, report](const std::string&, const Bytes&) { mouse.SendInput(kVendorInterface, report); });
    }

    TEST_P(ExchangeFailureTest, FailsCleanlyIsLoggedAndTheNextExchangeWorks)
    {
        const FailureCase& c = GetParam();
        // The failure is arranged after the refresh in SetUp, so it strikes the DPI command and
        // not the information request.
        c.arrange(*m_mouse);
        CommandReport report = DpiCommand();
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        EXPECT_TRUE(LogContains(c.logged)) << c.logged;
        // The hook would otherwise run again on the next write and spoil the exchange that has to
        // succeed.
        Bus::Instance().SetWriteHook(nullptr);
        m_mouse->SetFaults({});

        if (c.replug) {
            // An interface whose device has gone does not come back by itself: the mouse is
            // plugged again and a refresh opens it anew.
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
                    // The report begins with the right command code and a status byte, yet its
                    // length alone keeps it from counting as the reply.
                    InjectAfterWrite(mouse, Bytes { 0x03, 0x00 });
                },
                "0x03: short input report of 2 bytes ignored", false },
            FailureCase { "OversizedGarbage",
                [](hidsim::WiredMouse& mouse) { InjectAfterWrite(mouse, Bytes(300, 0xA5)); }, "0x03: no reply", false },
            FailureCase { "EmptyReport", [](hidsim::WiredMouse& mouse) { InjectAfterWrite(mouse, Bytes {}); },
                "0x03: no reply", false },
            FailureCase { "DeviceVanishesMidExchange",
                [](hidsim::WiredMouse& mouse) {
                    // Gone before it answers: a reply that came first would be a reply.
                    mouse.SetFaults({ .dropReplies = 1 });
                    // The hook unplugs the mouse once the command is written, so it is the read
                    // that fails. In the next case the mouse is gone earlier and the write fails
                    // instead.
                    Bus::Instance().SetWriteHook(
                        [&mouse](const std::string&, const Bytes&) { Bus::Instance().Unplug(mouse); });
                },
                "0x03: read failed", true },
            FailureCase { "DeviceGoneBeforeWrite", [](hidsim::WiredMouse& mouse) { Bus::Instance().Unplug(mouse); },
                "0x03: write failed", true }),
        [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

    // A reply as the mouse sends it: command, status, data.
    Bytes Reply(std::uint8_t command, std::uint8_t firstData = 0)
    {
        // Bytes that are not set stay zero, the status in byte 1 included. There is no leading
        // byte before the command, as there is in a written report.
        Bytes reply(64, 0);
        reply[0] = command;
        reply[CommandReport::kReplyDataFirst] = firstData;
        return reply;
    }

    TEST_F(CommandExchangeTest, ShortReportBeforeTheReplyIsSkipped)
    {
        m_mouse->SetFaults({ .dropReplies = 1 });
        // Both reports are sent during the write, the short one first. The exchange has to pass
        // over it and go on waiting, where the ShortReport case above has nothing more to come.
        Bus::Instance().SetWriteHook([this](const std::string&, const Bytes&) {
            m_mouse->SendInput(kVendorInterface, Bytes { 0x03, 0x00 });
            m_mouse->SendInput(kVendorInterface, Reply(0x03));
        });
        CommandReport report = DpiCommand();
        EXPECT_TRUE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(report[0], 0x03);
        EXPECT_TRUE(LogContains("0x03: short input report of 2 bytes ignored"));
    }

    // A reply comes before the read's own: one that names another command answers an earlier exchange and the
    // wait goes on; one that names no command is taken, as from a device that does not echo its commands.
    TEST_F(CommandExchangeTest, AReplyNamingAnotherCommandIsPassedOverAndOneNamingNoneIsTaken)
    {
        struct Case {
            const char* name;
            std::uint8_t namedCommand;
            std::uint8_t expectedData;
        };
        // In the first case 0x13 does not match the awaited 0x12, so its 0x44 is dropped and the
        // following reply gives 0x08. In the second, 0x00 names no command, so the first reply is
        // taken with its 0x44 and the other is left over.
        const Case cases[] = {
            { "an earlier command's reply", 0x13, 0x08 },
            { "a reply naming no command", 0x00, 0x44 },
        };
        m_mouse->GetMouse().SetSetting(0x02, Bytes { 0x08 });
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The second case expects the drop message to be absent, so the one logged by the
            // first case has to go.
            ClearCapturedLog();
            m_mouse->SetFaults({ .dropReplies = 1 });
            Bus::Instance().SetWriteHook([&](const std::string&, const Bytes&) {
                m_mouse->SendInput(kVendorInterface, Reply(c.namedCommand, 0x44));
                m_mouse->SendInput(kVendorInterface, Reply(0x12, 0x08));
            });
            CommandReport read(VendorCommand::ReadReportRate);
            ASSERT_TRUE(m_manager.SendCommand(read.Bytes()));
            // Removed before the second read, which the mouse answers itself: the single dropped
            // reply was used up by the first one.
            Bus::Instance().SetWriteHook(nullptr);
            EXPECT_EQ(read[CommandReport::kReplyDataFirst], c.expectedData);
            // Compares two truth values: the message must be there for 0x13 and must be missing
            // for 0x00.
            EXPECT_EQ(LogContains("0x12: late reply to 0x13 dropped"), c.namedCommand != 0);
            // The reply left over, if any, answers no later command.
            CommandReport again(VendorCommand::ReadReportRate);
            ASSERT_TRUE(m_manager.SendCommand(again.Bytes()));
            EXPECT_EQ(again[CommandReport::kReplyDataFirst], 0x08);
        }
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    // Replies left over from earlier exchanges: one that came while no exchange waited, and one that came
    // after its exchange gave up. Neither answers the next command.
    TEST_F(CommandExchangeTest, StaleAndLateRepliesNeverAnswerAnotherCommand)
    {
        m_mouse->GetMouse().SetSetting(0x02, Bytes { 0x08 });
        m_mouse->SendInput(kVendorInterface, Reply(0x13, 0x55));
        // Waits until the reader has handled the report while no exchange was waiting. Without
        // this the command could start first and meet the reply as a late one.
        ASSERT_TRUE(WaitUntil([] { return LogContains("stale reply dropped"); }));
        CommandReport rate(VendorCommand::ReadReportRate);
        ASSERT_TRUE(m_manager.SendCommand(rate.Bytes()));
        EXPECT_EQ(rate[0], 0x12);
        EXPECT_EQ(rate[CommandReport::kReplyDataFirst], 0x08);

        // The mouse stays silent for one command, so the exchange gives up; the reply sent by hand
        // below then plays the late answer.
        m_mouse->SetFaults({ .dropReplies = 1 });
        CommandReport stages(VendorCommand::ReadDpiStages);
        EXPECT_FALSE(m_manager.SendCommand(stages.Bytes()));
        // Nothing waits for this report to be handled, so it may be read before the next exchange
        // or during it. In both cases 0x13 must not answer 0x12.
        m_mouse->SendInput(kVendorInterface, Reply(0x13, 0x55));
        CommandReport again(VendorCommand::ReadReportRate);
        ASSERT_TRUE(m_manager.SendCommand(again.Bytes()));
        EXPECT_EQ(again[0], 0x12);
        EXPECT_EQ(again[CommandReport::kReplyDataFirst], 0x08);
        EXPECT_TRUE(Bus::Instance().Violations().empty());
    }

    TEST_F(CommandExchangeTest, VanishedDeviceFailsAtOnce)
    {
        m_mouse->SetFaults({ .dropReplies = 1 });
        Bus::Instance().SetWriteHook([this](const std::string&, const Bytes&) { Bus::Instance().Unplug(*m_mouse); });
        // Counted after the refresh, so the difference covers this exchange. A difference of one
        // means that the first failed read ends it, without trying again for the rest of the reply
        // window.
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
        // The manager puts the checksum into the caller's own buffer before it writes, so after a
        // failed write the request is still there with byte 32 filled in.
        expected[32] = CommandReport::Checksum(expected);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        EXPECT_EQ(Bytes(report.Bytes().begin(), report.Bytes().end()), expected);
    }

    TEST_F(CommandExchangeTest, NothingIsWrittenWithoutOpenFlagCurrentDeviceOrValidLength)
    {
        CommandReport report = DpiCommand();
        // Each condition is broken alone and restored before the next one, so every refusal has a
        // single cause.
        m_manager.SetOpenFlag(0);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        m_manager.SetOpenFlag(1);
        m_manager.SetCurrentDeviceType(99);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes()));
        m_manager.SetCurrentDeviceType(kModelType);
        // 32 bytes is one short of the smaller valid length of 33, and the empty span below is the
        // extreme case.
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes().first(32)));
        EXPECT_FALSE(m_manager.SendCommand(std::span<std::uint8_t>()));
        EXPECT_EQ(m_mouse->Written(kVendorInterface).size(), 1u) << "only the information request of the refresh";
    }

    // A notification read during an exchange is told by its kind byte: it goes to the notification handling
    // and never acknowledges the command, whether the reply comes after it or not at all.
    TEST_F(CommandExchangeTest, NotificationsDuringAnExchangeAreNeverItsAcknowledgement)
    {
        auto receiver = PlugReceiver();
        // With the wired mouse gone before the refresh, the receiver's interface is the one that
        // takes the command and supplies record 0.
        Bus::Instance().Unplug(*m_mouse);
        Refresh();
        receiver->SetFaults({ .dropReplies = 1 });
        // Taking the link down inside the hook makes the receiver send its link notification while
        // the exchange waits, in place of the dropped reply.
        Bus::Instance().SetWriteHook([&receiver](const std::string&, const Bytes&) { receiver->SetLinked(false); });
        CommandReport report = DpiCommand();
        Bytes request(report.Bytes().begin(), report.Bytes().end());
        // The buffer is expected to hold the request with its checksum, as after any exchange that
        // got no reply.
        request[CommandReport::kChecksumByte] = CommandReport::Checksum(request);
        EXPECT_FALSE(m_manager.SendCommand(report.Bytes())) << "the link went down: no reply came";
        EXPECT_EQ(Bytes(report.Bytes().begin(), report.Bytes().end()), request) << "nothing of the report is kept";
        Bus::Instance().SetWriteHook(nullptr);
        HidDeviceManager::NotificationBuffer notification {};
        int sourceType = -1;
        ASSERT_TRUE(m_manager.PollNotifications(notification, sourceType)) << "the link-down stays a link-down";
        EXPECT_EQ(notification[0], 0xC0);
        EXPECT_EQ(notification[1], 0x00);
        EXPECT_EQ(m_manager.GetRecords().at(0).state, kRecordOffline);

        receiver->SetLinked(true);
        // The count of two covers the link-down and the link-up. The link-up is then taken from
        // the queue, so that the poll at the end finds the DPI notification.
        ASSERT_TRUE(m_notificationsQueued.WaitFor(2));
        ASSERT_TRUE(m_manager.PollNotifications(notification, sourceType));
        receiver->SetFaults({ .dropReplies = 1 });
        Bus::Instance().SetWriteHook([&receiver](const std::string&, const Bytes&) {
            // Sent ahead of the reply, so the exchange meets the notification first. Active stage
            // 2 of 4 is packed as 0x24, high nibble first, which is the value checked at the end.
            receiver->NotifyDpiStage(2, 4);
            receiver->SendInput(kVendorInterface, Reply(0x03));
        });
        // Setting the type forgets the chosen interface, so the next command chooses again now
        // that the link is back.
        m_manager.SetCurrentDeviceType(kModelType);
        CommandReport answered = DpiCommand();
        EXPECT_TRUE(m_manager.SendCommand(answered.Bytes()));
        EXPECT_EQ(answered[0], 0x03);
        Bus::Instance().SetWriteHook(nullptr);
        ASSERT_TRUE(m_manager.PollNotifications(notification, sourceType));
        EXPECT_EQ(notification[0], 0xC2);
        EXPECT_EQ(notification[1], 0x24);
    }

    TEST_F(CommandExchangeTest, InformationRequestAndCachedBlock)
    {
        DeviceInfoBlock block {};
        // A fill that differs from the expected contents makes any write to the block visible,
        // also one made by a call that fails.
        block.fill(0xEE);
        const DeviceInfoBlock untouched = block;
        EXPECT_FALSE(m_manager.ReadDeviceInfo(block, nullptr)) << "no interface chosen yet";
        EXPECT_EQ(block, untouched);

        // This call chooses the interface. With a current record in place, the null handle below
        // gives the block kept in it.
        ASSERT_NE(m_manager.GetCurrentHandle(), nullptr);
        ASSERT_TRUE(m_manager.ReadDeviceInfo(block, nullptr));
        EXPECT_EQ(block[4], 'M');
        EXPECT_EQ(block[14], 1);

        // The first report written is the information request of the refresh. Apart from its code
        // in byte 1 it is all zero, also in byte 32, where SendCommand puts the checksum.
        const Bytes request = m_mouse->Written(kVendorInterface).front();
        Bytes expected(65, 0);
        expected[1] = 0x10;
        EXPECT_EQ(request, expected);

        // Only bytes 0 to 32 of the reply are kept.
        m_mouse->GetMouse().SetInfo({ .deviceId = "Z999", .battery = 42 });
        DeviceInfoBlock fresh {};
        fresh.fill(0xEE);
        // A handle makes the manager ask the device again, so the changed battery level and device
        // id appear at once instead of the kept block.
        ASSERT_TRUE(m_manager.ReadDeviceInfo(fresh, m_manager.GetCurrentHandle()));
        EXPECT_EQ(fresh[13], 42);
        EXPECT_EQ(fresh[4], 'Z');
        for (size_t i = 33; i < fresh.size(); ++i)
            EXPECT_EQ(fresh[i], 0) << i;

        m_mouse->SetFaults({ .dropReplies = 1 });
        // The block is reset to its fill, so the comparison below proves that a request without a
        // reply leaves the caller's data alone.
        block = untouched;
        EXPECT_FALSE(m_manager.ReadDeviceInfo(block, m_manager.GetCurrentHandle()));
        EXPECT_EQ(block, untouched);
    }

}
}

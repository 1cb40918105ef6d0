/*
 * Exercises how the manager hands unsolicited device reports to a poller and what it changes on
 * the way: record state, device type and source type. A simulated mouse or receiver sends input,
 * the manager's readers queue it, and a poll takes it from the queue. Queueing runs apart from the
 * test, so the tests wait for the notification counter before they poll. Its count is cumulative
 * within a test, so a second report is awaited with WaitFor(2).
 */
#include "app/device/hid/NotificationReport.h"
#include "app/device/hid/tests/HidTestSupport.h"

using hidsim::Bus;
using hidsim::Bytes;
using hidsim::kVendorInterface;

namespace hidtest {
namespace {

    class NotificationPollTest : public ManagerTest {
    protected:
        // Buffer and source are reset first, so values left by an earlier poll cannot meet an
        // expectation; a source of -1 shows that the manager did not touch it.
        bool Poll()
        {
            m_report.fill(0);
            m_sourceType = -1;
            return m_manager.PollNotifications(m_report, m_sourceType);
        }

        DeviceRecord Record(size_t index) const { return m_manager.GetRecords().at(index); }

        HidDeviceManager::NotificationBuffer m_report {};
        int m_sourceType = -1;
    };

    TEST_F(NotificationPollTest, NothingToTakeOrNotOpen)
    {
        auto wired = PlugWired();
        m_manager.EnumerateDevice();
        wired->NotifyDpiStage(1, 2);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        // The report queued before the open flag was set is kept: this poll refuses it and leaves
        // the source at -1, the one after SetOpenFlag(1) takes it, and the empty poll after that
        // sets the source to 0.
        EXPECT_FALSE(Poll()) << "open flag not set";
        EXPECT_EQ(m_sourceType, -1);
        m_manager.SetOpenFlag(1);
        EXPECT_TRUE(Poll());
        EXPECT_FALSE(Poll());
        EXPECT_EQ(m_sourceType, 0);
    }

    TEST_F(NotificationPollTest, StageReportIsPassedOnWithItsSource)
    {
        auto wired = PlugWired();
        Refresh();
        wired->NotifyDpiStage(2, 4);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_sourceType, kModelType);
        EXPECT_EQ(m_report[NotificationReport::kKindByte], NotificationReport::kDpiStage);
        // The first argument fills the high four bits and the second the low four: (2, 4) gives
        // 0x24.
        EXPECT_EQ(m_report[NotificationReport::kStageByte], 0x24);
        for (size_t i = 33; i < m_report.size(); ++i)
            EXPECT_EQ(m_report[i], 0) << "at most 33 bytes are read";
    }

    TEST_F(NotificationPollTest, ShortAndOversizedReportsArePassedOnBoundedAndOtherKindsNotAtAll)
    {
        auto wired = PlugWired();
        Refresh();
        wired->SendInput(kVendorInterface, Bytes { 0xC2 });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_report[0], 0xC2);
        EXPECT_EQ(m_report[1], 0);
        // Of these 500 bytes 33 arrive, so index 32 is the last to hold 0x5A and index 33 stays 0.
        Bytes oversized(500, 0x5A);
        oversized[0] = 0xC0;
        wired->SendInput(kVendorInterface, oversized);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(2));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_report[32], 0x5A);
        EXPECT_EQ(m_report[33], 0);
        wired->SendInput(kVendorInterface, Bytes(40, 0x5A));
        // A dropped report raises no notification, so the log line is the sign that it has been
        // handled; polling earlier would prove nothing.
        ASSERT_TRUE(WaitUntil([] { return LogContains("stale reply dropped"); }));
        EXPECT_FALSE(Poll()) << "a report of another kind is a reply that no exchange waited for";
        EXPECT_EQ(m_notificationsQueued.Count(), 2);
    }

    TEST_F(NotificationPollTest, LinkDownMarksTheReceiverOffline)
    {
        auto receiver = PlugReceiver();
        Refresh();
        receiver->SetLinked(false);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_report[0], NotificationReport::kLinkState);
        EXPECT_EQ(Record(0).state, kRecordOffline);
        m_manager.SetCurrentDeviceType(kModelType);
        // An offline record gives no handle but still counts for the connection type.
        EXPECT_EQ(m_manager.GetCurrentHandle(), nullptr);
        EXPECT_EQ(m_manager.GetConnectionType(), kConnectionReceiver);
    }

    TEST_F(NotificationPollTest, LinkUpOfANewMouseReidentifiesTheRecordAfterNamingTheOldType)
    {
        // The same receiver ids now stand for two types, 7 with M001 and 8 with M002, so the
        // device id decides between them.
        m_manager.AddSupportedDevice(Supported(kReceiverPid, 8, kConnectionReceiver, L"M002"));
        auto receiver = PlugReceiver(false);
        Refresh();
        ASSERT_EQ(Record(0).deviceType, kModelType);
        receiver->LinkMouse({ .deviceId = "M002", .charging = 1, .battery = 80 });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_sourceType, kModelType) << "the type the record had before";
        EXPECT_EQ(m_report[NotificationReport::kLinkedByte], 1);
        EXPECT_EQ(m_report[NotificationReport::kBatteryByte], 80);
        EXPECT_EQ(m_report[NotificationReport::kChargingByte], 1);
        const DeviceRecord record = Record(0);
        EXPECT_EQ(record.deviceType, 8);
        EXPECT_EQ(record.deviceId, CString(L"M002"));
        EXPECT_EQ(record.state, kRecordOnline);
        EXPECT_EQ(record.info[DeviceInfoLayout::kBattery], 80);
    }

    TEST_F(NotificationPollTest, ReceiverBesideACableIsIdentifiedByItsLinkUp)
    {
        auto receiver = PlugReceiver(false);
        auto wired = PlugWired();
        Refresh();
        ASSERT_EQ(Record(0).deviceType, kDeviceTypeUnknown);
        receiver->SetLinked(true);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_sourceType, kDeviceTypeUnknown);
        EXPECT_EQ(Record(0).deviceType, kModelType);
    }

    TEST_F(NotificationPollTest, FailedInformationRequestAtLinkUpKeepsTheType)
    {
        auto receiver = PlugReceiver(false);
        Refresh();
        // Two lost replies use up both tries: the request, one pause of 500 ms on the virtual
        // clock, and the repeat. The new id is never learned, so type 7 stays.
        receiver->SetFaults({ .dropReplies = 2 });
        receiver->LinkMouse({ .deviceId = "XXXX" });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_sleeps, std::vector<DWORD> { 500 });
        EXPECT_EQ(Record(0).deviceType, kModelType);
        EXPECT_EQ(Record(0).state, kRecordOnline);
    }

    TEST_F(NotificationPollTest, NotificationsOfTypesFromTwoHundredAreNotPassedOn)
    {
        // The fixture has already entered this product as type 7, so its entries must go before it
        // can stand for 200.
        m_manager.ClearSupportedDevices();
        m_manager.AddSupportedDevice(Supported(kWiredPid, 200, kConnectionWired));
        auto wired = PlugWired();
        Refresh(200);
        ASSERT_EQ(Record(0).deviceType, 200);
        wired->NotifyDpiStage(1, 2);
        // The report is still queued and counted; its type is judged when polling.
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        EXPECT_FALSE(Poll());
    }

    TEST_F(NotificationPollTest, VanishedInterfaceIsPassedOver)
    {
        auto receiver = PlugReceiver();
        auto wired = PlugWired();
        Refresh();
        // No refresh follows the unplugging, so the manager still works from the list that
        // includes the receiver.
        Bus::Instance().Unplug(*receiver);
        wired->NotifyDpiStage(0, 3);
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        ASSERT_TRUE(Poll());
        EXPECT_EQ(m_report[1], 0x03);
    }

    TEST_F(NotificationPollTest, ReceiverStateIsAskedFromItsNextLinkReport)
    {
        auto receiver = PlugReceiver();
        Refresh();
        receiver->SendInput(kVendorInterface, Bytes { 0xC0, 0x00 });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(1));
        m_manager.RefreshReceiverState();
        EXPECT_EQ(Record(0).state, kRecordNoLink);
        receiver->SendInput(kVendorInterface, Bytes { 0xC2, 0x01 });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(2));
        // With the first link report used up, this call passes over the 0xC2 report, leaves it
        // queued, and keeps the state that 0xC0 0x00 set.
        m_manager.RefreshReceiverState();
        EXPECT_EQ(Record(0).state, kRecordNoLink) << "other reports change nothing";
        receiver->SendInput(kVendorInterface, Bytes { 0xC0, 0x01 });
        ASSERT_TRUE(m_notificationsQueued.WaitFor(3));
        m_manager.RefreshReceiverState();
        EXPECT_EQ(Record(0).state, kRecordOnline);
        ASSERT_TRUE(Poll()) << "the stage report stays for the notification handling";
        EXPECT_EQ(m_report[0], 0xC2);
        EXPECT_FALSE(Poll()) << "the link reports were taken by the state refresh";
    }

}
}

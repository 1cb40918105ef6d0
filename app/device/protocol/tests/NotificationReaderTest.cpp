/*
 * Runs a NotificationReader against a simulated mouse and a profile database on disk, from the
 * report the device sends to the event Poll returns and the rows it stores. A test plugs in a
 * device, refreshes the manager, lets the device notify and polls once the report is queued. The
 * reader compares a stage report with its own stage cache and not with the rows, so the tests set
 * the cache and the rows separately to tell the two apart.
 */
#include "app/device/protocol/NotificationReader.h"

#include "app/device/protocol/tests/ProtocolTestSupport.h"

namespace {

using protocoltest::ReaderTest;

class NotificationReaderTest : public ReaderTest {
protected:
    // Polls without waiting, for the tests in which no notification is expected.
    NotificationEvent Poll() { return m_reader.Poll(hidtest::kModelType, kProfile); }
    // The poll once the readers have queued that many notifications in all.
    NotificationEvent PollQueued(int queued, int currentType = hidtest::kModelType)
    {
        // The count is a running total, so a test that has already polled one event waits for 2
        // the next time. Polling before the report is queued would find nothing.
        EXPECT_TRUE(m_notificationsQueued.WaitFor(queued));
        return m_reader.Poll(currentType, kProfile);
    }

    int RecordState(int connection)
    {
        for (const DeviceRecord& record : m_manager.GetRecords()) {
            if (record.connection == connection)
                return record.state;
        }
        return -1;
    }

    // Declared in the derived fixture, so it is built after the manager and database it works on
    // and destroyed before them.
    NotificationReader m_reader { m_manager, m_database };
};

TEST_F(NotificationReaderTest, NothingQueuedGivesNoEvent)
{
    PlugWired();
    Refresh();
    EXPECT_FALSE(Poll().received);
}

TEST_F(NotificationReaderTest, DpiStageOfTheCurrentDeviceIsStoredOnceItDiffers)
{
    auto mouse = PlugWired();
    Refresh();
    struct Step {
        int index, count;
        bool countChanged, indexChanged;
        const wchar_t* storedCount;
        const wchar_t* storedIndex;
    };
    // The steps share one cache, so their order matters: the second repeats the first and changes
    // nothing, the third changes the index alone and the fourth the count alone.
    const Step steps[] = {
        { 2, 4, true, true, L"4", L"2" },
        { 2, 4, false, false, L"4", L"2" },
        { 3, 4, false, true, L"4", L"3" },
        { 3, 6, true, false, L"6", L"3" },
    };
    int queued = 0;
    for (const Step& step : steps) {
        // A row changed behind the reader's back shows whether the step wrote it.
        EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_count", L"x"));
        EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_index", L"x"));
        mouse->NotifyDpiStage(step.index, step.count);
        const NotificationEvent event = PollQueued(++queued);
        ASSERT_TRUE(event.received);
        EXPECT_EQ(event.notification.kind, DeviceNotification::Kind::DpiStage);
        EXPECT_TRUE(event.forCurrentDevice);
        EXPECT_EQ(event.stageChange.countChanged, step.countChanged);
        EXPECT_EQ(event.stageChange.indexChanged, step.indexChanged);
        // In the second step both rows hold x and so differ from the report, yet neither is
        // written, because the cache already has stage 2 of 4.
        EXPECT_EQ(Config(L"dpi_count"), CString(step.countChanged ? step.storedCount : L"x"));
        EXPECT_EQ(Config(L"dpi_index"), CString(step.indexChanged ? step.storedIndex : L"x"));
    }
    // The last step, stage 3 of 6, packed as 0x36.
    EXPECT_TRUE(LogContains("mouse notify data: C2 36 00 00 00 00"));
}

TEST_F(NotificationReaderTest, AStageReportOutsideTheSixStagesChangesNothing)
{
    auto mouse = PlugWired();
    Refresh();
    // Starting from a known stage 1 of 4 makes it visible if a refused report touches the cache.
    m_reader.StageCache().Set(1, 4);
    // Index, then count: a count of 0, a count of 7, a seventh stage, and both nibbles full.
    const std::pair<int, int> bad[] = { { 2, 0 }, { 1, 7 }, { 6, 4 }, { 15, 15 } };
    int queued = 0;
    for (const auto& [index, count] : bad) {
        EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_count", L"x"));
        EXPECT_TRUE(m_database.SetConfig(kProfile, L"dpi_index", L"x"));
        mouse->NotifyDpiStage(index, count);
        const NotificationEvent event = PollQueued(++queued);
        ASSERT_TRUE(event.received) << index << " " << count;
        // The event still counts as received, because a report did come in; only its kind says
        // that it holds nothing usable.
        EXPECT_EQ(event.notification.kind, DeviceNotification::Kind::None);
        EXPECT_FALSE(event.stageChange.countChanged || event.stageChange.indexChanged);
        EXPECT_EQ(Config(L"dpi_count"), CString(L"x"));
        EXPECT_EQ(Config(L"dpi_index"), CString(L"x"));
        EXPECT_EQ(m_reader.StageCache().Index(), 1);
        EXPECT_EQ(m_reader.StageCache().Count(), 4);
    }
}

TEST_F(NotificationReaderTest, StageTheDpiPageShowsCountsAsShown)
{
    auto mouse = PlugWired();
    Refresh();
    // With an empty cache the first report would count as a change, even though it matches what is
    // shown.
    m_reader.StageCache().Set(1, 5);
    mouse->NotifyDpiStage(1, 5);
    const NotificationEvent event = PollQueued(1);
    ASSERT_TRUE(event.received);
    EXPECT_FALSE(event.stageChange.countChanged);
    EXPECT_FALSE(event.stageChange.indexChanged);
}

TEST_F(NotificationReaderTest, DpiStageOfAnotherDeviceTypeIsIgnored)
{
    auto mouse = PlugWired();
    Refresh();
    mouse->NotifyDpiStage(2, 4);
    // Polling with a different current type makes the plugged mouse a device the user is not
    // looking at. The stored count is the default 5 and the report says 4, so a stray write would
    // show.
    const NotificationEvent event = PollQueued(1, hidtest::kModelType + 1);
    ASSERT_TRUE(event.received);
    EXPECT_FALSE(event.forCurrentDevice);
    EXPECT_FALSE(event.stageChange.countChanged);
    EXPECT_EQ(m_reader.StageCache().Count(), 0);
    EXPECT_EQ(Config(L"dpi_count"), CString(L"5"));
}

TEST_F(NotificationReaderTest, LinkDownAndUpOfTheReceiverUpdateTheRecords)
{
    auto receiver = PlugReceiver(true, { .charging = 1, .battery = 80 });
    Refresh();
    receiver->SetLinked(false);
    NotificationEvent down = PollQueued(1);
    ASSERT_TRUE(down.received);
    EXPECT_EQ(down.notification.kind, DeviceNotification::Kind::LinkState);
    EXPECT_FALSE(down.notification.linked);
    EXPECT_EQ(down.notification.battery, 0) << "no battery news: the gauges stay";
    EXPECT_EQ(RecordState(kConnectionReceiver), kRecordOffline);

    receiver->SetLinked(true);
    // The wait is for 2 although the first event is already polled, as the total includes it.
    NotificationEvent up = PollQueued(2);
    ASSERT_TRUE(up.received);
    EXPECT_TRUE(up.notification.linked);
    EXPECT_TRUE(up.forCurrentDevice);
    EXPECT_EQ(up.notification.battery, 80);
    EXPECT_EQ(up.notification.charging, 1);
    EXPECT_EQ(up.connection, kConnectionReceiver);
    EXPECT_EQ(RecordState(kConnectionReceiver), kRecordOnline);
}

TEST_F(NotificationReaderTest, UnpluggedDeviceGivesNoEvent)
{
    auto mouse = PlugWired();
    Refresh();
    hidsim::Bus::Instance().Unplug(*mouse);
    // The device notifies after it has left the bus, so there is no queued report to wait for and
    // Poll is called directly.
    mouse->NotifyDpiStage(1, 3);
    EXPECT_FALSE(Poll().received);
    EXPECT_EQ(Config(L"dpi_count"), CString(L"5"));
}

}

// What the home page shows for the mice as their link and battery change: one view for the refresh and the
// notifications alike, set on the window's thread.
#include "app/window/tests/FrameWindowFixture.h"

#include "ui/device/BatteryCtrl.h"

namespace windowtest {
namespace {

    using Ids = std::vector<UINT>;

    // Opens the frame over a simulated receiver and compares whole views of the home page, so that
    // a link report, an unplug and a fresh start can be held against each other in one check.
    class HomePageTest : public FrameWindowTest {
    protected:
        // What the user sees of a model's state.
        struct View {
            std::vector<UINT> visible;
            CString stateText;
            int card = 0;
            int tab = 0;
            // The defaulted comparison covers all four members, so two views are equal only if
            // controls, text, card and tab all agree.
            bool operator==(const View&) const = default;
        };

        View Shown(int deviceType)
        {
            // The ids are asked for in ascending order, and the expected lists must keep that
            // order.
            return { VisibleOf({ 31, 43, 44, 45, 46, 47, 48, 49, 50, 56, 57, 58 }), m_dialog->stateText->GetTitle(),
                Frame().deviceList->GetDeviceState(deviceType), Frame().tabs->GetSelectItem() };
        }

        DUI::BatteryCtrl& Gauge() { return *dynamic_cast<DUI::BatteryCtrl*>(m_dialog->GetControl(43)); }

        std::pair<int, int> CardBattery(int deviceType)
        {
            // Both start at -1, so a value the list did not fill in shows up as a mismatch.
            int level = -1;
            int charging = -1;
            Frame().deviceList->GetDeviceBattery(deviceType, level, charging);
            return { level, charging };
        }

        // The user chose the model on the home page and is on its key page.
        void ChooseTheModel()
        {
            m_dialog->OnMessage(56, DUI::CDeviceList::CardClicked, 0, 0);
            // The work queued by the card click has to run before the page is looked at.
            ASSERT_TRUE(RunQueuedTasks());
            ASSERT_EQ(m_dialog->m_current_tab, 2);
        }
    };

    TEST_F(HomePageTest, ADroppedLinkShowsWhatAnUnplugShowsAndItsReturnBringsTheCardBack)
    {
        auto receiver = PlugReceiver();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        const View linked = Shown(kWirelessModel);
        // Of the twelve ids asked for, only page 49 and the device list are visible.
        EXPECT_EQ(linked.visible, (Ids { 49, 56 }));
        EXPECT_EQ(linked.card, 1);
        EXPECT_EQ(linked.stateText, GetLanguageString(L"LAN", 52));

        // The user is taken off the home page first, so the dropped link has to bring page 49 and
        // tab 0 back by itself.
        ChooseTheModel();
        receiver->SetLinked(false);
        ASSERT_TRUE(PumpUntil([this] { return Frame().deviceList->GetDeviceState(kWirelessModel) == 0; }));
        const View dropped = Shown(kWirelessModel);
        EXPECT_EQ(dropped.visible, (Ids { 49, 57, 58 })) << "the no-device message instead of the list";
        EXPECT_EQ(dropped.stateText, GetLanguageString(L"LAN", 50));
        EXPECT_EQ(dropped.tab, 0);
        EXPECT_FALSE(m_dialog->m_device_online);

        receiver->SetLinked(true);
        ASSERT_TRUE(PumpUntil([this] { return Frame().deviceList->GetDeviceState(kWirelessModel) == 1; }));
        EXPECT_EQ(Shown(kWirelessModel), linked) << "the link back shows the card as a plug-in does";

        // The pages are opened again, so the unplug starts from the same place as the dropped link
        // did.
        ChooseTheModel();
        hidsim::Bus::Instance().Unplug(*receiver);
        ASSERT_TRUE(PumpUntil([this] { return !m_dialog->m_devices_present; }));
        // The flag may turn before the queued work has changed the view, so that work is run
        // before comparing.
        ASSERT_TRUE(RunQueuedTasks());
        EXPECT_EQ(Shown(kWirelessModel), dropped) << "an unplug shows the same";
        // Covers each state text change since the window was made, including those caused by the
        // link reports.
        for (DWORD thread : m_dialog->stateText->Threads())
            EXPECT_EQ(thread, GetCurrentThreadId()) << "the view changes on the window's thread only";
    }

    // A link that comes back while the model's pages are shown leaves them; only the state follows.
    TEST_F(HomePageTest, ARepeatedLinkReportKeepsThePageTheUserIsOn)
    {
        auto receiver = PlugReceiver();
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        ChooseTheModel();
        const View pages = Shown(kWirelessModel);
        // The repeated report should change nothing visible, so a further entry here is the sign
        // that it was handled. Without that wait the comparison could pass before the report
        // arrived.
        const size_t stateChanges = m_dialog->stateText->Threads().size();
        receiver->SetLinked(true);
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->stateText->Threads().size() > stateChanges; }));
        EXPECT_EQ(Shown(kWirelessModel), pages);
    }

    TEST_F(HomePageTest, TheMousesBatteryAndChargingReachTheGaugeAndTheCard)
    {
        hidsim::MouseInfo info;
        info.battery = 30;
        info.charging = 1;
        auto receiver = PlugReceiver(true, info);
        OpenFrame();
        ASSERT_TRUE(PumpUntil([this] { return m_dialog->m_first_read_done == 1; }));
        EXPECT_EQ(Gauge().GetBatteryLevel(), 30) << "as read from the mouse";
        EXPECT_EQ(Gauge().GetChargeState(), 1);
        EXPECT_EQ(CardBattery(kWirelessModel), std::make_pair(30, 1));

        // Each link report carries the battery as it is now.
        struct Case {
            std::uint8_t battery;
            std::uint8_t charging;
        };
        // Each level differs from the one before, 30 to 80 to 5 to 100, so the wait below cannot
        // be met by the old reading. The charging value changes each time as well.
        for (const Case& test : { Case { 80, 0 }, Case { 5, 1 }, Case { 100, 0 } }) {
            SCOPED_TRACE(test.battery);
            info.deviceId = "M002";
            info.battery = test.battery;
            info.charging = test.charging;
            receiver->GetMouse().SetInfo(info);
            receiver->SetLinked(true);
            ASSERT_TRUE(PumpUntil([&] { return Gauge().GetBatteryLevel() == test.battery; }));
            EXPECT_EQ(Gauge().GetChargeState(), test.charging);
            // Read straight after the gauge shows the new level, with no pumping in between, so
            // the card must have been updated by then too.
            EXPECT_EQ(CardBattery(kWirelessModel), std::make_pair(int(test.battery), int(test.charging)));
        }
    }

}
}

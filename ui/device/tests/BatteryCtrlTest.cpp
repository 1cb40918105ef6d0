/*
 * Checks the battery control by painting a test dialog and reading single pixels back, and by
 * counting the update requests the dialog records. The fixture places one control at (20, 20), so
 * pixel positions are written as 20 plus an offset inside the control. Tests of repainting clear
 * the dialog's update list first, so that only the calls under test are counted.
 */
#include "ui/device/BatteryCtrl.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::BatteryCtrl;
using namespace devicetest;

class BatteryCtrlTest : public DeviceWindowTest {
protected:
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        battery = Add(new BatteryCtrl(&dialog, 43, CRect(20, 20, 80, 50), 1, 1));
        ASSERT_EQ(battery->SetImage(outline.c_str(), 4), 1);
        ASSERT_EQ(battery->SetBatteryIcon(segment.c_str(), charging.c_str()), 1);
        Paint();
    }
    // Probes one point inside each of the three segment places, which lie 12 pixels apart: x 29,
    // 41 and 53, all at y 29.
    int SegmentsShown()
    {
        int shown = 0;
        for (int k = 0; k < 3; ++k)
            shown += Pixel(20 + 4 + k * 12 + 5, 20 + 4 + 5) == SegmentColor ? 1 : 0;
        return shown;
    }
    bool ChargingShown() { return Pixel(20 + 31 + 4, 20 + 9 + 6) == ChargingColor; }
    BatteryCtrl* battery = nullptr;
};

TEST_F(BatteryCtrlTest, StartsFullAndNotCharging)
{
    EXPECT_EQ(battery->GetBatteryLevel(), 100);
    EXPECT_EQ(battery->GetChargeState(), 0);
    EXPECT_TRUE(battery->IsRunTimer());
    EXPECT_EQ(Pixel(21, 21), OutlineColor);
    EXPECT_EQ(SegmentsShown(), 3);
    EXPECT_FALSE(ChargingShown());
}

TEST_F(BatteryCtrlTest, SegmentsFollowTheLevel)
{
    struct Case {
        int level;
        int segments;
    };
    // The levels sit on both sides of each limit: 80 and 79, 50 and 49, 0 and -1. Level 0 still
    // shows one segment; only a negative level shows none.
    const Case cases[] = { { 80, 3 }, { 100, 3 }, { 79, 2 }, { 50, 2 }, { 49, 1 }, { 0, 1 }, { -1, 0 } };
    for (const Case& entry : cases) {
        battery->SetBatteryInfo(entry.level, 0);
        Paint();
        EXPECT_EQ(SegmentsShown(), entry.segments) << "level " << entry.level;
        // x 34 lies between the probes at 29 and 41, so segments that were drawn too wide or run
        // together would cover the outline here.
        EXPECT_EQ(Pixel(20 + 4 + 10, 25), OutlineColor) << "the gap between segments, level " << entry.level;
    }
}

TEST_F(BatteryCtrlTest, RepaintsOnlyWhenTheInfoChanges)
{
    dialog.updates.clear();
    // The level starts at 100, so 80 is a real change.
    battery->SetBatteryInfo(80, 0);
    EXPECT_EQ(dialog.updates.size(), 1u) << "the level changed";
    battery->SetBatteryInfo(80, 0);
    EXPECT_EQ(dialog.updates.size(), 1u) << "the same values again";
    battery->SetBatteryInfo(80, 1);
    EXPECT_EQ(dialog.updates.size(), 2u) << "the charge state changed";
    battery->SetVisible(0, 0);
    // Both values change while the control is hidden: no update is requested, but the new level
    // must still be stored.
    battery->SetBatteryInfo(20, 0);
    EXPECT_EQ(dialog.updates.size(), 2u) << "hidden";
    EXPECT_EQ(battery->GetBatteryLevel(), 20);
}

TEST_F(BatteryCtrlTest, ChargingMarkSitsBesideTheOutlineCentredInHeight)
{
    struct Case {
        int chargeState;
        bool shown;
    };
    // Only state 1 shows the mark; 2 stands for any other nonzero value, so a plain test against
    // zero would fail here.
    const Case cases[] = { { 1, true }, { 0, false }, { 2, false } };
    for (const Case& entry : cases) {
        battery->SetBatteryInfo(60, entry.chargeState);
        Paint();
        EXPECT_EQ(ChargingShown(), entry.shown) << "charge state " << entry.chargeState;
        if (entry.shown) {
            // The mark's corner is at (51, 29). The pixels just above and just left of it must not
            // have its colour, which fixes the position exactly and not merely roughly.
            EXPECT_EQ(Pixel(20 + 31, 20 + 9), ChargingColor) << "top-left at (outline width + 1, (30 - 12) / 2)";
            EXPECT_NE(Pixel(20 + 31, 20 + 8), ChargingColor);
            EXPECT_NE(Pixel(20 + 30, 20 + 9), ChargingColor);
        }
    }
}

TEST_F(BatteryCtrlTest, TimerRepaintsEveryFifthTickOnlyWhileCharging)
{
    dialog.updates.clear();
    EXPECT_EQ(battery->OnControlTimer(), 0) << "not charging";
    battery->SetBatteryInfo(100, 2);
    dialog.updates.clear();
    EXPECT_EQ(battery->OnControlTimer(), 0) << "charge state 2 is not charging";
    battery->SetBatteryInfo(100, 1);
    // SetBatteryInfo requests an update of its own, so the list is cleared before the ticks are
    // counted.
    dialog.updates.clear();
    // These ticks return 1 without a repaint: the result tells that the control is charging, not
    // that it was redrawn.
    for (int tick = 1; tick <= 4; ++tick)
        EXPECT_EQ(battery->OnControlTimer(), 1) << "tick " << tick;
    EXPECT_TRUE(dialog.updates.empty());
    EXPECT_EQ(battery->OnControlTimer(), 1);
    EXPECT_EQ(dialog.updates.size(), 1u) << "the fifth tick";
    // Ticks six to ten must add exactly one more update, which shows that the count restarts after
    // the fifth.
    for (int tick = 1; tick <= 5; ++tick)
        battery->OnControlTimer();
    EXPECT_EQ(dialog.updates.size(), 2u) << "the counter starts again";
    battery->SetVisible(0, 0);
    dialog.updates.clear();
    EXPECT_EQ(battery->OnControlTimer(), 0) << "hidden";
    EXPECT_TRUE(dialog.updates.empty());
}

TEST_F(BatteryCtrlTest, MissingImagesDrawNothing)
{
    auto* bare = Add(new BatteryCtrl(&dialog, 44, CRect(100, 20, 160, 50), 1, 1));
    // Read before the new control is first painted, so it holds the plain dialog background to
    // compare with.
    DWORD before = Pixel(110, 30);
    EXPECT_EQ(bare->SetImage(L"no_such_outline.png", 1), 0);
    // Unlike SetImage, this returns 1 even though the first file does not exist and the second
    // name is null.
    EXPECT_EQ(bare->SetBatteryIcon(L"no_such_segment.png", nullptr), 1);
    bare->SetBatteryInfo(50, 1);
    Paint();
    EXPECT_EQ(Pixel(110, 30), before);
    EXPECT_EQ(Pixel(125, 29), before);
    EXPECT_EQ(bare->GetImage(), nullptr);
}

}

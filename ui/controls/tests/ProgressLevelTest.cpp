/*
 * Checks the progress bar and the segmented level control without a real timer or pointer: tests
 * set values, hand out timer steps or call the click handler directly, then read back the value,
 * the painted pixels and what the dialog recorded. The dialog gathers repaint requests in updates
 * and messages to the parent in notifications, so a test clears the list it counts just before the
 * action. Expected pixels follow from the control's rectangle, so changing a rectangle means
 * recalculating the sample points.
 */
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MPanel.h"

namespace {

using controltest::ControlWindowTest;
using DUI::MLevelCtrl;
using DUI::MProgress;

constexpr DWORD FillColor = 0xFFFF4B00;
constexpr DWORD SegmentGrey = 0xFFA0A0A0;
constexpr DWORD LevelYellow = 0xFFFFE100;

class ProgressLevelTest : public ControlWindowTest {
protected:
    // Multimedia-timer steps of the window, without waiting for the timer thread.
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            dialog.manager.OnMTimer(dialog.manager.GetMTimerId());
    }
    void StartSteps(DUI::MControl* control)
    {
        // The control needs its own run flag and its registration for the timer before steps reach
        // it.
        control->SetRunTimer(1);
        control->AddMTimer();
        // A period no test outlasts: the steps are handed out by the test.
        dialog.manager.SetMTimer(1000000);
    }
    // Compares blue, green and red and ignores alpha. Each channel may differ by up to 3, so A0
    // matches A3 but not A4, which leaves room for rounding when colours are blended.
    bool Near(DWORD pixel, DWORD expected)
    {
        for (int shift : { 0, 8, 16 }) {
            int a = static_cast<int>((pixel >> shift) & 0xFF);
            int b = static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(a - b) > 3)
                return false;
        }
        return true;
    }
};

TEST_F(ProgressLevelTest, ProgressValueIsClampedIgnoredWhenNegativeAndFrozenWhileDisabled)
{
    struct Case {
        const char* name;
        int enabled;
        int before;
        int set;
        int result;
        size_t repaints;
    };
    const Case cases[] = {
        { "InRange", 1, 10, 42, 42, 1 },
        { "AboveTheMaximum", 1, 10, 150, 100, 1 },
        { "Negative", 1, 10, -1, 10, 0 },
        { "Unchanged", 1, 10, 10, 10, 0 },
        { "Disabled", 0, 10, 42, 10, 0 },
    };
    for (const Case& entry : cases) {
        auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
        bar->SetProgress(entry.before);
        bar->SetEnabled(entry.enabled);
        // Setting up the value and the enabled state can ask for repaints of its own; only those
        // of the call under test are to be counted.
        dialog.updates.clear();
        EXPECT_EQ(bar->SetProgress(entry.set), entry.result) << entry.name;
        EXPECT_EQ(bar->GetProgress(), entry.result) << entry.name;
        EXPECT_EQ(dialog.updates.size(), entry.repaints) << entry.name;
        dialog.manager.RemoveControl(bar);
    }
}

TEST_F(ProgressLevelTest, MarqueeStepsEveryThirdTickAndStartsAgainFromEmpty)
{
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
    StartSteps(bar);
    EXPECT_EQ(bar->SetRun(1, 0), 1);
    std::vector<int> seen;
    // A step comes with every third tick, so 303 ticks give 101 steps: the values 1 to 99, then 0
    // at step 100 and 1 at step 101. In between the value holds; at tick 4 it is still 4 / 3 = 1.
    for (int tick = 1; tick <= 303; ++tick) {
        Steps(1);
        if (tick % 3 == 0)
            seen.push_back(bar->GetProgress());
        else
            EXPECT_EQ(bar->GetProgress(), (tick / 3) % 100) << "between steps, tick " << tick;
    }
    ASSERT_EQ(seen.size(), 101u);
    for (int step = 0; step < 101; ++step)
        EXPECT_EQ(seen[static_cast<size_t>(step)], (step + 1) % 100) << step;
    EXPECT_EQ(bar->SetRun(0, 500), 0);
    // Nine ticks would be three steps if the marquee were still running.
    Steps(9);
    EXPECT_EQ(bar->GetProgress(), 1) << "stopped keeps its value; a start outside the range changes nothing";
}

TEST_F(ProgressLevelTest, HiddenOrDisabledMarqueeDoesNothing)
{
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
    StartSteps(bar);
    bar->SetRun(1, 7);
    EXPECT_EQ(bar->GetProgress(), 7);
    bar->SetVisible(0);
    dialog.updates.clear();
    EXPECT_EQ(bar->OnControlTimer(), 0);
    // Enough ticks for ten steps, so a hidden bar that kept counting would show 17 instead of 7.
    Steps(30);
    EXPECT_EQ(bar->GetProgress(), 7);
    EXPECT_TRUE(dialog.updates.empty());
    bar->SetVisible(1);
    bar->SetEnabled(0);
    // SetRun returns the running flag in force after the call. Here the bar is disabled, so both
    // the request to stop and the new start value 3 are dropped.
    EXPECT_EQ(bar->SetRun(0, 3), 1) << "disabled: the running flag is reported and kept";
    EXPECT_EQ(bar->GetProgress(), 7);
}

TEST_F(ProgressLevelTest, BarWithoutImagesIsALineAndAFillOfTheSelectionColour)
{
    Paint();
    // Taken before the bar exists, so that later comparisons do not depend on the dialog's actual
    // background colour.
    DWORD background = Pixel(100, 37);
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
    Paint();
    EXPECT_TRUE(Pixel(100, 37) != background || Pixel(100, 38) != background) << "the line near h - 2";
    EXPECT_EQ(Pixel(100, 30), background);
    for (int y = 37; y < 40; ++y)
        EXPECT_NE(Pixel(100, y), FillColor) << "no fill at 0";
    bar->SetProgress(50);
    Paint();
    // Half of 200 pixels puts the end of the fill at offset 100. The samples at 99 and 101 sit on
    // either side of it and leave the edge itself out. The fill covers only the bottom three rows,
    // 37 to 39.
    for (int y = 37; y < 40; ++y) {
        EXPECT_EQ(Pixel(20 + 99, y), FillColor) << y;
        EXPECT_NE(Pixel(20 + 101, y), FillColor) << y;
    }
    EXPECT_EQ(Pixel(20 + 99, 36), background);
}

TEST_F(ProgressLevelTest, BarWithAMaximumOfZeroDrawsEmpty)
{
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
    bar->SetProgress(50);
    // The value is set first and the maximum then drops to zero beneath it, so painting and the
    // text must cope with a share of nothing.
    bar->SetMaxProgress(0);
    bar->EnableShowText(1);
    Paint();
    EXPECT_NE(Pixel(30, 38), FillColor);
    StartSteps(bar);
    bar->SetRun(1, -1);
    // Three ticks are one marquee step, and with a maximum of zero that step already wraps to 0.
    Steps(3);
    EXPECT_EQ(bar->GetProgress(), 0) << "the marquee wraps at once";
    Paint();
    EXPECT_NE(Pixel(30, 38), FillColor);
}

TEST_F(ProgressLevelTest, ForegroundImageIsCutBelowTheEndWidthAndThreeSlicedAbove)
{
    const std::wstring foreground = L"progress_fg_" + std::to_wstring(getpid()) + L".png";
    // Four frames of 10 columns give an image 40 wide, each frame in its own colour, so a pixel's
    // colour tells which source columns were drawn there.
    WriteSkin(foreground, testimages::Png(controltest::Strip(controltest::FrameColors, 4, 10)));
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 40), 1, 1));
    EXPECT_FALSE(bar->SetForeGroundImage(CString(L"no_such_image.png")));
    ASSERT_TRUE(bar->SetForeGroundImage(CString(foreground.c_str())));
    Paint();
    DWORD background = Pixel(20 + 5, 30);
    bar->SetProgress(5);
    Paint();
    // 10 pixels, below the end width of 12: the image's leftmost 10 columns, stretched to the height.
    EXPECT_EQ(Pixel(20 + 5, 38), controltest::FrameColors[0]);
    // At 5 percent the bar ends at offset 10, so offset 12 must still show the background.
    EXPECT_EQ(Pixel(20 + 12, 30), background);
    bar->SetProgress(50);
    Paint();
    // 100 pixels: the right end keeps its 12 source columns (28 to 39) at 88 to 99.
    EXPECT_EQ(Pixel(20 + 5, 30), controltest::FrameColors[0]);
    // Offset 95 of the 100 pixels takes source column 35, which is in the last frame. A plain cut
    // of the image would have run out of columns here.
    EXPECT_EQ(Pixel(20 + 95, 30), controltest::FrameColors[3]);
    EXPECT_EQ(Pixel(20 + 105, 30), background);
}

TEST_F(ProgressLevelTest, StripBarDrawsFrameZeroUnderFrameOneAndTheValueText)
{
    const std::wstring strip = L"progress_strip_" + std::to_wstring(getpid()) + L".png";
    const DWORD colors[2] = { 0xFF202060, 0xFF60E060 };
    WriteSkin(strip, testimages::Png(controltest::Strip(colors, 2, 14)));
    auto* bar = Add(new MProgress(&dialog, 5, CRect(20, 20, 220, 60), 1, 1));
    ASSERT_EQ(bar->SetImage(strip.c_str(), 2), 1);
    bar->SetProgress(25);
    Paint();
    // A value of 25 covers 50 of the 200 pixels: offset 10 lies in the filled part and shows frame
    // one, offset 60 lies beyond it and shows frame zero.
    EXPECT_EQ(Pixel(20 + 10, 27), colors[1]);
    EXPECT_EQ(Pixel(20 + 60, 27), colors[0]);
    DWORD below = Pixel(20 + 10, 20 + 16);
    EXPECT_NE(below, colors[1]) << "the strip is 14 pixels high";
    // Counts pixels in the middle of the bar that differ from the empty frame. The box starts at x
    // 90, while the fill ends at 70 for 25 and at 72 for 26, so only text can be counted.
    auto textPixels = [&] {
        int count = 0;
        for (int y = 20; y < 34; ++y)
            for (int x = 90; x < 150; ++x)
                count += !Near(Pixel(x, y), colors[0]);
        return count;
    };
    EXPECT_EQ(textPixels(), 0);
    bar->EnableShowText(1);
    bar->SetProgress(26);
    Paint();
    EXPECT_GT(textPixels(), 10) << "the value text in the middle";
}

TEST_F(ProgressLevelTest, LevelClicksSetTheSegmentsValueAndReportIt)
{
    // The codes field joins each notification as code/wParam, where wParam is the new level; empty
    // means that the parent heard nothing.
    struct Case {
        const char* name;
        CPoint point;
        int enabled;
        int result;
        int level;
        std::string codes;
    };
    // 200 pixels, 16 segments of 7 pixels 5 apart: segment j spans 12 j to 12 j + 7.
    const Case cases[] = {
        { "SecondSegment", { 10 + 13, 25 }, 1, 1, 1, "2/1" },
        { "LastSegment", { 10 + 180 + 3, 25 }, 1, 1, 15, "2/15" },
        { "Gap", { 10 + 9, 25 }, 1, 1, 4, "" },
        { "BelowTheBar", { 10 + 13, 20 + 12 }, 1, 1, 4, "" },
        { "CurrentLevel", { 10 + 48 + 1, 25 }, 1, 1, 4, "" },
        { "Outside", { 300, 25 }, 1, 1, 4, "" },
        { "Disabled", { 10 + 13, 25 }, 0, 0, 4, "" },
    };
    // Offset 13 falls in segment 1 (12 to 19) and offset 183 in segment 15 (180 to 187), while
    // offset 9 is in the gap after segment 0. Offset 49 hits segment 4, the level already set, so
    // nothing is reported. An enabled control returns 1 even for a miss; only the disabled one
    // returns 0.
    for (const Case& entry : cases) {
        auto* level = Add(new MLevelCtrl(&dialog, 5, CRect(10, 20, 210, 60), 1, 1));
        level->SetLevelValue(4);
        level->SetEnabled(entry.enabled);
        dialog.notifications.clear();
        EXPECT_EQ(level->OnControlLButtonUp(0, entry.point), entry.result) << entry.name;
        EXPECT_EQ(level->GetLevelValue(), entry.level) << entry.name;
        std::string codes;
        for (const coretest::Notification& sent : dialog.notifications)
            codes += std::to_string(sent.code) + "/" + std::to_string(sent.wParam);
        EXPECT_EQ(codes, entry.codes) << entry.name;
        dialog.manager.RemoveControl(level);
    }
}

TEST_F(ProgressLevelTest, LevelValueIsKeptInRangeWithoutNotifying)
{
    auto* level = Add(new MLevelCtrl(&dialog, 5, CRect(10, 20, 210, 60), 1, 1));
    // The range is 0 to 15 unless set otherwise, so 20 is held at 15 and -3 at 0.
    const std::pair<int, int> cases[] = { { 20, 15 }, { -3, 0 }, { 7, 7 } };
    for (auto [set, kept] : cases) {
        level->SetLevelValue(set);
        EXPECT_EQ(level->GetLevelValue(), kept) << set;
    }
    dialog.updates.clear();
    level->SetLevelValue(7);
    EXPECT_TRUE(dialog.updates.empty()) << "unchanged: no repaint";
    level->SetLevelValue(8);
    EXPECT_EQ(dialog.updates.size(), 1u);
    EXPECT_EQ(Codes(), "");
    level->SetRangeValue(0, 5);
    EXPECT_EQ(level->GetLevelValue(), 8) << "a new range neither clamps nor repaints";
}

TEST_F(ProgressLevelTest, LevelCaptionShowsTheLevelItself)
{
    auto* level = Add(new MLevelCtrl(&dialog, 5, CRect(10, 20, 210, 60), 1, 1));
    level->SetTitle(L"Level ");
    level->SetRangeValue(1, 15);
    level->SetLevelValue(3);
    EXPECT_EQ(level->GetCaption(), CString(L"Level 3"));
    // With a maximum of 100 a percent sign is added, but the number remains the level and is not
    // converted to a share of the range.
    level->SetRangeValue(1, 100);
    EXPECT_EQ(level->GetCaption(), CString(L"Level 3%"));
}

TEST_F(ProgressLevelTest, LevelFillsTheSegmentsUpToTheLevel)
{
    auto* level = Add(new MLevelCtrl(&dialog, 5, CRect(10, 20, 210, 60), 1, 1));
    level->SetLevelValue(3);
    Paint();
    // Segment 3 starts at offset 36 and, being 7 wide, ends before 43, the first column of the
    // gap. Segments are counted from 0, so level 3 fills four of them.
    EXPECT_TRUE(Near(Pixel(10 + 36, 20), SegmentGrey)) << "segment 3's edge";
    EXPECT_TRUE(Near(Pixel(10 + 36 + 3, 25), LevelYellow)) << "segment 3 is filled";
    EXPECT_TRUE(Near(Pixel(10 + 48 + 3, 25), SegmentGrey)) << "segment 4 is not";
    EXPECT_FALSE(Near(Pixel(10 + 43, 25), SegmentGrey)) << "the gap";
}

TEST_F(ProgressLevelTest, LevelWithTheMaximumBelowTheMinimumHasNoSegments)
{
    Paint();
    DWORD background = Pixel(15, 25);
    auto* level = Add(new MLevelCtrl(&dialog, 5, CRect(10, 20, 210, 60), 1, 1));
    level->SetRangeValue(5, 2);
    Paint();
    EXPECT_EQ(Pixel(15, 25), background);
    EXPECT_EQ(level->OnControlLButtonUp(0, CPoint(15, 25)), 1);
    // Over a thousand segments must share 200 pixels. The click then finds none and the level
    // stays at 500.
    level->SetRangeValue(0, 1000);
    level->SetLevelValue(500);
    Paint();
    EXPECT_EQ(level->OnControlLButtonUp(0, CPoint(15, 25)), 1) << "segments narrower than a pixel are not hit";
    EXPECT_EQ(level->GetLevelValue(), 500);
    EXPECT_EQ(Codes(), "");
}

TEST_F(ProgressLevelTest, BothFactoriesBuildTheBarAndTheLevel)
{
    // The manager and the panel each create controls by class name, so a new control has to be
    // known to both. The manager's copy is made with both flags 0 and the panel's with both 1,
    // which shows that the flags are passed on.
    DUI::MPanel panel(&dialog, 9, CRect(0, 0, 200, 200), 1);
    for (const wchar_t* name : { L"MProgress", L"MLevelCtrl" }) {
        DUI::MControl* top = dialog.manager.CreateControl(&dialog, name, 40, CRect(0, 0, 10, 10), L"", 0, 0);
        ASSERT_NE(top, nullptr) << name;
        EXPECT_FALSE(top->IsVisible());
        EXPECT_FALSE(top->IsEnabled());
        DUI::MControl* inPanel = panel.CreateControl(name, 41, CRect(0, 0, 10, 10), L"", 1, 1);
        ASSERT_NE(inPanel, nullptr) << name;
        EXPECT_TRUE(inPanel->IsEnabled());
    }
    // Class names are matched with their case: a small c in "MLevelctrl" already gives null.
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"MLevelctrl", 42, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
}

}

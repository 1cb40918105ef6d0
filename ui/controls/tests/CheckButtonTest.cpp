/*
 * Replays short event scripts on a CCheckButton and checks the notifications, the check and the
 * frame, then where the title stands. The eight-frame strip holds the normal, hover, pressed and
 * disabled frames unchecked and then the same four checked, so a checked box shows its state plus
 * 4.
 */
#include "ui/controls/CCheckButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"

namespace {

using controltest::CheckFrameColors;
using controltest::ControlWindowTest;
using DUI::CCheckButton;

class CheckButtonTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        box = Add(new CCheckButton(&dialog, 9, CRect(20, 20, 120, 40), L"", 1, 1));
        ASSERT_EQ(box->SetImage(CheckStripName, 8), 1);
    }
    CCheckButton* box = nullptr;
};

struct CheckCase {
    const char* name;
    std::string events;
    std::string codes;
    int check;
    int frame;
};

class CheckStateTest : public CheckButtonTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(CheckStateTest, SendsTheNotificationsAndDrawsTheFrame)
{
    Paint();
    controltest::ApplyCheckEvents(*box, GetParam().events);
    EXPECT_EQ(CodesWithCheck(), GetParam().codes);
    EXPECT_EQ(box->GetCheck(), GetParam().check);
    EXPECT_EQ(box->GetFrame(), GetParam().frame);
    Paint();
    EXPECT_EQ(Pixel(25, 30), CheckFrameColors[GetParam().frame]);
}

// The letters run in order: "MDU" moves in, presses and releases, which sends code 2, sets the
// check and ends on frame 4 + 1 = 5. The figure after the slash is the new check for code 7, but 0
// for code 2 whether the click checks or unchecks. In "CMDuS" the press alone gives the focus that
// lets the space key work.
const CheckCase CheckCases[] = {
    { "Normal", "", "", 0, 0 },
    { "Hover", "M", "", 0, 1 },
    { "Pressed", "MD", "", 0, 2 },
    { "ClickChecks", "MDU", "2/0", 1, 5 },
    { "SecondClickUnchecks", "MDUDU", "2/0,2/0", 0, 1 },
    { "ReleaseOutsideKeepsTheCheck", "MDmu", "", 0, 0 },
    { "SetCheckSendsNothing", "C", "", 1, 4 },
    { "DisabledChecked", "Cx", "", 1, 7 },
    { "ReEnabledChecked", "Cxe", "", 1, 4 },
    { "SetCheckOnDisabledChangesNothing", "xC", "", 0, 3 },
    { "SpaceWithoutFocusIgnored", "S", "", 0, 0 },
    { "SpaceOnFocusedToggles", "FS", "7/1", 1, 4 },
    { "ShiftSpaceIgnored", "Fs", "", 0, 0 },
    { "SpaceOnDisabledReportsTheCheck", "FxS", "7/0", 0, 3 },
    { "PressOnCheckedTakesFocus", "CMDuS", "7/0", 0, 0 },
};

INSTANTIATE_TEST_SUITE_P(Sequences, CheckStateTest, ::testing::ValuesIn(CheckCases),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(CheckButtonTest, TitleStandsRightOfTheImage)
{
    box->SetTitle(L"Enable");
    box->UpdateControl(1, 0);
    Paint();
    // The image covers x 20 to 35 and a gap of 8 follows, so the title starts at 44. A blue
    // channel above 0x80 counts as part of the title.
    int title = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 36 + 8; x < 120; ++x)
            title += (Pixel(x, y) & 0xFF) > 0x80;
    EXPECT_GT(title, 5);
    for (int y = 20; y < 40; ++y)
        for (int x = 36; x < 36 + 8; ++x)
            ASSERT_LT(Pixel(x, y) & 0xFF, 0x80u) << "gap after the image";
}

}

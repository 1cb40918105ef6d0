/*
 * Checks two buttons that keep a check: a colour swatch that is checked by the press, and a switch
 * that flips on the release. Both are driven by tables of event scripts, and the codes, check,
 * state and a few pixels are compared after each script. The swatch is judged by its outline, the
 * switch by the strip and frame it shows. Single tests then cover colours, keys and image strips
 * that are missing.
 */
#include "ui/controls/CColorButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"

namespace {

using controltest::ApplyCheckEvents;
using controltest::CheckFrameColors;
using controltest::ControlWindowTest;
using controltest::FrameColors;
using DUI::CColorButton;
using DUI::CSwitchButton;

constexpr COLORREF Swatch = RGB(40, 90, 160);
// The same colour in the pixel's byte order: 40, 90 and 160 are 28, 5A and A0 in hex, while a
// COLORREF holds them the other way round.
constexpr DWORD SwatchPixel = 0xFF285AA0;
constexpr DWORD OutlinePixel = 0xFFFFFFFF;
constexpr DWORD DisabledOutlinePixel = 0xFF808080;

class TwoStateTest : public ControlWindowTest { };

// Codes read as code/number. For the swatch the number stays 0 even when the check ends at 1, as
// in the Click row.
struct SwatchCase {
    const char* name;
    std::string events;
    std::string codes;
    int check;
    int state;
    DWORD outline;
};

class SwatchStateTest : public TwoStateTest, public ::testing::WithParamInterface<SwatchCase> { };

TEST_P(SwatchStateTest, SendsTheNotificationsAndDrawsTheOutline)
{
    auto* swatch = Add(new CColorButton(&dialog, 9, CRect(20, 20, 60, 50), 1, 1));
    swatch->SetColor(Swatch);
    Paint();
    ApplyCheckEvents(*swatch, GetParam().events);
    EXPECT_EQ(CodesWithCheck(), GetParam().codes);
    EXPECT_EQ(swatch->GetCheck(), GetParam().check);
    EXPECT_EQ(swatch->GetState(), GetParam().state);
    Paint();
    // One pixel in from the corner at (20, 20), where the outline runs; without an outline the
    // swatch colour shows here.
    EXPECT_EQ(Pixel(21, 21), GetParam().outline);
    EXPECT_EQ(Pixel(40, 35), SwatchPixel) << "the inside is the swatch colour in every state";
}

// The check decides the outline first: a checked swatch has the white one even after a release
// outside or when disabled. Unchecked, hover gives white, disabled grey and normal none. SetCheck
// is ignored while the swatch is disabled.
const SwatchCase SwatchCases[] = {
    { "Normal", "", "", 0, 0, SwatchPixel },
    { "HoverShowsTheOutlineAtOnce", "M", "", 0, 1, OutlinePixel },
    { "LeaveDropsTheOutline", "Mm", "", 0, 0, SwatchPixel },
    { "PressChecksAtOnce", "MD", "1/0", 1, 2, OutlinePixel },
    { "Click", "MDU", "1/0,2/0", 1, 1, OutlinePixel },
    { "ReleaseOutsideKeepsTheCheckWithoutAClick", "MDmu", "1/0", 1, 0, OutlinePixel },
    { "SetCheckSendsNothing", "C", "", 1, 2, OutlinePixel },
    { "SetCheckZero", "Cc", "", 0, 0, SwatchPixel },
    { "Disabled", "x", "", 0, 3, DisabledOutlinePixel },
    { "DisabledIgnoresMouseAndSetCheck", "xMDUC", "", 0, 3, DisabledOutlinePixel },
    { "CheckedAlwaysShowsThePressedCell", "Cx", "", 1, 3, OutlinePixel },
    { "ReEnabled", "xe", "", 0, 0, SwatchPixel },
};

INSTANTIATE_TEST_SUITE_P(Sequences, SwatchStateTest, ::testing::ValuesIn(SwatchCases),
    [](const ::testing::TestParamInfo<SwatchCase>& info) { return std::string(info.param.name); });

TEST_F(TwoStateTest, SwatchColourAndAccelerator)
{
    auto* swatch = Add(new CColorButton(&dialog, 9, CRect(20, 20, 60, 50), 1, 1));
    EXPECT_EQ(swatch->GetColor(), 0xFFFFFFu);
    EXPECT_TRUE(swatch->IsClass(L"ColorButton"));
    EXPECT_FALSE(swatch->IsTabStop());
    dialog.updates.clear();
    swatch->SetColor(0xFFFFFF);
    EXPECT_TRUE(dialog.updates.empty()) << "the same colour asks for nothing";
    swatch->SetColor(Swatch);
    EXPECT_EQ(dialog.updates.size(), 1u);

    // A space is not taken. The accelerator key is reported as handled, yet it neither checks the
    // swatch nor notifies.
    EXPECT_EQ(swatch->OnControlKeyDown(0x20, 0, 0), 0);
    swatch->SetAccelerator('A', 0);
    EXPECT_EQ(swatch->OnControlKeyDown('A', 0, 0), 1);
    EXPECT_EQ(swatch->GetCheck(), 0) << "the accelerator changes nothing";
    EXPECT_EQ(CodesWithCheck(), "");
}

// Here the number after the slash is the new check, so 2/1 means switched on and 2/0 switched off.
struct SwitchCase {
    const char* name;
    std::string events;
    std::string codes;
    int check;
    int state;
};

class SwitchStateTest : public TwoStateTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    void SetUp() override
    {
        TwoStateTest::SetUp();
        button = Add(new CSwitchButton(&dialog, 9, CRect(20, 20, 100, 40), 1, 1));
        // On: the eight-frame strip read as four frames of two colours each; off: the four-frame strip.
        ASSERT_EQ(button->SetImage(CheckStripName, StripName, 4), 1);
    }
    // The colour at the left quarter of the shown cell.
    DWORD Expected(int check, int state) const { return check ? CheckFrameColors[state * 2] : FrameColors[state]; }
    CSwitchButton* button = nullptr;
};

TEST_P(SwitchStateTest, SendsTheNotificationsAndDrawsTheStrip)
{
    Paint();
    ApplyCheckEvents(*button, GetParam().events);
    EXPECT_EQ(CodesWithCheck(), GetParam().codes);
    EXPECT_EQ(button->GetCheck(), GetParam().check);
    EXPECT_EQ(button->GetState(), GetParam().state);
    Paint();
    // The button spans 20 to 100, so x = 25 is in the left half of the cell, where an on cell
    // shows the first of its two colours: state 1 reads index 2, state 3 index 6.
    EXPECT_EQ(Pixel(25, 30), Expected(GetParam().check, GetParam().state));
}

// A press sends nothing and leaves the state at hover; the release inside flips the check and
// sends 2. Unlike the swatch, a disabled switch still accepts SetCheck, and it keeps its check
// through disabling and enabling.
const SwitchCase SwitchCases[] = {
    { "Off", "", "", 0, 0 },
    { "Hover", "M", "", 0, 1 },
    { "Pressed", "MD", "", 0, 1 },
    { "ClickTurnsOn", "MDU", "2/1", 1, 1 },
    { "SecondClickTurnsOff", "MDUDU", "2/1,2/0", 0, 1 },
    { "ReleaseOutsideFlipsNothing", "MDmu", "", 0, 0 },
    { "SetCheckSendsNothing", "C", "", 1, 0 },
    { "Disabled", "x", "", 0, 3 },
    { "DisabledIgnoresTheMouse", "xMDU", "", 0, 3 },
    { "SetCheckActsOnADisabledSwitchAndKeepsItDisabled", "xC", "", 1, 3 },
    { "ReEnabled", "Cxe", "", 1, 0 },
};

INSTANTIATE_TEST_SUITE_P(Sequences, SwitchStateTest, ::testing::ValuesIn(SwitchCases),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(TwoStateTest, SwitchStripsCountAtLeastOneFrameAndMayBeMissing)
{
    auto* button = Add(new CSwitchButton(&dialog, 9, CRect(20, 20, 100, 40), 1, 1));
    EXPECT_TRUE(button->IsTabStop());
    EXPECT_EQ(button->OnControlKeyDown(0x20, 0, 0), 0) << "a switch takes no key";
    // The call still returns 1 although the on strip cannot be loaded.
    EXPECT_EQ(button->SetImage(L"missing_on.png", StripName, 0), 1);
    EXPECT_EQ(button->GetFrameCount(), 4) << "a strip that failed leaves the count";
    Paint();
    EXPECT_EQ(Pixel(25, 30), FrameColors[0]) << "a count of 0 reads the whole off strip as one frame";
    // The four colours of the off strip share the 80 pixels of the button, 20 each, so x = 95
    // falls in the last one.
    EXPECT_EQ(Pixel(95, 30), FrameColors[3]);
    // Taken well outside the button, to know what an undrawn spot looks like.
    DWORD background = Pixel(300, 200);
    button->SetCheck(1);
    Paint();
    EXPECT_EQ(Pixel(25, 30), background) << "the missing on strip draws nothing";
}

}

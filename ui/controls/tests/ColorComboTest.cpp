/*
 * Runs a colour combo through short event scripts and compares the notifications, the state and
 * the painted pixels. A table gives the script and the expected result, and one parameterised test
 * plays all its rows. The remaining tests cover the setters, the defaults and a control that was
 * never added to a manager. Pixels are judged with tolerances, because the outline and the strike
 * line are smoothed.
 */
#include "ui/controls/CColorCombo.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"

#include <cstdlib>

namespace {

using controltest::ControlWindowTest;
using DUI::CColorCombo;

constexpr DWORD Area = 0xFF285AA0;
const CRect SwatchRect(20, 20, 60, 50);

// Compares red, green and blue with a tolerance of 4 and ignores alpha: against 0xFF285AA0, a blue
// of 9C still passes and 9B does not.
bool Near(DWORD actual, DWORD expected)
{
    for (int shift : { 0, 8, 16 }) {
        if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 4)
            return false;
    }
    return true;
}

int Brightness(DWORD pixel)
{
    return static_cast<int>((pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF));
}

// The outline is a smoothed 1-pixel line on the cell's edge: half of it covers the edge pixels, so
// they are the area colour darkened towards near-black, or mixed with grey when disabled.
bool Outlined(DWORD pixel, bool disabled)
{
    // The plain area colour sums to 40 + 90 + 160 = 290, which lies in neither range, so a missing
    // outline fails in both cases.
    return disabled ? Brightness(pixel) > 300 && Brightness(pixel) < 420 : Brightness(pixel) < 200;
}

// In the scripts a capital M, D or U acts inside the swatch and a small one outside; x disables
// and e enables. An empty codes string means that nothing may be sent.
struct ColorComboCase {
    const char* name;
    std::string events;
    std::string codes;
    int state;
};

class ColorComboStateTest : public ControlWindowTest, public ::testing::WithParamInterface<ColorComboCase> { };

TEST_P(ColorComboStateTest, SendsTheButtonNotificationsAndShowsTheStateFrame)
{
    auto* combo = Add(new CColorCombo(&dialog, 9, SwatchRect, 1, 1));
    combo->SetAreaColor(Gdiplus::Color(Area));
    Paint();
    controltest::ApplyEvents(*combo, GetParam().events);
    EXPECT_EQ(Codes(), GetParam().codes);
    EXPECT_EQ(combo->GetState(), GetParam().state);
    // The normal state was painted before the events, so this paint has to replace a picture
    // already shown.
    Paint();
    bool disabled = GetParam().state == CColorCombo::StateDisabled;
    EXPECT_TRUE(Outlined(Pixel(20, 20), disabled)) << std::hex << Pixel(20, 20);
    EXPECT_TRUE(Outlined(Pixel(20, 40), disabled)) << std::hex << Pixel(20, 40);
    EXPECT_TRUE(Near(Pixel(28, 26), Area)) << "the area colour fills every frame: " << std::hex << Pixel(28, 26);
    bool strike = false;
    // The swatch's centre is (40, 35). Five rows around it are searched for a pixel strong in red
    // and weak in green, which the area colour with its red of 28 can never be.
    for (int y = 33; y <= 37; ++y) {
        DWORD pixel = Pixel(40, y);
        strike = strike || (((pixel >> 16) & 0xFF) > 0xC0 && ((pixel >> 8) & 0xFF) < 0x80);
    }
    EXPECT_EQ(strike, disabled) << "only the disabled frame is struck through";
}

// A press sends 1 and holds state 2 through moves and outside releases; a release inside sends 2
// and ends in hover, even with no press before it.
const ColorComboCase ColorComboCases[] = {
    { "Normal", "", "", 0 },
    { "Hover", "M", "", 1 },
    { "Leave", "Mm", "", 0 },
    { "PressNotifiesAtOnce", "MD", "1", 2 },
    { "Click", "MDU", "1,2", 1 },
    { "PressedIgnoresMoves", "MDmM", "1", 2 },
    { "ReleaseOutsideLeavesItPressed", "MDmu", "1", 2 },
    { "ReleaseAfterComingBackClicks", "MDmuMU", "1,2", 1 },
    { "PressOutsideIsIgnored", "d", "", 0 },
    { "ReleaseWithoutPressStillClicks", "U", "2", 1 },
    { "Disabled", "x", "", 3 },
    { "DisabledIgnoresTheMouse", "xMDU", "", 3 },
    { "DisabledWhilePressed", "MDx", "1", 3 },
    { "ReEnabled", "xe", "", 0 },
};

// The row's name becomes the end of the test name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sequences, ColorComboStateTest, ::testing::ValuesIn(ColorComboCases),
    [](const ::testing::TestParamInfo<ColorComboCase>& info) { return std::string(info.param.name); });

using ColorComboTest = ControlWindowTest;

TEST_F(ColorComboTest, AreaColourRepaintsAndOpenFlagIsOnlyStored)
{
    auto* combo = Add(new CColorCombo(&dialog, 9, SwatchRect, 1, 1));
    // The default alpha is FE, not FF; the pixel check below does not mind, since Near skips
    // alpha.
    EXPECT_EQ(combo->GetAreaColor().GetValue(), 0xFEFFFF00u);
    EXPECT_EQ(combo->GetControlTitle(), L"");
    EXPECT_FALSE(combo->IsOpen());
    Paint();
    EXPECT_TRUE(Near(Pixel(28, 26), 0xFFFFFF00)) << std::hex << Pixel(28, 26);

    dialog.updates.clear();
    combo->SetAreaColor(Gdiplus::Color(Area));
    EXPECT_EQ(dialog.updates.size(), 1u);
    Paint();
    EXPECT_TRUE(Near(Pixel(28, 26), Area)) << std::hex << Pixel(28, 26);

    dialog.updates.clear();
    combo->SetIsOpen(true);
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_TRUE(dialog.updates.empty()) << "the open flag asks for no repaint";
    Paint();
    EXPECT_TRUE(Near(Pixel(28, 26), Area));
    EXPECT_TRUE(Outlined(Pixel(20, 20), false));
    combo->SetIsOpen(false);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(Codes(), "") << "neither setter notifies";
}

TEST_F(ColorComboTest, StartsDisabledAndTakesAnImageOnlyWithAPaintManager)
{
    // Lives on the stack and is never added to the manager. The last argument of 0 makes it start
    // disabled.
    CColorCombo loose(&dialog, 8, SwatchRect, 1, 0);
    EXPECT_EQ(loose.GetState(), CColorCombo::StateDisabled);
    EXPECT_EQ(loose.SetImage(StripName, 4), 0) << "no paint manager yet";

    auto* combo = Add(new CColorCombo(&dialog, 9, SwatchRect, 1, 1));
    EXPECT_EQ(combo->SetImage(StripName, 4), 1);
    Paint();
    EXPECT_TRUE(Near(Pixel(28, 26), 0xFFFFFF00)) << "the image is kept but not drawn";

    dialog.updates.clear();
    combo->SetControlRect(CRect(30, 30, 70, 60));
    EXPECT_EQ(combo->GetRect(), CRect(30, 30, 70, 60));
    EXPECT_TRUE(dialog.updates.empty()) << "setting the rectangle only stores it";
}

}

/*
 * Tests the push buttons along two routes: calling their input handlers directly, and moving a
 * simulated mouse over the window. Results are judged by the notification codes sent, the state
 * reached and the pixels of the frame drawn. Further tests cover icon placement, accelerators, the
 * hover balloon, long-press repeats and the creation of controls by class name. Codes() hands out
 * the codes gathered since it was last read, so each reading starts a new count.
 */
#include "ui/controls/CImageButton.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"
#include "ui/controls/tests/PushStateCases.h"
#include "ui/core/MAirBladder.h"

#include <thread>

namespace {

using controltest::ApplyEvents;
using controltest::ControlWindowTest;
using controltest::FrameColors;
using controltest::PushStateCase;
using controltest::PushStateCases;
using DUI::CImageButton;
using DUI::LongPressButton;
using DUI::MButton;

const CRect ButtonRect(20, 20, 60, 50);
using controltest::Inside;
using controltest::Outside;

class ButtonTest : public ControlWindowTest {
protected:
    // Gives each button class the same rectangle and four-frame strip, so the fixed pixel
    // positions in the tests fall at the same place inside the button.
    template <typename Button> Button* AddButton(const wchar_t* title = L"")
    {
        auto* button = Add(new Button(&dialog, 5, ButtonRect, title, 1, 1));
        EXPECT_EQ(button->SetImage(StripName, 4), 1);
        return button;
    }
};

class ButtonStateTest : public ButtonTest, public ::testing::WithParamInterface<PushStateCase> { };

// The input state machine: notifications sent, the state reached and the frame then drawn.
TEST_P(ButtonStateTest, SendsTheNotificationsAndDrawsTheFrameOfTheState)
{
    MButton* button = AddButton<MButton>();
    Paint();
    ApplyEvents(*button, GetParam().events);
    EXPECT_EQ(Codes(), GetParam().codes);
    EXPECT_EQ(button->GetState(), GetParam().state);
    Paint();
    // The state doubles as the index of the frame, so state 2 must show the third frame. (40, 35)
    // is the centre of ButtonRect.
    EXPECT_EQ(Pixel(40, 35), FrameColors[GetParam().state]);
}

// The case name becomes part of the test name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sequences, ButtonStateTest, ::testing::ValuesIn(PushStateCases),
    [](const ::testing::TestParamInfo<PushStateCase>& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, MouseThroughTheWindowPressesAndClicks)
{
    AddButton<MButton>(L"OK");
    Paint();
    // The simulated input reaches the button as window messages, so each step pumps the dialog
    // before a pixel is read. The pixel lies near the corner, at (22, 22), because this button has
    // a title.
    display_->MoveMouse(Screen(window, 40, 35));
    Pump(&dialog);
    EXPECT_EQ(Pixel(22, 22), FrameColors[1]);
    display_->PressButton(platform::MouseButton::Left, Screen(window, 40, 35));
    Pump(&dialog);
    EXPECT_EQ(Pixel(22, 22), FrameColors[2]);
    display_->ReleaseButton(platform::MouseButton::Left, Screen(window, 40, 35));
    Pump(&dialog);
    // The press sends 1 and the release inside sends 2; the move before them sends nothing.
    EXPECT_EQ(Codes(), "1,2");
    // The pointer still rests on the button after the release, so the hover frame returns and not
    // the normal one.
    EXPECT_EQ(Pixel(22, 22), FrameColors[1]);
}

TEST_F(ButtonTest, TitleIsDrawnInTheTextColourAndGreyWhenDisabled)
{
    MButton* button = AddButton<MButton>(L"WWWW");
    button->SetFontWidth(16);
    Paint();
    // Counts the pixels of the button that differ from the plain frame colour, which leaves those
    // touched by the title.
    auto titlePixels = [&](DWORD frame) {
        int count = 0;
        for (int y = 20; y < 50; ++y)
            for (int x = 20; x < 60; ++x)
                count += Pixel(x, y) != frame;
        return count;
    };
    EXPECT_GT(titlePixels(FrameColors[0]), 10);
    button->SetEnabled(0);
    Paint();
    int grey = 0;
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 60; ++x)
            grey += Pixel(x, y) == 0xFF808080u;
    EXPECT_GT(grey, 5) << "the disabled title is grey";
}

TEST_F(ButtonTest, ImageButtonDrawsItsFrameUnscaledAndItsIconOffCentre)
{
    CImageButton* button = AddButton<CImageButton>();
    ASSERT_EQ(button->SetIconImage(IconName, 2), 1);
    // The icon image is 16 x 8, so two frames make each of them 8 x 8.
    EXPECT_EQ(button->GetIconSize(), CSize(8, 8));
    Paint();
    EXPECT_EQ(Pixel(25, 25), FrameColors[0]);
    // (50, 45) lies 30 pixels right and 25 down inside the button, beyond a frame of 20 pixels.
    EXPECT_NE(Pixel(50, 45), FrameColors[0]) << "the frame is 20 pixels, not stretched";
    // Icon frame 8 x 8 at ((40 - 8) / 2 + 2, (30 - 8) / 2 - 4) inside the button.
    EXPECT_EQ(Pixel(20 + 18, 20 + 7), 0xFFFFFFFFu);
    // The icon starts at column 16 + 2 = 18 and row 11 - 4 = 7, so column 17 is the last one that
    // still shows the frame.
    EXPECT_EQ(Pixel(20 + 17, 20 + 7), FrameColors[0]);
    button->OnControlLButtonDown(0, Inside);
    Paint();
    EXPECT_EQ(Pixel(25, 25), FrameColors[2]);
}

// Without a strip only the frames are missing: the window shows through around the icon.
TEST_F(ButtonTest, ImageOnlyButtonsWithoutAStripStillDrawTheirIcon)
{
    MButton* buttons[] = { Add(new CImageButton(&dialog, 5, ButtonRect, L"", 1, 1)),
        Add(new LongPressButton(&dialog, 6, ButtonRect + CPoint(100, 0), L"", 1, 1)) };
    Paint();
    // Read before either button has an icon. Without a strip nothing of the button covers this
    // point, so it gives the window's own colour.
    const DWORD background = Pixel(25, 25);
    for (MButton* button : buttons) {
        ASSERT_EQ(button->SetIconImage(IconName, 2), 1);
        // Both buttons were already painted without an icon, so their content is marked for
        // redrawing before the next Paint.
        button->UpdateControl(DUI::RepaintContent, 0);
    }
    Paint();
    for (int left : { 20, 120 }) {
        EXPECT_EQ(Pixel(left + 18, 20 + 7), 0xFFFFFFFFu) << left;
        // The icon covers columns 18 to 25 and rows 7 to 14, so this is its last pixel and the one
        // above its first.
        EXPECT_EQ(Pixel(left + 25, 20 + 14), 0xFFFFFFFFu) << left;
        EXPECT_EQ(Pixel(left + 17, 20 + 7), background) << left;
        EXPECT_EQ(Pixel(left + 5, 20 + 5), background) << left;
    }
}

TEST_F(ButtonTest, IconLoadingRejectsMissingFilesAndTakesCountsBelowOneAsOne)
{
    MButton* button = AddButton<MButton>();
    EXPECT_EQ(button->SetIconImage(IconName, 4), 1);
    // 16 pixels in 4 frames make each 4 wide. With 0 or -3 the whole image is one frame of 16 x 8.
    EXPECT_EQ(button->GetIconSize(), CSize(4, 8));
    EXPECT_EQ(button->SetIconImage(IconName, 0), 1) << "a count below 1 counts as 1";
    EXPECT_EQ(button->GetIconSize(), CSize(16, 8));
    EXPECT_EQ(button->SetIconImage(IconName, -3), 1);
    EXPECT_EQ(button->GetIconSize(), CSize(16, 8));
    // A failed load also drops the icon loaded before, so the size falls from 16 x 8 to nothing.
    EXPECT_EQ(button->SetIconImage(L"no_such_icon.png", 1), 0);
    EXPECT_EQ(button->GetIconSize(), CSize(0, 0)) << "a missing file leaves the button without an icon";
}

TEST_F(ButtonTest, AcceleratorIsHandledWithoutStateOrNotification)
{
    MButton* button = AddButton<MButton>();
    EXPECT_EQ(button->OnControlKeyDown('A', 0, 0), 0) << "no accelerator set";
    button->SetAccelerator('A', 2);
    // Key and modifier flags must both match: 'A' with 2 is handled, while 'A' with 0 and 'B' with
    // 2 are not.
    EXPECT_EQ(button->OnControlKeyDown('A', 0, 2), 1);
    EXPECT_EQ(button->OnControlKeyDown('A', 0, 0), 0);
    EXPECT_EQ(button->OnControlKeyDown('B', 0, 2), 0);
    EXPECT_EQ(Codes(), "");
    EXPECT_EQ(button->GetState(), 0);
}

TEST_F(ButtonTest, ImageButtonShowsItsTitleInTheBalloonWhileHovered)
{
    CImageButton* silent = AddButton<CImageButton>();
    silent->SetAlrBladderMode(1);
    silent->OnControlMouseMove(0, Inside);
    EXPECT_EQ(dialog.manager.GetAirBladder(), nullptr) << "an empty title shows nothing";
    silent->OnControlMouseMove(0, Outside);

    auto* button = Add(new CImageButton(&dialog, 6, CRect(100, 20, 140, 50), L"Help text", 1, 1));
    button->SetAlrBladderMode(1);
    button->OnControlMouseMove(0, CPoint(110, 30));
    // The manager had no balloon after the untitled button, so this one comes from the second
    // button's hover.
    DUI::MAirBladder* balloon = dialog.manager.GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
    button->OnControlMouseMove(0, Outside);
    EXPECT_FALSE(IsWindowVisible(balloon->GetSafeHwnd()));
}

TEST_F(ButtonTest, LongPressRepeatsAfterThreeHundredMillisecondsUntilReleased)
{
    auto* button = AddButton<LongPressButton>();
    EXPECT_TRUE(button->IsRunTimer());
    // The result tells whether the button is held, not whether a repeat was sent: it is 1 below
    // even when no code follows.
    EXPECT_EQ(button->OnControlTimer(), 0) << "not held";
    button->OnControlLButtonDown(0, Inside);
    EXPECT_EQ(Codes(), "1");
    EXPECT_EQ(button->OnControlTimer(), 1);
    EXPECT_EQ(Codes(), "") << "too early";
    // The repeat runs on the multimedia timer's clock, which is the real one.
    std::this_thread::sleep_for(std::chrono::milliseconds(LongPressButton::RepeatDelay + 20));
    // The pointer leaves before the first repeat is due, while the button is still held.
    button->OnControlMouseMove(0, Outside);
    EXPECT_EQ(button->OnControlTimer(), 1);
    EXPECT_EQ(Codes(), "32") << "dragging outside does not stop the repeats";
    EXPECT_EQ(button->OnControlTimer(), 1);
    EXPECT_EQ(Codes(), "") << "the next repeat waits another 300 ms";
    // A release outside is no click, so no code 2 follows; it only ends the repeats.
    button->OnControlLButtonUp(0, Outside);
    EXPECT_EQ(button->OnControlTimer(), 0);
    EXPECT_EQ(Codes(), "");
}

TEST_F(ButtonTest, LongPressDisabledWhileHeldStopsRepeating)
{
    auto* button = AddButton<LongPressButton>();
    button->OnControlLButtonDown(0, Inside);
    button->SetEnabled(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(LongPressButton::RepeatDelay + 20));
    // The button still counts as held, but being disabled it sends no repeat. The code 1 is that
    // of the press, which was not read before.
    EXPECT_EQ(button->OnControlTimer(), 1);
    EXPECT_EQ(Codes(), "1");
}

TEST_F(ButtonTest, FactoryBuildsTheTopLevelClassesByExactName)
{
    struct Case {
        const wchar_t* name;
        bool built;
    };
    // Class names are matched with their case, so "mbutton" builds nothing. The last two names are
    // real classes that the top-level factory does not build.
    const Case cases[] = { { L"CArea", true }, { L"MButton", true }, { L"CImageButton", true }, { L"MText", true },
        { L"CCheckButton", true }, { L"mbutton", false }, { L"CRoundArea", false }, { L"LongPressButton", false } };
    UINT id = 40;
    for (const Case& entry : cases) {
        // The last two arguments are the visible and the enabled flag, so 0, 1 asks for a hidden,
        // enabled control.
        DUI::MControl* control
            = dialog.manager.CreateControl(&dialog, entry.name, ++id, CRect(0, 0, 10, 10), L"t", 0, 1);
        EXPECT_EQ(control != nullptr, entry.built);
        if (control) {
            EXPECT_FALSE(control->IsVisible()) << "a is the visible flag";
        }
    }
    DUI::MControl* button = dialog.manager.CreateControl(&dialog, L"MButton", 60, CRect(0, 0, 10, 10), L"t", 1, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsEnabled());
    EXPECT_EQ(static_cast<MButton*>(button)->GetState(), MButton::StateDisabled) << "created disabled, drawn disabled";
    DUI::MControl* area = dialog.manager.CreateControl(&dialog, L"CArea", 61, CRect(0, 0, 10, 10), L"", 1, 0);
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->IsEnabled()) << "an area is always created enabled";
}

}

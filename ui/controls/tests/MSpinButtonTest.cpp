#include "ui/controls/MSpinButton.h"
#include "ui/controls/tests/ControlTestSupport.h"

namespace {

using controltest::ControlWindowTest;
using controltest::FrameColors;
using DUI::MSpinButton;
using platform::MouseButton;

constexpr UINT SpinChanged = 28;
constexpr UINT Backspace = 8, Left = 37, Up = 38, Right = 39, Down = 40, PadPlus = 107, PadMinus = 109;
constexpr UINT Pad(int digit) { return 96 + static_cast<UINT>(digit); }

// The field at (20, 20, 120, 50) with its buttons of 10 x 10 at the right edge, around y 35.
class MSpinButtonTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        WriteSpinArrows();
    }
    MSpinButton* AddSpin(int minimum, int maximum, int value)
    {
        auto* spin = Add(new MSpinButton(&dialog, 77, Field, 1, 0));
        spin->SetImage(StripName, 4);
        spin->SetRange(minimum, maximum);
        spin->SetCurValue(value);
        spin->SetFontWidth(14);
        Paint();
        dialog.notifications.clear();
        return spin;
    }
    void Click(int x, int y)
    {
        display_->MoveMouse(Screen(window, x, y));
        display_->Click(MouseButton::Left, Screen(window, x, y));
        Pump(&dialog);
    }
    int SpinNotifications()
    {
        int count = 0;
        for (const coretest::Notification& n : dialog.notifications)
            count += n.code == SpinChanged && n.id == 77;
        int all = static_cast<int>(dialog.notifications.size());
        dialog.notifications.clear();
        return count == all ? count : -1;
    }

    const CRect Field { 20, 20, 120, 50 };
    const CPoint UpArrow { 110, 30 };
    const CPoint DownArrow { 110, 40 };
};

TEST_F(MSpinButtonTest, ButtonsSitAtTheRightEdgeAroundTheMiddleAndFollowTheField)
{
    MSpinButton* spin = AddSpin(0, 255, 25);
    DUI::MControl* up = spin->GetControl(MSpinButton::UpButtonId);
    DUI::MControl* down = spin->GetControl(MSpinButton::DownButtonId);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(up->GetRect(), CRect(106, 25, 116, 35));
    EXPECT_EQ(down->GetRect(), CRect(106, 35, 116, 45));
    spin->SetRect(CRect(200, 100, 260, 141));
    EXPECT_EQ(up->GetRect(), CRect(246, 110, 256, 120));
    EXPECT_EQ(down->GetRect(), CRect(246, 120, 256, 130));
    // Attached again by its owner, the field keeps its one pair of buttons.
    spin->InitControl(&dialog.manager);
    EXPECT_EQ(spin->GetControls()->size(), 4u) << "two scroll bars and two buttons";
}

TEST_F(MSpinButtonTest, CreatedByClassNameInTheWindowAndInAPanel)
{
    DUI::MControl* top = dialog.manager.CreateControl(&dialog, L"MSpinButton", 5, Field, L"", 1, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->IsClass(L"MSpinButton"));
    EXPECT_TRUE(top->IsEnabled()) << "the last argument is not used";
    EXPECT_NE(top->GetControl(MSpinButton::UpButtonId), nullptr);
    DUI::MPanel* panel = static_cast<DUI::MPanel*>(
        dialog.manager.CreateControl(&dialog, L"MTabLayout", 6, CRect(0, 150, 300, 300), L"", 1, 1));
    ASSERT_NE(panel, nullptr);
    DUI::MControl* inner = panel->CreateControl(L"MSpinButton", 7, CRect(10, 160, 90, 190), L"", 1, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetManager(), &dialog.manager);
    EXPECT_EQ(inner->GetControl(MSpinButton::DownButtonId)->GetRect(), CRect(76, 175, 86, 185));
}

struct KeyCase {
    const char* name;
    int minimum;
    int maximum;
    int start;
    std::vector<UINT> keys;
    int expected;
    int notifications;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class MSpinButtonKeyTest : public MSpinButtonTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(MSpinButtonKeyTest, FocusedFieldTakesTheKey)
{
    const KeyCase& c = GetParam();
    MSpinButton* spin = AddSpin(c.minimum, c.maximum, c.start);
    spin->SetControlFocus(1);
    for (UINT key : c.keys)
        EXPECT_EQ(spin->OnControlKeyDown(key, 1, 0), 1) << key;
    EXPECT_EQ(spin->GetCurValue(), c.expected);
    EXPECT_EQ(SpinNotifications(), c.notifications);
}

const KeyCase KeyCases[] = {
    { "DigitAppends", 0, 255, 25, { '5' }, 255, 1 },
    { "DigitBeyondTheLimitStartsAgain", 0, 255, 25, { '5', '6' }, 6, 2 },
    { "NumberPadDigits", 0, 255, 1, { Pad(2), Pad(0) }, 120, 2 },
    { "TypedAboveTheMaximumGivesTheMinimum", 0, 255, 25, { '9' }, 0, 1 },
    { "TypedBelowTheMinimumGivesTheMaximum", 1, 100, 0, { '0' }, 100, 1 },
    { "UnchangedDigitStillReports", 0, 255, 0, { '0' }, 0, 1 },
    { "UpSteps", 0, 255, 7, { Up, PadPlus }, 9, 2 },
    { "UpAtTheMaximumWraps", 0, 255, 255, { Up }, 0, 1 },
    { "DownAtTheMinimumWraps", 0, 255, 0, { Down }, 255, 1 },
    { "DownBelowTheRangeGivesTheMaximum", 1, 100, 0, { PadMinus }, 100, 1 },
    { "UpAtTheLargestIntWraps", 0, 2147483647, 2147483647, { Up }, 0, 1 },
    { "BackspaceDropsTheLastDigit", 0, 255, 123, { Backspace }, 12, 1 },
    { "BackspaceOnOneDigitGivesZeroOutsideTheRange", 1, 100, 7, { Backspace }, 0, 1 },
    { "BackspaceOnZeroChangesNothing", 0, 255, 0, { Backspace }, 0, 0 },
    { "SideArrowsAreTakenWithoutAction", 0, 255, 25, { Left, Right }, 25, 0 },
};

INSTANTIATE_TEST_SUITE_P(Keys, MSpinButtonKeyTest, ::testing::ValuesIn(KeyCases),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(MSpinButtonTest, KeysNeedTheFocusAndOtherKeysPassOn)
{
    MSpinButton* spin = AddSpin(0, 255, 25);
    EXPECT_EQ(spin->OnControlKeyDown('5', 1, 0), 0);
    EXPECT_EQ(spin->OnControlKeyDown(Up, 1, 0), 0);
    EXPECT_EQ(spin->GetCurValue(), 25);
    EXPECT_EQ(spin->SetControlFocus(1), 1);
    EXPECT_EQ(spin->OnControlKeyDown('A', 1, 0), 0);
    EXPECT_EQ(SpinNotifications(), 0);
    spin->SetControlFocus(0);
    spin->SetEnabled(0);
    EXPECT_EQ(spin->SetControlFocus(1), 0) << "a disabled field takes no focus";
    EXPECT_FALSE(spin->IsFocused());
}

TEST_F(MSpinButtonTest, SettersNeitherCheckTheRangeNorReport)
{
    MSpinButton* spin = AddSpin(1, 100, 50);
    spin->SetCurValue(500);
    EXPECT_EQ(spin->GetCurValue(), 500);
    spin->SetRange(0, 10);
    EXPECT_EQ(spin->GetCurValue(), 500) << "a new range leaves the value";
    spin->SetLimitLength(1);
    spin->CalcValue(4);
    EXPECT_EQ(spin->GetCurValue(), 4);
    EXPECT_EQ(SpinNotifications(), 1) << "only the typed digit reports";
}

// As in the colour palettes, the field lives in a panel: the press handling inside the panel moves
// the focus to the field clicked outside its buttons.
TEST_F(MSpinButtonTest, ClickOnTheFieldTakesTheFocusAndTypedKeysReachIt)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 70, CRect(10, 10, 190, 60), 1));
    auto* spin = static_cast<MSpinButton*>(panel->CreateControl(L"MSpinButton", 77, Field, L"", 1, 1));
    ASSERT_NE(spin, nullptr);
    spin->SetRange(0, 255);
    spin->SetCurValue(2);
    Add(new coretest::Probe(&dialog, 90, CRect(200, 20, 260, 50), RGB(0, 0, 0), 0));
    Paint();
    Click(UpArrow.x, UpArrow.y);
    EXPECT_FALSE(spin->IsFocused()) << "a click on a button leaves the field without the focus";
    EXPECT_EQ(spin->GetCurValue(), 3);
    EXPECT_EQ(SpinNotifications(), 1);
    Click(40, 35);
    EXPECT_TRUE(spin->IsFocused());
    display_->PressKey('7');
    Pump(&dialog);
    EXPECT_EQ(spin->GetCurValue(), 37);
    EXPECT_EQ(SpinNotifications(), 1);
    Click(230, 35);
    EXPECT_FALSE(spin->IsFocused());
    display_->PressKey('1');
    Pump(&dialog);
    EXPECT_EQ(spin->GetCurValue(), 37) << "keys go elsewhere once the focus has left";
    EXPECT_EQ(SpinNotifications(), 0);
}

TEST_F(MSpinButtonTest, ButtonsStepAndWrapAndOnlyTheStepIsReported)
{
    MSpinButton* spin = AddSpin(0, 3, 2);
    for (int expected : { 3, 0, 1 }) {
        Click(UpArrow.x, UpArrow.y);
        EXPECT_EQ(spin->GetCurValue(), expected);
    }
    for (int expected : { 0, 3 }) {
        Click(DownArrow.x, DownArrow.y);
        EXPECT_EQ(spin->GetCurValue(), expected);
    }
    EXPECT_EQ(SpinNotifications(), 5) << "the buttons' own press and release stay inside";
}

// The buttons step on release: holding one down for a long time steps once, not repeatedly.
TEST_F(MSpinButtonTest, HeldButtonStepsOnceWhenReleased)
{
    MSpinButton* spin = AddSpin(0, 255, 10);
    POINT at = Screen(window, UpArrow.x, UpArrow.y);
    display_->MoveMouse(at);
    display_->PressButton(MouseButton::Left, at);
    Pump(&dialog);
    for (int tick = 0; tick < 20; ++tick) {
        ASSERT_TRUE(display_->AdvanceClock(100));
        Pump(&dialog);
    }
    EXPECT_EQ(spin->GetCurValue(), 10);
    EXPECT_EQ(SpinNotifications(), 0);
    display_->ReleaseButton(MouseButton::Left, at);
    Pump(&dialog);
    EXPECT_EQ(spin->GetCurValue(), 11);
    EXPECT_EQ(SpinNotifications(), 1);

    // Pressed on the button, released off it: no step.
    display_->PressButton(MouseButton::Left, at);
    Pump(&dialog);
    ASSERT_TRUE(display_->AdvanceClock(500));
    display_->MoveMouse(Screen(window, 300, 200));
    display_->ReleaseButton(MouseButton::Left, Screen(window, 300, 200));
    Pump(&dialog);
    EXPECT_EQ(spin->GetCurValue(), 11);
    EXPECT_EQ(SpinNotifications(), 0);
}

TEST_F(MSpinButtonTest, FrameFollowsHoverPressAndDisabling)
{
    MSpinButton* spin = AddSpin(0, 255, 25);
    const CPoint corner(22, 22);
    EXPECT_EQ(Pixel(corner.x, corner.y), FrameColors[0]);
    display_->MoveMouse(Screen(window, 40, 35));
    Pump(&dialog);
    Paint();
    EXPECT_EQ(Pixel(corner.x, corner.y), FrameColors[1]);
    display_->PressButton(MouseButton::Left, Screen(window, 40, 35));
    Pump(&dialog);
    Paint();
    EXPECT_EQ(Pixel(corner.x, corner.y), FrameColors[2]);
    display_->ReleaseButton(MouseButton::Left, Screen(window, 40, 35));
    Pump(&dialog);
    EXPECT_EQ(SpinNotifications(), 0) << "the mouse on the field reports nothing";

    spin->SetEnabled(0);
    Paint();
    EXPECT_EQ(Pixel(corner.x, corner.y), FrameColors[3]);
    EXPECT_FALSE(spin->GetControl(MSpinButton::UpButtonId)->IsEnabled());
    EXPECT_FALSE(spin->GetControl(MSpinButton::DownButtonId)->IsEnabled());
    EXPECT_EQ(Pixel(UpArrow.x, UpArrow.y), FrameColors[3]) << "the buttons show as disabled";
    spin->SetEnabled(1);
    Paint();
    EXPECT_EQ(Pixel(corner.x, corner.y), FrameColors[0]);
    EXPECT_EQ(Pixel(UpArrow.x, UpArrow.y), FrameColors[0]);
}

TEST_F(MSpinButtonTest, ValueIsDrawnAndTheFocusedFieldIsFilled)
{
    MSpinButton* spin = AddSpin(0, 255, 188);
    EXPECT_EQ(spin->GetControlTitle(), CString(L"188")) << "the title holds the value after a paint";
    auto textPixels = [&] {
        int count = 0;
        for (int y = 25; y < 45; ++y)
            for (int x = 24; x < 60; ++x)
                count += Pixel(x, y) != FrameColors[0];
        return count;
    };
    EXPECT_GT(textPixels(), 20);
    // The fill spans (5, h / 2 - 7) to (w - 23, h / 2 + 7) inside the field; its right end is clear of the text.
    EXPECT_EQ(Pixel(20 + 70, 35), FrameColors[0]);
    spin->SetControlFocus(1);
    Paint();
    DWORD fill = Pixel(20 + 70, 35) & 0xFFFFFF;
    EXPECT_NEAR(static_cast<int>(fill >> 16), 0x33, 2);
    EXPECT_NEAR(static_cast<int>((fill >> 8) & 0xFF), 0x99, 2);
    EXPECT_NEAR(static_cast<int>(fill & 0xFF), 0xFF, 2);
    EXPECT_EQ(Pixel(20 + 70, 35 - 8), FrameColors[0]);
    EXPECT_EQ(Pixel(20 + 78, 35), FrameColors[0]);
    SaveWindowPng("spin.png");
}

}

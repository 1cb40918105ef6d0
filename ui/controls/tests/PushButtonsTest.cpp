/*
 * Drives the push buttons inside a headless dialog and checks the notifications they send, the
 * states they reach and the pixels they paint. A test adds a button to the dialog, feeds it events
 * through an ApplyEvents script or direct OnControl calls, then reads Codes, GetState or, after a
 * Paint, single pixels. One parameterised suite runs the shared state table over five button
 * classes; the other tests cover what particular classes add, such as icons, countdowns, balloons
 * and progress bars. Reading Codes also empties it, so each check sees just what was sent since
 * the last one.
 */
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/UpgradeButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"
#include "ui/controls/tests/PushStateCases.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/MPanel.h"

#include <functional>
#include <map>
#include <ostream>

namespace {

using controltest::ApplyEvents;
using controltest::ControlWindowTest;
using controltest::FrameColors;
using controltest::PushStateCase;
using controltest::PushStateCases;
using DUI::CHelpButton;
using DUI::CIconButton;
using DUI::CTextButton;
using DUI::CTimerButton;
using DUI::DownloadButton;
using DUI::MControl;
using DUI::MObject;
using DUI::UpgradeButton;

// 80 wide and 30 high. Tests below probe fixed points in it, such as (22, 22), and compute bar
// widths from 80, so a change here has to be carried through to them.
const CRect ButtonRect(20, 20, 100, 50);
using controltest::Inside;
using controltest::Outside;

// The countdown's clock is the headless display's, so that the test moves it.
class ClockedTimerButton : public CTimerButton {
public:
    ClockedTimerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, platform::HeadlessDisplay* display)
        : CTimerButton(parent, id, rect, title, 1, 1)
        , m_display(display)
    {
    }

protected:
    // Read afresh at each call, so a step of the display's clock is seen at the button's next
    // timer call. The cast narrows the time to the 32 bits of the return type.
    DWORD CurrentTime() const override { return static_cast<DWORD>(m_display->Now()); }

private:
    // Borrowed from the fixture and not deleted here, so the display has to outlive the button.
    platform::HeadlessDisplay* m_display;
};

// Adds a stepped clock and two pixel readers to the window fixture. The readers see what was last
// painted, so a test calls Paint between changing a button and counting.
class PushButtonsTest : public ControlWindowTest {
protected:
    // Steps the virtual clock in 10 ms ticks, letting the window's timers run.
    void Advance(DWORD milliseconds)
    {
        // Time that is not a multiple of 10 is rounded up: 3505 takes 351 ticks and moves the
        // clock 3510 ms. Pumping after each tick lets a 10 ms timer run when it is due, on which
        // the exact times and redraw counts below depend.
        for (DWORD passed = 0; passed < milliseconds; passed += 10) {
            display_->AdvanceClock(10);
            Pump(&dialog);
        }
    }
    int CountPixels(const CRect& area, DWORD rgb)
    {
        // The right and bottom edges are excluded, so a rectangle filled with one colour counts
        // exactly Width() * Height(). Both sides are masked to drop alpha before they are
        // compared.
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                count += (Pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
        return count;
    }
    // The columns of the area that hold a pixel of none of the plain colours, each with the first and last row it is
    // in: where a title is drawn over a plain face.
    std::map<int, std::pair<int, int>> InkColumns(const CRect& area, std::initializer_list<DWORD> plain)
    {
        // Sorted by x, so begin() is the leftmost inked column and rbegin() the rightmost. A
        // column without ink has no entry at all.
        std::map<int, std::pair<int, int>> columns;
        for (int x = area.left; x < area.right; ++x) {
            for (int y = area.top; y < area.bottom; ++y) {
                const DWORD pixel = Pixel(x, y);
                // Alpha is compared here, unlike in CountPixels, so the plain colours must be
                // given just as Pixel returns them. The blended edge pixels of a letter match none
                // of them and count as ink.
                if (std::find(plain.begin(), plain.end(), pixel) != plain.end())
                    continue;
                // Only the first inked pixel of a column inserts an entry, with its row as both
                // ends. Rows come in rising order, so overwriting the second value each time
                // leaves the last row: ink at rows 25 and 33 gives {25, 33}.
                auto [column, added] = columns.try_emplace(x, y, y);
                column->second.second = y;
            }
        }
        return columns;
    }
};

// One parameter of the state suite. The state is read by a function per row because GetState is
// called on the concrete class, not on MControl.
struct Kind {
    const char* name;
    std::function<MControl*(PushButtonsTest&, MObject*)> create;
    std::function<int(MControl*)> state;
};

// The cast is unchecked, so Button has to be the class that the same row's create function builds.
template <typename Button> int StateOf(MControl* control) { return static_cast<Button*>(control)->GetState(); }

// A new row is enough to run the whole state table over another class; its name must be unique, as
// it becomes part of the test's name. CHelpButton could not pass here, since it sends no
// notifications.
const Kind Kinds[] = {
    { "Text", [](PushButtonsTest&, MObject* parent) { return new CTextButton(parent, 5, ButtonRect, L"Go", 1, 1); },
        &StateOf<CTextButton> },
    { "Icon", [](PushButtonsTest&, MObject* parent) { return new CIconButton(parent, 5, ButtonRect, L"Go", 1, 1); },
        &StateOf<CIconButton> },
    { "Timer", [](PushButtonsTest&, MObject* parent) { return new CTimerButton(parent, 5, ButtonRect, L"Go", 1, 1); },
        &StateOf<CTimerButton> },
    { "Upgrade",
        [](PushButtonsTest&, MObject* parent) { return new UpgradeButton(parent, 5, ButtonRect, L"Go", 1, 1); },
        &StateOf<UpgradeButton> },
    { "Download",
        [](PushButtonsTest&, MObject* parent) { return new DownloadButton(parent, 5, ButtonRect, L"Go", 1, 1); },
        &StateOf<DownloadButton> },
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

// The fixture is already a test class, so only the parameter interface is mixed in; TestWithParam
// would bring in a second Test base.
class PushButtonStateTest : public PushButtonsTest, public ::testing::WithParamInterface<Kind> { };

// The state machine each of these buttons keeps: the notifications sent and the state reached.
TEST_P(PushButtonStateTest, SendsTheNotificationsAndReachesTheState)
{
    const Kind& kind = GetParam();
    for (const PushStateCase& sequence : PushStateCases) {
        SCOPED_TRACE(sequence.name);
        // Each sequence gets a fresh button, because a state left by the one before would change
        // the result. For example, "MDU" on a new button sends 1 on the press and 2 on the
        // release, and ends hovered, in state 1.
        MControl* button = Add(kind.create(*this, &dialog));
        ApplyEvents(*button, sequence.events);
        EXPECT_EQ(Codes(), sequence.codes);
        EXPECT_EQ(kind.state(button), sequence.state);
        // Taken out before the next sequence adds another button with the same id and rectangle.
        // The pointer is not used after this.
        dialog.manager.RemoveControl(button);
    }
}

// The suffix shown for each test is the kind's name instead of an index. GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Buttons, PushButtonStateTest, ::testing::ValuesIn(Kinds),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_F(PushButtonsTest, SkinnedButtonsShowTheFrameOfTheirState)
{
    auto* icon = Add(new CIconButton(&dialog, 5, ButtonRect, L"", 1, 1));
    auto* timer = Add(new CTimerButton(&dialog, 6, CRect(20, 60, 100, 90), L"", 1, 1));
    // The list type is spelled out because the two pointers differ in type and would not deduce
    // one. SetImage is reached through MControlFont, hence the cast.
    for (MControl* button : std::initializer_list<MControl*> { icon, timer })
        ASSERT_EQ(static_cast<DUI::MControlFont*>(button)->SetImage(StripName, 4), 1);
    // The scripts add up: each continues from the state the one before reached. The index is
    // therefore the state and also the frame expected: 0 normal, 1 hovered, 2 pressed, 3 disabled.
    const char* steps[] = { "", "M", "D", "x" };
    for (int state = 0; state < 4; ++state) {
        ApplyEvents(*icon, steps[state]);
        // The timer button lies 40 pixels lower, so it gets its events by hand at (30, 70). In
        // state 0 the move in is undone by a move out, which must bring back the normal frame; in
        // the later states the move comes before the press or the disabling.
        timer->OnControlMouseMove(0, CPoint(30, 70));
        if (state == 0)
            timer->OnControlMouseMove(0, Outside);
        if (state == 2)
            timer->OnControlLButtonDown(0, CPoint(30, 70));
        if (state == 3)
            timer->SetEnabled(0);
        Paint();
        EXPECT_EQ(Pixel(22, 22), FrameColors[state]) << "icon button, state " << state;
        EXPECT_EQ(Pixel(22, 62), FrameColors[state]) << "timer button, state " << state;
    }
}

TEST_F(PushButtonsTest, TextButtonDrawsOnlyItsTitleInTheColourOfItsState)
{
    Paint();
    // Sampled before the button exists, so it is the bare dialog's colour. A text button has to
    // leave this pixel as it is in every state.
    DWORD background = Pixel(22, 22);
    auto* button = Add(new CTextButton(&dialog, 5, ButtonRect, L"WWWW", 1, 1));
    // CountPixels takes exact colours only, so blended letter edges do not count. Wide letters in
    // a large font leave enough solid pixels to pass the threshold of 5.
    button->SetFontWidth(18);
    const DWORD colors[4] = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00 };
    button->SetTextButtonColor(
        Gdiplus::Color(colors[0]), Gdiplus::Color(colors[1]), Gdiplus::Color(colors[2]), Gdiplus::Color(colors[3]));
    const char* steps[] = { "", "M", "D", "x" };
    for (int state = 0; state < 4; ++state) {
        ApplyEvents(*button, steps[state]);
        Paint();
        EXPECT_EQ(Pixel(22, 22), background) << "no image under the title";
        // All four colours are counted at each step, so a title drawn in the right colour over
        // remains of the previous state would still fail.
        for (int other = 0; other < 4; ++other) {
            int count = CountPixels(ButtonRect, colors[other]);
            if (other == state)
                EXPECT_GT(count, 5) << state;
            else
                EXPECT_EQ(count, 0) << state << " shows colour " << other;
        }
    }
}

TEST_F(PushButtonsTest, IconButtonShowsItsIconFrameByStateAndNothingWithoutATitle)
{
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::wstring iconStrip = L"controls_icon4_" + std::to_wstring(getpid()) + L".png";
    const DWORD iconColors[4] = { 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFFFF };
    WriteSkin(iconStrip, testimages::Png(controltest::Strip(iconColors, 4, 10)));
    // The expected array holds, for each state, the colour at a point within the icon's place.
    struct Case {
        const wchar_t* title;
        int frames;
        DWORD expected[4];
    };
    // With four frames the icon follows the state, and with one frame it stays the same in all of
    // them. Without a title no icon is drawn, so the probe finds the button's own skin.
    const Case cases[] = {
        { L"Go", 4, { iconColors[0], iconColors[1], iconColors[2], iconColors[3] } },
        { L"Go", 1, { iconColors[0], iconColors[0], iconColors[0], iconColors[0] } },
        { L"", 4, { FrameColors[0], FrameColors[1], FrameColors[2], FrameColors[3] } },
    };
    const char* steps[] = { "", "M", "D", "x" };
    for (const Case& entry : cases) {
        auto* button = Add(new CIconButton(&dialog, 5, ButtonRect, entry.title, 1, 1));
        button->SetImage(StripName, 4);
        ASSERT_EQ(button->SetIconImage(iconStrip.c_str(), entry.frames), 1);
        // The first rectangle places the title and the second the icon; here only the icon's left
        // offset of 4 is given.
        button->SetTextRect(CRect(30, 0, 80, 30), CRect(4, 0, 0, 0));
        for (int state = 0; state < 4; ++state) {
            ApplyEvents(*button, steps[state]);
            Paint();
            // The icon sits 4 pixels in, centred vertically: (30 - 10) / 2 = 10 below the top.
            EXPECT_EQ(Pixel(20 + 4 + 2, 20 + 10 + 2), entry.expected[state])
                << entry.frames << " frames, state " << state;
        }
        dialog.manager.RemoveControl(button);
    }
}

// A title that would reach the icon after it is drawn in the room before the icon, ending in an ellipsis there; one
// that fits stays centred in its rectangle.
TEST_F(PushButtonsTest, IconButtonCutsATitleThatWouldReachTheIconAfterIt)
{
    const CRect rect(20, 20, 170, 46);
    const std::wstring iconStrip = L"controls_icon_after_" + std::to_wstring(getpid()) + L".png";
    const DWORD iconColor = 0xFF00FFFF;
    WriteSkin(iconStrip, testimages::Png(controltest::Strip(&iconColor, 1, 10)));
    auto* button = Add(new CIconButton(&dialog, 5, rect, L"Go", 1, 1));
    button->SetImage(StripName, 4);
    button->SetFontWidth(14);
    ASSERT_EQ(button->SetIconImage(iconStrip.c_str(), 1), 1);
    // The title's rectangle runs from 0 to 130 and so covers the icon's, from 110 to 120. A short
    // title centred at 65 stays clear of it, while a long one would run into it.
    button->SetTextRect(CRect(0, 0, 130, 26), CRect(110, 8, 120, 18));
    // Leaves out the outermost pixel on each side, so the search for ink covers the inside of the
    // button.
    const CRect face(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
    Paint();
    auto ink = InkColumns(face, { FrameColors[0], iconColor });
    ASSERT_FALSE(ink.empty());
    // The midpoint of the leftmost and rightmost ink is compared with 20 + 1 + 65 = 86. The
    // tolerance of 2 allows for the blank space beside the letters.
    EXPECT_NEAR((ink.begin()->first + ink.rbegin()->first) / 2, rect.left + 1 + 65, 2) << "centred as it was";

    button->SetTitle(L"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHH");
    Paint();
    ink = InkColumns(face, { FrameColors[0], iconColor });
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.begin()->first, rect.left + 6) << "clear of the button's edge";
    // The icon starts at x = 130, so the last ink may be at 124 at most: the cut title keeps 6
    // pixels away from it, as it does from the button's left edge.
    EXPECT_LE(ink.rbegin()->first, rect.left + 110 - 6) << "clear of the icon";
    // The last marks are the ellipsis's dots on the line, where a letter stands the height of the line.
    const int last = ink.rbegin()->first;
    // Looks at the last 9 columns, and the blank ones between the dots have no entry. A difference
    // of 3 means at most 4 rows of ink, while the first column, part of an H, must span at least
    // 9.
    for (auto column = ink.lower_bound(last - 8); column != ink.end(); ++column)
        EXPECT_LE(column->second.second - column->second.first, 3) << "column " << column->first;
    EXPECT_GE(ink.begin()->second.second - ink.begin()->second.first, 8) << "a letter";
}

// Only the icon button changes the pointer: a hand over it, an arrow off it, and neither while pressed.
TEST_F(PushButtonsTest, IconButtonShowsAHandOverItButNotWhilePressed)
{
    auto* button = Add(new CIconButton(&dialog, 5, ButtonRect, L"Go", 1, 1));
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    // The move returns 1 when the shown frame changes and 0 when it does not, apart from what
    // happens to the pointer.
    EXPECT_EQ(button->OnControlMouseMove(0, Inside), 1);
    EXPECT_EQ(button->GetCursor(), hand);
    EXPECT_EQ(button->OnControlMouseMove(0, Inside), 0) << "the same frame again repaints nothing";
    EXPECT_EQ(button->OnControlMouseMove(0, Outside), 1);
    EXPECT_EQ(button->GetCursor(), arrow);
    // The pointer is moved off while the button is held. The button stays pressed, so this move
    // must not set the arrow.
    ApplyEvents(*button, "MDm");
    EXPECT_EQ(button->GetCursor(), hand) << "a pressed button keeps the pointer it had";
    EXPECT_EQ(button->GetState(), DUI::PushButtonState::Pressed);
    // The release happens outside, then the button is disabled before the next move arrives. That
    // move is ignored, so the hand set at the start is still there.
    ApplyEvents(*button, "uxm");
    EXPECT_EQ(button->GetCursor(), hand) << "a disabled button leaves the pointer alone";
}

TEST_F(PushButtonsTest, IconImageRejectsMissingFilesAndTakesCountsBelowOneAsOne)
{
    auto* button = Add(new CIconButton(&dialog, 5, ButtonRect, L"Go", 1, 1));
    // The width is divided by the frame count: the 16 x 8 image gives 8 x 8 frames for 2. A count
    // of 0 is taken as 1 and gives the full 16 x 8.
    EXPECT_EQ(button->SetIconImage(IconName, 2), 1);
    EXPECT_EQ(button->GetIconSize(), CSize(8, 8));
    EXPECT_EQ(button->SetIconImage(IconName, 0), 1);
    EXPECT_EQ(button->GetIconSize(), CSize(16, 8));
    // A failed load also clears the icon set before, so the size falls to zero instead of staying
    // 16 x 8.
    EXPECT_EQ(button->SetIconImage(L"no_such_icon.png", 1), 0);
    EXPECT_EQ(button->GetIconSize(), CSize(0, 0));
    button->SetAccelerator('K', 0);
    // The accelerator key is reported as handled, yet no notification follows from it. With 1 as
    // the last argument the same key is not taken.
    EXPECT_EQ(button->OnControlKeyDown('K', 0, 0), 1);
    EXPECT_EQ(button->OnControlKeyDown('K', 0, 1), 0);
    EXPECT_EQ(Codes(), "");
}

TEST_F(PushButtonsTest, TimerButtonClicksByItselfTenSecondsAfterStartAndNotBefore)
{
    auto* button = Add(new ClockedTimerButton(&dialog, 5, ButtonRect, L"Wait", display_));
    // Gives the button a timer call every 10 ms. These calls do nothing until SetRun starts the
    // countdown.
    ASSERT_EQ(dialog.manager.SetTimer(button, 1, 10), 1);
    EXPECT_TRUE(button->IsRunTimer());
    EXPECT_EQ(button->OnControlTimer(), 0) << "idle";
    EXPECT_EQ(button->SetRun(1), 1);
    Advance(3500);
    // After 3,500 ms there are 6,500 ms left, shown as 7s and not cut down to 6s.
    EXPECT_EQ(button->GetCaption(), CString(L"Wait(7s)"));
    // Brings the total to exactly 10,000 ms, which is not yet enough. The next tick, at 10,010 ms,
    // ends the countdown and sends 2, the code that a completed click sends, without the 1 of a
    // press.
    Advance(10000 - 3500);
    EXPECT_EQ(Codes(), "") << "not at 10,000 ms";
    Advance(10);
    EXPECT_EQ(Codes(), "2") << "within one period after 10,000 ms";
    EXPECT_FALSE(button->IsRunning());
    EXPECT_EQ(button->GetCaption(), CString(L"Wait"));
    Advance(2000);
    EXPECT_EQ(Codes(), "") << "reported once";
}

TEST_F(PushButtonsTest, TimerButtonRedrawsItsCaptionAtMostEveryEightHundredMilliseconds)
{
    auto* button = Add(new ClockedTimerButton(&dialog, 5, ButtonRect, L"Wait", display_));
    dialog.manager.SetTimer(button, 1, 10);
    button->SetRun(1);
    // Drops the updates recorded while the button was added and started, so only those of the
    // countdown are counted.
    dialog.updates.clear();
    Advance(2000);
    // The first step after the start, then one each time more than 800 ms have passed.
    EXPECT_EQ(dialog.updates.size(), 3u);
}

TEST_F(PushButtonsTest, ClickingACountingTimerButtonEndsTheCountdown)
{
    auto* button = Add(new ClockedTimerButton(&dialog, 5, ButtonRect, L"Wait", display_));
    dialog.manager.SetTimer(button, 1, 10);
    button->SetRun(1);
    Advance(1000);
    // A real click sends both codes and stops the countdown. The clock is then moved to 12,000 ms
    // after the start, past the time it would have ended, to show that no second 2 follows.
    ApplyEvents(*button, "MDU");
    EXPECT_EQ(Codes(), "1,2");
    EXPECT_FALSE(button->IsRunning());
    Advance(11000);
    EXPECT_EQ(Codes(), "");
    EXPECT_EQ(button->SetRun(0), 0);
}

TEST_F(PushButtonsTest, DisabledTimerButtonStartsNothing)
{
    auto* button = Add(new ClockedTimerButton(&dialog, 5, ButtonRect, L"Wait", display_));
    button->SetEnabled(0);
    // The return value is the running flag after the call, so 0 means that nothing was started.
    EXPECT_EQ(button->SetRun(1), 0);
    EXPECT_FALSE(button->IsRunning());
    EXPECT_EQ(button->SetControlFocus(1), 0);
    button->SetEnabled(1);
    // Started while enabled and disabled afterwards. SetRun(0) then has no effect, so a countdown
    // has to be stopped before its button is disabled.
    button->SetRun(1);
    button->SetEnabled(0);
    EXPECT_EQ(button->SetRun(0), 1) << "a disabled button reports its running flag and keeps it";
}

TEST_F(PushButtonsTest, HiddenTimerButtonCostsNothingAndEndsAtItsFirstStepWhenShown)
{
    auto* button = Add(new ClockedTimerButton(&dialog, 5, ButtonRect, L"Wait", display_));
    dialog.manager.SetTimer(button, 1, 10);
    button->SetRun(1);
    button->SetVisible(0);
    dialog.updates.clear();
    // Well past the ten seconds, yet while hidden the button neither repaints nor sends its code.
    // The elapsed time is still taken from the clock, so the first step after it is shown finds
    // 12,010 ms and ends at once.
    Advance(12000);
    EXPECT_TRUE(dialog.updates.empty());
    EXPECT_EQ(Codes(), "");
    button->SetVisible(1);
    Advance(10);
    EXPECT_EQ(Codes(), "2");
}

TEST_F(PushButtonsTest, FocusedTimerButtonDrawsADottedOutline)
{
    auto* button = Add(new CTimerButton(&dialog, 5, ButtonRect, L"", 1, 1));
    button->SetImage(StripName, 4);
    Paint();
    // The base for the outline check: without focus the point where the first dot will be shows
    // the plain frame. The empty title keeps text out of the way.
    EXPECT_EQ(Pixel(20 + 6, 22), FrameColors[0]);
    EXPECT_EQ(button->SetControlFocus(1), 1);
    EXPECT_EQ(button->SetControlFocus(1), 1) << "unchanged";
    Paint();
    // Turns six pixels of row 22 into text, with # for a dot and . for the frame showing through.
    // The expected string puts dots at x = 26, 28 and 30, so a solid line fails as well as a
    // missing one.
    std::string outline;
    for (int x = 26; x < 32; ++x)
        outline += Pixel(x, 22) == FrameColors[0] ? '.' : '#';
    EXPECT_EQ(outline, "#.#.#.");
    button->SetControlFocus(0);
    Paint();
    EXPECT_EQ(Pixel(20 + 6, 22), FrameColors[0]);
}

TEST_F(PushButtonsTest, HelpButtonShowsItsBalloonAndLeavesAnotherButtonsBalloonAlone)
{
    auto* silent = Add(new CHelpButton(&dialog, 4, CRect(200, 20, 220, 40), L"", 1, 1));
    EXPECT_EQ(silent->OnControlMouseMove(0, CPoint(205, 25)), 0);
    EXPECT_EQ(dialog.manager.GetAirBladder(), nullptr) << "an empty title shows nothing";

    auto* five = Add(new CHelpButton(&dialog, 5, CRect(20, 20, 40, 40), L"Help five", 1, 1));
    auto* six = Add(new CHelpButton(&dialog, 6, CRect(60, 20, 80, 40), L"Help six", 1, 1));
    EXPECT_EQ(five->OnControlMouseMove(0, CPoint(25, 25)), 1);
    DUI::MAirBladder* balloon = dialog.manager.GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 5);
    // The point is outside six's rectangle, which for the owner would hide the balloon. The
    // balloon belongs to the control whose id GetTooltipCtrlID gives, here 5, so six must leave it
    // alone.
    EXPECT_EQ(six->OnControlMouseMove(0, CPoint(25, 25)), 0);
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd())) << "six does not own the balloon";
    // The owner hides its balloon but still returns 0, so the result does not tell whether the
    // balloon changed.
    EXPECT_EQ(five->OnControlMouseMove(0, Outside), 0);
    EXPECT_FALSE(IsWindowVisible(balloon->GetSafeHwnd()));
    five->SetEnabled(0);
    EXPECT_EQ(five->OnControlMouseMove(0, CPoint(25, 25)), 0);
    EXPECT_FALSE(IsWindowVisible(balloon->GetSafeHwnd()));
    EXPECT_EQ(Codes(), "") << "a help button sends nothing";
}

TEST_F(PushButtonsTest, HelpButtonShowsTheFrameOfItsStateOverItsWholeRectangle)
{
    auto* button = Add(new CHelpButton(&dialog, 5, CRect(20, 20, 60, 40), L"Help", 1, 1));
    ASSERT_EQ(button->SetImage(StripName, 4), 1);
    // The steps run in order on one button, each from the state the one before left. Disabling
    // comes last because a disabled button would no longer react to the moves.
    const struct {
        const char* state;
        std::function<void()> enter;
        DWORD frame;
    } states[] = {
        { "normal", [] {}, FrameColors[0] },
        { "hovered", [&] { button->OnControlMouseMove(0, CPoint(30, 30)); }, FrameColors[1] },
        { "left", [&] { button->OnControlMouseMove(0, Outside); }, FrameColors[0] },
        { "disabled", [&] { button->SetEnabled(0); }, FrameColors[3] },
    };
    for (const auto& state : states) {
        state.enter();
        // Squeezed into 40 pixels, the four frames would be 10 wide each, and x = 22, 38 and 58
        // would fall in frames 0, 1 and 3. One stretched frame gives the same colour at all three.
        Paint();
        // One frame stretched over the 40 × 20 pixels, not the strip squeezed into them.
        for (int x : { 22, 38, 58 })
            EXPECT_EQ(Pixel(x, 30), state.frame) << state.state << " at " << x;
    }
}

TEST_F(PushButtonsTest, BothFactoriesBuildTheButtonsByExactName)
{
    DUI::MPanel panel(&dialog, 9, CRect(0, 0, 200, 200), 1);
    for (const wchar_t* name : { L"CTextButton", L"CIconButton", L"CTimerButton", L"CHelpButton" }) {
        // The last two arguments are visible and enabled. The dialog's control is made disabled
        // and the panel's hidden, so swapped flags would show. The ids repeat from name to name,
        // and creation still has to succeed.
        MControl* top = dialog.manager.CreateControl(&dialog, name, 40, CRect(0, 0, 10, 10), L"t", 1, 0);
        ASSERT_NE(top, nullptr) << name;
        EXPECT_STREQ(static_cast<DUI::MControlFont*>(top)->GetTitle(), L"t");
        EXPECT_FALSE(top->IsEnabled()) << name;
        DUI::MControl* inPanel = panel.CreateControl(name, 41, CRect(0, 0, 10, 10), L"t", 0, 1);
        ASSERT_NE(inPanel, nullptr) << name;
        EXPECT_FALSE(inPanel->IsVisible());
        EXPECT_TRUE(inPanel->IsEnabled());
    }
    // The names differ from the real ones only in case, and each factory answers with null.
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"ctextbutton", 42, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
    EXPECT_EQ(panel.CreateControl(L"CTIMERBUTTON", 42, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
}

TEST_F(PushButtonsTest, UpgradeButtonShowsTheFrameOfItsStateAtAnySizeAndKeepsItsStatus)
{
    // A button of the strip's frame size takes the frames as they are; any other size nine-slices them.
    const CRect rects[] = { CRect(20, 20, 20 + controltest::FrameSide, 20 + controltest::FrameSide), ButtonRect };
    const char* steps[] = { "", "M", "D", "x" };
    for (const CRect& rect : rects) {
        auto* button = Add(new UpgradeButton(&dialog, 5, rect, L"", 1, 1));
        ASSERT_EQ(button->SetImage(StripName, 4), 1);
        for (int state = 0; state < 4; ++state) {
            ApplyEvents(*button, steps[state]);
            Paint();
            // The whole rectangle must be in the one colour, 80 * 30 = 2,400 pixels for
            // ButtonRect, so a seam between slices or a wrong corner would fail.
            EXPECT_EQ(CountPixels(rect, FrameColors[state]), rect.Width() * rect.Height())
                << rect.Width() << " wide, state " << state;
        }
        dialog.manager.RemoveControl(button);
    }
    auto* button = Add(new UpgradeButton(&dialog, 5, ButtonRect, L"", 1, 1));
    button->SetImage(StripName, 4);
    EXPECT_EQ(button->GetUpgradeStatus(), 0);
    // The status is a stored value only: the picture painted afterwards is still the normal frame.
    button->SetUpgradeStatus(2);
    EXPECT_EQ(button->GetUpgradeStatus(), 2);
    Paint();
    EXPECT_EQ(CountPixels(ButtonRect, FrameColors[0]), ButtonRect.Width() * ButtonRect.Height());
    // Read only to empty it: the presses in the loop above sent notifications that would otherwise
    // turn up in the last check.
    Codes();
    button->SetAccelerator('U', 0);
    EXPECT_EQ(button->OnControlKeyDown('U', 0, 0), 1);
    EXPECT_EQ(button->OnControlKeyDown('V', 0, 0), 0);
    EXPECT_EQ(Codes(), "");
}

TEST_F(PushButtonsTest, DownloadButtonTurnsIntoABarWithItsPercentageWhileDownloading)
{
    struct Case {
        int progress;
        const char* steps;
        int filledWidth; // -1: the button look of the state the steps reach
        int state; // kept while the bar shows, whatever is drawn
    };
    // The button is 80 wide; frame 1 of the strip is the bar, frame 0 its track.
    const Case cases[] = {
        { 0, "", -1, 0 },
        { 0, "M", -1, 1 },
        { -5, "MD", -1, 2 },
        { 42, "", 80 * 42 / 100, 0 },
        { 42, "M", 80 * 42 / 100, 1 },
        { 42, "x", 80 * 42 / 100, 3 },
        { 1, "", 0, 0 },
        { 100, "", 80, 0 },
        { 150, "", 80, 0 },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.progress);
        SCOPED_TRACE(entry.steps);
        auto* button = Add(new DownloadButton(&dialog, 5, ButtonRect, L"", 1, 1));
        ASSERT_EQ(button->SetImage(StripName, 4), 1);
        // Set before the events, so these reach a button that already shows its bar. Its state
        // must move on all the same.
        button->SetDownloadProcess(entry.progress);
        ApplyEvents(*button, entry.steps);
        Paint();
        if (entry.filledWidth < 0) {
            EXPECT_EQ(CountPixels(ButtonRect, FrameColors[entry.state]), ButtonRect.Width() * ButtonRect.Height());
        } else {
            // The rows above the centred percentage show the bar and its track alone.
            const int rows = 6;
            // At 42 the bar covers x 20 to 53 and the track 53 to 100, that is 198 and 282 pixels
            // in six rows. At 1 or 100 percent one of the two is empty and its count is 0 on both
            // sides.
            CRect bar(ButtonRect.left, ButtonRect.top, ButtonRect.left + entry.filledWidth, ButtonRect.top + rows);
            CRect track(bar.right, ButtonRect.top, ButtonRect.right, ButtonRect.top + rows);
            EXPECT_EQ(CountPixels(bar, FrameColors[1]), bar.Width() * rows);
            EXPECT_EQ(CountPixels(track, FrameColors[0]), track.Width() * rows);
        }
        EXPECT_EQ(button->GetState(), entry.state);
        dialog.manager.RemoveControl(button);
    }
}

TEST_F(PushButtonsTest, DownloadButtonWritesThePercentageInItsTextColourAndGoesBackAtZero)
{
    // The percentage is laid out as a title of the same text would be: the same pixels in full colour.
    const DWORD white = 0xFFFFFFFF;
    auto* download = Add(new DownloadButton(&dialog, 5, ButtonRect, L"Get", 1, 1));
    const CRect titleRect(20, 60, 100, 90);
    auto* reference = Add(new UpgradeButton(&dialog, 6, titleRect, L"42%", 1, 1));
    for (auto* button : std::initializer_list<DUI::MControlFont*> { download, reference }) {
        button->SetImage(StripName, 4);
        button->SetFontWidth(16);
        button->SetTextColor(Gdiplus::Color(white));
    }
    // Lists row by row which pixels are pure white. Positions are relative to the area, so two
    // rectangles of the same size can be compared wherever they lie.
    auto whiteMask = [&](const CRect& area) {
        std::vector<bool> mask;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                mask.push_back((Pixel(x, y) & 0xFFFFFF) == (white & 0xFFFFFF));
        return mask;
    };
    Paint();
    const std::vector<bool> idle = whiteMask(ButtonRect);
    download->SetDownloadProcess(42);
    Paint();
    // Guards the comparison that follows, since two masks without any white would also be equal.
    EXPECT_GT(CountPixels(ButtonRect, white), 5);
    EXPECT_EQ(whiteMask(ButtonRect), whiteMask(titleRect));
    // Zero ends the bar, so the title "Get" must come back exactly as in the mask taken before the
    // download.
    download->SetDownloadProcess(0);
    Paint();
    EXPECT_EQ(whiteMask(ButtonRect), idle);
    EXPECT_GT(CountPixels(ButtonRect, FrameColors[0]), 0);
    EXPECT_EQ(Codes(), "");
}

TEST_F(PushButtonsTest, DownloadButtonKeepsItsIconAndRejectsMissingFiles)
{
    auto* button = Add(new DownloadButton(&dialog, 5, ButtonRect, L"Go", 1, 1));
    // The same rules as for the icon button: the width is divided by the count, a count below one
    // is taken as one, and a failed load clears the size.
    EXPECT_EQ(button->SetIconImage(IconName, 2), 1);
    EXPECT_EQ(button->GetIconSize(), CSize(8, 8));
    EXPECT_EQ(button->SetIconImage(IconName, 0), 1);
    EXPECT_EQ(button->GetIconSize(), CSize(16, 8));
    EXPECT_EQ(button->SetIconImage(L"no_such_icon.png", 1), 0);
    EXPECT_EQ(button->GetIconSize(), CSize(0, 0));
}

TEST_F(PushButtonsTest, OnlyThePanelBuildsUpgradeAndDownloadButtons)
{
    DUI::MPanel panel(&dialog, 9, CRect(0, 0, 200, 200), 1);
    for (const wchar_t* name : { L"UpgradeButton", L"DownloadButton" }) {
        // The dialog's manager does not know these two names and returns null, while the panel
        // builds both.
        EXPECT_EQ(dialog.manager.CreateControl(&dialog, name, 40, CRect(0, 0, 10, 10), L"t", 1, 1), nullptr) << name;
        MControl* inPanel = panel.CreateControl(name, 41, CRect(0, 0, 10, 10), L"t", 0, 1);
        ASSERT_NE(inPanel, nullptr) << name;
        EXPECT_STREQ(static_cast<DUI::MControlFont*>(inPanel)->GetTitle(), L"t");
        EXPECT_FALSE(inPanel->IsVisible());
        EXPECT_TRUE(inPanel->IsEnabled());
    }
    // The cast checks the class and not just that something was made. An empty rectangle is no
    // obstacle to creation.
    EXPECT_NE(dynamic_cast<UpgradeButton*>(panel.CreateControl(L"UpgradeButton", 42, CRect(), L"", 1, 0)), nullptr);
    EXPECT_NE(dynamic_cast<DownloadButton*>(panel.CreateControl(L"DownloadButton", 43, CRect(), L"", 1, 0)), nullptr);
    EXPECT_EQ(panel.CreateControl(L"downloadbutton", 44, CRect(), L"", 1, 1), nullptr);
}

}

/*
 * Tests the buttons that share MChoiceButton, and the groups in which checking one unchecks
 * others. One table replays event scripts on single buttons, a second builds groups of mixed
 * classes, parents and flags and clicks one member. The remaining tests cover title colours and
 * position, repainting after a group reset, disabled members and which factory builds which class.
 * Expected frames follow the eight-frame order, with checked frames 4 above unchecked ones, except
 * for the select button with its four frames.
 */
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSelectButton.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/TextCheckButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EventScript.h"
#include "ui/core/MPanel.h"

#include <functional>
#include <memory>

namespace {

using controltest::ApplyCheckEvents;
using controltest::CheckFrameColors;
using controltest::ControlWindowTest;
using controltest::FrameColors;
using DUI::MChoiceButton;

class ChoiceButtonTest : public ControlWindowTest { };

enum class Kind { Radio, Select, TextCheck, Numbered };

// One event script for one class, with the notifications it must send and the check and frame it
// must end on.
struct ChoiceStateCase {
    const char* name;
    Kind kind;
    std::string events;
    std::string codes;
    int check;
    int frame;
};

class ChoiceStateTest : public ControlWindowTest, public ::testing::WithParamInterface<ChoiceStateCase> {
protected:
    // Builds the button with the strip its class needs: eight frames for radio and text check,
    // four for select. The numbered button gets no image.
    MChoiceButton* Make(Kind kind)
    {
        CRect rect(20, 20, 120, 40);
        switch (kind) {
        case Kind::Radio: {
            auto* radio = Add(new DUI::CRadioButton(&dialog, 9, rect, L"", 1, 1));
            EXPECT_EQ(radio->SetImage(CheckStripName, 8), 1);
            return radio;
        }
        case Kind::Select: {
            auto* select = Add(new DUI::CSelectButton(&dialog, 9, rect, L"", 1, 1));
            EXPECT_EQ(select->SetImage(StripName, 4), 1);
            return select;
        }
        case Kind::TextCheck: {
            auto* text = Add(new DUI::TextCheckButton(&dialog, 9, rect, L"", 1, 1));
            EXPECT_EQ(text->SetImage(CheckStripName, 8), 1);
            return text;
        }
        case Kind::Numbered:
            return Add(new DUI::ColorButtonEx(&dialog, 9, rect, L"", 1, 1));
        }
        return nullptr;
    }
};

TEST_P(ChoiceStateTest, SendsTheNotificationsAndDrawsTheFrame)
{
    const ChoiceStateCase& c = GetParam();
    MChoiceButton* button = Make(c.kind);
    Paint();
    // Whatever creating and painting the button sent is dropped, so the codes compared below come
    // from the script alone.
    dialog.notifications.clear();
    ApplyCheckEvents(*button, c.events);
    EXPECT_EQ(CodesWithCheck(), c.codes);
    EXPECT_EQ(button->GetCheck(), c.check);
    EXPECT_EQ(button->GetFrame(), c.frame);
    Paint();
    // The numbered button is checked by its fill, as it has no strip. Only frame 0 has the dark
    // fill and frame 3 the grey one; hover and the checked frames share the third colour. Frame 4
    // also leaves a remainder of 0, but it is not frame 0 and so expects that third colour.
    if (c.kind == Kind::Numbered) {
        // Right of the colour strip: the cell's own fill.
        DWORD expected = c.frame == 0 ? 0xFF0F1620 : c.frame % 4 == 3 ? 0xFF808080 : 0xFF3F556D;
        EXPECT_EQ(Pixel(40, 30), expected);
        return;
    }
    // The select button was given the four-frame strip, so its frame indexes the other colour
    // table.
    DWORD expected = c.kind == Kind::Select ? FrameColors[c.frame] : CheckFrameColors[c.frame];
    EXPECT_EQ(Pixel(25, 30), expected);
}

// The scripts show where the classes part. After "MDUDU" a radio stays checked yet sends code 2
// again, while a text check is unchecked. A checked select shows frame 2 and keeps it under the
// pointer, and frame 3 when disabled, so its frame never passes 3. A numbered button that is
// checked and disabled also shows frame 3 rather than 7, though its check stays 1. After code 7
// stands the check that the space key led to, so "FSS" gives 7/1,7/1 on a radio but 7/1,7/0 on a
// text check.
const ChoiceStateCase ChoiceStateCases[] = {
    { "RadioNormal", Kind::Radio, "", "", 0, 0 },
    { "RadioHover", Kind::Radio, "M", "", 0, 1 },
    { "RadioPressed", Kind::Radio, "MD", "", 0, 2 },
    { "RadioClickChecks", Kind::Radio, "MDU", "2/0", 1, 5 },
    { "RadioSecondClickStaysCheckedAndNotifiesAgain", Kind::Radio, "MDUDU", "2/0,2/0", 1, 5 },
    { "RadioReleaseOutsideChecksNothing", Kind::Radio, "MDmu", "", 0, 0 },
    { "RadioSetCheckSendsNothing", Kind::Radio, "C", "", 1, 4 },
    { "RadioDisabledChecked", Kind::Radio, "Cx", "", 1, 7 },
    { "RadioSetCheckOnDisabledChangesNothing", Kind::Radio, "xC", "", 0, 3 },
    { "RadioSpaceChecks", Kind::Radio, "FS", "7/1", 1, 4 },
    { "RadioSpaceNeverUnchecks", Kind::Radio, "FSS", "7/1,7/1", 1, 4 },
    { "RadioShiftSpaceIgnored", Kind::Radio, "Fs", "", 0, 0 },
    { "RadioSpaceOnDisabledReportsTheCheck", Kind::Radio, "FxS", "7/0", 0, 3 },
    { "SelectNormal", Kind::Select, "", "", 0, 0 },
    { "SelectHover", Kind::Select, "M", "", 0, 1 },
    { "SelectPressed", Kind::Select, "MD", "", 0, 2 },
    { "SelectClickChecks", Kind::Select, "MDU", "2/0", 1, 2 },
    { "SelectCheckedIgnoresHover", Kind::Select, "MDUmM", "2/0", 1, 2 },
    { "SelectReleaseOutside", Kind::Select, "MDmu", "", 0, 0 },
    { "SelectDisabledChecked", Kind::Select, "Cx", "", 1, 3 },
    { "SelectReEnabledChecked", Kind::Select, "Cxe", "", 1, 2 },
    { "SelectSpaceChecks", Kind::Select, "FS", "7/1", 1, 2 },
    { "SelectPressOnCheckedTakesFocus", Kind::Select, "CMDuS", "7/1", 1, 2 },
    { "TextCheckClickToggles", Kind::TextCheck, "MDUDU", "2/0,2/0", 0, 1 },
    { "TextCheckClickChecks", Kind::TextCheck, "MDU", "2/0", 1, 5 },
    { "TextCheckPressedChecked", Kind::TextCheck, "CMD", "", 1, 6 },
    { "TextCheckSpaceToggles", Kind::TextCheck, "FSS", "7/1,7/0", 0, 0 },
    { "TextCheckDisabledChecked", Kind::TextCheck, "Cx", "", 1, 7 },
    { "NumberedHover", Kind::Numbered, "M", "", 0, 1 },
    { "NumberedClickOnTheStripChecks", Kind::Numbered, "MDU", "2/0", 1, 5 },
    { "NumberedSpaceChecks", Kind::Numbered, "FS", "7/1", 1, 4 },
    { "NumberedDisabledShowsOneCell", Kind::Numbered, "Cx", "", 1, 3 },
    { "NumberedReEnabledChecked", Kind::Numbered, "Cxe", "", 1, 4 },
};

INSTANTIATE_TEST_SUITE_P(Sequences, ChoiceStateTest, ::testing::ValuesIn(ChoiceStateCases),
    [](const ::testing::TestParamInfo<ChoiceStateCase>& info) { return std::string(info.param.name); });

TEST_F(ChoiceButtonTest, TextCheckTitleTakesTheColourOfEachFrame)
{
    auto* button = Add(new DUI::TextCheckButton(&dialog, 9, CRect(20, 20, 140, 50), L"WWWW", 1, 1));
    button->SetFontWidth(20);
    // Four pure colours, none of them a blend of title and image that could pass for another, let
    // each frame be told by exact comparison.
    button->SetTextButtonColor(
        Gdiplus::Color(0xFFFF0000), Gdiplus::Color(0xFF00FF00), Gdiplus::Color(0xFF0000FF), Gdiplus::Color(0xFFFFFF00));
    // Paints the button and tells which of the four title colours covers the most pixels. Only
    // exact matches count, so the blended edges of the letters are ignored.
    auto dominant = [&]() {
        Paint();
        int red = 0, green = 0, blue = 0, yellow = 0;
        for (int y = 20; y < 50; ++y) {
            for (int x = 20; x < 140; ++x) {
                DWORD pixel = Pixel(x, y);
                red += pixel == 0xFFFF0000;
                green += pixel == 0xFF00FF00;
                blue += pixel == 0xFF0000FF;
                yellow += pixel == 0xFFFFFF00;
            }
        }
        int most = std::max({ red, green, blue, yellow });
        // Without any title pixel the counts would all be 0 and the comparison below would answer
        // 'r', so a minimum is asked for first.
        EXPECT_GT(most, 10);
        return most == red ? 'r' : most == green ? 'g' : most == blue ? 'b' : 'y';
    };
    EXPECT_EQ(dominant(), 'r') << "normal";
    button->OnControlMouseMove(0, CPoint(30, 30));
    EXPECT_EQ(dominant(), 'g') << "hover";
    button->OnControlLButtonDown(0, CPoint(30, 30));
    EXPECT_EQ(dominant(), 'b') << "pressed";
    // (200, 200) lies outside the button, so this release ends the press without toggling the
    // check. The next line then sets it without a click.
    button->OnControlLButtonUp(0, CPoint(200, 200));
    button->SetCheck(1);
    EXPECT_EQ(dominant(), 'b') << "checked shows the pressed colour";
    button->SetEnabled(0);
    EXPECT_EQ(dominant(), 'y') << "disabled";
}

TEST_F(ChoiceButtonTest, SelectTitleStandsRightOfItsImage)
{
    auto* button = Add(new DUI::CSelectButton(&dialog, 9, CRect(20, 20, 160, 40), L"Select", 1, 1));
    button->SetImage(StripName, 4);
    Paint();
    // The title begins 35 pixels into the button: 20 for the image and 15 for the gap, so it is
    // looked for from x 55. A blue channel above 0x80 counts as title.
    int title = 0;
    for (int y = 20; y < 40; ++y)
        for (int x = 20 + 35; x < 160; ++x)
            title += (Pixel(x, y) & 0xFF) > 0x80;
    EXPECT_GT(title, 5);
    for (int y = 20; y < 40; ++y)
        for (int x = 20 + 20; x < 20 + 35; ++x)
            ASSERT_LT(Pixel(x, y) & 0xFF, 0x80u) << "nothing between the image and the title";
}

// One member of a group: its class, its parent (a or b: panels, d: the dialog), its group name and flags.
struct Member {
    // The letter picks the class in Make: R, S, C or E.
    char kind;
    char parent;
    const wchar_t* group;
    bool visible;
    bool enabled;
    int check;
};

// A group as it stands before the click, and the index of the member that is clicked.
struct GroupCase {
    const char* name;
    std::vector<Member> members;
    std::size_t clicked;
    // The check of every member afterwards.
    std::string checks;
};

// Radio (R), select (S), colour (C) and numbered colour (E) buttons in groups.
class GroupTest : public ControlWindowTest, public ::testing::WithParamInterface<GroupCase> {
protected:
    // The control is kept as an MControl for input and position, while the function reads the
    // check through the concrete class. It holds a plain pointer, so it may be called only while
    // the control lives.
    struct Handle {
        DUI::MControl* control;
        std::function<int()> check;
    };
    Handle Make(const Member& member, UINT id, CRect rect)
    {
        // Groups are kept apart by parent, so the parent handed to the constructor has to match
        // the place where Attach puts the control.
        DUI::MObject* parent = &dialog;
        if (member.parent != 'd')
            parent = member.parent == 'a' ? panelA : panelB;
        Handle handle {};
        switch (member.kind) {
        case 'R': {
            auto* radio = new DUI::CRadioButton(parent, id, rect, L"", 1, 1);
            // The button joins its parent before it gets a group name and a check. SetControlCheck
            // then sets the starting check, so that a case may begin with several checked members.
            Attach(member, radio);
            radio->SetGroupName(member.group);
            radio->SetControlCheck(member.check);
            handle = { radio, [radio] { return radio->GetCheck(); } };
            break;
        }
        case 'S': {
            auto* select = new DUI::CSelectButton(parent, id, rect, L"", 1, 1);
            Attach(member, select);
            select->SetGroupName(member.group);
            select->SetControlCheck(member.check);
            handle = { select, [select] { return select->GetCheck(); } };
            break;
        }
        case 'C': {
            auto* colour = new DUI::CColorButton(parent, id, rect, 1, 1);
            Attach(member, colour);
            colour->SetGroupName(member.group);
            colour->SetControlCheck(member.check);
            handle = { colour, [colour] { return colour->GetCheck(); } };
            break;
        }
        case 'E': {
            auto* numbered = new DUI::ColorButtonEx(parent, id, rect, L"1", 1, 1);
            Attach(member, numbered);
            numbered->SetGroupName(member.group);
            numbered->SetControlCheck(member.check);
            handle = { numbered, [numbered] { return numbered->GetCheck(); } };
            break;
        }
        }
        // Members are built visible and enabled, and the flags follow only after the check is set.
        // That way a hidden or disabled member can start out checked.
        handle.control->SetVisible(member.visible);
        handle.control->SetEnabled(member.enabled);
        return handle;
    }
    // Puts the control either at the top level of the dialog or into a panel. A panel's member is
    // handed the manager here, before the panel takes it in.
    void Attach(const Member& member, DUI::MControl* control)
    {
        if (member.parent == 'd') {
            dialog.manager.AddControl(1, control);
            return;
        }
        control->SetManager(&dialog.manager);
        (member.parent == 'a' ? panelA : panelB)->AddControl(control);
    }
    DUI::MPanel* panelA = nullptr;
    DUI::MPanel* panelB = nullptr;
};

TEST_P(GroupTest, ClickLeavesOneCheckedMember)
{
    // The panels must exist before the first Make call, which reads both pointers. Panel A covers
    // y 0 to 150 and panel B 150 to 300, so members are placed at 10 and at 160.
    panelA = Add(new DUI::MPanel(&dialog, 70, CRect(0, 0, 400, 150), 1));
    panelB = Add(new DUI::MPanel(&dialog, 71, CRect(0, 150, 400, 300), 1));
    std::vector<Handle> handles;
    for (std::size_t i = 0; i < GetParam().members.size(); ++i) {
        const Member& member = GetParam().members[i];
        int top = member.parent == 'b' ? 160 : 10;
        // Members stand 40 pixels apart and are 30 wide: index 2 spans x 90 to 120. None overlap,
        // so the centre of one belongs to no other.
        CRect rect(10 + static_cast<int>(i) * 40, top, 40 + static_cast<int>(i) * 40, top + 20);
        handles.push_back(Make(member, 100 + static_cast<UINT>(i), rect));
    }
    // Setting up the group may send notifications of its own; only those of the click are looked
    // at.
    dialog.notifications.clear();
    DUI::MControl* clicked = handles[GetParam().clicked].control;
    CPoint centre = clicked->GetRect().CenterPoint();
    clicked->OnControlLButtonDown(0, centre);
    clicked->OnControlLButtonUp(0, centre);
    std::string checks;
    // One digit for each member in table order, so "001" says that only the third ended up
    // checked.
    for (const Handle& handle : handles)
        checks += std::to_string(handle.check());
    EXPECT_EQ(checks, GetParam().checks);
    for (const coretest::Notification& notification : dialog.notifications) {
        // Codes 1 and 2 are the press and the click. Ids start at 100, so the member at index 2
        // must report as 102; other codes are not looked at.
        if (notification.code == 1 || notification.code == 2) {
            EXPECT_EQ(notification.id, 100 + GetParam().clicked) << "only the clicked member reports the click";
        }
    }
}

// A click clears only members with the same parent, the same class and the same name, compared
// with its case; an empty name is a name like any other. Classes differ in whom they spare. Radio
// and numbered buttons clear hidden members too, while select and colour buttons leave hidden and
// disabled ones alone. In "1101" the first two keep their checks for that reason, the third is
// cleared and the clicked fourth is set. In "0011" the last member keeps its check because it is a
// colour button among numbered ones.
const GroupCase GroupCases[] = {
    { "RadioClickUnchecksTheOthers",
        { { 'R', 'a', L"g", true, true, 1 }, { 'R', 'a', L"g", true, true, 0 }, { 'R', 'a', L"g", true, true, 0 } }, 2,
        "001" },
    { "RadioOtherParentUntouched", { { 'R', 'a', L"g", true, true, 1 }, { 'R', 'b', L"g", true, true, 0 } }, 1, "11" },
    { "RadioOtherGroupUntouched", { { 'R', 'a', L"g", true, true, 1 }, { 'R', 'a', L"h", true, true, 0 } }, 1, "11" },
    { "GroupNamesAreCaseSensitive", { { 'R', 'a', L"g", true, true, 1 }, { 'R', 'a', L"G", true, true, 0 } }, 1, "11" },
    { "EmptyNamesFormOneGroup", { { 'R', 'a', L"", true, true, 1 }, { 'R', 'a', L"", true, true, 0 } }, 1, "01" },
    { "RadioAndSelectNeverShareAGroup", { { 'S', 'a', L"g", true, true, 1 }, { 'R', 'a', L"g", true, true, 0 } }, 1,
        "11" },
    { "RadioUnchecksHiddenAndDisabledMembers",
        { { 'R', 'a', L"g", false, true, 1 }, { 'R', 'a', L"g", true, false, 1 }, { 'R', 'a', L"g", true, true, 0 } },
        2, "001" },
    { "RadioAtTheTopLevelOfTheDialog", { { 'R', 'd', L"g", true, true, 1 }, { 'R', 'd', L"g", true, true, 0 } }, 1,
        "01" },
    { "SelectKeepsHiddenAndDisabledMembers",
        { { 'S', 'a', L"g", false, true, 1 }, { 'S', 'a', L"g", true, false, 1 }, { 'S', 'a', L"g", true, true, 1 },
            { 'S', 'a', L"g", true, true, 0 } },
        3, "1101" },
    { "ColourPressChecksAndResets",
        { { 'C', 'a', L"g", true, true, 1 }, { 'C', 'a', L"g", true, true, 0 }, { 'C', 'b', L"g", true, true, 1 } }, 1,
        "011" },
    { "ColourKeepsHiddenAndDisabledMembers",
        { { 'C', 'a', L"g", false, true, 1 }, { 'C', 'a', L"g", true, false, 1 }, { 'C', 'a', L"g", true, true, 0 } },
        2, "111" },
    { "NumberedColourUnchecksEveryMember",
        { { 'E', 'a', L"g", false, true, 1 }, { 'E', 'a', L"g", true, true, 1 }, { 'E', 'a', L"g", true, true, 0 },
            { 'C', 'a', L"g", true, true, 1 } },
        2, "0011" },
};

INSTANTIATE_TEST_SUITE_P(Groups, GroupTest, ::testing::ValuesIn(GroupCases),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(ChoiceButtonTest, GroupResetRepaintsTheUncheckedMemberWithoutNotifyingIt)
{
    auto* first = Add(new DUI::CRadioButton(&dialog, 1, CRect(20, 20, 120, 40), L"", 1, 1));
    auto* second = Add(new DUI::CRadioButton(&dialog, 2, CRect(20, 60, 120, 80), L"", 1, 1));
    first->SetImage(CheckStripName, 8);
    second->SetImage(CheckStripName, 8);
    // The first radio is checked and painted so that the reset below has a visible frame to
    // change, from 4 back to 0.
    first->SetCheck(1);
    Paint();
    EXPECT_EQ(Pixel(25, 30), CheckFrameColors[4]);
    dialog.notifications.clear();
    // Both logs are emptied so that they hold only what checking the second radio causes.
    dialog.updates.clear();
    second->SetCheck(1);
    EXPECT_TRUE(dialog.notifications.empty()) << "SetCheck never notifies";
    // The log holds the rectangles asked to be repainted. The first radio's must be among them, or
    // its old checked frame would stay on screen.
    EXPECT_NE(std::find(dialog.updates.begin(), dialog.updates.end(), first->GetRect()), dialog.updates.end());
    Paint();
    EXPECT_EQ(Pixel(25, 30), CheckFrameColors[0]);
    EXPECT_EQ(Pixel(25, 70), CheckFrameColors[4]);
    // The result tells whether there was a group to reset, and a parent is enough for that.
    EXPECT_EQ(second->ResetGroupCheck(), 1);
    DUI::CRadioButton orphan(nullptr, 3, CRect(0, 0, 10, 10), L"", 1, 1);
    EXPECT_EQ(orphan.ResetGroupCheck(), 0) << "no parent, no group";
}

TEST_F(ChoiceButtonTest, ResetMemberThatIsDisabledKeepsItsDisabledFrame)
{
    auto* first = Add(new DUI::CRadioButton(&dialog, 1, CRect(20, 20, 120, 40), L"", 1, 1));
    auto* second = Add(new DUI::CRadioButton(&dialog, 2, CRect(20, 60, 120, 80), L"", 1, 1));
    first->SetCheck(1);
    first->SetEnabled(0);
    // Disabled is state 3 and the check adds 4, which makes 7.
    EXPECT_EQ(first->GetFrame(), 7);
    // The reset reaches the disabled radio too, although a direct SetCheck on a disabled one
    // changes nothing. Its frame must drop from 7 to 3 and not to the normal frame 0.
    second->SetCheck(1);
    EXPECT_EQ(first->GetCheck(), 0);
    EXPECT_EQ(first->GetFrame(), 3) << "unchecked and still disabled";
}

TEST_F(ChoiceButtonTest, FactoriesBuildTheChoiceButtonsWhereTheyBelong)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 70, CRect(0, 0, 400, 300), 1));
    // For each class name, whether the dialog's manager builds it and whether a panel does.
    struct Case {
        const wchar_t* name;
        bool topLevel;
        bool inPanel;
    };
    // The two factories know different classes: the text check is built at the top level only,
    // while the numbered button, the long-press button and the round area are built in panels
    // only. The last name differs from a known one just in its case and is built by neither.
    const Case cases[] = {
        { L"CCheckButton", true, true },
        { L"CRadioButton", true, true },
        { L"CSelectButton", true, true },
        { L"CColorButton", true, true },
        { L"CSwitchButton", true, true },
        { L"TextCheckButton", true, false },
        { L"ColorButtonEx", false, true },
        { L"LongPressButton", false, true },
        { L"CRoundArea", false, true },
        { L"cradiobutton", false, false },
    };
    UINT id = 100;
    for (const Case& c : cases) {
        // Both flags are passed as 0. Each attempt takes a fresh id, so the two controls of one
        // name do not share one.
        DUI::MControl* top = dialog.manager.CreateControl(&dialog, c.name, ++id, CRect(0, 0, 10, 10), L"t", 0, 0);
        EXPECT_EQ(top != nullptr, c.topLevel) << CString(c.name).GetString();
        DUI::MControl* inner = panel->CreateControl(c.name, ++id, CRect(0, 0, 10, 10), L"t", 0, 0);
        EXPECT_EQ(inner != nullptr, c.inPanel) << CString(c.name).GetString();
        // A factory that does not know the name returns null, which the table has already checked,
        // so that entry is passed over.
        for (DUI::MControl* control : { top, inner }) {
            if (!control)
                continue;
            EXPECT_FALSE(control->IsVisible()) << "a is the visible flag";
            // These four classes come out enabled although the flag was 0; the others must come
            // out disabled.
            bool takesEnabled = std::wstring(c.name) != L"TextCheckButton" && std::wstring(c.name) != L"ColorButtonEx"
                && std::wstring(c.name) != L"LongPressButton" && std::wstring(c.name) != L"CRoundArea";
            EXPECT_EQ(control->IsEnabled() == 0, takesEnabled) << "b is the enabled flag where the class takes it";
        }
    }
    // The cast yields null for any other class, so it proves that the name led to a real radio
    // button.
    auto* radio = dynamic_cast<DUI::CRadioButton*>(
        dialog.manager.CreateControl(&dialog, L"CRadioButton", 200, CRect(0, 0, 10, 10), L"Title", 1, 1));
    ASSERT_NE(radio, nullptr);
    EXPECT_EQ(radio->GetTitle(), L"Title");
    // The class answers to "RadioButton", without the leading C of the name it was created by.
    EXPECT_TRUE(radio->IsClass(L"RadioButton"));
}

}

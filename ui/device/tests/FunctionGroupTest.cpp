/*
 * Tests how category buttons, function combos and option buttons keep their check, draw it and
 * report clicks. MakeGroup builds five members, in a panel or directly in the window, and
 * Group::Checks reads their states as one array, so a single comparison shows both who was checked
 * and who was left alone. Make builds one control at a fixed place for the tests on frames, notes
 * and focus. Input goes straight to the mouse handlers or through ApplyCheckEvents scripts, and
 * results are read from return values, recorded notes and painted pixels.
 */
#include "ui/controls/CComboBoxWnd.h"
#include "ui/controls/tests/EventScript.h"
#include "ui/core/MPanel.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <array>
#include <functional>

namespace {

using controltest::ApplyCheckEvents;
using controltest::FrameColors;
using DUI::MButton2;
using DUI::MButton3;
using DUI::MComboBox2;
using namespace devicetest;

constexpr UINT ButtonId = 9;

// The note with 1 comes from the press and the one with 2 from the release, which is why a release
// alone reports just the second.
const Notes ClickReported { { 1, 0, 0 }, { 2, 0, 0 } };
const Notes ReleaseWithoutPressReported { { 2, 0, 0 } };
const Notes TwoClicksReported { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } };

// Three category buttons A, B, C and a function combo D in the default group, a button E in another.
struct Group {
    MButton2* a;
    MButton2* b;
    MButton2* c;
    MComboBox2* d;
    MButton2* e;
    // Order is A, B, C, D, E: the first four entries belong to one group, the last to the other.
    std::array<int, 5> Checks() const
    {
        return { a->GetCheck(), b->GetCheck(), c->GetCheck(), d->GetCheck(), e->GetCheck() };
    }
};

class FunctionGroupTest : public WidgetWindowTest {
protected:
    // Built by class name in a panel, as the key page builds them, or straight into the window,
    // whose factory does not know them.
    Group MakeGroup(bool inPanel)
    {
        // Spans y 240 to 290, around the row of members at 250 to 280. Without a panel the field
        // goes back to null, so a test cannot reach one from an earlier round.
        panel = inPanel ? Add(new DUI::MPanel(&dialog, 50, CRect(0, 240, 400, 290), 1)) : nullptr;
        auto create = [&](const wchar_t* className, UINT id, int left) -> DUI::MControl* {
            CRect rect(left, 250, left + 60, 280);
            if (inPanel)
                return panel->CreateControl(className, id, rect, nullptr, 1, 1);
            // Mirrors the panel's choice by class name; every name other than MComboBox2 becomes
            // an MButton2 here.
            if (std::wstring(className) == L"MComboBox2")
                return Add(new MComboBox2(&dialog, id, rect, 1, 1));
            return Add(new MButton2(&dialog, id, rect, 1, 1));
        };
        Group group {};
        // A creation that fails or yields another type leaves null in the group, which the tests
        // assert on before using the members.
        group.a = dynamic_cast<MButton2*>(create(L"MButton2", 82, 0));
        group.b = dynamic_cast<MButton2*>(create(L"MButton2", 84, 70));
        group.c = dynamic_cast<MButton2*>(create(L"MButton2", 86, 140));
        group.d = dynamic_cast<MComboBox2*>(create(L"MComboBox2", 70, 210));
        group.e = dynamic_cast<MButton2*>(create(L"MButton2", 88, 280));
        if (group.e)
            group.e->SetGroupName(L"Other");
        return group;
    }
    // The default rectangle has its centre at (70, 35), the pixel the frame test reads; move one
    // and the other must follow.
    template <typename Control> Control* Make(CRect rect = CRect(20, 20, 120, 50))
    {
        auto* control = Add(new Control(&dialog, ButtonId, rect, 1, 1));
        control->SetImage(combStrip.c_str(), 4);
        return control;
    }
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The combo's face keeps 32 pixels at the right: frames wider than that.
        WriteSkin(combStrip, testimages::Png(controltest::Strip(FrameColors, 4, 40)));
    }
    DUI::MPanel* panel = nullptr;
    const std::wstring combStrip = PerProcess(L"group_strip");
};

TEST_F(FunctionGroupTest, APanelBuildsTheGroupByClassNameOnlyThere)
{
    Group group = MakeGroup(true);
    ASSERT_TRUE(group.a && group.b && group.c && group.d && group.e);
    EXPECT_STREQ(group.a->GetClassNameW(), L"MButton2");
    EXPECT_STREQ(group.d->GetClassNameW(), L"MComboBox2");
    EXPECT_EQ(group.a->GetGroupName(), CString(L"MouseFunction"));
    DUI::MControl* option = panel->CreateControl(L"MButton3", 91, CRect(0, 0, 40, 20), nullptr, 1, 0);
    ASSERT_NE(dynamic_cast<MButton3*>(option), nullptr);
    EXPECT_TRUE(option->IsEnabled()) << "the panel builds every MButton3 enabled";
    // The reported name is the base class's, so only the cast above proves which type was built.
    EXPECT_STREQ(option->GetClassNameW(), L"MControl");
    // A null name is accepted and reads back as an empty string.
    group.a->SetGroupName(nullptr);
    EXPECT_EQ(group.a->GetGroupName(), CString());
}

TEST_F(FunctionGroupTest, AReleaseChecksItsMemberAndUnchecksTheRestOfTheGroupOnly)
{
    for (bool inPanel : { false, true }) {
        SCOPED_TRACE(inPanel ? "in a panel" : "in the window");
        Group group = MakeGroup(inPanel);
        ASSERT_TRUE(group.a && group.d && group.e);
        group.a->SetCheck(1);
        // E is checked along with A and must stay so through every step below: its group is a
        // different one.
        group.e->SetCheck(1);
        EXPECT_EQ(group.Checks(), (std::array { 1, 0, 0, 0, 1 }));

        CPoint onB = group.b->GetRect().CenterPoint();
        // There is no press before this release. It still checks B and clears A, and only the
        // release is reported.
        group.b->OnControlLButtonUp(0, onB);
        EXPECT_EQ(group.Checks(), (std::array { 0, 1, 0, 0, 1 }));
        ExpectNotes(84, "a release on B", ReleaseWithoutPressReported);

        group.d->OnControlLButtonDown(0, group.d->GetRect().CenterPoint());
        group.d->OnControlLButtonUp(0, group.d->GetRect().CenterPoint());
        EXPECT_EQ(group.Checks(), (std::array { 0, 0, 0, 1, 1 }));
        ExpectNotes(70, "a click on the combo reports nothing of its own", NothingReported);
        EXPECT_NE(group.d->GetDropDown(), nullptr) << "the click opens the drop-down";
        // Closes the drop-down and handles the pending messages before the next round builds its
        // own group.
        group.d->GetDropDown()->DestroyWindow();
        Pump(&dialog);
    }
}

TEST_F(FunctionGroupTest, CheckSettersFollowTheGroupRule)
{
    // Each act returns what its last call gave back, compared with result; checks is the state of
    // A to E afterwards.
    struct Case {
        const char* name;
        std::function<int(Group&)> act;
        int result;
        std::array<int, 5> checks;
    };
    const Case cases[] = {
        { "checking a checked member resets nothing",
            [](Group& g) {
                // The quiet setter gets two members of one group checked at once. If SetCheck(1)
                // on the already checked A ran the reset, B would drop to 0.
                g.a->SetControlCheck(1);
                g.b->SetControlCheck(1);
                return g.a->SetCheck(1);
            },
            1, { 1, 1, 0, 0, 0 } },
        { "unchecking a checked member runs the reset",
            [](Group& g) {
                g.a->SetCheck(1);
                return g.a->SetCheck(0);
            },
            0, { 0, 0, 0, 0, 0 } },
        { "a disabled member refuses",
            [](Group& g) {
                g.b->SetCheck(1);
                // The refusal comes before any reset: D answers 0 and B, checked earlier, keeps
                // its check.
                g.d->SetEnabled(0);
                return g.d->SetCheck(1);
            },
            0, { 0, 1, 0, 0, 0 } },
        { "a disabled member is unchecked by its group",
            [](Group& g) {
                g.c->SetCheck(1);
                // Disabled after being checked, since a disabled member refuses SetCheck. Being
                // disabled does not shield C when D takes over the check.
                g.c->SetEnabled(0);
                return g.d->SetCheck(1);
            },
            1, { 0, 0, 0, 1, 0 } },
        { "the quiet setter leaves the group alone",
            [](Group& g) {
                g.a->SetCheck(1);
                g.d->SetControlCheck(1);
                return g.d->GetCheck();
            },
            1, { 1, 0, 0, 1, 0 } },
    };
    for (const Case& entry : cases) {
        // Every case gets a new panel and new members, so checks and disabled states do not carry
        // over. The earlier panels stay in the window, and only the pointers of this round's group
        // are read.
        Group group = MakeGroup(true);
        ASSERT_TRUE(group.a && group.d && group.e) << entry.name;
        EXPECT_EQ(entry.act(group), entry.result) << entry.name;
        EXPECT_EQ(group.Checks(), entry.checks) << entry.name;
        EXPECT_TRUE(dialog.notifications.empty()) << entry.name << ": setters report nothing";
    }
}

TEST_F(FunctionGroupTest, ACheckedMemberShowsItsPressedFrameWhateverThePointerDoes)
{
    enum class Kind { Button2, Combo2, Button3 };
    struct Case {
        Kind kind;
        std::string events;
        int frame;
    };
    // Frames are 0 normal, 1 hovered, 2 pressed and 3 disabled. A check outranks the others: "x"
    // alone gives 3, but "Cx" gives 2. The option button toggles, so after one click and the
    // pointer leaving it shows 2, after two clicks 0.
    const Case cases[] = {
        { Kind::Button2, "M", 1 },
        { Kind::Button2, "CM", 2 },
        { Kind::Button2, "Cx", 2 },
        { Kind::Button2, "x", 3 },
        { Kind::Button2, "CMm", 2 },
        { Kind::Combo2, "M", 1 },
        { Kind::Combo2, "CM", 2 },
        { Kind::Combo2, "Cx", 2 },
        { Kind::Combo2, "x", 3 },
        { Kind::Button3, "CM", 2 },
        { Kind::Button3, "Cx", 2 },
        { Kind::Button3, "MDUm", 2 },
        { Kind::Button3, "MDUMDUm", 0 },
    };
    for (const Case& entry : cases) {
        DUI::MControl* control = nullptr;
        // Each kind is made and scripted through its concrete type; the shared base pointer serves
        // the painting and removal below.
        switch (entry.kind) {
        case Kind::Button2:
            control = Make<MButton2>();
            ApplyCheckEvents(*static_cast<MButton2*>(control), entry.events);
            break;
        case Kind::Combo2:
            control = Make<MComboBox2>();
            ApplyCheckEvents(*static_cast<MComboBox2*>(control), entry.events);
            break;
        case Kind::Button3:
            control = Make<MButton3>();
            ApplyCheckEvents(*static_cast<MButton3*>(control), entry.events);
            break;
        }
        Paint();
        EXPECT_EQ(Pixel(70, 35), FrameColors[entry.frame]) << static_cast<int>(entry.kind) << " " << entry.events;
        if (auto* combo = dynamic_cast<MComboBox2*>(control); combo && combo->GetDropDown())
            combo->GetDropDown()->DestroyWindow();
        // Every case uses the same rectangle and id, so the old control has to go before the next
        // is painted there.
        dialog.manager.RemoveControl(control);
    }
}

TEST_F(FunctionGroupTest, EachKindReportsItsClicks)
{
    auto* category = Make<MButton2>();
    ApplyCheckEvents(*category, "MDU");
    ExpectNotes(ButtonId, "a click on a category button", ClickReported);
    EXPECT_EQ(category->GetCheck(), 1);
    ApplyCheckEvents(*category, "c");
    // Drops the updates recorded so far, the unchecking's among them, so that the later check on
    // updates sees only those of the next script.
    dialog.updates.clear();
    ApplyCheckEvents(*category, "mdMU");
    ExpectNotes(ButtonId, "a press outside, a release inside", ReleaseWithoutPressReported);
    EXPECT_EQ(category->GetCheck(), 1);
    EXPECT_FALSE(dialog.updates.empty()) << "the new check is shown although the frame stayed";
    // Unchecked first and disabled second: the other way round the uncheck would be refused and
    // the final 0 could not be expected.
    ApplyCheckEvents(*category, "cxMDU");
    ExpectNotes(ButtonId, "a disabled category button", NothingReported);
    EXPECT_EQ(category->GetCheck(), 0);
    dialog.manager.RemoveControl(category);

    auto* option = Make<MButton3>();
    // Unlike a category button, which stays checked when clicked, an option flips with each click:
    // 0 to 1 and back to 0.
    ApplyCheckEvents(*option, "MDUMDU");
    ExpectNotes(ButtonId, "two clicks on an option", TwoClicksReported);
    EXPECT_EQ(option->GetCheck(), 0);
    EXPECT_EQ(option->SetCheck(1), 1);
    option->SetEnabled(0);
    // The setter returns the state that holds afterwards, not the value asked for, hence 1 for a
    // refused 0.
    EXPECT_EQ(option->SetCheck(0), 1) << "a disabled option keeps its check";
    ExpectNotes(ButtonId, "setters", NothingReported);
}

TEST_F(FunctionGroupTest, FocusIsTakenOnlyWhileVisibleAndEnabled)
{
    auto* category = Make<MButton2>();
    // Placed below the first so the two do not overlap. Both carry ButtonId, so the test works
    // through the pointers rather than the id.
    auto* combo = Make<MComboBox2>(CRect(20, 60, 120, 90));
    EXPECT_EQ(category->SetControlFocus(1), 1);
    EXPECT_EQ(combo->SetControlFocus(1), 1);
    // The combo is only disabled and the category button only hidden, so each condition is tried
    // on its own.
    combo->SetEnabled(0);
    EXPECT_EQ(combo->SetControlFocus(0), 0);
    category->SetVisible(0);
    EXPECT_EQ(category->SetControlFocus(0), 0);
}

}

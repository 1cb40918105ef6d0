// What the mouse plays follows the profile a person works on: macros given to the right button in two profiles
// go with each switch and import, a deleted macro leaves no key playing it, and the light page's reset changes
// only the lighting of the profile shown. Checked on the pages, in the database and in the simulated mouse.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace e2etest::profile_macro {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kMacroFunction = "4";
const std::string kUsageOfB = "05";
const std::vector<std::string> kPlaysA { kUsageOfA, kUsageOfA };
const std::vector<std::string> kPlaysB { kUsageOfB, kUsageOfB };
// A and B going down and up, as stored: type and key code.
const std::vector<e2e::DatabaseRow> kRecordedA { kKeyADown, kKeyAUp };
const std::vector<e2e::DatabaseRow> kRecordedB { { "2", "66" }, { "3", "66" } };

const std::string kMouseFunctionCombo = PathIn(kKeyPage, KeyPageId::MouseFunctionCombo);
const std::string kDeleteMacroButton = PathIn(kMacroPage, MacroPageId::DeleteButton);
const std::string kLightResetButton = PathIn(kLightPage, 198);
const std::string kMouseLightMode = "wired.setting.light.mode";
// The light modes' rows in the order of the mode combo on this model: 1, 2, 3, 5 and off.
constexpr int kBreathingRow = 1;
constexpr int kSteadyRow = 2;
const std::string kSteadyMode = "3";

class ProfileMacroEndToEndTest : public DesktopTest {
protected:
    // The keys the mouse plays for the right button's macro.
    std::vector<std::string> RightButtonPlays(ProgramRun& program) { return MacroUsages(RightButtonMacro(program)); }

    // A new macro of the key pressed and released, recorded on the macro page; its id once it is stored.
    std::string NewMacroOf(ProgramRun& program, const std::string& key, const std::vector<e2e::DatabaseRow>& stored)
    {
        if (!AddMacro(program) || !RecordKey(program, key))
            return "";
        const auto newest = Rows(program, "SELECT macro_id FROM t_macro_data ORDER BY macro_id DESC LIMIT 1");
        if (newest.size() != 1 || !WaitUntil([&] { return RecordedKeys(program, newest.front().at(0)) == stored; }))
            return "";
        return newest.front().at(0);
    }

    // Makes the list's row the current profile; true once it is stored and the worker is idle. What the switch sends
    // is waited for on the mouse.
    bool SwitchTo(ProgramRun& program, int row)
    {
        return ChooseProfile(program, row)
            && WaitUntil([&] { return program.Settled() && ActiveProfile(program) == std::to_string(row + 1); });
    }
};

// Profile 1's right button plays A, profile 2's plays B: after any number of switches, and after a profile file
// is imported, the mouse plays the macro that the page and the database give the button.
TEST_F(ProfileMacroEndToEndTest, TheMouseAlwaysPlaysTheMacroOfTheProfileShown)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const std::string macroA = NewMacroOf(program, "a", kRecordedA);
    ASSERT_FALSE(macroA.empty()) << program.Log();
    const std::string macroB = NewMacroOf(program, "b", kRecordedB);
    ASSERT_FALSE(macroB.empty()) << program.Log();

    ASSERT_TRUE(GiveRightButton(program, 0, kPlaysA)) << RightButtonMacro(program);
    const std::string playingA = KeyEntry(program, kRightButtonKey);
    ASSERT_TRUE(SwitchTo(program, 1));
    ASSERT_TRUE(GiveRightButton(program, 1, kPlaysB)) << RightButtonMacro(program);
    const std::string playingB = KeyEntry(program, kRightButtonKey);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("switch " + std::to_string(round + 1));
        ASSERT_TRUE(SwitchTo(program, 0));
        EXPECT_TRUE(WaitUntil([&] { return RightButtonPlays(program) == kPlaysA; }))
            << "the first profile's macro: " << RightButtonMacro(program);
        EXPECT_EQ(KeyEntry(program, kRightButtonKey), playingA);
        EXPECT_EQ(RightButtonRows(program, 1), (std::vector<e2e::DatabaseRow> { { kMacroFunction, macroA } }));
        EXPECT_EQ(program.Text(kMacroCombo), "Custom 1");

        ASSERT_TRUE(SwitchTo(program, 1));
        EXPECT_TRUE(WaitUntil([&] { return RightButtonPlays(program) == kPlaysB; }))
            << "the second profile's macro: " << RightButtonMacro(program);
        EXPECT_EQ(KeyEntry(program, kRightButtonKey), playingB);
        EXPECT_EQ(RightButtonRows(program, 2), (std::vector<e2e::DatabaseRow> { { kMacroFunction, macroB } }));
        EXPECT_EQ(program.Text(kMacroCombo), "Custom 2");
    }

    // The first profile written to a file and imported over the second: the second's button now plays A.
    ASSERT_TRUE(SwitchTo(program, 0));
    const std::filesystem::path file = program.HomeFolder() / "first.xml";
    ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, file));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); })) << program.Log();
    ASSERT_TRUE(SwitchTo(program, 1));
    ASSERT_TRUE(WaitUntil([&] { return RightButtonPlays(program) == kPlaysB; }));
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    EXPECT_TRUE(WaitUntil([&] { return program.Settled() && RightButtonPlays(program) == kPlaysA; }))
        << RightButtonMacro(program);
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), playingA);
    EXPECT_EQ(RightButtonRows(program, 2), (std::vector<e2e::DatabaseRow> { { kMacroFunction, macroA } }));
    EXPECT_EQ(ActiveProfile(program), "2");
    EXPECT_EQ(program.Text(kMacroCombo), "Custom 1");
    EXPECT_FALSE(program.Screenshot("e2e_profile_macro_imported").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A macro the mouse refuses while a profile is chosen is told once, by its name and with what happens to it: the
// profile's button keeps it, the profile stays to be sent, and the mouse gets the macro when it connects again,
// without the macro being given to the button again.
TEST_F(ProfileMacroEndToEndTest, AMacroTheMouseRefusesInASwitchIsToldOnceAndSentWhenItComesBack)
{
    const std::string refused
        = "The mouse did not take the macro \"Custom 2\". It is kept and sent to the mouse when it "
          "connects again; it need not be assigned again.";
    ProgramRun program(*m_desktop, WithoutReceiver());
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_FALSE(NewMacroOf(program, "a", kRecordedA).empty()) << program.Log();
    const std::string macroB = NewMacroOf(program, "b", kRecordedB);
    ASSERT_FALSE(macroB.empty()) << program.Log();
    ASSERT_TRUE(GiveRightButton(program, 0, kPlaysA)) << RightButtonMacro(program);
    ASSERT_TRUE(SwitchTo(program, 1));
    ASSERT_TRUE(GiveRightButton(program, 1, kPlaysB)) << RightButtonMacro(program);
    ASSERT_TRUE(SwitchTo(program, 0));
    ASSERT_TRUE(WaitUntil([&] { return RightButtonPlays(program) == kPlaysA; }));

    ASSERT_TRUE(Control(program, { "refuse", "wired", "08" }));
    ASSERT_TRUE(ChooseProfile(program, 1));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNoticeBox); })) << "the refusal is told";
    EXPECT_EQ(program.Text(kNoticeText), refused);
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kNoticeBox), "e2e_refused_macro_in_a_switch").empty());
    ASSERT_TRUE(ClickIn(program, kNoticeBox, kOkButton));
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox) && program.Settled(); }));
    EXPECT_FALSE(Shown(program, kNoticeBox)) << "told once";
    EXPECT_FALSE(Shown(program, kMessageBox)) << "and in no other box";
    EXPECT_EQ(ActiveProfile(program), "2");
    EXPECT_EQ(RightButtonRows(program, 2), (std::vector<e2e::DatabaseRow> { { kMacroFunction, macroB } }));
    EXPECT_EQ(RightButtonPlays(program), kPlaysA) << "the mouse keeps the macro it held";
    EXPECT_EQ(Rows(program, "SELECT task FROM t_mouse_pending"), (std::vector<e2e::DatabaseRow> { { "5" } }))
        << "the profile is still to be sent";

    ASSERT_TRUE(Control(program, { "refuse", "wired", "none" }));
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(OpenMouse(program)) << "recognised when it comes back";
    EXPECT_TRUE(WaitUntil([&] { return AllSent(program) && RightButtonPlays(program) == kPlaysB; }))
        << "the mouse took the macro kept: " << RightButtonMacro(program);
    EXPECT_FALSE(Shown(program, kNoticeBox)) << "a macro the mouse took is not told";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A macro that the right button plays in both profiles is deleted: the button gets its default function back in
// each profile, the mouse at once, and the key page says so.
TEST_F(ProfileMacroEndToEndTest, ADeletedMacroLeavesNoKeyPlayingIt)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const std::optional<std::string> defaultFunction = program.Text(kMouseFunctionCombo);
    ASSERT_TRUE(defaultFunction);
    const std::string defaultEntry = KeyEntry(program, kRightButtonKey);
    const std::vector<std::uint32_t> defaultKeys = KeyListWithFirstRow(program);

    const std::string macroA = NewMacroOf(program, "a", kRecordedA);
    ASSERT_FALSE(macroA.empty()) << program.Log();
    ASSERT_FALSE(NewMacroOf(program, "b", kRecordedB).empty()) << program.Log();
    ASSERT_TRUE(GiveRightButton(program, 0, kPlaysA));
    ASSERT_TRUE(SwitchTo(program, 1));
    ASSERT_TRUE(GiveRightButton(program, 0, kPlaysA));
    ASSERT_TRUE(SwitchTo(program, 0));
    ASSERT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) != defaultEntry; }));
    const std::string macroKeys = "SELECT profile FROM t_key_macro_data WHERE macro_type = " + kMacroFunction
        + " AND macro_value = " + macroA + " ORDER BY profile";
    ASSERT_EQ(Rows(program, macroKeys), (std::vector<e2e::DatabaseRow> { { "1" }, { "2" } }));

    // The macro list's first row, A, deleted.
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(program.ClickItem(kMacroList, 0));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(program.Click(kDeleteMacroButton));
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == defaultEntry; }))
        << "the mouse no longer plays it: " << KeyEntry(program, kRightButtonKey);
    ASSERT_TRUE(Settled(program));
    EXPECT_EQ(Rows(program, "SELECT name FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "Custom 2" } }));
    EXPECT_TRUE(Rows(program, macroKeys).empty()) << "no profile's key plays it";

    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(ChooseRightButton(program));
    EXPECT_EQ(program.Text(kMouseFunctionCombo), defaultFunction) << "the key page shows the default function";
    EXPECT_EQ(KeyListWithFirstRow(program), defaultKeys);
    EXPECT_FALSE(program.Screenshot("e2e_deleted_macro_keys").empty());

    ASSERT_TRUE(SwitchTo(program, 1));
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == defaultEntry; }));
    EXPECT_TRUE(WaitUntil([&] { return KeyListWithFirstRow(program) == defaultKeys; })) << "the second profile's too";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// The light page's reset asks about the lighting of the profile shown: another profile keeps the mode chosen for
// it, in the database, and on the mouse and the page once it is chosen.
TEST_F(ProfileMacroEndToEndTest, TheLightResetChangesOnlyTheProfileShown)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const auto lightRows = [&](int profile) {
        return Rows(program,
            "SELECT mode, status, brightness, speed, color_value1 FROM t_light_data WHERE profile = "
                + std::to_string(profile) + " ORDER BY mode");
    };
    const std::string newUserMode = MouseState(program)[kMouseLightMode];
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const std::optional<std::string> newUserModeName = program.Text(kModeCombo);
    const auto newUserRows = lightRows(1);
    ASSERT_FALSE(newUserRows.empty());

    ASSERT_TRUE(SwitchTo(program, 1));
    ASSERT_TRUE(ChooseRowAndWait(
        program, kModeCombo, kSteadyRow, [&] { return MouseState(program)[kMouseLightMode] == kSteadyMode; }));
    ASSERT_TRUE(Settled(program));
    const std::optional<std::string> steadyName = program.Text(kModeCombo);
    const auto secondRows = lightRows(2);
    ASSERT_NE(secondRows, newUserRows);

    ASSERT_TRUE(SwitchTo(program, 0));
    ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseLightMode] == newUserMode; }));
    ASSERT_TRUE(ChooseRowAndWait(
        program, kModeCombo, kBreathingRow, [&] { return MouseState(program)[kMouseLightMode] != newUserMode; }));

    ASSERT_TRUE(program.Click(kLightResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    EXPECT_TRUE(WaitUntil([&] {
        return MouseState(program)[kMouseLightMode] == newUserMode && program.Settled()
            && program.Text(kModeCombo) == newUserModeName;
    })) << "the mouse and the page at the new user's light";
    EXPECT_EQ(lightRows(1), newUserRows) << "the profile shown";
    EXPECT_EQ(lightRows(2), secondRows) << "the other profile keeps its lighting";

    ASSERT_TRUE(SwitchTo(program, 1));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)[kMouseLightMode] == kSteadyMode; }))
        << "the mouse has the other profile's mode: " << MouseState(program)[kMouseLightMode];
    EXPECT_EQ(program.Text(kModeCombo), steadyName);
    EXPECT_EQ(lightRows(2), secondRows);
    EXPECT_FALSE(program.Screenshot("e2e_light_reset_other_profile").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

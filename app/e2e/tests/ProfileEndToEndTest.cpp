// The profile list as a person uses it in one sitting: a key changed in the first profile, the second
// profile chosen and the first again, the second renamed, a profile exported and imported over another,
// and a macro exported and imported as a new one through the desktop's file chooser; checked in the
// database, on the pages and in the simulated mouse.
#include "app/e2e/tests/DesktopTest.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2etest::profile {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The pointer's right button, which renames a row or opens its menu.
constexpr int kRightClick = kRightButton;

// The forward button: fourth on the picture and in the key list.
constexpr int kForwardButtonItem = 3;
const std::string kForwardButtonName = "Forward button";

class ProfileEndToEndTest : public DesktopTest {
protected:
    std::string RightButtonEntry(ProgramRun& program) { return KeyEntry(program, kRightButtonKey); }

    // Renames the macro list's row in place with the text typed, kept with Enter.
    bool RenameMacro(ProgramRun& program, int row, const std::string& name)
    {
        if (!OpenTab(program, kMacroTab)
            || !ClickForEditor(program, [&] { return program.DoubleClickItem(kMacroList, row); }))
            return false;
        m_desktop->PressKey("End");
        for (int key = 0; key < 12; ++key)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type(name);
        m_desktop->PressKey("Return");
        return WaitUntil([&] { return program.FocusClass() != kEditorClass; });
    }

    // Gives the forward button the macro of the key page's macro choice row; true once the mouse holds another entry
    // for it.
    bool GiveForward(ProgramRun& program, int row)
    {
        const std::string before = KeyEntry(program, kForwardButtonKey);
        return OpenTab(program, kKeyTab) && CalloutsDrawn(program) && Settled(program)
            && program.ClickItem(kCallouts, kForwardButtonItem)
            && WaitUntil([&] { return program.Text(kKeyName) == kForwardButtonName; })
            && ChooseRowAndWait(
                program, kMacroCombo, row, [&] { return KeyEntry(program, kForwardButtonKey) != before; });
    }

    // What the key list and the mouse picture say the forward button plays, when they say the same.
    std::optional<std::string> ForwardShown(ProgramRun& program)
    {
        const std::optional<std::string> listed = program.ItemText(kKeyList, kForwardButtonItem);
        const std::optional<std::string> labelled = program.ItemText(kCallouts, kForwardButtonItem);
        if (listed != labelled)
            ADD_FAILURE() << "the key list says " << listed.value_or("nothing") << ", the picture "
                          << labelled.value_or("nothing");
        return listed;
    }

    // Imports a copy of the file named after the step, into the current profile; the text of the box that tells the
    // import, or nothing when all is sent without one.
    std::optional<std::string> Import(
        ProgramRun& program, const FakeFileChooser& chooser, const std::filesystem::path& file, const std::string& step)
    {
        const std::filesystem::path copy = file.parent_path() / (step + ".xml");
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        if (!ProfileFile(program, kProfileImport, chooser, copy))
            return "<not imported>";
        // The profile takes the file's name, then the box shows before the worker has sent the profile.
        const std::string named = "SELECT name FROM t_profile_data WHERE status = 1";
        EXPECT_TRUE(WaitUntil([&] { return Rows(program, named) == std::vector<e2e::DatabaseRow> { { step } }; }));
        WaitUntil([&] { return Shown(program, kMessageBox) || (AllSent(program) && program.Idle()); });
        const std::optional<std::string> told
            = Shown(program, kMessageBox) ? AnswerBox(program) : std::optional<std::string>();
        EXPECT_TRUE(WaitUntil([&] { return AllSent(program) && program.Idle(); }));
        return told;
    }
};

// A profile file names the macro a key plays by its number and its name, and the name is the macro's own. The forward
// button plays macro "B", the third; the file exported, every setting reset and three new macros made, the import
// finds no macro of that name: the key gets its default and the box names the key and the macro. Once a macro is
// called "B", the key plays it, whatever its number: the store, the key list, the picture, the macro box and the mouse
// agree at each step.
TEST_F(ProfileEndToEndTest, AnImportedKeyPlaysTheMacroOfTheNameTheFileGives)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    for (int macro = 0; macro < 3; ++macro)
        ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_TRUE(RenameMacro(program, 2, "B"));
    ASSERT_TRUE(WaitUntil([&] {
        return Rows(program, "SELECT name FROM t_macro_data WHERE macro_id = 3")
            == std::vector<e2e::DatabaseRow> { { "B" } };
    }));
    ASSERT_TRUE(GiveForward(program, 2));
    EXPECT_EQ(ForwardShown(program), "B");
    const std::string keyRows = "SELECT profile, key_code, macro_type, macro_value FROM t_key_macro_data";
    const std::string forward = std::to_string(kForwardButtonKey);
    ASSERT_EQ(Rows(program, keyRows), (std::vector<e2e::DatabaseRow> { { "1", forward, "4", "3" } }));

    const std::filesystem::path file = program.HomeFolder() / "Bee.xml";
    ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, file));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); })) << program.Log();
    std::stringstream exported;
    exported << std::ifstream(file).rdbuf();
    EXPECT_NE(exported.str().find("macro_value=\"3\" macro_value2=\"0\" macro_value3=\"0\" macro_desc=\"B\""),
        std::string::npos)
        << exported.str();

    // The reset of every setting leaves no key playing a macro, and no macro.
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); }));
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Rows(program, keyRows), std::vector<e2e::DatabaseRow> {});
    EXPECT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data"), std::vector<e2e::DatabaseRow> {});

    // No macro is called "B": without macros, and with three new ones, the third of which has the file's number.
    const std::string noB = "Forward button is set to its default function: this program has no macro named \"B\".";
    const std::string factoryForward = EntryOf(kFactoryKeyTable, kForwardButtonKey);
    for (const int macros : { 0, 3 }) {
        SCOPED_TRACE(std::to_string(macros) + " macros");
        for (int macro = 0; macro < macros; ++macro)
            ASSERT_TRUE(AddMacro(program));
        ASSERT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data").size(), static_cast<size_t>(macros));
        ASSERT_TRUE(OpenTab(program, kKeyTab));
        const std::optional<std::string> told = Import(program, chooser, file, "Without" + std::to_string(macros));
        EXPECT_NE(told.value_or("").find(noB), std::string::npos) << told.value_or("no box");
        EXPECT_EQ(Rows(program, keyRows), std::vector<e2e::DatabaseRow> {});
        EXPECT_EQ(KeyEntry(program, kForwardButtonKey), factoryForward);
        EXPECT_EQ(ForwardShown(program), "Forward");
    }

    // The second macro called "B": the forward button plays it, and nothing is told.
    ASSERT_TRUE(RenameMacro(program, 1, "B"));
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    EXPECT_EQ(Import(program, chooser, file, "Named"), std::nullopt);
    EXPECT_EQ(Rows(program, keyRows), (std::vector<e2e::DatabaseRow> { { "1", forward, "4", "2" } }));
    EXPECT_EQ(KeyEntry(program, kForwardButtonKey).substr(0, 2), "90") << "a macro";
    EXPECT_EQ(ForwardShown(program), "B");
    ASSERT_TRUE(program.ClickItem(kCallouts, kForwardButtonItem));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(kMacroCombo) == "B"; }))
        << program.Text(kMacroCombo).value_or("nothing");
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A macro renamed on one profile is called by its new name on every profile: the key list, the picture and the macro
// box of a profile whose key plays it say the name it has now, and so does that profile's export.
TEST_F(ProfileEndToEndTest, ARenamedMacroShowsItsNewNameOnEveryProfile)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_TRUE(RenameMacro(program, 0, "B"));
    // The forward button plays B on the second and third profiles, the right button on the first.
    for (const int row : { 1, 2 }) {
        ASSERT_TRUE(ChooseProfile(program, row));
        ASSERT_TRUE(WaitUntil([&] { return ActiveProfile(program) == std::to_string(row + 1) && AllSent(program); }));
        ASSERT_TRUE(GiveForward(program, 0));
        EXPECT_EQ(ForwardShown(program), "B");
    }
    ASSERT_TRUE(ChooseProfile(program, 0));
    ASSERT_TRUE(WaitUntil([&] { return ActiveProfile(program) == "1" && AllSent(program); }));
    ASSERT_TRUE(GiveRightButton(program, 0, std::vector<std::string> { kUsageOfA, kUsageOfA }));

    ASSERT_TRUE(RenameMacro(program, 0, "Bee"));
    ASSERT_TRUE(WaitUntil(
        [&] { return Rows(program, "SELECT name FROM t_macro_data") == std::vector<e2e::DatabaseRow> { { "Bee" } }; }));
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    EXPECT_TRUE(WaitUntil([&] { return program.ItemText(kKeyList, kRightButtonItem) == "Bee"; }));
    EXPECT_EQ(program.ItemText(kCallouts, kRightButtonItem), "Bee");
    for (const int row : { 1, 2 }) {
        SCOPED_TRACE("profile " + std::to_string(row + 1));
        ASSERT_TRUE(ChooseProfile(program, row));
        ASSERT_TRUE(WaitUntil(
            [&] { return ActiveProfile(program) == std::to_string(row + 1) && AllSent(program) && Settled(program); }));
        EXPECT_EQ(KeyEntry(program, kForwardButtonKey).substr(0, 2), "90") << "the mouse plays the macro";
        EXPECT_EQ(ForwardShown(program), "Bee");
        ASSERT_TRUE(program.ClickItem(kCallouts, kForwardButtonItem));
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kMacroCombo) == "Bee"; }))
            << program.Text(kMacroCombo).value_or("nothing");
        const std::filesystem::path file = program.HomeFolder() / ("profile" + std::to_string(row + 1) + ".xml");
        ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, file));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file); })) << program.Log();
        std::stringstream exported;
        exported << std::ifstream(file).rdbuf();
        EXPECT_NE(exported.str().find("macro_desc=\"Bee\""), std::string::npos) << exported.str();
        EXPECT_EQ(exported.str().find("macro_desc=\"B\""), std::string::npos) << exported.str();
    }
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

TEST_F(ProfileEndToEndTest, ProfilesSwitchRenameAndTravelThroughFilesAsDoMacros)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    // The first read of the mouse refills the key page, which chooses its first key.
    ASSERT_TRUE(Settled(program));
    const std::vector<std::uint32_t> defaultKeys = KeyListWithFirstRow(program);
    const std::string defaultEntry = RightButtonEntry(program);
    ASSERT_FALSE(defaultEntry.empty());

    // The first profile's right button disabled.
    ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kKeyList) != defaultKeys; }))
        << "the key list follows the callout";
    ASSERT_TRUE(program.Click(kDisableButton));
    ASSERT_TRUE(WaitUntil([&] { return RightButtonEntry(program) != defaultEntry; }))
        << program.Log() << e2e::SavePng(m_desktop->CaptureScreen(), "e2e_profile_disable_failed");
    const std::string disabledEntry = RightButtonEntry(program);
    const std::vector<e2e::DatabaseRow> disabledRows = RightButtonRows(program, 1);
    ASSERT_EQ(disabledRows.size(), 1u);
    const std::vector<std::uint32_t> disabledKeys = KeyListWithFirstRow(program);
    ASSERT_NE(disabledKeys, defaultKeys) << "the right button's row tells it is disabled";

    // The second profile and back: the mouse holds each one's keys in turn and the key page shows them. The
    // database is read once the mouse has them: the program stored its choice before it wrote the mouse, and a
    // read meanwhile could hold up a write.
    ASSERT_TRUE(ChooseProfile(program, 1));
    EXPECT_TRUE(WaitUntil([&] { return RightButtonEntry(program) == defaultEntry; })) << "the second profile's keys";
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kKeyList) == defaultKeys; })) << "the key page refilled";
    EXPECT_EQ(ActiveProfile(program), "2");
    ASSERT_TRUE(ChooseProfile(program, 0));
    EXPECT_TRUE(WaitUntil([&] { return RightButtonEntry(program) == disabledEntry; })) << "the first profile's keys";
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kKeyList) == disabledKeys; }));
    EXPECT_EQ(ActiveProfile(program), "1");
    EXPECT_EQ(RightButtonRows(program, 1), disabledRows);

    // The second profile renamed in place and the name kept with Enter; Escape then closes the list. A rename only
    // renames: the first profile stays current, and the mouse keeps its keys.
    ASSERT_TRUE(OpenProfileList(program));
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kProfileList), "e2e_profile_list").empty());
    ASSERT_TRUE(ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, 1, kRightClick); }))
        << "the rename editor has the keys";
    for (int key = 0; key < 12; ++key)
        m_desktop->PressKey("BackSpace");
    m_desktop->Type("office");
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kProfileList), "e2e_profile_rename").empty());
    m_desktop->PressKey("Return");
    ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Enter ends the rename";
    m_desktop->PressKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); })) << "Escape closes the list";
    ASSERT_TRUE(Settled(program));
    EXPECT_EQ(Rows(program, "SELECT name FROM t_profile_data WHERE profile = 2"),
        (std::vector<e2e::DatabaseRow> { { "office" } }));
    EXPECT_EQ(ActiveProfile(program), "1");
    EXPECT_EQ(RightButtonEntry(program), disabledEntry);

    // The renamed profile chosen and exported, then imported over the first: the first takes its keys.
    ASSERT_TRUE(ChooseProfile(program, 1));
    EXPECT_TRUE(WaitUntil([&] { return RightButtonEntry(program) == defaultEntry; }));
    EXPECT_EQ(ActiveProfile(program), "2");
    const std::filesystem::path profileFile = program.HomeFolder() / "office.xml";
    ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, profileFile));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(profileFile); })) << program.Log();
    ASSERT_TRUE(ChooseProfile(program, 0));
    ASSERT_TRUE(WaitUntil([&] { return RightButtonEntry(program) == disabledEntry; }));
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, profileFile));
    EXPECT_TRUE(WaitUntil([&] { return RightButtonEntry(program) == defaultEntry; })) << "imported into the mouse";
    EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kKeyList) == defaultKeys; }));
    EXPECT_EQ(RightButtonRows(program, 1), RightButtonRows(program, 2));
    EXPECT_EQ(ActiveProfile(program), "1");

    // A recorded macro exported, then imported as a new one, which a key then plays.
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    const auto macros = Rows(program, "SELECT macro_id FROM t_macro_data");
    ASSERT_EQ(macros.size(), 1u);
    const std::vector<e2e::DatabaseRow> recorded { kKeyADown, kKeyAUp };
    ASSERT_EQ(RecordedKeys(program, macros.front().at(0)), recorded);

    const std::filesystem::path macroFile = program.HomeFolder() / "macro.xml";
    chooser.Answer(macroFile);
    ASSERT_TRUE(MacroMenuItem(program, 0, kExportMacroItem));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(macroFile); })) << program.Log();
    const std::vector<std::uint32_t> oneMacro = PictureOf(program, kMacroList);
    ASSERT_TRUE(MacroMenuItem(program, 0, kImportMacroItem))
        << program.Log() << e2e::SavePng(m_desktop->CaptureScreen(), "e2e_macro_import_failed");
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kMacroList) != oneMacro; })) << "the macro list grew";
    ASSERT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data").size(), 2u);
    const auto imported = Rows(program, "SELECT macro_id, name FROM t_macro_data ORDER BY macro_id DESC LIMIT 1");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(RecordedKeys(program, imported.front().at(0)), recorded);

    // Given to the right button, the imported macro reaches the mouse.
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(ChooseRightButton(program));
    // The mouse is asked meanwhile: the program writes it after it stored the key.
    ASSERT_TRUE(ChooseRowAndWait(program, kMacroCombo, 1, [&] { return RightButtonEntry(program) != defaultEntry; }))
        << "the imported macro given to the right button";
    const auto rightButton = RightButtonRows(program, 1);
    ASSERT_EQ(rightButton.size(), 1u);
    EXPECT_EQ(rightButton.front().at(1), imported.front().at(0)) << "the key names the imported macro";
    std::string events;
    EXPECT_TRUE(WaitUntil([&] {
        events = RightButtonMacro(program);
        return MacroUsages(events) == std::vector<std::string> { kUsageOfA, kUsageOfA };
    })) << events;
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A profile file written at the limits of a number: the program goes on, tells what it changed, and the mouse
// gets values its pages offer.
TEST_F(ProfileEndToEndTest, AProfileFileAtTheLimitsOfANumberIsImportedInRange)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    std::string lights;
    for (int mode = 0; mode <= 6; ++mode) {
        lights += "<item light_mode=\"" + std::to_string(mode) + "\" brightness=\"2147483647\" speed=\"-2147483648\"";
        for (int slot = 1; slot <= 7; ++slot)
            lights += " color_value" + std::to_string(slot) + "=\"0\"";
        lights += "/>";
    }
    const std::filesystem::path file = program.HomeFolder() / "Limits.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo>"
                        << "<Lightitems lightmode=\"1\">" << lights << "</Lightitems>"
                        << "<Mouse_DPI dpi_flag=\"1\" dpi_index=\"2147483647\" dpi_count=\"-2147483648\"/>"
                        << "</profileinfo></profile>";
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the import tells what it changed";
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kMessageBox), "e2e_profile_import_limited").empty());
    EXPECT_TRUE(AnswerBox(program)) << "the box of the changes is answered";

    std::map<std::string, std::string> mouse;
    EXPECT_TRUE(WaitUntil([&] {
        mouse = MouseState(program);
        return mouse["wired.setting.dpi.index"] == "0" && mouse["wired.setting.dpi.count"] == "1"
            && mouse["wired.setting.light.brightness"] == "4" && mouse["wired.setting.light.speed"] == "0";
    })) << "index "
        << mouse["wired.setting.dpi.index"] << ", count " << mouse["wired.setting.dpi.count"] << ", brightness "
        << mouse["wired.setting.light.brightness"] << ", speed " << mouse["wired.setting.light.speed"];
    EXPECT_EQ(Stored(program, "dpi_index"), "0");
    EXPECT_EQ(Stored(program, "dpi_count"), "1");
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

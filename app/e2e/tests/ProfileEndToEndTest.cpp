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
#include <string>
#include <vector>

namespace e2etest::profile {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The pointer's right button, which renames a row or opens its menu.
constexpr int kRightClick = kRightButton;

class ProfileEndToEndTest : public DesktopTest {
protected:
    std::string RightButtonEntry(ProgramRun& program) { return KeyEntry(program, kRightButtonKey); }
};

// A profile file names the macro a key plays by its number alone. Imported where no macro has that number (before
// it was recorded, or after the reset of every setting began the numbers again), the key keeps its default and the
// import says so: the store, the page and the mouse agree, and a macro recorded later is played by no key.
TEST_F(ProfileEndToEndTest, AnImportedKeyPlaysOnlyAMacroTheDatabaseHolds)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "1" } }));

    // The forward button plays macro 1, the back button macro 2, which is not there.
    const std::filesystem::path file = program.HomeFolder() / "Macros.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo><keyitems>"
                        << "<item key_code=\"" << kForwardButtonKey
                        << "\" macro_type=\"4\" macro_value=\"1\" macro_value2=\"0\" macro_value3=\"0\" "
                           "macro_desc=\"Custom 1\"/>"
                        << "<item key_code=\"" << kBackButtonKey
                        << "\" macro_type=\"4\" macro_value=\"2\" macro_value2=\"0\" macro_value3=\"0\" "
                           "macro_desc=\"Custom 2\"/>"
                        << "</keyitems></profileinfo></profile>";
    const std::string forwardMissing = "Forward button keeps its default: macro 1 is not in this program.";
    const std::string backMissing = "Back button keeps its default: macro 2 is not in this program.";
    const std::string keyRows = "SELECT profile, key_code, macro_type, macro_value FROM t_key_macro_data";

    // Into the fourth profile: only the forward button plays a macro.
    ASSERT_TRUE(ChooseProfile(program, 3));
    ASSERT_TRUE(WaitUntil([&] { return ActiveProfile(program) == "4" && AllSent(program); }));
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    std::string notice = AnswerBox(program).value_or("");
    EXPECT_NE(notice.find(backMissing), std::string::npos) << notice;
    EXPECT_EQ(notice.find(forwardMissing), std::string::npos) << notice;
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Rows(program, keyRows),
        (std::vector<e2e::DatabaseRow> { { "4", std::to_string(kForwardButtonKey), "4", "1" } }));
    const std::string table = MouseState(program)["wired.keys.table"];
    EXPECT_EQ(EntryOf(table, kForwardButtonKey), "902501") << "macro 1, played once";
    EXPECT_EQ(EntryOf(table, kBackButtonKey), EntryOf(kFactoryKeyTable, kBackButtonKey));

    // The reset of every setting leaves no key of any profile playing a macro, and no macro.
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kResetButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); }));
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Rows(program, keyRows), std::vector<e2e::DatabaseRow> {});
    EXPECT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data"), std::vector<e2e::DatabaseRow> {});
    EXPECT_EQ(MouseState(program)["wired.keys.table"], kFactoryKeyTable);

    // The same file again: neither macro is there now, nor is the one recorded next played by a key.
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    notice = AnswerBox(program).value_or("");
    EXPECT_NE(notice.find(forwardMissing), std::string::npos) << notice;
    EXPECT_NE(notice.find(backMissing), std::string::npos) << notice;
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_EQ(Rows(program, "SELECT macro_id FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "1" } }));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program); }));
    EXPECT_EQ(Rows(program, keyRows), std::vector<e2e::DatabaseRow> {});
    EXPECT_EQ(MouseState(program)["wired.keys.table"], kFactoryKeyTable);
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

// The profile list, the key page and the number boxes as a person uses them, each step checked on the page, in the
// database and in the simulated mouse's dump: a rename only renames and leaves the profile in use highlighted, each
// box of the key page shows the chosen key's own assignment, a combination typed with its modifiers is the one
// stored, a value confirmed with Enter is written once, and a firmware check nobody asked for fails without a word.
#include "app/e2e/tests/DesktopTest.h"
#include "app/window/tests/TestConfigFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2etest::key_and_profile {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kMouseFunctionCombo = PathIn(kKeyPage, KeyPageId::MouseFunctionCombo);
const std::string kShortcutCombo = PathIn(kKeyPage, KeyPageId::ShortcutCombo);
const std::string kDpiFunctionCombo = PathIn(kKeyPage, KeyPageId::DpiFunctionCombo);
const std::string kSpecialCombo = PathIn(kKeyPage, KeyPageId::SpecialCombo);
const std::string kShiftButton = PathIn(kKeyPage, KeyPageId::LastModifierButton);
const std::string kResponseBox = PathIn(kDevicePage, 136);
const std::string kFirmwareState = PathIn(kDevicePage, 243);
const std::string kEditClass = "EditWindow";
const std::string kNumberEditClass = "CNumberEditWnd";
const std::string kStageEditClass = "ValueEditWnd2";
// The keys on the mouse picture, in the model's order.
constexpr int kLeftButtonItem = 0;
constexpr int kForwardItem = 3;
constexpr int kDpiButtonItem = 5;
// The model's profile starts on its second stage; a stage's value is typed on the line 51 to 71 pixels below the
// top of its card.
constexpr int kChosenStage = 1;
constexpr int kValueLine = 61;
constexpr int kDpiStep = 100;
const std::string kFailedCheck = "The update check failed";

class KeyAndProfileEndToEndTest : public DesktopTest {
protected:
    static std::string ProfileName(ProgramRun& program, int profile)
    {
        const auto rows = Rows(program, "SELECT name FROM t_profile_data WHERE profile = " + std::to_string(profile));
        return rows.size() == 1 ? rows.front().at(0) : "";
    }

    static std::vector<e2e::DatabaseRow> KeyRows(ProgramRun& program, int key)
    {
        return Rows(program,
            "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data WHERE profile = 1 AND "
            "key_code = "
                + std::to_string(key));
    }

    int SettingWrites(ProgramRun& program) { return std::stoi(MouseState(program)["wired.setting_writes"]); }

    // The row of the open profile list that is lit as chosen, the pointer resting away from the rows: the one whose
    // frame differs from all the others; -1 when none does. The window may draw the row the pointer left lit until
    // it takes the move, which can come after a still frame on a busy machine: the lit row is waited for.
    int HighlightedProfile(ProgramRun& program)
    {
        if (!program.MoveTo(kProfileImport))
            return -1;
        int lit = -1;
        e2e::WaitUntil([&] {
            lit = LitRow(program);
            return lit >= 0;
        });
        return lit;
    }

    int LitRow(ProgramRun& program)
    {
        const e2e::Image list = StillWindow(program, kProfileList);
        std::vector<std::uint32_t> frames;
        for (int row = 0;; ++row) {
            const auto place = program.Item(kProfileRows, row);
            if (!place || !place->visible || list.Empty())
                break;
            frames.push_back(list.At(place->rect.left + 2, place->rect.Centre().y));
        }
        for (size_t row = 0; row < frames.size(); ++row) {
            if (std::count(frames.begin(), frames.end(), frames[row]) == 1 && frames.size() > 2)
                return static_cast<int>(row);
        }
        return -1;
    }

    // Renames the open list's row with the text typed and keeps it with Enter; the list stays open.
    bool Rename(ProgramRun& program, int row, const std::string& name)
    {
        if (!ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, row, kRightButton); }))
            return false;
        for (int key = 0; key < 12; ++key)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type(name);
        m_desktop->PressKey("Return");
        return WaitUntil([&] { return program.FocusClass() != kEditorClass; });
    }

    // The profile name an exported file carries; its ASCII text read whatever the file's encoding.
    static std::string ExportedName(const std::filesystem::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        std::string text;
        for (char c; stream.get(c);) {
            if (c != '\0')
                text += c;
        }
        const std::string attribute = "name=\"";
        const size_t start = text.find(attribute, text.find("profileinfo"));
        if (start == std::string::npos)
            return "";
        const size_t first = start + attribute.size();
        return text.substr(first, text.find('"', first) - first);
    }

    // What each function box of the key page shows, in the order of their ids.
    static std::vector<std::string> FunctionBoxes(ProgramRun& program)
    {
        std::vector<std::string> shown;
        for (const std::string& combo :
            { kMouseFunctionCombo, kMultimediaCombo, kMacroCombo, kShortcutCombo, kDpiFunctionCombo, kSpecialCombo })
            shown.push_back(program.Text(combo).value_or("<none>"));
        return shown;
    }

    // Opens a number box for typing by a click and waits until its edit has the keyboard.
    bool OpenForTyping(ProgramRun& program, const std::function<bool()>& click, const std::string& editClass)
    {
        const auto window = program.Window();
        return window && click() && WaitUntil([&] {
            return program.FocusClass() == editClass && m_desktop->KeyboardFocus() == window->xwindow;
        });
    }
};

// Renamed in the list, a profile keeps its place: whichever way the list closes (Escape, a press on the main window,
// an export or an import whose file dialog is cancelled) the current profile stays current and the mouse is not
// written. Only a rename of the current profile shows, on the profile button.
TEST_F(KeyAndProfileEndToEndTest, ARenameOnlyRenamesWhicheverWayTheListCloses)
{
    // The file dialog answers no file: cancelled.
    const FakeFileChooser chooser;
    chooser.Answer({});
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_EQ(ActiveProfile(program), "1");
    const std::map<std::string, std::string> mouse = MouseSettings(program);
    const int writes = SettingWrites(program);
    const std::optional<std::string> button = program.Text(kProfileButton);
    ASSERT_TRUE(button && !button->empty());

    struct Way {
        const char* name;
        std::function<bool()> close;
    };
    const Way ways[] = {
        { "Escape",
            [&] {
                m_desktop->PressKey("Escape");
                return WaitUntil([&] { return !Shown(program, kProfileList); });
            } },
        { "a press on the main window",
            [&] { return program.Click(kKeyName) && WaitUntil([&] { return !Shown(program, kProfileList); }); } },
        { "an export whose file dialog is cancelled",
            [&] {
                const int questions = chooser.Questions();
                return ClickAndCloseProfileList(program, kProfileExport)
                    && ChooserAnswered(program, chooser, questions);
            } },
        { "an import whose file dialog is cancelled",
            [&] {
                const int questions = chooser.Questions();
                return ClickAndCloseProfileList(program, kProfileImport)
                    && ChooserAnswered(program, chooser, questions);
            } },
    };
    char letter = 'a';
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string name = std::string("second") + letter++;
        ASSERT_TRUE(OpenProfileList(program));
        EXPECT_EQ(HighlightedProfile(program), 0) << "the list opens on the current profile";
        ASSERT_TRUE(Rename(program, 1, name));
        ASSERT_TRUE(way.close());
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(ProfileName(program, 2), name);
        EXPECT_EQ(ActiveProfile(program), "1");
        EXPECT_EQ(program.Text(kProfileButton), button);
        EXPECT_EQ(MouseSettings(program), mouse) << "the mouse keeps the current profile";
        EXPECT_EQ(SettingWrites(program), writes) << "nothing is written";
    }

    // The current profile renamed: the button takes the new name, and nothing else changes.
    ASSERT_TRUE(OpenProfileList(program));
    ASSERT_TRUE(Rename(program, 0, "main"));
    m_desktop->PressKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(kProfileButton) == "main"; })) << *program.Text(kProfileButton);
    ASSERT_TRUE(Settled(program));
    EXPECT_EQ(ProfileName(program, 1), "main");
    EXPECT_EQ(ActiveProfile(program), "1");
    EXPECT_EQ(MouseSettings(program), mouse);
    EXPECT_EQ(SettingWrites(program), writes);
    ASSERT_TRUE(OpenProfileList(program));
    EXPECT_EQ(HighlightedProfile(program), 0) << "the list opens on the current profile again";
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kProfileList), "e2e_profile_renamed_list").empty());
    m_desktop->PressKey("Escape");
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));
    EXPECT_EQ(program.Stop(), 0);
}

// A rename ended with Enter or Escape leaves the list showing the profile in use highlighted again, as it opened:
// Export then writes that profile's file, not the renamed one's.
TEST_F(KeyAndProfileEndToEndTest, AfterARenameTheListShowsAndExportsTheProfileInUse)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const std::optional<std::string> inUse = program.Text(kProfileButton);
    ASSERT_TRUE(inUse && !inUse->empty());

    struct Ending {
        const char* key;
        const char* typed;
        const char* kept;
    };
    const Ending endings[] = { { "Return", "office", "office" }, { "Escape", "home", "office" } };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.key);
        ASSERT_TRUE(OpenProfileList(program));
        ASSERT_TRUE(ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, 1, kRightButton); }));
        for (int key = 0; key < 12; ++key)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type(ending.typed);
        m_desktop->PressKey(ending.key);
        ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "the rename ended";
        EXPECT_EQ(HighlightedProfile(program), 0) << "the profile in use";
        EXPECT_EQ(ProfileName(program, 2), ending.kept);
        ASSERT_TRUE(Shown(program, kProfileList)) << "the list stays open";

        const std::filesystem::path file = program.HomeFolder() / (std::string(ending.key) + ".xml");
        chooser.Answer(file);
        ASSERT_TRUE(ClickAndCloseProfileList(program, kProfileExport));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file) && program.Settled(); })) << program.Log();
        EXPECT_EQ(ExportedName(file), *inUse) << "the file of the profile in use";
        EXPECT_EQ(ActiveProfile(program), "1");
    }
    EXPECT_EQ(program.Stop(), 0);
}

// A name reads the same wherever it shows: each row of the profile list as the profile button and the database read
// its profile's name, before a rename and after it; what is typed in the list is stored as typed, and the button and
// an export of that profile read it so; a rename the store refuses leaves the row on the name kept and is told. A
// macro's new name reads the same on the macro list, the key list, the picture and in an export.
TEST_F(KeyAndProfileEndToEndTest, ANameReadsTheSameOnTheListTheButtonTheDatabaseAndAnExport)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenProfileList(program));
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(program.ItemText(kProfileRows, row), ProfileName(program, row + 1)) << "row " << row;
    EXPECT_EQ(program.ItemText(kProfileRows, 0), program.Text(kProfileButton));
    m_desktop->PressKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));

    struct Case {
        const char* what;
        int row;
        std::function<void()> type;
        std::string name;
    };
    const Case cases[] = {
        { "words typed after the name", 1, [&] { m_desktop->Type(" Office"); }, "Profile 2 Office" },
        { "a name typed over it", 2,
            [&] {
                for (int key = 0; key < 12; ++key)
                    m_desktop->PressKey("BackSpace");
                m_desktop->Type("Home  and away");
            },
            "Home  and away" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int profile = c.row + 1;
        ASSERT_TRUE(OpenProfileList(program));
        ASSERT_TRUE(ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, c.row, kRightButton); }));
        m_desktop->PressKey("End");
        c.type();
        m_desktop->PressKey("Return");
        ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Enter ends the rename";
        EXPECT_TRUE(WaitUntil([&] { return ProfileName(program, profile) == c.name; }))
            << ProfileName(program, profile);
        EXPECT_EQ(program.ItemText(kProfileRows, c.row), c.name);
        m_desktop->PressKey("Escape");
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));

        ASSERT_TRUE(ChooseProfile(program, c.row));
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kProfileButton) == c.name; }))
            << program.Text(kProfileButton).value_or("nothing");
        ASSERT_TRUE(WaitUntil([&] { return ActiveProfile(program) == std::to_string(profile) && AllSent(program); }));
        ASSERT_TRUE(OpenProfileList(program));
        EXPECT_EQ(program.ItemText(kProfileRows, c.row), c.name) << "the list opened again";
        const std::filesystem::path file = program.HomeFolder() / ("profile" + std::to_string(profile) + ".xml");
        chooser.Answer(file);
        ASSERT_TRUE(ClickAndCloseProfileList(program, kProfileExport));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file) && program.Settled(); })) << program.Log();
        EXPECT_EQ(ExportedName(file), c.name);
    }

    {
        SCOPED_TRACE("a rename the store refuses");
        e2e::OtherDatabaseUser other(program.DatabaseFile(kModel));
        ASSERT_TRUE(other.Execute("CREATE TRIGGER refuse_for_the_test BEFORE UPDATE OF name ON t_profile_data BEGIN "
                                  "SELECT RAISE(ABORT, 'refused for the test'); END"));
        ASSERT_TRUE(OpenProfileList(program));
        ASSERT_TRUE(ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, 3, kRightButton); }));
        for (int key = 0; key < 12; ++key)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type("Refused");
        m_desktop->PressKey("Return");
        ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; }));
        // The refusal is told once the list has gone, or at once when the main window or the worker handles anything
        // while the list is open, which the notice then closes. A press on the profile button only closes the list,
        // and with the notice up reaches nothing.
        ASSERT_TRUE(program.Click(kProfileButton));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNoticeBox); })) << "the refusal is told";
        StillWindow(program, kNoticeBox);
        EXPECT_NE(program.Text(kNoticeText).value_or("").find("refused for the test"), std::string::npos)
            << program.Text(kNoticeText).value_or("nothing");
        ASSERT_TRUE(ClickIn(program, kNoticeBox, kOkButton));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kNoticeBox); }));
        ASSERT_TRUE(other.Execute("DROP TRIGGER refuse_for_the_test"));
        EXPECT_EQ(ProfileName(program, 4), "Profile 4");
        ASSERT_TRUE(OpenProfileList(program));
        EXPECT_EQ(program.ItemText(kProfileRows, 3), "Profile 4") << "the row shows the name kept";
        m_desktop->PressKey("Escape");
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); }));
    }

    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(RecordKeyA(program));
    ASSERT_TRUE(ClickForEditor(program, [&] { return program.DoubleClickItem(kMacroList, 0); }));
    m_desktop->PressKey("End");
    for (int key = 0; key < 12; ++key)
        m_desktop->PressKey("BackSpace");
    const std::string macro = "Office  macro";
    m_desktop->Type(macro);
    m_desktop->PressKey("Return");
    ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; }));
    EXPECT_TRUE(WaitUntil(
        [&] { return Rows(program, "SELECT name FROM t_macro_data") == std::vector<e2e::DatabaseRow> { { macro } }; }));
    EXPECT_EQ(program.ItemText(kMacroList, 0), macro);
    ASSERT_TRUE(GiveRightButton(program, 0, std::vector<std::string> { kUsageOfA, kUsageOfA }));
    EXPECT_EQ(program.ItemText(kKeyList, kRightButtonItem), macro);
    EXPECT_EQ(program.ItemText(kCallouts, kRightButtonItem), macro);
    const std::filesystem::path file = program.HomeFolder() / "macro.xml";
    ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, file));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file) && program.Settled(); })) << program.Log();
    std::stringstream exported;
    exported << std::ifstream(file).rdbuf();
    EXPECT_NE(exported.str().find("macro_desc=\"" + macro + "\""), std::string::npos) << exported.str();
    EXPECT_EQ(program.Stop(), 0);
}

// A combination of several modifiers reads as one of a single modifier does, its modifiers in one order, on the key
// list, the picture, in the database and in an export; a row an earlier version stored in other words reads so too
// once the program has started again.
TEST_F(KeyAndProfileEndToEndTest, ACombinationReadsAsOneOnTheListThePictureTheDatabaseAndAnExport)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    // The first read of the mouse shows the key page anew, which closes the combination's panel.
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const auto window = program.Window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(program.Click(kComboKeyButton));
    ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
    // The pointer rests away from the modifier buttons, whose look then tells their check.
    ASSERT_TRUE(program.MoveTo(kKeyName));
    program.StillPicture();
    const std::vector<std::uint32_t> ctrlUnchecked = PictureOf(program, kCtrlButton);
    const std::vector<std::uint32_t> shiftUnchecked = PictureOf(program, kShiftButton);
    ASSERT_TRUE(WaitUntil([&] {
        return program.FocusClass() == kEditClass && m_desktop->KeyboardFocus() == window->xwindow;
    })) << "the box waits for the key";
    const std::string combination = "Ctrl + Shift + S";
    m_desktop->PressKey("s", { "Shift_L", "Control_L" });
    // Reading the box would end its capture: the modifiers held lighting their buttons tell that the key was taken.
    ASSERT_TRUE(WaitUntil([&] {
        return PictureOf(program, kCtrlButton) != ctrlUnchecked && PictureOf(program, kShiftButton) != shiftUnchecked;
    }));
    ASSERT_TRUE(program.Click(kComboSaveButton));
    // The combination's kind, its modifier bits (Ctrl 1, Shift 2) and the usage of S.
    EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == "700316"; }))
        << KeyEntry(program, kRightButtonKey);
    EXPECT_EQ(program.Text(kCaptureEdit), combination) << "the box";

    const auto readsAsOne = [&](const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(WaitUntil([&] { return program.ItemText(kKeyList, kRightButtonItem) == combination; }))
            << program.ItemText(kKeyList, kRightButtonItem).value_or("nothing");
        EXPECT_EQ(program.ItemText(kCallouts, kRightButtonItem), combination);
        EXPECT_EQ(KeyRows(program, kRightButtonKey),
            (std::vector<e2e::DatabaseRow> { { "2", std::to_string(0x16), "3", combination } }));
        const std::filesystem::path file = program.HomeFolder() / (step + ".xml");
        ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, file));
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(file) && program.Settled(); })) << program.Log();
        std::stringstream exported;
        exported << std::ifstream(file).rdbuf();
        EXPECT_NE(exported.str().find(
                      "macro_value=\"22\" macro_value2=\"3\" macro_value3=\"0\" macro_desc=\"" + combination + "\""),
            std::string::npos)
            << exported.str();
    };
    readsAsOne("typed");

    ASSERT_EQ(program.Stop(), 0);
    {
        e2e::OtherDatabaseUser earlierVersion(program.DatabaseFile(kModel));
        ASSERT_TRUE(earlierVersion.Execute("UPDATE t_key_macro_data SET macro_desc = 'Shift+ Ctrl + S' WHERE "
                                           "profile = 1 AND key_code = "
            + std::to_string(kRightButtonKey)));
    }
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    readsAsOne("stored by an earlier version");
    EXPECT_EQ(program.Stop(), 0);
}

// Each function box shows the chosen key's own assignment in the box of its kind and nothing in the others: no box
// keeps what the key chosen before, or a default item, left in it.
TEST_F(KeyAndProfileEndToEndTest, EachBoxOfTheKeyPageShowsOnlyTheChosenKeysAssignment)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(AddMacro(program));
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(Settled(program));
    std::string table = MouseState(program)["wired.keys.table"];
    ASSERT_FALSE(table.empty());

    struct Step {
        int key;
        const char* name;
        // Mouse functions, multimedia, macro, shortcuts, DPI functions, special functions.
        std::vector<std::string> boxes;
    };
    const Step choices[] = {
        { kLeftButtonItem, "Left button", { "Left click", "", "", "", "", "" } },
        { kForwardItem, "Forward button", { "Forward", "", "", "", "", "" } },
        { kDpiButtonItem, "DPI button", { "", "", "", "", "DPI cycle", "" } },
        { kForwardItem, "Forward button", { "Forward", "", "", "", "", "" } },
    };
    const auto choose = [&](const Step& step) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(program.ClickItem(kCallouts, step.key));
        ASSERT_TRUE(WaitUntil([&] { return program.Text(kKeyName) == step.name; }));
        EXPECT_TRUE(WaitUntil([&] { return FunctionBoxes(program) == step.boxes; }))
            << testing::PrintToString(FunctionBoxes(program));
        EXPECT_EQ(MouseState(program)["wired.keys.table"], table) << "choosing a key changes nothing";
    };
    for (const Step& step : choices)
        choose(step);
    EXPECT_TRUE(KeyRows(program, kRightButtonKey).empty());

    // The right button given the macro: its box shows it, the mouse-function box nothing.
    ASSERT_TRUE(ChooseRightButton(program));
    ASSERT_TRUE(ChooseRowAndWait(program, kMacroCombo, 0, [&] {
        return EntryOf(MouseState(program)["wired.keys.table"], kRightButtonKey) != EntryOf(table, kRightButtonKey);
    }));
    ASSERT_EQ(KeyRows(program, kRightButtonKey).size(), 1u);
    EXPECT_EQ(KeyRows(program, kRightButtonKey).front().at(3), "Custom 1");
    EXPECT_EQ(FunctionBoxes(program), (std::vector<std::string> { "", "", "Custom 1", "", "", "" }));
    table = MouseState(program)["wired.keys.table"];
    choose({ kForwardItem, "Forward button", { "Forward", "", "", "", "", "" } });
    choose({ kRightButtonItem, kRightButtonName.c_str(), { "", "", "Custom 1", "", "", "" } });
    EXPECT_FALSE(program.Screenshot("e2e_key_page_boxes").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// Modifiers held on the keyboard as the key goes down count as pressed buttons: Ctrl held with A, then Shift held with
// F5, each shows whole in the box before Save, lights its button (the one the keyboard lit before goes off), and is
// the combination stored and sent.
TEST_F(KeyAndProfileEndToEndTest, ACombinationTypedWithItsModifiersIsTheOneStoredAndSent)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const auto window = program.Window();
    ASSERT_TRUE(window);

    struct Case {
        std::string key;
        std::string modifier;
        std::string lit;
        std::string unlit;
        std::string shown;
        e2e::DatabaseRow stored;
        std::string entry;
    };
    // F5 is usage 0x3E; an entry is the combination's kind, its modifier bits and the key's usage.
    const Case cases[] = {
        { "a", "Control_L", kCtrlButton, kShiftButton, "Ctrl + A", { "2", "4", "1", "Ctrl + A" }, "700104" },
        { "F5", "Shift_L", kShiftButton, kCtrlButton, "Shift + F5", { "2", "62", "2", "Shift + F5" }, "70023e" },
    };
    // The panel opens waiting for the key; the pointer rests away from its buttons, whose look then tells their check
    // once the window holds still.
    ASSERT_TRUE(program.Click(kComboKeyButton));
    ASSERT_TRUE(program.WaitUntilVisible(kCaptureEdit));
    ASSERT_TRUE(program.MoveTo(kKeyName));
    program.StillPicture();
    const std::map<std::string, std::vector<std::uint32_t>> unchecked {
        { kCtrlButton, PictureOf(program, kCtrlButton) }, { kShiftButton, PictureOf(program, kShiftButton) }
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shown);
        ASSERT_TRUE(WaitUntil([&] {
            return program.FocusClass() == kEditClass && m_desktop->KeyboardFocus() == window->xwindow;
        })) << "the box waits for the key";
        const std::vector<std::uint32_t> before = PictureOf(program, test.lit);
        const std::string entryBefore = KeyEntry(program, kRightButtonKey);
        const std::vector<e2e::DatabaseRow> rowsBefore = KeyRows(program, kRightButtonKey);
        m_desktop->PressKey(test.key, { test.modifier });
        ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, test.lit) != before; }))
            << "the modifier's button lights";
        // Each button paints its own change: the one going off may show a paint after the one lit.
        EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, test.unlit) == unchecked.at(test.unlit); }))
            << "the other modifier is off";
        EXPECT_EQ(program.Text(kCaptureEdit), test.shown) << "the box shows the whole combination";
        EXPECT_EQ(KeyEntry(program, kRightButtonKey), entryBefore) << "nothing is sent before Save";
        EXPECT_EQ(KeyRows(program, kRightButtonKey), rowsBefore) << "nor stored";
        ASSERT_TRUE(program.Click(kComboSaveButton));
        EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == test.entry; }))
            << KeyEntry(program, kRightButtonKey);
        EXPECT_EQ(KeyRows(program, kRightButtonKey), (std::vector<e2e::DatabaseRow> { test.stored }));
        ASSERT_TRUE(program.MoveTo(kKeyName));
        // The box opens again for the next combination.
        ASSERT_TRUE(program.Click(kCaptureEdit));
        ASSERT_TRUE(program.MoveTo(kKeyName));
    }
    EXPECT_FALSE(program.Screenshot("e2e_key_combination_typed").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// A number typed and confirmed with Enter, in the response-time box and in a DPI stage, is stored and written to the
// mouse once.
TEST_F(KeyAndProfileEndToEndTest, ANumberConfirmedWithEnterIsWrittenToTheMouseOnce)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));

    struct Case {
        const char* what;
        int tab;
        std::function<bool()> open;
        std::string editClass;
        std::string typed;
        std::string stored;
        std::string mouse;
        std::string mouseValue;
    };
    const Case cases[] = {
        { "the response-time box", kDeviceTab, [&] { return program.Click(kResponseBox); }, kNumberEditClass, "7",
            "button_respondtime", "wired.setting.sleep.response_time", "7" },
        { "a DPI stage", kDpiTab,
            [&] {
                const auto card = program.Item(kStages, kChosenStage);
                const auto point
                    = card ? program.ToScreen({ card->rect.Centre().x, card->rect.top + kValueLine }) : std::nullopt;
                if (point)
                    m_desktop->Click(*point);
                return point.has_value();
            },
            kStageEditClass, "3300", "dpi_group" + std::to_string(kChosenStage) + "_value",
            "wired.setting.dpi.stage" + std::to_string(kChosenStage) + ".x", std::to_string(3300 / kDpiStep) },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(OpenTab(program, test.tab));
        ASSERT_NE(MouseState(program)[test.mouse], test.mouseValue);
        const int writes = SettingWrites(program);
        ASSERT_TRUE(OpenForTyping(program, test.open, test.editClass)) << "the box opens for typing";
        for (int key = 0; key < 5; ++key)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type(test.typed);
        m_desktop->PressKey("Return");
        EXPECT_TRUE(WaitUntil([&] { return MouseState(program)[test.mouse] == test.mouseValue; }))
            << MouseState(program)[test.mouse];
        ASSERT_TRUE(Settled(program));
        EXPECT_EQ(Stored(program, test.stored), test.typed);
        EXPECT_EQ(SettingWrites(program), writes + 1) << "one change, one write";
    }
    EXPECT_EQ(program.Stop(), 0);
}

// Without a network the firmware check the program makes by itself after reading the mouse fails without a word: the
// device page, on its first visit, tells no failure, and no box says so. A check the user asks for says it failed.
TEST_F(KeyAndProfileEndToEndTest, AFirmwareCheckNobodyAskedForFailsWithoutAWord)
{
    // Nothing listens there: every check fails at once, as without a network.
    windowtest::TestConfigFolder config({}, "https://127.0.0.1:1/fw");
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const std::map<std::string, std::string> mouse = MouseState(program);
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    EXPECT_EQ(program.Text(kFirmwareState), "") << "the page tells no failure nobody asked about";
    EXPECT_FALSE(Shown(program, kMessageBox));
    EXPECT_FALSE(program.Screenshot("e2e_device_page_offline").empty());

    ASSERT_TRUE(program.Click(kFirmwareButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the check the user asked for tells it";
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); }));
    EXPECT_EQ(program.Text(kFirmwareState), kFailedCheck);
    EXPECT_EQ(MouseState(program), mouse) << "the mouse is left as it was";
    EXPECT_EQ(program.Stop(), 0);
}

}

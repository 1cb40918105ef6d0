// A hostile profile file imported as a person does, through the profile list and the desktop's file chooser, in
// English and then in Chinese: the notice of a key the mouse lacks and the box over which it shows each take Enter,
// the box tells every change in the pages' words, and the key page, the light page, the database and the simulated
// mouse hold one and the same value.
#include "app/e2e/tests/DesktopTest.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2etest::profile_import {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kFireInterval = PathIn(kKeyPage, KeyPageId::FireIntervalEdit);
const std::string kFireCount = PathIn(kKeyPage, KeyPageId::FireCountEdit);
// The forward button: fourth on the picture.
constexpr int kForwardButtonItem = 3;
// The rows of the language drop-down: Chinese first.
constexpr int kChineseRow = 0;

// The forward button a fire key of 300 ms and -1 repeats, the back button a combination of a key past the key
// table's byte, the DPI button a macro this program does not hold, the right button numbers that are words, a key the
// mouse does not have, the lighting a mode the mouse does not have, the chosen DPI stage past the stages, the count
// the mouse last reported and the switches only files carry past their ranges, and the sensor options given twice, a
// word the last time.
const std::string kHostileFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo><keyitems>"
                                 "<item key_code=\"4\" macro_type=\"7\" macro_value=\"300\" macro_value2=\"-1\" "
                                 "macro_value3=\"0\" macro_desc=\"Fire key\"/>"
                                 "<item key_code=\"3\" macro_type=\"2\" macro_value=\"300\" macro_value2=\"1\" "
                                 "macro_value3=\"0\" macro_desc=\"Ctrl + ?\"/>"
                                 "<item key_code=\"5\" macro_type=\"4\" macro_value=\"7\" macro_value2=\"0\" "
                                 "macro_value3=\"0\" macro_desc=\"Custom 7\"/>"
                                 "<item key_code=\"1\" macro_type=\"1\" macro_value=\"abc\" macro_value2=\"abc\" "
                                 "macro_value3=\"0\" macro_desc=\"Right click\"/>"
                                 "<item key_code=\"99\" macro_type=\"1\" macro_value=\"1\" macro_value2=\"0\" "
                                 "macro_value3=\"0\" macro_desc=\"Left click\"/></keyitems>"
                                 "<Lightitems lightmode=\"99\"/><Mouse_DPI dpi_flag=\"99\" dpi_index=\"14\" "
                                 "dpi_count=\"6\"/><Mouse><sensor_flag value=\"4\"/><scroll_flag value=\"abc\"/>"
                                 "<e-sports_flag value=\"5\"/><sensor_flag value=\"abc\"/></Mouse>"
                                 "</profileinfo></profile>";

class ProfileImportEndToEndTest : public DesktopTest {
protected:
    // Imports the file through the profile list and answers its one box with Enter, as a person does; the sentence
    // on the keys the mouse lacks that leads the box, and the box's lines of changes.
    std::pair<std::string, std::vector<std::string>> ImportTelling(
        ProgramRun& program, const FakeFileChooser& chooser, const std::filesystem::path& file)
    {
        if (!ProfileFile(program, kProfileImport, chooser, file))
            return {};
        if (StillWindow(program, kMessageBox).Empty()) {
            ADD_FAILURE() << "the import's box does not show";
            return {};
        }
        const std::string text = program.Text(kMessageText).value_or("");
        EXPECT_FALSE(Shown(program, kNoticeBox)) << "a second box shows over the import's";
        m_desktop->PressKey("Return");
        if (!WaitUntil([&] { return !Shown(program, kMessageBox); })) {
            ADD_FAILURE() << "the import's box does not take Enter";
            return {};
        }
        const size_t split = text.find("\n\n");
        const std::string notice = split == std::string::npos ? std::string() : text.substr(0, split);
        const std::string changes = split == std::string::npos ? text : text.substr(split + 2);
        std::vector<std::string> lines;
        for (size_t start = changes.find('\n'); start != std::string::npos;) {
            const size_t end = changes.find('\n', start + 1);
            lines.push_back(changes.substr(start + 1, end == std::string::npos ? end : end - start - 1));
            start = end;
        }
        return { notice, lines };
    }
};

TEST_F(ProfileImportEndToEndTest, AHostileFileIsStoredShownAndSentAsOneAndEveryChangeIsTold)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program) && program.Settled(); }));
    ASSERT_TRUE(OpenTab(program, kLightTab));
    const std::optional<std::string> modeShown = program.Text(kModeCombo);
    const auto activeMode = Rows(program, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1");
    const std::string mouseMode = MouseState(program)["wired.setting.light.mode"];
    ASSERT_EQ(modeShown, "Flow") << "the first mode of a new profile";
    ASSERT_EQ(activeMode.size(), 1u);
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    const std::filesystem::path file = program.HomeFolder() / "Hostile.xml";
    std::ofstream(file) << kHostileFile;

    const struct {
        const char* name;
        std::string mode;
        std::string notice;
        std::vector<std::string> lines;
    } languages[] = {
        { "english", "Flow", "1 key assignment in the file is for a key this mouse does not have and was left out.",
            { "Sensor options: given more than once in the file; the last one was taken.",
                "Forward button, Interval (ms): 300 \u2192 255", "Forward button, Repeat count: -1 \u2192 0",
                "Back button is set to its default function: the mouse cannot play the function the file gives it.",
                "DPI button is set to its default function: this program has no macro named \"Custom 7\".",
                "Right button is set to its default function: the mouse cannot play the function the file gives it.",
                "Light mode: 99 \u2192 Flow", "Stage count last read from the mouse: 99 \u2192 6",
                "Current DPI stage: DPI 15 \u2192 DPI 6", "Scrolling switch of profile files: abc \u2192 off",
                "E-sports switch of profile files: 5 \u2192 on", "Sensor options: abc \u2192 none" } },
        { "chinese", "流光", "文件中有 1 个按键设置属于此鼠标没有的按键，已略过。",
            { "传感器设置：文件中出现多次，已采用最后一个。", "前进键，间隔（毫秒）：300 \u2192 255",
                "前进键，连发次数：-1 \u2192 0", "后退键已恢复默认功能：鼠标无法执行文件中的功能。",
                "DPI 键已恢复默认功能：此程序中没有名为“Custom 7”的宏。",
                "右键已恢复默认功能：鼠标无法执行文件中的功能。", "灯光模式：99 \u2192 流光",
                "上次从鼠标读取的档位数量：99 \u2192 6", "当前 DPI 档位：DPI 15 \u2192 DPI 6",
                "配置文件中的滚轮开关：abc \u2192 关", "配置文件中的电竞开关：5 \u2192 开",
                "传感器设置：abc \u2192 无" } },
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        const auto [notice, told] = ImportTelling(program, chooser, file);
        EXPECT_EQ(notice, language.notice);
        ASSERT_EQ(told, language.lines) << "one box tells the twelve changes";
        ASSERT_TRUE(WaitUntil([&] { return AllSent(program) && program.Settled(); }));

        EXPECT_EQ(Rows(program,
                      "SELECT key_code, macro_type, macro_value, macro_value2 FROM t_key_macro_data WHERE profile = 1"),
            (std::vector<e2e::DatabaseRow> { { std::to_string(kForwardButtonKey), "7", "255", "0" } }))
            << "the back and DPI buttons keep their defaults";
        EXPECT_EQ(Stored(program, "sensor_flag"), "0");
        EXPECT_EQ(Stored(program, "dpi_flag"), "6");
        EXPECT_EQ(Stored(program, "dpi_index"), "5");
        EXPECT_EQ(Stored(program, "scroll_flag"), "0");
        EXPECT_EQ(Stored(program, "e-sports_flag"), "1");
        EXPECT_EQ(Rows(program, "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"), activeMode);

        const std::map<std::string, std::string> mouse = MouseState(program);
        const std::string& table = mouse.at("wired.keys.table");
        EXPECT_EQ(EntryOf(table, kForwardButtonKey), "30ff00") << "a fire key of 255 ms, no repeats";
        EXPECT_EQ(EntryOf(table, kBackButtonKey), EntryOf(kFactoryKeyTable, kBackButtonKey));
        EXPECT_EQ(EntryOf(table, kDpiButtonKey), EntryOf(kFactoryKeyTable, kDpiButtonKey));
        EXPECT_EQ(EntryOf(table, kRightButtonKey), EntryOf(kFactoryKeyTable, kRightButtonKey));
        EXPECT_EQ(mouse.at("wired.setting.dpi.index"), "5");
        EXPECT_EQ(mouse.at("wired.setting.light.mode"), mouseMode);
        EXPECT_EQ(mouse.at("wired.setting.sensor.angle_snapping"), "0");
        EXPECT_EQ(mouse.at("wired.setting.sensor.motion_sync"), "0");

        ASSERT_TRUE(program.ClickItem(kCallouts, kForwardButtonItem));
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kFireInterval) == "255" && program.Text(kFireCount) == "0"; }))
            << "the fire-key panel shows " << program.Text(kFireInterval).value_or("nothing") << " and "
            << program.Text(kFireCount).value_or("nothing");
        ASSERT_TRUE(OpenTab(program, kLightTab));
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kModeCombo) == language.mode; }))
            << program.Text(kModeCombo).value_or("nothing");
        ASSERT_TRUE(OpenTab(program, kKeyTab));

        // From English to Chinese for the second import.
        if (&language == &languages[0]) {
            ASSERT_TRUE(OpenSettings(program) && ChooseRow(program, kLanguageCombo, kChineseRow)
                && WaitUntil([&] { return program.Setting(L"LCID") == L"2052"; }) && program.Click(kReturnButton)
                && program.WaitUntilVisible(kSoftwareSettings, false));
        }
    }
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A file's keys, each with a text that says otherwise than its numbers: the key list, the mouse picture and the
// combination's box say what the numbers play, as the store holds them and the mouse plays them; the store keeps the
// text the page shows, and the next export writes it.
TEST_F(ProfileImportEndToEndTest, AKeyFromAFileShowsWhatItsNumbersPlay)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(WaitUntil([&] { return AllSent(program) && program.Settled(); }));
    const std::filesystem::path file = program.HomeFolder() / "Labelled.xml";
    const auto item = [](int key, int type, int value, int value2, const std::string& text) {
        return "<item key_code=\"" + std::to_string(key) + "\" macro_type=\"" + std::to_string(type)
            + "\" macro_value=\"" + std::to_string(value) + "\" macro_value2=\"" + std::to_string(value2)
            + "\" macro_value3=\"0\" macro_desc=\"" + text + "\"/>";
    };
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo><keyitems>"
                        << item(kForwardButtonKey, 2, 4, 1, "Ctrl+C") << item(kBackButtonKey, 5, 2, 0, "Volume up")
                        << item(kDpiButtonKey, 7, 20, 3, "Ctrl+C") << item(kRightButtonKey, 6, 2, 0, "Profile switch")
                        << "</keyitems></profileinfo></profile>";
    const std::string tableBefore = MouseState(program)["wired.keys.table"];
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    ASSERT_TRUE(WaitUntil([&] {
        return MouseState(program)["wired.keys.table"] != tableBefore && AllSent(program) && program.Settled();
    }));
    EXPECT_FALSE(Shown(program, kMessageBox)) << "nothing was changed";

    const struct {
        int key;
        int item;
        e2e::DatabaseRow stored;
        std::string entry;
        std::string shown;
    } keys[] = {
        { kForwardButtonKey, kForwardButtonItem, { "2", "4", "1", "Ctrl + A" }, "700104", "Ctrl + A" },
        { kBackButtonKey, 4, { "5", "2", "0", "DPI -" }, "400300", "DPI -" },
        { kDpiButtonKey, 5, { "7", "20", "3", "Fire key" }, "301403", "Fire key" },
        { kRightButtonKey, kRightButtonItem, { "6", "2", "0", "Report rate switch" }, "600100", "Report rate switch" },
    };
    const std::string table = MouseState(program)["wired.keys.table"];
    for (const auto& key : keys) {
        SCOPED_TRACE("key " + std::to_string(key.key));
        EXPECT_EQ(
            Rows(program,
                "SELECT macro_type, macro_value, macro_value2, macro_desc FROM t_key_macro_data WHERE profile = 1 "
                "AND "
                "key_code = "
                    + std::to_string(key.key)),
            std::vector<e2e::DatabaseRow> { key.stored });
        EXPECT_EQ(EntryOf(table, key.key), key.entry);
        EXPECT_EQ(program.ItemText(kKeyList, key.item), key.shown);
        EXPECT_EQ(program.ItemText(kCallouts, key.item), key.shown);
    }

    // The combination's box opens on the combination the mouse plays.
    ASSERT_TRUE(program.ClickItem(kCallouts, kForwardButtonItem));
    ASSERT_TRUE(WaitUntil([&] { return program.Text(kKeyName) == "Forward button"; }));
    ASSERT_TRUE(program.Click(kComboKeyButton));
    EXPECT_TRUE(WaitUntil([&] { return program.Text(kCaptureEdit) == "Ctrl + A"; }))
        << program.Text(kCaptureEdit).value_or("nothing");

    const std::filesystem::path exportedFile = program.HomeFolder() / "Exported.xml";
    ASSERT_TRUE(ProfileFile(program, kProfileExport, chooser, exportedFile));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(exportedFile); })) << program.Log();
    std::stringstream exported;
    exported << std::ifstream(exportedFile).rdbuf();
    EXPECT_NE(exported.str().find("macro_value=\"4\" macro_value2=\"1\" macro_value3=\"0\" macro_desc=\"Ctrl + A\""),
        std::string::npos)
        << exported.str();
    for (const char* fileText : { "Ctrl+C", "Volume up", "Profile switch" })
        EXPECT_EQ(exported.str().find(fileText), std::string::npos) << exported.str();
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

// A file without a key section keeps the profile's keys, as it keeps the lighting and the settings it does not
// carry: the right button disabled stays disabled in the store, on the page and on the mouse.
TEST_F(ProfileImportEndToEndTest, AFileWithoutKeysKeepsTheKeys)
{
    const FakeFileChooser chooser;
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const std::string factory = EntryOf(kFactoryKeyTable, kRightButtonKey);
    ASSERT_TRUE(program.Click(kDisableButton));
    ASSERT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) != factory && AllSent(program); }));
    const std::string disabled = KeyEntry(program, kRightButtonKey);
    const std::vector<e2e::DatabaseRow> rows = RightButtonRows(program, 1);
    ASSERT_EQ(rows.size(), 1u);
    const std::optional<std::string> shown = program.ItemText(kKeyList, kRightButtonItem);
    ASSERT_NE(shown, "Right click");

    const std::filesystem::path file = program.HomeFolder() / "Settings.xml";
    std::ofstream(file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<profile><profileinfo><Mouse>"
                           "<sensor_flag value=\"4\"/></Mouse></profileinfo></profile>";
    ASSERT_TRUE(ProfileFile(program, kProfileImport, chooser, file));
    ASSERT_TRUE(
        WaitUntil([&] { return Stored(program, "sensor_flag") == "4" && AllSent(program) && program.Settled(); }));
    EXPECT_FALSE(Shown(program, kMessageBox)) << "nothing was changed";
    EXPECT_EQ(RightButtonRows(program, 1), rows);
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), disabled);
    EXPECT_EQ(program.ItemText(kKeyList, kRightButtonItem), shown);
    EXPECT_EQ(program.ItemText(kCallouts, kRightButtonItem), shown);
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

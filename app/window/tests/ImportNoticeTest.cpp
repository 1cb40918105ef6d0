// Hostile profile files imported into the window against the simulated mouse: each number a file gives a key, a
// light or a setting is stored, sent and listed as one, and the import's notice names every change in the
// pages' words.
#include "app/storage/database/tests/StoreReads.h"
#include "app/window/tests/MainFrameFixture.h"
#include "app/window/tests/NoticeWatcher.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace windowtest {
namespace {

    // The model's forward button.
    constexpr int kImportedKey = 4;

    class ImportNoticeTest : public MainFrameTest {
    protected:
        void SetUp() override
        {
            MainFrameTest::SetUp();
            m_mouse = PlugWired();
            ASSERT_TRUE(OpenFrameAndRead());
            m_folder = m_home.Path() + "/exchange";
            std::filesystem::create_directories(m_folder);
        }

        // Imports the sections as a profile file, sends the profile to the mouse and returns the texts of the
        // boxes that told what was changed.
        std::vector<CString> Import(const std::string& sections)
        {
            const std::string path
                = ProfileFile("Hostile.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", sections);
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            if (!ImportFrom(path) || !RunTasks())
                return { L"<not imported>" };
            return boxes.Texts();
        }

        // Writes a profile file of the sections, after the declaration given (or none); its path.
        std::string ProfileFile(const std::string& name, const std::string& declaration, const std::string& sections)
        {
            const std::string path = m_folder + "/" + name;
            std::ofstream(path) << declaration << "<profile><profileinfo>" << sections << "</profileinfo></profile>";
            return path;
        }

        bool ImportFrom(const std::string& path)
        {
            return m_frame->ImportProfileFrom(CString(platform::FromUtf8(path).c_str()));
        }

        void UseLanguage(int lcid)
        {
            CurrentLcid = lcid;
            m_frame->ApplyLanguage();
        }

        // What the profile holds: "forward" for the forward button's row (type, value and value2, or its default),
        // "forward text" for the text it is stored with,
        // "light mode" for the mode shown, "light brightness" for the first mode's brightness, else the setting's.
        std::string Stored(const std::string& what)
        {
            const int profile = m_frame->m_profile;
            if (what == "forward text") {
                KeyRow key;
                return m_database.GetKey(profile, kImportedKey, key).Found()
                    ? platform::ToUtf8(key.macro_desc.GetString())
                    : "<default>";
            }
            if (what == "forward") {
                KeyRow key;
                if (!m_database.GetKey(profile, kImportedKey, key).Found())
                    return "<default>";
                return std::to_string(key.macro_type) + " " + std::to_string(key.macro_value) + " "
                    + std::to_string(key.macro_value2);
            }
            if (what == "light mode")
                return std::to_string(databasetest::ActiveLightMode(m_database, profile));
            LightRow light;
            if (what == "light brightness")
                return m_database.GetLight(profile, 1, light).Found() ? std::to_string(light.brightness) : "<none>";
            CString value;
            if (!m_database.GetConfig(profile, CString(platform::FromUtf8(what).c_str()), value).Found())
                return "<none>";
            return platform::ToUtf8(value.GetString());
        }

        // What the key list shows the forward button playing; the label on the mouse's picture must say the same.
        CString Shown()
        {
            int row = 0;
            while (row + 1 < static_cast<int>(m_frame->m_default_keys.size())
                && m_frame->m_key_list->GetItemKeyValue(row) != kImportedKey)
                ++row;
            const CString shown = m_frame->m_key_list->GetItemKeyDesc(row);
            EXPECT_EQ(m_frame->m_key_callouts->GetItemText(row), shown) << "the picture shows what the list shows";
            return shown;
        }

        // What the mouse holds: "forward" for the forward button's entry as hexadecimal bytes, else the setting
        // of its state.
        std::string Sent(const std::string& what)
        {
            if (what == "forward") {
                const hidsim::MouseKeys::Entry entry = m_mouse->GetMouse().Keys().KeyEntry(kImportedKey);
                char hex[7];
                std::snprintf(hex, sizeof hex, "%02x%02x%02x", entry[0], entry[1], entry[2]);
                return hex;
            }
            hidsim::StateMap state;
            m_mouse->GetMouse().SaveState("", state);
            return state["setting." + what];
        }

        std::string m_folder;
        std::shared_ptr<hidsim::WiredMouse> m_mouse;
    };

    std::string Setting(const char* name, const char* value)
    {
        return std::string("<Mouse><") + name + " value=\"" + value + "\"/></Mouse>";
    }

    std::string ForwardItem(const char* type, const char* value, const char* value2, const char* desc = "k")
    {
        return std::string("<keyitems><item key_code=\"") + std::to_string(kImportedKey) + "\" macro_type=\"" + type
            + "\" macro_value=\"" + value + "\" macro_value2=\"" + value2 + "\" macro_value3=\"0\" macro_desc=\"" + desc
            + "\"/></keyitems>";
    }

    // Each field of a profile file as a word, with trailing text, past its range, missing or given twice, and a key's
    // text that says otherwise than its numbers: what the database stores, what the mouse is sent, what the key page
    // shows and the line the import's notice gives it, together.
    TEST_F(ImportNoticeTest, HostileNumbersAreStoredSentShownAndListedAsOne)
    {
        struct Case {
            std::string sections;
            // What the profile holds and what the mouse is sent (as Stored and Sent name them) after the import; a
            // setting the mouse is not sent names nothing.
            std::string stored;
            std::string storedValue;
            std::string sent;
            std::string sentValue;
            // The line told, or none when no box is shown.
            const wchar_t* line;
            // What the key page shows the forward button playing, where the case is of a key.
            std::optional<CString> shown = std::nullopt;
        };
        const int bee = m_database.AddMacro(CString(L"Bee"));
        ASSERT_GT(bee, 0);
        const std::string beeNumber = std::to_string(bee);
        const int custom9 = m_database.AddMacro(CString(L"Custom 9"));
        ASSERT_GT(custom9, 0);
        const int firstTwin = m_database.AddMacro(CString(L"Twin"));
        ASSERT_GT(m_database.AddMacro(CString(L"Twin")), firstTwin);
        const CString forwardDefault = GetLanguageString(L"LAN", 109);
        const std::string lightItem = "<item light_mode=\"1\" brightness=\"3 \" speed=\"2\" color_value1=\"255\" "
                                      "color_value2=\"0\" color_value3=\"0\" color_value4=\"0\" color_value5=\"0\" "
                                      "color_value6=\"0\" color_value7=\"0\"/>";
        // A function the mouse cannot play: the forward button is set to its default.
        const auto unplayable = [&](const char* type, const char* value, const char* value2) {
            return Case { ForwardItem(type, value, value2), "forward", "<default>", "forward", "101000",
                L"Forward button is set to its default function: the mouse cannot play the function the file gives it.",
                forwardDefault };
        };
        const auto noMacro = [&](const std::string& item, const wchar_t* line) {
            return Case { item, "forward", "<default>", "forward", "101000", line, forwardDefault };
        };
        const Case cases[] = {
            { Setting("sensor_flag", "abc"), "sensor_flag", "0", "sensor.angle_snapping", "0",
                L"Sensor options: abc \u2192 none" },
            { Setting("sensor_flag", "53x"), "sensor_flag", "53", "sensor.motion_sync", "1",
                L"Sensor options: 53x \u2192 Motion sync, Ripple control" },
            { Setting("sensor_flag", "300"), "sensor_flag", "44", "sensor.angle_snapping", "1",
                L"Sensor options: 300 \u2192 Motion sync, Angle snapping" },
            { Setting("sensor_flag", "-1"), "sensor_flag", "255", "sensor.angle_snapping", "1",
                L"Sensor options: -1 \u2192 Motion sync, Angle snapping, Ripple control" },
            { Setting("scroll_flag", "abc"), "scroll_flag", "0", "", "",
                L"Scrolling switch of profile files: abc \u2192 off" },
            { Setting("e-sports_flag", "5"), "e-sports_flag", "1", "", "",
                L"E-sports switch of profile files: 5 \u2192 on" },
            { "<Mouse_DPI dpi_flag=\"99\" dpi_index=\"1\" dpi_count=\"6\"/>", "dpi_flag", "6", "", "",
                L"Stage count last read from the mouse: 99 \u2192 6" },
            { "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"14\" dpi_count=\"6\"/>", "dpi_index", "5", "dpi.index", "5",
                L"Current DPI stage: DPI 15 \u2192 DPI 6" },
            { "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"1\" dpi_count=\"6\"><DPI3 value=\"2400\" color=\"99999999\"/>"
              "</Mouse_DPI>",
                "dpi_group2_rgb", "16113919", "dpi.stage2.color", "ffe0f5",
                L"DPI 3, Indicator colour: 99999999 \u2192 #FFE0F5" },
            { "<Mouse><report_rate value=\"4\"/><report_rate value=\"2\"/></Mouse>", "report_rate", "2", "report_rate",
                "2", L"Report rate: given more than once in the file; the last one was taken." },
            { "<Mouse><sleep_light value=\"12\"/></Mouse><Mouse><sleep_light value=\"30\"/></Mouse>", "sleep_light",
                "30", "sleep.time", "30",
                L"Mouse settings: given in more than one section of the file; the sections were taken together.\nSleep "
                L"after: given more than once in the file; the last one was taken." },
            // Sections of one name are read as one: the second key section leaves the forward button as the first
            // sets it, and the back button takes the last of its two items.
            { "<keyitems><item key_code=\"3\" macro_type=\"2\" macro_value=\"4\" macro_value2=\"1\"/>"
              "<item key_code=\"3\" macro_type=\"2\" macro_value=\"5\" macro_value2=\"1\"/>"
              "<item key_code=\"4\" macro_type=\"1\" macro_value=\"4\" macro_value2=\"0\"/></keyitems>"
              "<keyitems><item key_code=\"2\" macro_type=\"1\" macro_value=\"3\" macro_value2=\"0\"/></keyitems>",
                "forward", "1 4 0", "forward", "303203",
                L"Back button: given more than once in the file; the last one was taken.\nKey assignments: given in "
                L"more than one section of the file; the sections were taken together.",
                GetLanguageString(L"LAN", 180) },
            { Setting("button_respondtime", "abc"), "button_respondtime", "0", "sleep.response_time", "0",
                L"Button response time: abc \u2192 0" },
            { Setting("button_respondtime", "300"), "button_respondtime", "20", "sleep.response_time", "20",
                L"Button response time: 300 \u2192 20" },
            { Setting("report_rate", "2Hz"), "report_rate", "2", "report_rate", "2", L"Report rate: 2Hz \u2192 500Hz" },
            { Setting("sleep_light", "12min"), "sleep_light", "12", "sleep.time", "12",
                L"Sleep after: 12min \u2192 2 min" },
            { Setting("move_wakeup", "yes"), "move_wakeup", "0", "sleep.wake_on_move", "0",
                L"Wake on movement: yes \u2192 off" },
            { Setting("move_closelight", "2"), "move_closelight", "1", "sleep.light_off_on_move", "1",
                L"Light off while moving: 2 \u2192 on" },
            { "<Mouse><liftoff_height/></Mouse>", "liftoff_height", "1", "sensor.liftoff", "1",
                L"Lift-off distance: \"\" \u2192 1.0mm" },
            { "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"abc\" dpi_count=\"6\"/>", "dpi_index", "0", "dpi.index", "0",
                L"Current DPI stage: abc \u2192 DPI 1" },
            { "<Mouse_DPI dpi_flag=\"4\" dpi_index=\"1\" dpi_count=\"4x\"/>", "dpi_count", "4", "dpi.count", "4",
                L"Stages: 4x \u2192 4" },
            { "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"1\" dpi_count=\"6\"><DPI3 value=\"2400\" color=\"red\"/>"
              "</Mouse_DPI>",
                "dpi_group2_rgb", "0", "dpi.stage2.color", "000000", L"DPI 3, Indicator colour: red \u2192 #000000" },
            { "<Lightitems lightmode=\"99\"/>", "light mode", "1", "light.mode", "1", L"Light mode: 99 \u2192 Flow" },
            { "<Lightitems/>", "light mode", "1", "light.mode", "1", L"Light mode: \"\" \u2192 Flow" },
            { "<Lightitems lightmode=\"1\">" + lightItem + "</Lightitems>", "light brightness", "3", "light.brightness",
                "3", L"Flow, Brightness: 3  \u2192 75%" },
            { ForwardItem("7", "300", "3"), "forward", "7 255 3", "forward", "30ff03",
                L"Forward button, Interval (ms): 300 \u2192 255", L"Fire key" },
            { ForwardItem("7", "999999", "3"), "forward", "7 255 3", "forward", "30ff03",
                L"Forward button, Interval (ms): 999999 \u2192 255" },
            { ForwardItem("7", "256", "3"), "forward", "7 255 3", "forward", "30ff03",
                L"Forward button, Interval (ms): 256 \u2192 255" },
            { ForwardItem("7", "20", "-1"), "forward", "7 20 0", "forward", "301400",
                L"Forward button, Repeat count: -1 \u2192 0" },
            { ForwardItem("7", "abc", "1"), "forward", "7 5 1", "forward", "300501",
                L"Forward button, Interval (ms): abc \u2192 5" },
            { ForwardItem("7", "20", ""), "forward", "7 20 0", "forward", "301400",
                L"Forward button, Repeat count: \"\" \u2192 0" },
            unplayable("2", "260", "1"),
            unplayable("2", "4", "16"),
            unplayable("2", "4abc", "1"),
            unplayable("x", "1", "0"),
            unplayable("1", "37900", "0"),
            unplayable("3", "9", "0"),
            unplayable("5", "0", "2"),
            unplayable("6", "3", "0"),
            unplayable("8", "-1", "0"),
            unplayable("1", "abc", "abc"),
            unplayable("1", "", ""),
            { "<keyitems><item key_code=\"4\" macro_type=\"1\"/></keyitems>", "forward", "<default>", "forward",
                "101000",
                L"Forward button is set to its default function: the mouse cannot play the function the file gives it.",
                forwardDefault },
            { ForwardItem("1", "0", "0"), "forward", "<default>", "forward", "101000", nullptr, forwardDefault },
            { "<keyitems><item key_code=\"4\" macro_type=\"1\" macro_value=\"5\" macro_value2=\"0\"/>"
              "<item key_code=\"4\" macro_type=\"1\" macro_value=\"4\" macro_value2=\"0\"/></keyitems>",
                "forward", "1 4 0", "forward", "303203",
                L"Forward button: given more than once in the file; the last one was taken.",
                GetLanguageString(L"LAN", 180) },
            // A key's text says nothing of what it plays: the numbers do.
            { ForwardItem("2", "4", "1", "Ctrl+C"), "forward", "2 4 1", "forward", "700104", nullptr, L"Ctrl + A" },
            { ForwardItem("5", "1", "0", "Volume up"), "forward", "5 1 0", "forward", "400200", nullptr, L"DPI +" },
            { ForwardItem("6", "2", "0", "Profile switch"), "forward", "6 2 0", "forward", "600100", nullptr,
                GetLanguageString(L"LAN", 181) },
            // A macro is named by its name, the number being where it lay where the file was written.
            { ForwardItem("4", "999", "0", "Bee"), "forward", "4 " + beeNumber + " 0", "forward", "902501", nullptr,
                L"Bee" },
            // A made name in another language's words is the same name.
            { ForwardItem("4", "999", "0", "\xe8\x87\xaa\xe5\xae\x9a\xe4\xb9\x89 9"), "forward",
                "4 " + std::to_string(custom9) + " 0", "forward", "902501", nullptr, L"Custom 9" },
            // Of two macros of the name, the one the macro page lists first, told.
            { ForwardItem("4", "999", "0", "Twin"), "forward", "4 " + std::to_string(firstTwin) + " 0", "forward",
                "902501",
                L"Forward button plays the macro \"Twin\": more than one macro has that name, and the one listed first "
                L"on the macro page was taken.",
                L"Twin" },
            noMacro(ForwardItem("4", "7", "0"),
                L"Forward button is set to its default function: this program has no macro named \"k\"."),
            noMacro(ForwardItem("4", beeNumber.c_str(), "0", "B"),
                L"Forward button is set to its default function: this program has no macro named \"B\"."),
            noMacro(ForwardItem("4", beeNumber.c_str(), "0", ""),
                L"Forward button is set to its default function: this program has no macro named \"\"."),
            noMacro(ForwardItem("4", beeNumber.c_str(), "0", "a&#10;b&#1;c very long name"),
                L"Forward button is set to its default function: this program has no macro named "
                L"\"a\uFFFDb\uFFFDc very \u2026\"."),
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.sections);
            const std::vector<CString> boxes = Import(c.sections);
            if (c.line) {
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0], GetLanguageString(L"LAN", 445) + L"\n" + c.line);
            } else {
                EXPECT_EQ(boxes, std::vector<CString> {});
            }
            EXPECT_EQ(Stored(c.stored), c.storedValue);
            if (!c.sent.empty()) {
                EXPECT_EQ(Sent(c.sent), c.sentValue);
            }
            if (c.shown) {
                EXPECT_EQ(Shown(), *c.shown);
            }
            if (c.shown && c.storedValue != "<default>") {
                EXPECT_EQ(Stored("forward text"), platform::ToUtf8(c.shown->GetString()))
                    << "the row's text is what the page shows";
            }
        }
    }

    // The lines of a box's text below its first one, which must be the import's own.
    std::vector<CString> ChangeLines(const CString& text)
    {
        const CString first = GetLanguageString(L"LAN", 445) + L"\n";
        EXPECT_EQ(text.Left(first.GetLength()), first);
        std::vector<CString> lines;
        for (CString rest = text.Mid(first.GetLength()); !rest.IsEmpty();) {
            const int end = rest.Find(L'\n');
            lines.push_back(end < 0 ? rest : rest.Left(end));
            rest = end < 0 ? CString() : rest.Mid(end + 1);
        }
        return lines;
    }

    // Six changes, two of them told over two lines: one box reads every one, in the order the file gives them, in
    // the language shown and in the pages' words.
    TEST_F(ImportNoticeTest, EveryChangeIsToldInThePagesWordsInBothLanguages)
    {
        const std::string sections = "<keyitems><item key_code=\"4\" macro_type=\"4\" macro_value=\"7\" "
                                     "macro_value2=\"0\"/><item key_code=\"3\" macro_type=\"2\" "
                                     "macro_value=\"300\" macro_value2=\"0\"/></keyitems>"
                                     "<Lightitems lightmode=\"99\"/><Mouse_DPI dpi_flag=\"6\" dpi_index=\"14\" "
                                     "dpi_count=\"6\"/><Mouse><report_rate value=\"257\"/>"
                                     "<sensor_flag value=\"abc\"/></Mouse>";
        const struct {
            int language;
            std::vector<const wchar_t*> lines;
        } languages[] = {
            { 1033,
                { L"Forward button is set to its default function: this program has no macro named \"\".",
                    L"Back button is set to its default function: the mouse cannot play the function the file gives "
                    L"it.",
                    L"Light mode: 99 \u2192 Flow", L"Current DPI stage: DPI 15 \u2192 DPI 6",
                    L"Report rate: 257 \u2192 1000Hz", L"Sensor options: abc \u2192 none" } },
            { 2052,
                { L"前进键已恢复默认功能：此程序中没有名为“”的宏。",
                    L"后退键已恢复默认功能：鼠标无法执行文件中的功能。",
                    L"\u706f\u5149\u6a21\u5f0f\uff1a99 \u2192 \u6d41\u5149",
                    L"\u5f53\u524d DPI \u6863\u4f4d\uff1aDPI 15 \u2192 DPI 6",
                    L"\u56de\u62a5\u7387\uff1a257 \u2192 1000Hz",
                    L"\u4f20\u611f\u5668\u8bbe\u7f6e\uff1aabc \u2192 \u65e0" } },
        };
        for (const auto& language : languages) {
            SCOPED_TRACE(language.language);
            UseLanguage(language.language);
            const std::string path = ProfileFile("Six.xml", "", sections);
            NoticeWatcher boxes(CUIMessageBox::kWindowName);
            boxes.MeasureFit();
            ASSERT_TRUE(ImportFrom(path));
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Captions(), std::vector<CString> { GetLanguageString(L"LAN", 26) });
            EXPECT_EQ(
                ChangeLines(boxes.Texts()[0]), std::vector<CString>(language.lines.begin(), language.lines.end()));
            EXPECT_EQ(boxes.Fits(), std::vector<bool> { true }) << "the box holds what it shows";
        }
        UseLanguage(1033);
    }

    // An import of twenty-three changes, two of them told over two lines, is one box that shows every line whole and
    // stands whole on the screen, in both languages at 1920 x 1080 and at 1366 x 768. The boxes are saved beside the
    // test program as import-notice-<language>-<screen>.png, to be looked at.
    TEST_F(ImportNoticeTest, ManyChangesAreOneBoxThatHoldsEveryLine)
    {
        const std::string sections
            = "<keyitems><item key_code=\"4\" macro_type=\"7\" macro_value=\"300\" "
              "macro_value2=\"-1\"/><item key_code=\"3\" macro_type=\"2\" "
              "macro_value=\"300\" macro_value2=\"1\"/>"
              "<item key_code=\"5\" macro_type=\"4\" macro_value=\"7\" macro_value2=\"0\"/>"
              "<item key_code=\"2\" macro_type=\"7\" macro_value=\"abc\" macro_value2=\"999\"/></keyitems>"
              "<Lightitems lightmode=\"99\"><item light_mode=\"1\" brightness=\"9\" speed=\"-1\" "
              "color_value1=\"red\" color_value2=\"0\" color_value3=\"0\" color_value4=\"0\" color_value5=\"0\" "
              "color_value6=\"0\" color_value7=\"0\"/></Lightitems>"
              "<Mouse_DPI dpi_flag=\"6\" dpi_index=\"14\" dpi_count=\"15\"><DPI1 value=\"99999\" color=\"red\"/>"
              "<DPI2 value=\"abc\" color=\"-1\"/></Mouse_DPI>"
              "<Mouse><button_respondtime value=\"300\"/><report_rate value=\"257\"/><sensor_flag value=\"abc\"/>"
              "<liftoff_height value=\"3\"/><sleep_light value=\"-1\"/><move_wakeup value=\"2\"/>"
              "<move_closelight value=\"abc\"/></Mouse>";
        constexpr size_t kChanges = 23;
        const struct {
            const char* name;
            RECT bounds;
        } screens[] = { { "1920x1080", { 0, 0, 1920, 1080 } }, { "1366x768", { 0, 0, 1366, 768 } } };
        for (const int language : { 1033, 2052 }) {
            UseLanguage(language);
            for (const auto& screen : screens) {
                SCOPED_TRACE(testing::Message() << language << " at " << screen.name);
                RECT work = screen.bounds;
                work.bottom -= 40;
                Screen().SetMonitors({ { screen.bounds, work, true } });
                const std::string path = ProfileFile("Many.xml", "", sections);
                NoticeWatcher boxes(CUIMessageBox::kWindowName);
                boxes.MeasureFit();
                boxes.SaveNextAs("import-notice-" + std::to_string(language) + "-" + screen.name);
                ASSERT_TRUE(ImportFrom(path));
                ASSERT_EQ(boxes.Texts().size(), 1u) << "one box";
                EXPECT_EQ(ChangeLines(boxes.Texts()[0]).size(), kChanges);
                EXPECT_EQ(boxes.Fits(), std::vector<bool> { true }) << "every line shows whole";
                ASSERT_EQ(boxes.Places().size(), 1u);
                CRect onScreen;
                EXPECT_TRUE(onScreen.IntersectRect(&boxes.Places()[0], &work) && onScreen == boxes.Places()[0])
                    << "the box stands within the work area";
            }
        }
        Screen().SetMonitors({ { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, true } });
        UseLanguage(1033);
    }

    // Key assignments for keys the mouse lacks are told, with the word for one of them or for several, at each import,
    // also of the same file again: in a notice of their own, or leading the box of the changes when there are any.
    TEST_F(ImportNoticeTest, KeysTheMouseLacksAreToldAtEachImport)
    {
        const struct {
            int language;
            int keys;
            const wchar_t* told;
        } cases[] = {
            { 1033, 1, L"1 key assignment in the file is for a key this mouse does not have and was left out." },
            { 1033, 1, L"1 key assignment in the file is for a key this mouse does not have and was left out." },
            { 1033, 2, L"2 key assignments in the file are for keys this mouse does not have and were left out." },
            { 2052, 1,
                L"\u6587\u4ef6\u4e2d\u6709 1 \u4e2a\u6309\u952e\u8bbe\u7f6e\u5c5e\u4e8e\u6b64\u9f20\u6807\u6ca1"
                L"\u6709\u7684\u6309\u952e\uff0c\u5df2\u7565\u8fc7\u3002" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.language << ", " << c.keys << " keys");
            UseLanguage(c.language);
            std::string items;
            for (int key = 0; key < c.keys; ++key)
                items += "<item key_code=\"" + std::to_string(90 + key) + "\" macro_type=\"1\" macro_value=\"1\"/>";
            const std::string path = ProfileFile("Lacking.xml", "", "<keyitems>" + items + "</keyitems>");
            NoticeWatcher notices;
            ASSERT_TRUE(ImportFrom(path));
            ASSERT_TRUE(PumpUntil([&] { return !notices.Texts().empty(); })) << "no notice was shown";
            EXPECT_EQ(
                notices.Texts(), std::vector<CString> { CString(platform::FromUtf8(path).c_str()) + L"\n" + c.told });
        }
        UseLanguage(1033);

        // With changes to tell as well, the keys left out lead the one box of the changes: no box shows over it.
        const std::string path = ProfileFile("LackingAndChanged.xml", "",
            "<keyitems><item key_code=\"90\" macro_type=\"1\" macro_value=\"1\"/></keyitems>"
            "<Mouse><sensor_flag value=\"abc\"/></Mouse>");
        NoticeWatcher notices;
        NoticeWatcher boxes(CUIMessageBox::kWindowName);
        ASSERT_TRUE(ImportFrom(path));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0],
            CString(cases[0].told) + L"\n\n" + GetLanguageString(L"LAN", 445) + L"\nSensor options: abc \u2192 none");
        EXPECT_EQ(notices.Texts(), std::vector<CString> {});
    }

}
}

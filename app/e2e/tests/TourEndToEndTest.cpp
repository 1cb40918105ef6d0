// One sitting of a person with the program, step after step in the same run: the DPI changed, a key given
// another function, a macro recorded and given to that key, the language switched, another profile chosen
// and the first exported and imported over it, the program and the firmware checked and the firmware
// updated, the light changed and everything reset to the factory's values. After each step the profile
// database, the settings file and what the simulated mouse holds are checked as a whole: the step's change
// is there and nothing an earlier step left was lost. At the end the close button sends it to the
// notification area, from where it comes back and is ended.
#include "app/device/update/tests/TestArchive.h"
#include "app/e2e/tests/DesktopTest.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

// Named, so that its constants keep apart from those of the other tests built in the same unit.
namespace tour {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;
using namespace e2etest;

const std::string kSettingsButton = std::to_string(FrameControlId::SettingsButton);
const std::string kSoftwareSettings = std::to_string(FrameControlId::SoftwareSettings);

constexpr const char* kKeyPage = "50";
constexpr const char* kCallouts = "50/105";
constexpr const char* kMultimediaCombo = "50/72";
constexpr const char* kMacroCombo = "50/74";
constexpr const char* kDpiPage = "51";
constexpr const char* kStages = "51/113";
constexpr const char* kSlider = "51/114";
constexpr const char* kStageCount = "51/117";
constexpr const char* kReportRates = "51/122";
constexpr const char* kMacroPage = "52";
constexpr const char* kNewMacro = "52/154";
constexpr const char* kRecordButton = "52/169";
constexpr const char* kEventList = "52/163";
constexpr const char* kMacroList = "52/153";
constexpr const char* kLightPage = "53";
constexpr const char* kModeCombo = "53/194";
constexpr const char* kSecondPreset = "53/207";
constexpr const char* kDevicePage = "54";
constexpr const char* kFirmwareButton = "54/245";
constexpr const char* kResetButton = "54/247";
constexpr const char* kReturnButton = "55/270";
constexpr const char* kCheckButton = "55/273";
constexpr const char* kLanguageCombo = "55/275";
constexpr const char* kHideRadio = "55/283";
constexpr const char* kNotice = "UpdateTipDlg";
constexpr const char* kPopupMenu = "#32768";
constexpr const char* kWaitDialog = "WaitDlg";

enum Tab { kKeyTab = 1, kDpiTab, kMacroTab, kLightTab, kDeviceTab };
constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
// The buttons of a two-button message box, in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };
constexpr e2e::Point kCancelButton { 285, 198 };
// A choice in a drop-down that the list took before it was ready is made again, as a person does.
constexpr int kChoiceAttempts = 5;
constexpr std::chrono::milliseconds kChoiceTime { 3000 };
constexpr std::chrono::seconds kUpdateTime { 60 };

constexpr int kStage = 1;
constexpr int kFourStagesRow = 3;
constexpr int kSlowestRate = 0;
constexpr int kChineseRow = 0;
constexpr int kSteadyLightRow = 2;
constexpr int kRightButtonItem = 1;
constexpr int kFirstProfileRow = 0;
constexpr int kSecondProfileRow = 1;
// The right button's entry (three bytes) in the mouse's key table as hexadecimal text: volume up, then
// its macro.
constexpr size_t kRightButtonEntry = 2 * 3 * 2;
constexpr size_t kEntryDigits = 2 * 3;
const std::string kVolumeUpEntry = "80e900";
// The newer versions the test's server offers: the simulated mouse runs firmware 1.00.
const std::string kNewerFirmware = "101";
const std::string kNewerProgram = "1.0.1";

const std::string kRightButtonRows
    = "SELECT macro_type, macro_value, macro_desc FROM t_key_macro_data WHERE profile = 1 AND key_code = 2";
const std::string kActiveProfile = "SELECT profile FROM t_profile_data WHERE status = 1";
const std::string kActiveLight = "SELECT mode, color_value1 FROM t_light_data WHERE profile = 1 AND status = 1";
// Which mode is on and each mode's colours, per profile.
const std::string kLightChoices
    = "SELECT profile, mode, status, color_value1, color_value2, color_value3, color_value4, color_value5, "
      "color_value6, color_value7 FROM t_light_data ORDER BY profile, mode";
// What the factory reset stores: the model file's defaults, which the simulated mouse's own factory values
// do not match (the first read took those).
const std::map<std::string, std::string> kModelDefaults { { "dpi_index", "1" }, { "dpi_count", "5" },
    { "report_rate", "1" }, { "dpi_group1_value", "800" } };

std::string RightButtonEntry(const std::string& table)
{
    return table.size() >= kRightButtonEntry + kEntryDigits ? table.substr(kRightButtonEntry, kEntryDigits) : "";
}

std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (std::uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// What the program and the mouse are expected to hold between the steps: a step adds or changes what it
// is about, and the rest must stay as it is.
struct Expected {
    std::map<std::string, std::string> mouse;
    std::map<std::string, std::string> stored;
    std::vector<e2e::DatabaseRow> rightButton;
    std::wstring language;
};

class TourEndToEndTest : public DesktopTest {
protected:
    // The mouse is awaited first, which the program writes after it stored a change; the database is read
    // only then, as reads meanwhile could hold up the program's write.
    void ExpectHolds(ProgramRun& program, const Expected& expected)
    {
        std::map<std::string, std::string> mouse;
        const bool mouseHolds = WaitUntil([&] {
            mouse = MouseState(program);
            for (const auto& [name, value] : expected.mouse) {
                if (mouse[name] != value)
                    return false;
            }
            return true;
        });
        for (const auto& [name, value] : expected.mouse)
            EXPECT_EQ(mouse[name], value) << name;
        EXPECT_TRUE(mouseHolds);
        for (const auto& [key, value] : expected.stored)
            EXPECT_EQ(Stored(program, key), value) << key;
        EXPECT_EQ(program.Query("VX1", kRightButtonRows), expected.rightButton) << "the right button's function";
        EXPECT_EQ(program.Setting(L"LCID"), expected.language);
        EXPECT_TRUE(program.Running()) << program.Log();
    }

    // Opens the combo's drop-down and clicks its row until the mouse shows the choice taken.
    bool Choose(ProgramRun& program, const std::string& combo, int row, const std::function<bool()>& taken)
    {
        for (int attempt = 0; attempt < kChoiceAttempts; ++attempt) {
            if (Shown(program, kDropDown))
                m_desktop->PressKey("Escape");
            if (ChooseRow(program, combo, row) && WaitUntil(taken, kChoiceTime))
                return true;
        }
        return false;
    }

    bool OpenTab(ProgramRun& program, int tab, const std::string& page)
    {
        return program.ClickItem(kTabStrip, tab) && program.WaitUntilVisible(page);
    }

    bool OpenSettings(ProgramRun& program)
    {
        return program.Click(kSettingsButton) && program.WaitUntilVisible(kSoftwareSettings);
    }

    // Back from the settings to where they were opened: the mouse's pages.
    bool BackToTheMouse(ProgramRun& program)
    {
        return program.Click(kReturnButton) && program.WaitUntilVisible(kSoftwareSettings, false)
            && program.WaitUntilVisible(kTabStrip);
    }

    // The firmware location offers the newer image as a package, and the program location a newer program.
    void OfferNewerVersions()
    {
        std::iota(m_image.begin(), m_image.end(), std::uint8_t { 7 });
        const std::string package = m_config.Path() + "/firmware-" + kNewerFirmware + ".zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(package,
            { updatetest::TestEntry(
                "firmware-" + kNewerFirmware + ".bin", std::string(m_image.begin(), m_image.end())) }));
        std::ifstream packageFile(package, std::ios::binary);
        m_server.Serve("/fw//mouse//firmware-" + kNewerFirmware + ".zip",
            { 200, std::string(std::istreambuf_iterator<char>(packageFile), {}) });
        m_server.Serve("/fw/mouse/version", { 200, kNewerFirmware });
        m_server.Serve("/app/version", { 200, kNewerProgram });
    }

    // The image as the bootloader keeps it: whole blocks, the last one padded.
    std::string WrittenImage() const
    {
        std::vector<std::uint8_t> padded = m_image;
        padded.resize((padded.size() + 15) / 16 * 16, 0xFF);
        return Hex(padded);
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { m_server.Url("/app/"), m_server.Url("/fw") };
    std::vector<std::uint8_t> m_image = std::vector<std::uint8_t>(1600);
    FakeFileChooser m_chooser;
    std::filesystem::path m_profileFile = std::filesystem::path(m_config.Path()) / "tour-profile.ini";
};

TEST_F(TourEndToEndTest, EachStepKeepsWhatTheStepsBeforeItLeftUntilTheFactoryReset)
{
    ASSERT_TRUE(m_server.Running());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(WaitUntil([&] { return Stored(program, "dpi_count").has_value(); }));

    // What a new user has, which the factory reset brings back at the end.
    const std::string stageKey = "dpi_group" + std::to_string(kStage) + "_value";
    const std::string mouseStage = "wired.setting.dpi.stage" + std::to_string(kStage) + ".x";
    std::map<std::string, std::string> factoryMouse;
    for (const auto& [name, value] : MouseState(program)) {
        if (name.rfind("wired.setting.", 0) == 0 || name.rfind("wired.keys.", 0) == 0)
            factoryMouse[name] = value;
    }
    ASSERT_FALSE(factoryMouse.empty());
    const auto factoryLights = program.Query("VX1", kLightChoices);
    ASSERT_TRUE(factoryLights && !factoryLights->empty());
    Expected expected { {}, {}, program.Query("VX1", kRightButtonRows).value_or(std::vector<e2e::DatabaseRow> {}),
        L"1033" };
    ExpectHolds(program, expected);

    {
        SCOPED_TRACE("the DPI page");
        ASSERT_TRUE(OpenTab(program, kDpiTab, kDpiPage));
        ASSERT_TRUE(WaitUntil([&] {
            const auto stage = program.Item(kStages, kStage);
            return stage && stage->visible;
        }));
        const std::string before = MouseState(program)[mouseStage];
        ASSERT_TRUE(program.ClickItem(kStages, kStage));
        const auto slider = program.Control(kSlider);
        ASSERT_TRUE(slider && slider->visible);
        m_desktop->Click(
            program.ToScreen({ slider->rect.left + slider->rect.Width() / 4, slider->rect.Centre().y }).value());
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)[mouseStage] != before; })) << "the mouse takes it";
        ASSERT_TRUE(Choose(program, kStageCount, kFourStagesRow,
            [&] { return MouseState(program)["wired.setting.dpi.count"] == "4"; }));
        ASSERT_TRUE(program.ClickItem(kReportRates, kSlowestRate));
        expected.mouse["wired.setting.dpi.index"] = std::to_string(kStage);
        expected.mouse[mouseStage] = MouseState(program)[mouseStage];
        expected.mouse["wired.setting.dpi.count"] = "4";
        expected.mouse["wired.setting.report_rate"] = "8";
        expected.stored["dpi_index"] = std::to_string(kStage);
        expected.stored["dpi_count"] = "4";
        expected.stored["report_rate"] = "8";
        ExpectHolds(program, expected);
        expected.stored[stageKey] = Stored(program, stageKey).value_or("");
        EXPECT_NE(expected.stored[stageKey], Stored(program, stageKey, 2)) << "the slider's value is stored";
    }

    {
        SCOPED_TRACE("the key page");
        ASSERT_TRUE(OpenTab(program, kKeyTab, kKeyPage));
        ASSERT_TRUE(WaitUntil([&] {
            const auto label = program.Item(kCallouts, kRightButtonItem);
            return label && label->visible && !label->rect.Empty();
        })) << "the callouts are drawn";
        ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
        ASSERT_TRUE(Choose(program, kMultimediaCombo, 0, [&] {
            return RightButtonEntry(MouseState(program)["wired.keys.table"]) == kVolumeUpEntry;
        })) << "volume up, the first multimedia function";
        expected.mouse["wired.keys.table"] = MouseState(program)["wired.keys.table"];
        expected.rightButton = { { "3", "6", program.Query("VX1", kRightButtonRows)->at(0).at(2) } };
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("a macro recorded and given to the key");
        ASSERT_TRUE(OpenTab(program, kMacroTab, kMacroPage));
        ASSERT_TRUE(ClickAndSeeChange(program, kNewMacro, kMacroList));
        ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording starts";
        const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
        m_desktop->KeyTransition("a", true);
        m_desktop->KeyTransition("a", false, 50);
        ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
        ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording stops";
        const auto macros = program.Query("VX1", "SELECT macro_id, name FROM t_macro_data");
        ASSERT_TRUE(macros && macros->size() == 1);
        EXPECT_EQ(program.Query("VX1", "SELECT type, value FROM t_macrorecord WHERE type <> 1 ORDER BY record_index"),
            (std::vector<e2e::DatabaseRow> { { "2", "65" }, { "3", "65" } }));

        ASSERT_TRUE(OpenTab(program, kKeyTab, kKeyPage));
        ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
        const std::string volumeUp = expected.mouse["wired.keys.table"];
        ASSERT_TRUE(Choose(program, kMacroCombo, 0,
            [&] { return RightButtonEntry(MouseState(program)["wired.keys.table"]) != kVolumeUpEntry; }));
        const std::map<std::string, std::string> mouse = MouseState(program);
        expected.mouse["wired.keys.table"] = mouse.at("wired.keys.table");
        expected.mouse["wired.keys.macro.2"] = mouse.at("wired.keys.macro.2");
        EXPECT_EQ(mouse.at("wired.keys.table").substr(0, kRightButtonEntry), volumeUp.substr(0, kRightButtonEntry))
            << "the other keys keep theirs";
        EXPECT_EQ(mouse.at("wired.keys.macro.2").size(), 16u) << "A down and A up";
        expected.rightButton = { { "4", macros->front().at(0), macros->front().at(1) } };
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("the language switched");
        ASSERT_TRUE(OpenSettings(program));
        ASSERT_TRUE(ChooseRow(program, kLanguageCombo, kChineseRow));
        ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"LCID") == L"2052"; }));
        expected.language = L"2052";
        EXPECT_FALSE(program.Screenshot("e2e_tour_settings_2052").empty());
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("another profile chosen, the first exported and imported over it");
        ASSERT_TRUE(program.Click(kReturnButton));
        ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
        // Choosing writes the profile whole to the mouse: its DPI, report rate and keys.
        ASSERT_TRUE(ChooseProfile(program, kSecondProfileRow));
        ASSERT_TRUE(WaitUntil([&] {
            return Stored(program, "dpi_count", 2) == MouseState(program)["wired.setting.dpi.count"];
        })) << "the second profile on the mouse";
        const std::map<std::string, std::string> second = MouseState(program);
        EXPECT_EQ(second.at("wired.setting.report_rate"), Stored(program, "report_rate", 2));
        EXPECT_NE(RightButtonEntry(second.at("wired.keys.table")), RightButtonEntry(expected.mouse["wired.keys.table"]))
            << "the second profile's keys";
        EXPECT_EQ(program.Query("VX1", kActiveProfile), (std::vector<e2e::DatabaseRow> { { "2" } }));
        EXPECT_EQ(program.Setting(L"LCID"), expected.language);

        ASSERT_TRUE(ChooseProfile(program, kFirstProfileRow));
        ExpectHolds(program, expected);
        ASSERT_TRUE(ProfileFile(program, kProfileExport, m_chooser, m_profileFile));
        ASSERT_TRUE(WaitUntil([&] {
            std::error_code error;
            const auto size = std::filesystem::file_size(m_profileFile, error);
            return !error && size > 0;
        })) << "the first profile in its file";
        ASSERT_TRUE(ChooseProfile(program, kSecondProfileRow));
        ASSERT_TRUE(WaitUntil(
            [&] { return MouseState(program)["wired.setting.dpi.count"] == second.at("wired.setting.dpi.count"); }));
        ASSERT_TRUE(ProfileFile(program, kProfileImport, m_chooser, m_profileFile));
        // The imported settings go to the mouse as the current profile's.
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.dpi.count"] == "4"; })) << "imported";
        for (const char* key : { "dpi_count", "report_rate", "dpi_group1_value" })
            EXPECT_EQ(Stored(program, key, 2), expected.stored[key]) << key;
        EXPECT_EQ(MouseState(program)["wired.keys.table"], expected.mouse["wired.keys.table"]) << "the keys with them";
        ASSERT_TRUE(ChooseProfile(program, kFirstProfileRow));
        ExpectHolds(program, expected);
        EXPECT_EQ(program.Query("VX1", kActiveProfile), (std::vector<e2e::DatabaseRow> { { "1" } }));
        ASSERT_TRUE(OpenSettings(program));
    }

    {
        SCOPED_TRACE("the program and the firmware checked and the firmware updated");
        OfferNewerVersions();
        ASSERT_TRUE(program.Click(kCheckButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton)) << "the offer of the newer program";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        ASSERT_TRUE(BackToTheMouse(program));
        ASSERT_TRUE(OpenTab(program, kDeviceTab, kDevicePage));
        ASSERT_TRUE(program.Click(kFirmwareButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the offer of the newer firmware";
        EXPECT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); }, kUpdateTime)) << "the update ends";
        expected.mouse["wired.bootloader.firmware"] = WrittenImage();
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("the light changed, then the factory reset");
        ASSERT_TRUE(OpenTab(program, kLightTab, kLightPage));
        ASSERT_TRUE(Choose(program, kModeCombo, kSteadyLightRow,
            [&] { return MouseState(program)["wired.setting.light.mode"] == "3"; }));
        ASSERT_TRUE(program.WaitUntilVisible(kSecondPreset)) << "the steady light takes a colour";
        const std::string colour = MouseState(program)["wired.setting.light.color1"];
        ASSERT_TRUE(program.Click(kSecondPreset));
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.light.color1"] != colour; }));
        expected.mouse["wired.setting.light.mode"] = "3";
        expected.mouse["wired.setting.light.color1"] = MouseState(program)["wired.setting.light.color1"];
        ExpectHolds(program, expected);
        const auto active = program.Query("VX1", kActiveLight);
        ASSERT_TRUE(active && active->size() == 1);
        EXPECT_EQ(active->front().at(0), "3");

        ASSERT_TRUE(OpenTab(program, kDeviceTab, kDevicePage));
        ASSERT_TRUE(program.Click(kResetButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
        EXPECT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
        // The mouse's settings and keys as they left the factory; it keeps the firmware it was given, and
        // the program its language.
        expected.mouse = factoryMouse;
        expected.mouse["wired.bootloader.firmware"] = WrittenImage();
        expected.stored = kModelDefaults;
        expected.rightButton.clear();
        ExpectHolds(program, expected);
        EXPECT_EQ(program.Query("VX1", kLightChoices), factoryLights);
        EXPECT_EQ(
            program.Query("VX1", "SELECT COUNT(*) FROM t_profile_data"), (std::vector<e2e::DatabaseRow> { { "4" } }));
    }
    EXPECT_FALSE(program.Screenshot("e2e_tour_end").empty());

    {
        SCOPED_TRACE("closed to the notification area, shown again and ended from there");
        ASSERT_TRUE(OpenSettings(program));
        ASSERT_TRUE(program.Click(kHideRadio));
        ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == L"1"; }));
        ASSERT_TRUE(program.Click(kCloseButton));
        ASSERT_TRUE(WaitUntil([&] { return Hidden(program); })) << "the close button hides the window";
        EXPECT_TRUE(program.Running());
        ASSERT_TRUE(ClickTrayIcon(kLeftButton));
        EXPECT_TRUE(program.WaitForWindow()) << "the tray item shows it again";
        ASSERT_TRUE(ClickTrayIcon(kRightButton));
        ASSERT_TRUE(WaitUntil([&] {
            const auto menu = program.Window(kPopupMenu);
            return menu && menu->shown;
        })) << "the tray item's menu";
        m_desktop->PressKey("Down");
        m_desktop->PressKey("Return");
        EXPECT_EQ(program.WaitForExit(), 0) << program.Log();
        EXPECT_TRUE(m_tray->WaitForIcons(0));
    }
}

}

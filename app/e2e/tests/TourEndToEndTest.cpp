// One sitting of a person with the program, step after step in the same run: the DPI changed, a key given
// another function, a macro recorded and given to that key, the language switched, another profile chosen
// and the first exported and imported over it, the program and the firmware checked and the firmware
// updated, the light changed and everything reset to the factory's values. After each step the profile
// database, the settings file and what the simulated mouse holds are checked as a whole: the step's change
// is there and nothing an earlier step left was lost. At the end the close button sends it to the
// notification area, from where it comes back and is ended.
#include "app/e2e/tests/DesktopTest.h"
#include "app/e2e/tests/FirmwareOffer.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2etest::tour {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;

constexpr std::chrono::seconds kUpdateTime { 60 };

constexpr int kStage = 1;
constexpr int kFourStagesRow = 3;
constexpr int kSlowestRate = 0;
constexpr int kChineseRow = 0;
constexpr int kSteadyLightRow = 2;
constexpr int kFirstProfileRow = 0;
constexpr int kSecondProfileRow = 1;
// The right button's entry in the mouse's key table: volume up, then its macro.
const std::string kVolumeUpEntry = "80e900";
// The newer versions the test's server offers: the simulated mouse runs firmware 1.00.
const std::string kNewerFirmware = "101";
const std::string kNewerProgram = "1.0.1";

const std::string kRightButtonRows
    = "SELECT macro_type, macro_value, macro_desc FROM t_key_macro_data WHERE profile = 1 AND key_code = "
    + std::to_string(kRightButtonKey);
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
        EXPECT_EQ(program.Query(kModel, kRightButtonRows), expected.rightButton) << "the right button's function";
        EXPECT_EQ(program.Setting(L"LCID"), expected.language);
        EXPECT_TRUE(program.Running()) << program.Log();
    }

    // Back from the settings to where they were opened: the mouse's pages.
    bool BackToTheMouse(ProgramRun& program)
    {
        return program.Click(kReturnButton) && program.WaitUntilVisible(kSoftwareSettings, false)
            && program.WaitUntilVisible(kTabStrip);
    }

    // The firmware location offers the newer image, and the program location a newer program.
    void OfferNewerVersions()
    {
        ASSERT_TRUE(OfferFirmware(m_server, m_config.Path(), kNewerFirmware, m_image));
        m_server.Serve("/app/version", { 200, kNewerProgram });
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { m_server.Url("/app/"), m_server.Url("/fw") };
    const std::vector<std::uint8_t> m_image = FirmwareImage(1600, 7);
    FakeFileChooser m_chooser;
    std::filesystem::path m_profileFile = std::filesystem::path(m_config.Path()) / "tour-profile.ini";
};

TEST_F(TourEndToEndTest, EachStepKeepsWhatTheStepsBeforeItLeftUntilTheFactoryReset)
{
    ASSERT_TRUE(m_server.Running());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    // The lighting modes are stored once the mouse has been read and the lighting page filled from it.
    ASSERT_TRUE(WaitUntil([&] {
        return Stored(program, "dpi_count").has_value() && program.Settled()
            && !program.Query(kModel, kLightChoices).value_or(std::vector<e2e::DatabaseRow> {}).empty();
    }));

    // What a new user has, which the factory reset brings back at the end.
    const std::string stageKey = "dpi_group" + std::to_string(kStage) + "_value";
    const std::string mouseStage = "wired.setting.dpi.stage" + std::to_string(kStage) + ".x";
    const std::map<std::string, std::string> factoryMouse = MouseSettings(program);
    ASSERT_FALSE(factoryMouse.empty());
    const auto factoryLights = program.Query(kModel, kLightChoices);
    ASSERT_TRUE(factoryLights && !factoryLights->empty());
    Expected expected { {}, {}, program.Query(kModel, kRightButtonRows).value_or(std::vector<e2e::DatabaseRow> {}),
        L"1033" };
    ExpectHolds(program, expected);

    {
        SCOPED_TRACE("the DPI page");
        ASSERT_TRUE(OpenTab(program, kDpiTab));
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
        ASSERT_TRUE(ChooseRowAndWait(program, kStageCount, kFourStagesRow,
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
        ASSERT_TRUE(OpenTab(program, kKeyTab));
        ASSERT_TRUE(CalloutsDrawn(program));
        ASSERT_TRUE(ChooseRightButton(program));
        ASSERT_TRUE(ChooseRowAndWait(program, kMultimediaCombo, 0, [&] {
            return KeyEntry(program, kRightButtonKey) == kVolumeUpEntry;
        })) << "volume up, the first multimedia function";
        expected.mouse["wired.keys.table"] = MouseState(program)["wired.keys.table"];
        expected.rightButton = { { "3", "6", program.Query(kModel, kRightButtonRows)->at(0).at(2) } };
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("a macro recorded and given to the key");
        ASSERT_TRUE(AddMacro(program));
        ASSERT_TRUE(RecordKeyA(program));
        const auto macros = program.Query(kModel, "SELECT macro_id, name FROM t_macro_data");
        ASSERT_TRUE(macros && macros->size() == 1);
        EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));

        ASSERT_TRUE(OpenTab(program, kKeyTab));
        ASSERT_TRUE(ChooseRightButton(program));
        const std::string volumeUp = expected.mouse["wired.keys.table"];
        ASSERT_TRUE(ChooseRowAndWait(
            program, kMacroCombo, 0, [&] { return KeyEntry(program, kRightButtonKey) != kVolumeUpEntry; }));
        const std::map<std::string, std::string> mouse = MouseState(program);
        expected.mouse["wired.keys.table"] = mouse.at("wired.keys.table");
        expected.mouse[kRightButtonMacro] = mouse.at(kRightButtonMacro);
        const size_t keysBefore = kRightButtonKey * kKeyEntryDigits;
        EXPECT_EQ(mouse.at("wired.keys.table").substr(0, keysBefore), volumeUp.substr(0, keysBefore))
            << "the other keys keep theirs";
        EXPECT_EQ(MacroUsages(mouse.at(kRightButtonMacro)), (std::vector<std::string> { kUsageOfA, kUsageOfA }))
            << "A down and A up";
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
            return Stored(program, "dpi_count", 2) == MouseState(program)["wired.setting.dpi.count"]
                && AllSent(program);
        })) << "the second profile on the mouse";
        const std::map<std::string, std::string> second = MouseState(program);
        EXPECT_EQ(second.at("wired.setting.report_rate"), Stored(program, "report_rate", 2));
        EXPECT_NE(EntryOf(second.at("wired.keys.table"), kRightButtonKey),
            EntryOf(expected.mouse["wired.keys.table"], kRightButtonKey))
            << "the second profile's keys";
        EXPECT_EQ(program.Query(kModel, kActiveProfile), (std::vector<e2e::DatabaseRow> { { "2" } }));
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
        EXPECT_EQ(program.Query(kModel, kActiveProfile), (std::vector<e2e::DatabaseRow> { { "1" } }));
        ASSERT_TRUE(OpenSettings(program));
    }

    {
        SCOPED_TRACE("the program and the firmware checked and the firmware updated");
        OfferNewerVersions();
        ASSERT_TRUE(program.Click(kCheckButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton)) << "the offer of the newer program";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        ASSERT_TRUE(BackToTheMouse(program));
        ASSERT_TRUE(OpenTab(program, kDeviceTab));
        ASSERT_TRUE(program.Click(kFirmwareButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the offer of the newer firmware";
        EXPECT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); }, kUpdateTime)) << "the update ends";
        expected.mouse["wired.bootloader.firmware"] = WrittenFirmware(m_image);
        ExpectHolds(program, expected);
    }

    {
        SCOPED_TRACE("the light changed, then the factory reset");
        ASSERT_TRUE(OpenTab(program, kLightTab));
        ASSERT_TRUE(ChooseRowAndWait(program, kModeCombo, kSteadyLightRow,
            [&] { return MouseState(program)["wired.setting.light.mode"] == "3"; }));
        ASSERT_TRUE(program.WaitUntilVisible(kSecondPreset)) << "the steady light takes a colour";
        const std::string colour = MouseState(program)["wired.setting.light.color1"];
        ASSERT_TRUE(program.Click(kSecondPreset));
        ASSERT_TRUE(WaitUntil([&] { return MouseState(program)["wired.setting.light.color1"] != colour; }));
        expected.mouse["wired.setting.light.mode"] = "3";
        expected.mouse["wired.setting.light.color1"] = MouseState(program)["wired.setting.light.color1"];
        ExpectHolds(program, expected);
        const auto active = program.Query(kModel, kActiveLight);
        ASSERT_TRUE(active && active->size() == 1);
        EXPECT_EQ(active->front().at(0), "3");

        ASSERT_TRUE(OpenTab(program, kDeviceTab));
        ASSERT_TRUE(program.Click(kResetButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the reset asks first";
        EXPECT_TRUE(WaitUntil([&] { return Shown(program, kWaitDialog); })) << "the program waits for the mouse";
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kWaitDialog); }));
        // The mouse's settings and keys as they left the factory; it keeps the firmware it was given, and
        // the program its language.
        expected.mouse = factoryMouse;
        expected.mouse["wired.bootloader.firmware"] = WrittenFirmware(m_image);
        expected.stored = kModelDefaults;
        expected.rightButton.clear();
        ExpectHolds(program, expected);
        EXPECT_EQ(program.Query(kModel, kLightChoices), factoryLights);
        EXPECT_EQ(
            program.Query(kModel, "SELECT COUNT(*) FROM t_profile_data"), (std::vector<e2e::DatabaseRow> { { "4" } }));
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

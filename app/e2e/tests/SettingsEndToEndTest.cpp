// The software settings as a person uses them: the program of the build on a desktop of its own against
// the simulated mouse, its update locations on an HTTPS server of the test's own, web pages opened by a
// stand-in URL handler.
#include "app/e2e/tests/DesktopTest.h"
#include "app/e2e/tests/FirmwareOffer.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace e2etest::settings {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;

// Where the frame lays out its caption text.
constexpr int kCaptionWidth = 260;
constexpr int kCaptionTop = 10;
constexpr int kCaptionBottom = 40;
// The rows of the language drop-down: Chinese, then English.
constexpr int kChineseRow = 0;
constexpr int kEnglishRow = 1;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SettingsEndToEndTest : public DesktopTest {
protected:
    // The home page with the simulated mouse read, then the software settings.
    void OpenSettingsFromHome(ProgramRun& program)
    {
        ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the home page lists the simulated mouse";
        ASSERT_TRUE(OpenSettings(program));
    }

    void ChooseLanguage(ProgramRun& program, int row, const std::wstring& stored)
    {
        ASSERT_TRUE(ChooseRow(program, kLanguageCombo, row));
        EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"LCID") == stored; })) << "the chosen language is stored";
    }

    // The pages of the mouse, each saved as a picture.
    void ShowEveryPage(ProgramRun& program, const std::string& prefix)
    {
        ASSERT_TRUE(OpenMouse(program));
        for (int tab : { kKeyTab, kDpiTab, kMacroTab, kLightTab, kDeviceTab, kHomeTab }) {
            EXPECT_TRUE(OpenTab(program, tab)) << tab;
            EXPECT_FALSE(program.Screenshot(prefix + "_page_" + PageOf(tab)).empty());
        }
    }

    // The pixels of the caption in the middle of the title bar.
    static std::vector<std::uint32_t> Caption(const e2e::Image& picture)
    {
        std::vector<std::uint32_t> pixels;
        const int left = (picture.width - kCaptionWidth) / 2;
        for (int y = kCaptionTop; y < kCaptionBottom && y < picture.height; ++y) {
            for (int x = std::max(left, 0); x < left + kCaptionWidth && x < picture.width; ++x)
                pixels.push_back(picture.At(x, y));
        }
        return pixels;
    }
};

TEST_F(SettingsEndToEndTest, TheSettingsSwitchLanguageStartWithTheDesktopOpenTheLinksAndEndTheProgram)
{
    testing_support::FakePrograms programs(false);
    programs.Add("xdg-open", "printf '%s\\n' \"$1\" >> '" + programs.PathOf("opened") + "'");
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    OpenSettingsFromHome(program);
    EXPECT_FALSE(program.Screenshot("e2e_settings_1033").empty());

    // Start with the desktop: the entry runs this very program, and hidden while start minimised is checked.
    const fs::path entry = program.AutostartFolder() / "Vextor Mouse.desktop";
    const std::string exec
        = "Exec=" + fs::read_symlink("/proc/" + std::to_string(program.Pid()) + "/exe").string() + " -autorun";
    ASSERT_TRUE(program.Click(kAutorunBox));
    ASSERT_TRUE(WaitUntil([&] { return ReadText(entry).find(exec + "\n") != std::string::npos; })) << ReadText(entry);
    ASSERT_TRUE(program.Click(kMinimisedBox));
    EXPECT_TRUE(WaitUntil([&] { return ReadText(entry).find(exec + " -hide\n") != std::string::npos; }));
    EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"autorun_minimize") == L"1"; }));
    ASSERT_TRUE(program.Click(kAutorunBox));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(entry); })) << "unchecked, the entry goes";
    EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"autorun_minimize") == L"0"; }));

    // Each link reaches the desktop's URL handler with its page, one after the other.
    const std::pair<std::string, std::string> links[] = {
        { PathIn(kSoftwareSettings, 286), "https://www.example.com/vextor/" },
        { PathIn(kSoftwareSettings, 287), "https://www.example.com/vextor/feedback/" },
        { PathIn(kSoftwareSettings, 288), "https://www.example.com/vextor/questions/" },
    };
    std::string opened;
    for (const auto& [link, page] : links) {
        ASSERT_TRUE(program.Click(link));
        opened += page + "\n";
        EXPECT_TRUE(WaitUntil([&] { return ReadText(programs.PathOf("opened")) == opened; }))
            << ReadText(programs.PathOf("opened"));
    }

    ChooseLanguage(program, kChineseRow, L"2052");
    EXPECT_FALSE(program.Screenshot("e2e_settings_2052").empty());
    ASSERT_TRUE(program.Click(kReturnButton));
    EXPECT_TRUE(program.WaitUntilVisible(kSoftwareSettings, false));
    EXPECT_TRUE(program.WaitUntilVisible(PageOf(kHomeTab))) << "back on the home page";
    ShowEveryPage(program, "e2e_2052");
    const e2e::Image chinese = program.StillPicture();

    ASSERT_TRUE(OpenSettings(program));
    ChooseLanguage(program, kEnglishRow, L"1033");
    const e2e::Image english = program.StillPicture();
    EXPECT_NE(Caption(chinese), Caption(english)) << "the caption follows the language";
    ChooseLanguage(program, kChineseRow, L"2052");
    ASSERT_TRUE(program.Click(kHideRadio));
    EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == L"1"; }));
    ASSERT_TRUE(program.Click(kExitRadio));
    EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == L"0"; }));
    ASSERT_TRUE(program.Click(kCloseButton));
    EXPECT_EQ(program.WaitForExit(), 0) << "set to exit, the close button ends the program";

    // The next start speaks the stored language.
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    EXPECT_EQ(program.Setting(L"LCID"), L"2052");
    EXPECT_EQ(Caption(program.StillPicture()), Caption(chinese));
    EXPECT_FALSE(program.Screenshot("e2e_next_start_2052").empty());
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(SettingsEndToEndTest, TheCheckButtonsOfferTheNewProgramAndTheNewFirmware)
{
    LocalHttpsServer server;
    ASSERT_TRUE(server.Running());
    ScopedEnvironmentVariable trust("VEXTOR_EXTRA_CA_BUNDLE", server.CertificateFile());
    windowtest::TestConfigFolder config(server.Url("/app/"), server.Url("/fw"));
    // The mouse runs firmware 1.00; the server offers 1.01 and a newer program.
    ASSERT_TRUE(OfferFirmware(server, config.Path(), "101", FirmwareImage(1600, 5)));
    server.Serve("/app/version", { 200, "1.0.1" });

    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    // The check after the first read offers the firmware; declined, the device page's button offers it again.
    ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton)) << "the offer after the first read";
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
    OpenSettingsFromHome(program);
    ASSERT_TRUE(program.Click(kCheckButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new program";
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kMessageBox), "e2e_settings_newer_program").empty());
    ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));

    ASSERT_TRUE(program.Click(kReturnButton));
    ASSERT_TRUE(OpenMouse(program)) << "back on the home page";
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    ASSERT_TRUE(program.Click(kFirmwareButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the offer of the new firmware";
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); }, std::chrono::seconds(60)))
        << "the notice closes when the update ends";
    EXPECT_TRUE(MouseState(program).count("wired.bootloader.firmware"));
    EXPECT_EQ(program.Stop(), 0);
}

}

namespace e2etest::settings {

// A 1024 x 600 screen with its panel: the software settings drawn at the pages' scale.
class SmallSettingsEndToEndTest : public SettingsEndToEndTest {
protected:
    e2e::Size ScreenSize() const override { return { 1024, 570 + e2e::TrayHost::kIconSize }; }
};

// Each choice of what the close button does is taken where its radio button shows, back and forth, opens no web page,
// and the close button then does what was chosen.
TEST_F(SmallSettingsEndToEndTest, TheCloseButtonsChoicesAreTakenWhereTheyShowAndDoWhatTheySay)
{
    testing_support::FakePrograms programs(false);
    programs.Add("xdg-open", "printf '%s\\n' \"$1\" >> '" + programs.PathOf("opened") + "'");
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(m_tray->WaitForIcons(1));
    OpenSettingsFromHome(program);
    EXPECT_FALSE(program.Screenshot("e2e_settings_1024x570").empty());

    // On the words, at the choice's middle, and on its round button at its left.
    const struct {
        std::string radio;
        bool onTheButton;
        std::wstring stored;
    } choices[] = { { kHideRadio, false, L"1" }, { kExitRadio, false, L"0" }, { kHideRadio, true, L"1" },
        { kExitRadio, true, L"0" } };
    for (const auto& [radio, onTheButton, stored] : choices) {
        SCOPED_TRACE(radio + (onTheButton ? " on its button" : " on its words"));
        const auto place = program.Control(radio);
        ASSERT_TRUE(place && place->visible);
        const e2e::Point middle = place->rect.Centre();
        const int half = place->rect.Height() / 2;
        const auto at = program.ToScreen(onTheButton ? e2e::Point { place->rect.left + half, middle.y } : middle);
        ASSERT_TRUE(at);
        m_desktop->Click(*at);
        EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == stored; }));
    }
    // The web site's link opens its page, and only it: none of the clicks above reached a link.
    ASSERT_TRUE(program.Click(PathIn(kSoftwareSettings, 286)));
    EXPECT_TRUE(WaitUntil([&] { return ReadText(programs.PathOf("opened")) == "https://www.example.com/vextor/\n"; }))
        << ReadText(programs.PathOf("opened"));

    ASSERT_TRUE(program.Click(kHideRadio));
    ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == L"1"; }));
    ASSERT_TRUE(program.Click(kCloseButton));
    EXPECT_TRUE(WaitUntil([&] { return Hidden(program); })) << "set to minimise, the close button hides the window";
    ASSERT_TRUE(program.Running());
    ASSERT_TRUE(ClickTrayIcon(kLeftButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program); }));
    ASSERT_TRUE(program.WaitUntilVisible(kSoftwareSettings));
    ASSERT_TRUE(program.Click(kExitRadio));
    ASSERT_TRUE(WaitUntil([&] { return program.Setting(L"exit_mode") == L"0"; }));
    ASSERT_TRUE(program.Click(kCloseButton));
    EXPECT_EQ(program.WaitForExit(), 0) << "set to exit, the close button ends the program";
}

}

// The software settings as a person uses them: the program of the build on a desktop of its own against
// the simulated mouse, its update locations on an HTTPS server of the test's own, web pages opened by a
// stand-in URL handler.
#include "app/device/update/tests/TestArchive.h"
#include "app/e2e/ProgramRun.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "platform/inet/tests/LocalHttpsServer.h"
#include "platform/shell/tests/FakePrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;

constexpr const char* kSettingsButton = "40";
constexpr const char* kCloseButton = "38";
constexpr const char* kTabStrip = "48";
constexpr const char* kDeviceList = "56";
constexpr const char* kSettingsLayout = "55";
constexpr const char* kReturnButton = "55/270";
constexpr const char* kCheckButton = "55/273";
constexpr const char* kLanguageCombo = "55/275";
constexpr const char* kAutorunBox = "55/278";
constexpr const char* kMinimisedBox = "55/279";
constexpr const char* kHideRadio = "55/283";
constexpr const char* kExitRadio = "55/284";
constexpr const char* kFirmwareButton = "54/245";
constexpr const char* kMessageBox = "MessageBox";
constexpr const char* kNotice = "UpdateTipDlg";
constexpr const char* kDropDown = "ComboWnd";
// The buttons of a two-button message box, in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };
constexpr e2e::Point kCancelButton { 285, 198 };
// Where the frame lays out its caption text.
constexpr int kCaptionWidth = 260;
constexpr int kCaptionTop = 10;
constexpr int kCaptionBottom = 40;
// The rows of the language drop-down: Chinese, then English.
constexpr int kDropDownRowHeight = 30;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class SettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_desktop = std::make_unique<e2e::Desktop>();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
    }

    bool Shown(ProgramRun& program, const std::string& window)
    {
        const auto state = program.Window(window);
        return state && state->shown && m_desktop->IsMapped(state->xwindow);
    }

    // Another window of the program once it shows drawn and holding still; empty when it does not.
    e2e::Image StillWindow(ProgramRun& program, const std::string& window)
    {
        if (!WaitUntil([&] { return Shown(program, window); }))
            return {};
        const auto state = program.Window(window);
        if (!state)
            return {};
        e2e::Image previous;
        e2e::Image current;
        WaitUntil([&] {
            previous = std::move(current);
            current = m_desktop->Capture(state->xwindow);
            return !current.Empty() && current == previous;
        });
        return current;
    }

    // Clicks at a point of another window of the program once it shows, drawn where it stays.
    bool ClickIn(ProgramRun& program, const std::string& window, e2e::Point point)
    {
        if (StillWindow(program, window).Empty())
            return false;
        const auto state = program.Window(window);
        if (!state)
            return false;
        m_desktop->Click(m_desktop->ToScreen(state->xwindow, point));
        return true;
    }

    static bool CardShown(ProgramRun& program)
    {
        return WaitUntil([&] {
            const auto card = program.Item(kDeviceList, 0);
            return card && card->visible;
        });
    }

    // The home page with the simulated mouse read, then the software settings.
    void OpenSettings(ProgramRun& program)
    {
        ASSERT_TRUE(CardShown(program)) << "the home page lists the simulated mouse";
        ASSERT_TRUE(program.Click(kSettingsButton));
        ASSERT_TRUE(program.WaitUntilVisible(kSettingsLayout));
    }

    void ChooseLanguage(ProgramRun& program, int row, const std::wstring& stored)
    {
        // The drop-down of the last choice is gone first, so that the click reaches the combo.
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kDropDown); }));
        ASSERT_TRUE(program.Click(kLanguageCombo));
        const auto combo = program.Control(kLanguageCombo);
        ASSERT_TRUE(combo);
        ASSERT_TRUE(ClickIn(
            program, kDropDown, { combo->rect.Width() / 2, row * kDropDownRowHeight + kDropDownRowHeight / 2 }));
        EXPECT_TRUE(WaitUntil([&] { return program.Setting(L"LCID") == stored; })) << "the chosen language is stored";
    }

    // The pages of the mouse, each saved as a picture.
    void ShowEveryPage(ProgramRun& program, const std::string& prefix)
    {
        ASSERT_TRUE(CardShown(program));
        ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
        ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
        for (int tab : { 1, 2, 3, 4, 5, 0 }) {
            ASSERT_TRUE(program.ClickItem(kTabStrip, tab));
            const std::string page = std::to_string(49 + tab);
            EXPECT_TRUE(program.WaitUntilVisible(page)) << page;
            EXPECT_FALSE(program.Screenshot(prefix + "_page_" + page).empty());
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

    std::unique_ptr<e2e::Desktop> m_desktop;
};

TEST_F(SettingsEndToEndTest, TheSettingsSwitchLanguageStartWithTheDesktopOpenTheLinksAndEndTheProgram)
{
    testing_support::FakePrograms programs(false);
    programs.Add("xdg-open", "printf '%s\\n' \"$1\" >> '" + programs.PathOf("opened") + "'");
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    OpenSettings(program);
    EXPECT_FALSE(program.Screenshot("e2e_settings_1033").empty());

    // Start with the desktop: the entry runs this very program, and hidden while start minimised is checked.
    const fs::path entry = program.AutostartFolder() / "Vextor Mouse.desktop";
    const std::string exec
        = "Exec=" + fs::read_symlink("/proc/" + std::to_string(program.Pid()) + "/exe").string() + " -autorun";
    ASSERT_TRUE(program.Click(kAutorunBox));
    ASSERT_TRUE(WaitUntil([&] { return ReadText(entry).find(exec + "\n") != std::string::npos; })) << ReadText(entry);
    ASSERT_TRUE(program.Click(kMinimisedBox));
    EXPECT_TRUE(WaitUntil([&] { return ReadText(entry).find(exec + " -hide\n") != std::string::npos; }));
    EXPECT_EQ(program.Setting(L"autorun_minimize"), L"1");
    ASSERT_TRUE(program.Click(kAutorunBox));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(entry); })) << "unchecked, the entry goes";
    EXPECT_EQ(program.Setting(L"autorun_minimize"), L"0");

    // Each link reaches the desktop's URL handler with its page, one after the other.
    const std::pair<const char*, std::string> links[] = {
        { "55/286", "https://www.example.com/vextor/" },
        { "55/287", "https://www.example.com/vextor/feedback/" },
        { "55/288", "https://www.example.com/vextor/questions/" },
    };
    std::string opened;
    for (const auto& [link, page] : links) {
        ASSERT_TRUE(program.Click(link));
        opened += page + "\n";
        EXPECT_TRUE(WaitUntil([&] { return ReadText(programs.PathOf("opened")) == opened; }))
            << ReadText(programs.PathOf("opened"));
    }

    ChooseLanguage(program, 0, L"2052");
    EXPECT_FALSE(program.Screenshot("e2e_settings_2052").empty());
    ASSERT_TRUE(program.Click(kReturnButton));
    EXPECT_TRUE(program.WaitUntilVisible(kSettingsLayout, false));
    EXPECT_TRUE(program.WaitUntilVisible("49")) << "back on the home page";
    ShowEveryPage(program, "e2e_2052");
    const e2e::Image chinese = program.StillPicture();

    ASSERT_TRUE(program.Click(kSettingsButton));
    ASSERT_TRUE(program.WaitUntilVisible(kSettingsLayout));
    ChooseLanguage(program, 1, L"1033");
    const e2e::Image english = program.StillPicture();
    EXPECT_NE(Caption(chinese), Caption(english)) << "the caption follows the language";
    ChooseLanguage(program, 0, L"2052");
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
    server.Serve("/fw/mouse/version", { 200, "101" });
    server.Serve("/app/version", { 200, "1.0.1" });
    std::vector<std::uint8_t> image(1600);
    std::iota(image.begin(), image.end(), std::uint8_t { 5 });
    const std::string package = config.Path() + "/firmware-101.zip";
    ASSERT_TRUE(updatetest::WriteTestArchive(
        package, { updatetest::TestEntry("firmware-101.bin", std::string(image.begin(), image.end())) }));
    std::ifstream packageFile(package, std::ios::binary);
    server.Serve("/fw//mouse//firmware-101.zip", { 200, std::string(std::istreambuf_iterator<char>(packageFile), {}) });

    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    // The check after the first read offers the firmware; declined, the device page's button offers it again.
    ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton)) << "the offer after the first read";
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
    OpenSettings(program);
    ASSERT_TRUE(program.Click(kCheckButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new program";
    EXPECT_FALSE(e2e::SavePng(StillWindow(program, kMessageBox), "e2e_settings_newer_program").empty());
    ASSERT_TRUE(ClickIn(program, kMessageBox, kCancelButton));
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));

    ASSERT_TRUE(program.Click(kReturnButton));
    ASSERT_TRUE(CardShown(program)) << "back on the home page";
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, 5));
    ASSERT_TRUE(program.WaitUntilVisible("54"));
    ASSERT_TRUE(program.Click(kFirmwareButton));
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the offer of the new firmware";
    EXPECT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); }, std::chrono::seconds(60)))
        << "the notice closes when the update ends";
    const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", "wired" });
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_NE(dump.output.find("wired.bootloader.firmware="), std::string::npos) << dump.output;
    EXPECT_EQ(program.Stop(), 0);
}

}

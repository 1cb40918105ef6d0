// The mouse pulled out at the worst moments of one run, as a person might: in the middle of a macro
// recording and in the middle of the firmware's write to its bootloader. Nothing crashes, nothing stored
// is lost, the page says the mouse is gone, a failed update is told as one, and the mouse is recognised
// when it comes back.
#include "app/device/update/tests/TestArchive.h"
#include "app/e2e/tests/DesktopTest.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <vector>

// Named, so that its constants keep apart from those of the other tests built in the same unit.
namespace unplug {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;
using namespace e2etest;

constexpr const char* kMacroPage = "52";
constexpr const char* kNewMacro = "52/154";
constexpr const char* kRecordButton = "52/169";
constexpr const char* kEventList = "52/163";
constexpr const char* kMacroList = "52/153";
constexpr const char* kDevicePage = "54";
constexpr const char* kFirmwareButton = "54/245";
constexpr const char* kNotice = "UpdateTipDlg";
constexpr int kMacroTab = 3;
constexpr int kDeviceTab = 5;
// The OK button of a message box (the only button or the left one), in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };
// As large as the bootloader's block index reaches, so that its write lasts long enough to be cut.
constexpr size_t kImageBytes = 65536 * 16;
const std::string kNewerFirmware = "101";
const std::string kRunningFirmware = "100";

const std::string kConfiguration = "SELECT profile, key, value FROM t_configdata ORDER BY profile, key";
const std::string kRecordedKeys = "SELECT type, value FROM t_macrorecord WHERE type <> 1 ORDER BY record_index";

class UnplugEndToEndTest : public DesktopTest {
protected:
    // The mouse's stored settings and keys, without what tells its connection.
    std::map<std::string, std::string> MouseSettings(ProgramRun& program)
    {
        std::map<std::string, std::string> settings;
        for (const auto& [name, value] : MouseState(program)) {
            if (name.rfind("wired.setting.", 0) == 0 || name.rfind("wired.keys.", 0) == 0)
                settings[name] = value;
        }
        return settings;
    }

    // The wired mouse back, listed and its pages open.
    void PlugBackAndOpen(ProgramRun& program)
    {
        ASSERT_TRUE(Control(program, { "plug", "wired" }));
        ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "recognised when it comes back";
        ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
        ASSERT_TRUE(program.WaitUntilVisible(kTabStrip))
            << program.Log() << e2e::SavePng(m_desktop->CaptureScreen(), "e2e_plug_back_failed");
    }

    void OfferNewerFirmware()
    {
        std::vector<std::uint8_t> image(kImageBytes);
        std::iota(image.begin(), image.end(), std::uint8_t { 3 });
        const std::string package = m_config.Path() + "/firmware-" + kNewerFirmware + ".zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(package,
            { updatetest::TestEntry("firmware-" + kNewerFirmware + ".bin", std::string(image.begin(), image.end())) }));
        std::ifstream packageFile(package, std::ios::binary);
        m_server.Serve("/fw//mouse//firmware-" + kNewerFirmware + ".zip",
            { 200, std::string(std::istreambuf_iterator<char>(packageFile), {}) });
        m_server.Serve("/fw/mouse/version", { 200, kNewerFirmware });
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { {}, m_server.Url("/fw") };
};

TEST_F(UnplugEndToEndTest, AMousePulledOutDuringARecordingAndDuringTheFirmwareWriteCostsNothingStored)
{
    ASSERT_TRUE(m_server.Running());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, kMacroTab));
    ASSERT_TRUE(program.WaitUntilVisible(kMacroPage));
    ASSERT_TRUE(ClickAndSeeChange(program, kNewMacro, kMacroList));
    const std::map<std::string, std::string> mouse = MouseSettings(program);
    ASSERT_FALSE(mouse.empty());
    const auto configuration = program.Query("VX1", kConfiguration);
    ASSERT_TRUE(configuration && !configuration->empty());

    {
        SCOPED_TRACE("during a recording");
        ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording starts";
        const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
        const std::vector<std::uint32_t> recording = PictureOf(program, kRecordButton);
        m_desktop->KeyTransition("a", true);
        ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
        ASSERT_TRUE(Control(program, { "unplug", "wired" }));
        ASSERT_TRUE(Control(program, { "unplug", "receiver" }));
        EXPECT_TRUE(WaitUntil([&] { return PictureOf(program, kRecordButton) != recording; }))
            << "the recording ends when the mouse goes";
        m_desktop->KeyTransition("a", false);
        EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";
        EXPECT_EQ(program.Query("VX1", kRecordedKeys), (std::vector<e2e::DatabaseRow> { { "2", "65" } }))
            << "what was recorded is kept";
        EXPECT_EQ(program.Query("VX1", kConfiguration), configuration);
        PlugBackAndOpen(program);
        EXPECT_EQ(MouseSettings(program), mouse);
    }

    {
        SCOPED_TRACE("during the firmware's write");
        OfferNewerFirmware();
        ASSERT_TRUE(program.ClickItem(kTabStrip, kDeviceTab));
        ASSERT_TRUE(program.WaitUntilVisible(kDevicePage));
        ASSERT_TRUE(program.Click(kFirmwareButton));
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the offer of the newer firmware";
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::map<std::string, std::string> state = MouseState(program);
                return state["wired.bootloader.update_mode"] == "1" && state["wired.bootloader.received"] != "0";
            },
            std::chrono::seconds(60)))
            << "the bootloader takes the image";
        ASSERT_TRUE(Control(program, { "unplug", "wired" }));
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes when the update ends";
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the program says the update failed";
        EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton)) << "the failure stays told until it is read";
        EXPECT_TRUE(WaitUntil([&] { return !program.Window(kMessageBox); }));
        EXPECT_TRUE(program.Running()) << program.Log();
        // The update location now offers the firmware the mouse runs, so that no offer after the next read of
        // the mouse covers its card.
        m_server.Serve("/fw/mouse/version", { 200, kRunningFirmware });
        PlugBackAndOpen(program);
        EXPECT_EQ(MouseState(program)["wired.bootloader.firmware"], "") << "the mouse runs what it ran";
        EXPECT_EQ(MouseSettings(program), mouse);
        EXPECT_EQ(program.Query("VX1", kConfiguration), configuration);
        EXPECT_EQ(program.Query("VX1", kRecordedKeys), (std::vector<e2e::DatabaseRow> { { "2", "65" } }));
    }
    EXPECT_EQ(program.Stop(), 0);
}

}

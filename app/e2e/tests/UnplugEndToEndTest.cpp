// The mouse pulled out at the worst moments of one run, as a person might: in the middle of a macro
// recording and in the middle of the firmware's write to its bootloader. Nothing crashes, nothing stored
// is lost, the page says the mouse is gone, a failed update is told as one, and the mouse is recognised
// when it comes back.
#include "app/e2e/tests/DesktopTest.h"
#include "app/e2e/tests/FirmwareOffer.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <map>
#include <string>
#include <vector>

namespace e2etest::unplug {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;

// As large as the bootloader's block index reaches, so that its write lasts long enough to be cut.
constexpr size_t kImageBytes = 65536 * 16;
const std::string kNewerFirmware = "101";
const std::string kRunningFirmware = "100";

const std::string kConfiguration = "SELECT profile, key, value FROM t_configdata ORDER BY profile, key";

class UnplugEndToEndTest : public DesktopTest {
protected:
    // The wired mouse back, listed and its pages open. Its card can show before the refresh its arrival brings has
    // ended (the refresh of a removal still under way finds it), and that refresh shows the home page again a second
    // later: the card is clicked once the program has settled. The read after the refresh checks the firmware
    // location too: one still on its way when a test offers a newer firmware would offer it in a box of its own.
    void PlugBackAndOpen(ProgramRun& program)
    {
        ASSERT_TRUE(Control(program, { "plug", "wired" }));
        ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "listed when it comes back";
        ASSERT_TRUE(Settled(program)) << "the read of the mouse ends";
        ASSERT_TRUE(OpenMouse(program)) << "recognised when it comes back"
                                        << e2e::SavePng(m_desktop->CaptureScreen(), "e2e_plug_back_failed");
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { {}, m_server.Url("/fw") };
};

TEST_F(UnplugEndToEndTest, AMousePulledOutDuringARecordingAndDuringTheFirmwareWriteCostsNothingStored)
{
    ASSERT_TRUE(m_server.Running());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(AddMacro(program));
    const std::map<std::string, std::string> mouse = MouseSettings(program);
    ASSERT_FALSE(mouse.empty());
    const auto configuration = program.Query(kModel, kConfiguration);
    ASSERT_TRUE(configuration && !configuration->empty());

    {
        SCOPED_TRACE("during a recording");
        ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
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
        EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }))
            << "what was recorded is kept, with the release of the key held";
        EXPECT_EQ(program.Query(kModel, kConfiguration), configuration);
        PlugBackAndOpen(program);
        EXPECT_EQ(MouseSettings(program), mouse);
    }

    {
        SCOPED_TRACE("during the firmware's write");
        ASSERT_TRUE(OfferFirmware(m_server, m_config.Path(), kNewerFirmware, FirmwareImage(kImageBytes, 3)));
        ASSERT_TRUE(OpenTab(program, kDeviceTab)) << e2e::SavePng(m_desktop->CaptureScreen(), "e2e_unplug_device_tab");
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
        EXPECT_EQ(program.Query(kModel, kConfiguration), configuration);
        EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));
    }
    EXPECT_EQ(program.Stop(), 0);
}

}

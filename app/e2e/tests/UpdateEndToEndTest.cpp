// A firmware update as a person meets it: the program of the build on a desktop of its own against the
// simulated mouse, its firmware location on an HTTPS server of the test's own.
#include "app/e2e/tests/DesktopTest.h"
#include "app/e2e/tests/FirmwareOffer.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2etest::update {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::LocalHttpsServer;

class UpdateEndToEndTest : public DesktopTest {
protected:
    // Saves what the server shows of the program's window of that name.
    std::filesystem::path SaveWindow(ProgramRun& program, const std::string& window, const std::string& name)
    {
        const auto state = program.Window(window);
        return state ? e2e::SavePng(m_desktop->Capture(state->xwindow), name) : std::filesystem::path();
    }

    // The firmware location on the test's HTTPS server offers 1.01 of the image's bytes; the simulated
    // wired mouse runs 1.00 (its release number). The download waits halfway until released, so that
    // what happens while it runs can be seen.
    void OfferFirmware()
    {
        ASSERT_TRUE(m_server.Running());
        ASSERT_TRUE(e2etest::OfferFirmware(m_server, m_config.Path(), "101", m_image, Download::HeldHalfway));
    }

    // Takes the offer that the check after the first read of the mouse makes, and waits until the
    // download is under way.
    void AcceptOfferAndWaitForDownload(ProgramRun& program)
    {
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new firmware";
        EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_firmware_offer").empty());
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
        ASSERT_TRUE(m_server.WaitUntilHolding(std::chrono::seconds(30)));
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { m_server.Url("/app/"), m_server.Url("/fw") };
    const std::vector<std::uint8_t> m_image = FirmwareImage(4800, 9);
};

TEST_F(UpdateEndToEndTest, ANewerFirmwareFoundAfterADeviceReadIsWrittenToTheSimulatedMouse)
{
    OfferFirmware();
    e2e::PlaceWatch watch(m_desktop->DisplayName());
    ASSERT_TRUE(watch.Ready());
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    AcceptOfferAndWaitForDownload(program);
    EXPECT_FALSE(SaveWindow(program, kNotice, "e2e_firmware_notice").empty());
    m_server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes when the update ends";
    EXPECT_TRUE(SeenOnlyCentred(program, watch, kMessageBox)) << "the offer";
    EXPECT_TRUE(SeenOnlyCentred(program, watch, kNotice));
    ASSERT_TRUE(Settled(program)) << "the update's tasks end";
    EXPECT_FALSE(Shown(program, kMessageBox)) << "no failure to tell";

    EXPECT_EQ(MouseState(program)["wired.bootloader.firmware"], WrittenFirmware(m_image))
        << "the simulated mouse holds the new image";
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(UpdateEndToEndTest, AFirmwarePackageWhoseImageEndsEarlyIsNeverWrittenAndTheFailureIsTold)
{
    // The image entry holds 16 bytes and declares 4,800: its data is whole, its CRC right, and it is cut.
    const std::vector<std::uint8_t> cut(m_image.begin(), m_image.begin() + 16);
    ASSERT_TRUE(m_server.Running());
    ASSERT_TRUE(e2etest::OfferFirmware(m_server, m_config.Path(), "101", cut, Download::Whole, 4800));
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new firmware";
    const auto offer = program.Window(kMessageBox);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));

    // Another box than the offer: the update's notice has come and gone.
    ASSERT_TRUE(WaitUntil([&] {
        const auto box = program.Window(kMessageBox);
        return box && box->xwindow != offer->xwindow && Shown(program, kMessageBox) && !program.Window(kNotice);
    })) << "the program says the update failed";
    EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_firmware_cut_failed").empty());
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); }));
    EXPECT_TRUE(program.Running());
    const std::map<std::string, std::string> mouse = MouseState(program);
    ASSERT_TRUE(mouse.count("wired.bootloader.firmware")) << "the dump tells the firmware";
    EXPECT_EQ(mouse.at("wired.bootloader.firmware"), "") << "the bootloader keeps its image";
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(UpdateEndToEndTest, AMousePulledOutDuringAnUpdateIsToldAsAFailureAndRecognisedWhenItComesBack)
{
    OfferFirmware();
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    AcceptOfferAndWaitForDownload(program);
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(Control(program, { "unplug", "receiver" }));
    m_server.Release();

    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes when the update ends";
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the program says the update failed";
    EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_firmware_failed").empty());
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); }));
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";

    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    EXPECT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the mouse is recognised when it comes back";
    const std::map<std::string, std::string> mouse = MouseState(program);
    ASSERT_TRUE(mouse.count("wired.bootloader.firmware")) << "the dump tells the firmware";
    EXPECT_EQ(mouse.at("wired.bootloader.firmware"), "") << "nothing was written";
    EXPECT_EQ(program.Stop(), 0);
}

// A package that drips keeps the notice up only until the person cancels it, with its button or by closing its
// window: the download ends at once and leaves no file, no failure is told, and the next update goes through
// without waiting for the cancelled one's deadline.
TEST_F(UpdateEndToEndTest, ADrippingDownloadIsCancelledFromTheNoticeAndTheNextUpdateGoesThrough)
{
    enum class Cancel { Button, CloseRequest };
    struct Case {
        const char* what;
        Cancel cancel;
    };
    const Case cases[]
        = { { "the notice's Cancel", Cancel::Button }, { "the window's close request", Cancel::CloseRequest } };
    // A byte every 50 ms: eight megabytes would take five days.
    testing_support::HttpsReply dripping;
    dripping.patternBytes = 8 << 20;
    dripping.dripInterval = std::chrono::milliseconds(50);
    ASSERT_TRUE(m_server.Running());
    ASSERT_TRUE(e2etest::OfferFirmware(m_server, m_config.Path(), "101", m_image));
    const std::string package = "/fw//mouse//firmware-101.zip";
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    const std::filesystem::path partial = program.DataFolder() / "temp" / "firmware-101.zip";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        m_server.Serve(package, dripping);
        // The first offer comes with the check after the first read; the next from the device page's button.
        if (&test != &cases[0]) {
            ASSERT_TRUE(program.Click(kFirmwareButton));
        }
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new firmware";
        ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(partial); })) << "the download is under way";
        if (test.cancel == Cancel::Button) {
            EXPECT_FALSE(SaveWindow(program, kNotice, "e2e_firmware_notice_cancel").empty());
            ASSERT_TRUE(program.Click(kNotice + "/33"));
        } else {
            // The notice is a tool window that the window manager does not frame: its close request comes alone.
            const auto notice = program.Window(kNotice);
            ASSERT_TRUE(notice);
            ASSERT_TRUE(m_desktop->RequestClose(notice->xwindow));
        }
        EXPECT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes at once";
        EXPECT_TRUE(WaitUntil([&] { return !std::filesystem::exists(partial); })) << "the partial package is removed";
        EXPECT_FALSE(program.Window(kMessageBox)) << "a cancel is no failure to tell";
        if (&test == &cases[0]) {
            ASSERT_TRUE(OpenMouse(program));
            ASSERT_TRUE(OpenTab(program, kDeviceTab));
        }
    }

    ASSERT_TRUE(e2etest::OfferFirmware(m_server, m_config.Path(), "101", m_image));
    ASSERT_TRUE(program.Click(kFirmwareButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new firmware";
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
    EXPECT_TRUE(WaitUntil([&] { return MouseState(program)["wired.bootloader.firmware"] == WrittenFirmware(m_image); }))
        << "the next update writes the new image";
    EXPECT_TRUE(WaitUntil([&] { return !program.Window(kNotice); }));
    EXPECT_FALSE(Shown(program, kMessageBox)) << "no failure to tell";
    EXPECT_EQ(program.Stop(), 0);
}

// A program download that drips goes on however long it takes, its update line showing how far it has come: "Check
// now" meanwhile says that the new version is on its way and asks the server nothing, and ending the program ends the
// download at once and leaves no file.
TEST_F(UpdateEndToEndTest, ADrippingProgramDownloadIsToldByCheckNowAndEndsWithTheProgram)
{
    ASSERT_TRUE(m_server.Running());
    testing_support::HttpsReply dripping;
    dripping.patternBytes = 8 << 20;
    dripping.dripInterval = std::chrono::milliseconds(50);
    m_server.Serve("/app///Mouse-Setup-1.0.1.zip", dripping);
    m_server.Serve("/app/version", { 200, "1.0.1" });
    const auto versionChecks = [&] {
        const auto requests = m_server.Requests();
        return std::count_if(
            requests.begin(), requests.end(), [](const auto& request) { return request.path == "/app/version"; });
    };
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    const std::filesystem::path partial = program.DataFolder() / "temp" / "Mouse-Setup-1.0.1.zip";
    ASSERT_TRUE(OpenSettings(program));
    ASSERT_TRUE(program.Click(kCheckButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new program";
    ASSERT_TRUE(ClickIn(program, kMessageBox, kOkButton));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(partial); })) << "the download is under way";
    // The package announces its length; the server has sent no whole block of it yet.
    const std::string updateLine = PathIn(kSoftwareSettings, 272);
    EXPECT_TRUE(WaitUntil([&] { return program.Text(updateLine) == "Downloading: 10%"; }))
        << "the update line says " << program.Text(updateLine).value_or("nothing");
    EXPECT_FALSE(program.Screenshot("e2e_program_download_progress").empty());

    ASSERT_TRUE(program.Click(kCheckButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "Check now says nothing";
    EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_program_download_under_way").empty());
    EXPECT_EQ(AnswerBox(program), "The new version is being downloaded. You will be told when it is ready.");
    EXPECT_EQ(versionChecks(), 1) << "the server was asked again";
    EXPECT_TRUE(std::filesystem::exists(partial)) << "the download goes on";

    EXPECT_EQ(program.Stop(std::chrono::seconds(10)), 0) << "the download held the program's end";
    EXPECT_FALSE(std::filesystem::exists(partial)) << "the partial package is removed";
}

}

// A firmware update as a person meets it: the program of the build on a desktop of its own against the
// simulated mouse, its firmware location on an HTTPS server of the test's own.
#include "app/device/update/tests/TestArchive.h"
#include "app/e2e/ProgramRun.h"
#include "app/window/tests/TestConfigFolder.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "platform/inet/tests/LocalHttpsServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using testing_support::HttpsReply;
using testing_support::LocalHttpsServer;

constexpr const char* kMessageBox = "MessageBox";
constexpr const char* kNotice = "UpdateTipDlg";
constexpr const char* kNoDevicePanel = "57";
constexpr const char* kDeviceList = "56";
// The left button (OK) of a two-button message box, in the box's client coordinates.
constexpr e2e::Point kOkButton { 145, 198 };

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

class UpdateEndToEndTest : public ::testing::Test {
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

    // Saves what the server shows of the program's window of that name.
    std::filesystem::path SaveWindow(ProgramRun& program, const std::string& window, const std::string& name)
    {
        const auto state = program.Window(window);
        return state ? e2e::SavePng(m_desktop->Capture(state->xwindow), name) : std::filesystem::path();
    }

    std::unique_ptr<e2e::Desktop> m_desktop;

    // The firmware location on the test's HTTPS server offers 1.01 of the image's bytes; the simulated
    // wired mouse runs 1.00 (its release number). The download waits halfway until released, so that
    // what happens while it runs can be seen.
    void OfferFirmware()
    {
        ASSERT_TRUE(m_server.Running());
        std::iota(m_image.begin(), m_image.end(), std::uint8_t { 9 });
        const std::string package = m_config.Path() + "/firmware-101.zip";
        ASSERT_TRUE(updatetest::WriteTestArchive(
            package, { updatetest::TestEntry("firmware-101.bin", std::string(m_image.begin(), m_image.end())) }));
        std::ifstream packageFile(package, std::ios::binary);
        HttpsReply held { 200, std::string(std::istreambuf_iterator<char>(packageFile), {}) };
        held.holdAfter = held.body.size() / 2;
        m_server.Serve("/fw//mouse//firmware-101.zip", held);
        m_server.Serve("/fw/mouse/version", { 200, "101" });
    }

    // Takes the offer that the check after the first read of the mouse makes, and waits until the
    // download is under way.
    void AcceptOfferAndWaitForDownload(ProgramRun& program)
    {
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the offer of the new firmware";
        EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_firmware_offer").empty());
        ClickOk(program);
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kNotice); })) << "the notice of the update";
        ASSERT_TRUE(m_server.WaitUntilHolding(std::chrono::seconds(30)));
    }

    void ClickOk(ProgramRun& program)
    {
        std::optional<e2e::WindowState> box;
        ASSERT_TRUE(WaitUntil([&] { return (box = program.Window(kMessageBox)).has_value(); }));
        m_desktop->Click(m_desktop->ToScreen(box->xwindow, kOkButton));
    }

    LocalHttpsServer m_server;
    ScopedEnvironmentVariable m_trust { "VEXTOR_EXTRA_CA_BUNDLE", m_server.CertificateFile() };
    windowtest::TestConfigFolder m_config { {}, m_server.Url("/fw") };
    std::vector<std::uint8_t> m_image = std::vector<std::uint8_t>(4800);
};

TEST_F(UpdateEndToEndTest, ANewerFirmwareFoundAfterADeviceReadIsWrittenToTheSimulatedMouse)
{
    OfferFirmware();
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    AcceptOfferAndWaitForDownload(program);
    EXPECT_FALSE(SaveWindow(program, kNotice, "e2e_firmware_notice").empty());
    m_server.Release();
    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes when the update ends";
    EXPECT_FALSE(WaitUntil([&] { return Shown(program, kMessageBox); }, std::chrono::milliseconds(1000)))
        << "no failure to tell";

    std::vector<std::uint8_t> padded = m_image;
    padded.resize((padded.size() + 15) / 16 * 16, 0xFF);
    const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", "wired" });
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_NE(dump.output.find("wired.bootloader.firmware=" + Hex(padded) + "\n"), std::string::npos)
        << "the simulated mouse holds the new image";
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(UpdateEndToEndTest, AMousePulledOutDuringAnUpdateIsToldAsAFailureAndRecognisedWhenItComesBack)
{
    OfferFirmware();
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    AcceptOfferAndWaitForDownload(program);
    ASSERT_EQ(program.RunProgram({ "--simulated-mouse-control", "unplug", "wired" }).exitCode, 0);
    ASSERT_EQ(program.RunProgram({ "--simulated-mouse-control", "unplug", "receiver" }).exitCode, 0);
    m_server.Release();

    ASSERT_TRUE(WaitUntil([&] { return !program.Window(kNotice); })) << "the notice closes when the update ends";
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMessageBox); })) << "the program says the update failed";
    EXPECT_FALSE(SaveWindow(program, kMessageBox, "e2e_firmware_failed").empty());
    ClickOk(program);
    EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kMessageBox); }));
    EXPECT_TRUE(program.Running());
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";

    ASSERT_EQ(program.RunProgram({ "--simulated-mouse-control", "plug", "wired" }).exitCode, 0);
    EXPECT_TRUE(WaitUntil([&] {
        const auto card = program.Item(kDeviceList, 0);
        return card && card->visible;
    })) << "the mouse is recognised when it comes back";
    const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", "wired" });
    EXPECT_NE(dump.output.find("wired.bootloader.firmware=\n"), std::string::npos) << "nothing was written";
    EXPECT_EQ(program.Stop(), 0);
}

}

#pragma once

// The fixture of the end-to-end tests: a desktop of the test's own, with a notification area, for
// programs started on it.
#include "app/e2e/ProgramRun.h"
#include "app/e2e/TrayHost.h"
#include "app/window/FrameControlIds.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace e2etest {

// The frame's controls by their layout paths.
inline const std::string kMousePicture = std::to_string(FrameControlId::MousePicture);
inline const std::string kCloseButton = std::to_string(FrameControlId::CloseButton);
inline const std::string kMinimizeButton = std::to_string(FrameControlId::MinimizeButton);
inline const std::string kBatteryGauge = std::to_string(FrameControlId::BatteryGauge);
inline const std::string kDeviceState = std::to_string(FrameControlId::DeviceState);
inline const std::string kTabStrip = std::to_string(FrameControlId::TabStrip);
inline const std::string kDeviceList = std::to_string(FrameControlId::DeviceList);
inline const std::string kNoDevicePanel = std::to_string(FrameControlId::NoDevicePanel);

// A new user's start with neither simulated device plugged in.
inline e2e::ProgramOptions WithoutMouse()
{
    e2e::ProgramOptions options;
    options.unplugged = { "wired", "receiver" };
    return options;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_desktop = std::make_unique<e2e::Desktop>();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
        m_tray = std::make_unique<e2e::TrayHost>(*m_desktop);
        ASSERT_TRUE(m_tray->Ready()) << "the desktop's notification area";
    }

    // The program's window of that name (its main window without one) shows on the desktop.
    bool Shown(e2e::ProgramRun& program, const std::string& window = {})
    {
        const auto state = program.Window(window);
        return state && state->shown && m_desktop->IsMapped(state->xwindow);
    }

    // Answers, but keeps its main window off the desktop.
    bool Hidden(e2e::ProgramRun& program)
    {
        const auto state = program.Window();
        return state && !state->shown && !m_desktop->IsMapped(state->xwindow);
    }

    // Clicks the program's icon in the notification area.
    bool ClickTrayIcon(int button)
    {
        const auto icons = m_tray->Icons();
        if (icons.size() != 1)
            return false;
        const int middle = e2e::TrayHost::kIconSize / 2;
        m_desktop->Click(m_desktop->ToScreen(icons.front(), { middle, middle }), button);
        return true;
    }

    // A request to the simulated mouse of the running program, as its control command takes it.
    bool Control(e2e::ProgramRun& program, const std::vector<std::string>& request)
    {
        std::vector<std::string> arguments { "--simulated-mouse-control" };
        arguments.insert(arguments.end(), request.begin(), request.end());
        const e2e::CommandResult result = program.RunProgram(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.exitCode == 0;
    }

    // The cards the home page shows.
    static int CardCount(e2e::ProgramRun& program)
    {
        int count = 0;
        for (;; ++count) {
            const auto card = program.Item(kDeviceList, count);
            if (!card || !card->visible || card->rect.Empty())
                return count;
        }
    }

    std::unique_ptr<e2e::Desktop> m_desktop;
    std::unique_ptr<e2e::TrayHost> m_tray;
};

}

#pragma once

// The fixture of the end-to-end tests: a desktop of the test's own, with a notification area, for
// programs started on it.
#include "app/e2e/ProgramRun.h"
#include "app/e2e/TrayHost.h"
#include "app/window/FrameControlIds.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "platform/shell/tests/FakePrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

inline const std::string kProfileButton = std::to_string(FrameControlId::ProfileButton);
// The list the profile button opens: its rows and its buttons.
inline const std::string kProfileList = "ProfileDlg";
inline const std::string kProfileRows = kProfileList + "/31";
inline const std::string kProfileImport = kProfileList + "/32";
inline const std::string kProfileExport = kProfileList + "/33";

inline const std::string kDropDown = "ComboWnd";
// The window class of the library's in-place editors (a list's row, a spin box's value).
inline const std::string kEditorClass = "EditWindow";
inline const std::string kMessageBox = "MessageBox";
// A drop-down list's rows below its frame, in its client coordinates.
constexpr int kDropDownFrameTop = 6;
constexpr int kDropDownRowHeight = 30;

// A new user's start with neither simulated device plugged in.
inline e2e::ProgramOptions WithoutMouse()
{
    e2e::ProgramOptions options;
    options.unplugged = { "wired", "receiver" };
    return options;
}

// The desktop's file chooser for programs started while it lives (they reach no portal): it answers each
// question with the path it was given last, and cancels while it has none.
class FakeFileChooser {
public:
    FakeFileChooser()
        : m_programs(false)
    {
        m_programs.Add("zenity", "read -r chosen < '" + AnswerFile() + "' && printf '%s\\n' \"$chosen\"");
    }

    void Answer(const std::filesystem::path& file) const { std::ofstream(AnswerFile()) << file.string() << '\n'; }

private:
    std::string AnswerFile() const { return m_programs.PathOf("answer"); }

    testing_support::FakePrograms m_programs;
};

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

    // Another window of the program once it shows, drawn and holding still; empty when it does not.
    e2e::Image StillWindow(e2e::ProgramRun& program, const std::string& window)
    {
        if (!e2e::WaitUntil([&] { return Shown(program, window); }))
            return {};
        const auto state = program.Window(window);
        if (!state)
            return {};
        e2e::Image previous;
        e2e::Image current;
        e2e::WaitUntil([&] {
            previous = std::move(current);
            current = m_desktop->Capture(state->xwindow);
            return !current.Empty() && current == previous;
        });
        return current;
    }

    // Clicks at a point of another window of the program once it shows, drawn where it stays.
    bool ClickIn(e2e::ProgramRun& program, const std::string& window, e2e::Point point)
    {
        if (StillWindow(program, window).Empty())
            return false;
        const auto state = program.Window(window);
        if (!state)
            return false;
        m_desktop->Click(m_desktop->ToScreen(state->xwindow, point));
        return true;
    }

    // Opens the combo's drop-down and clicks its row.
    bool ChooseRow(e2e::ProgramRun& program, const std::string& combo, int row)
    {
        // The drop-down of the last choice is gone first, so that the click reaches the combo.
        if (!e2e::WaitUntil([&] { return !Shown(program, kDropDown); }) || !program.Click(combo))
            return false;
        const auto place = program.Control(combo);
        return place
            && ClickIn(program, kDropDown,
                { place->rect.Width() / 2, kDropDownFrameTop + row * kDropDownRowHeight + kDropDownRowHeight / 2 });
    }

    // Opens the profile list from the profile button; true once it shows its rows, drawn.
    bool OpenProfileList(e2e::ProgramRun& program)
    {
        if (!e2e::WaitUntil([&] { return !Shown(program, kProfileList); }) || !program.Click(kProfileButton))
            return false;
        return !StillWindow(program, kProfileList).Empty() && e2e::WaitUntil([&] {
            const auto row = program.Item(kProfileRows, 0);
            return row && row->visible;
        });
    }

    // Clicks the open profile list's row or button, which closes the list; true once it has gone.
    bool ClickAndCloseProfileList(e2e::ProgramRun& program, const std::string& path, std::optional<int> row = {})
    {
        const bool clicked = row ? program.ClickItem(path, *row) : program.Click(path);
        return clicked && e2e::WaitUntil([&] { return !Shown(program, kProfileList); });
    }

    // Opens the in-place editor with the click and waits until it has the keyboard focus. The window manager
    // holds a click on a window until it has focused that window, so keys typed at once could reach the
    // program before the click that opens the editor.
    static bool ClickForEditor(e2e::ProgramRun& program, const std::function<bool()>& click)
    {
        return click() && e2e::WaitUntil([&] { return program.FocusClass() == kEditorClass; });
    }

    // Makes the profile of the list's row the current one.
    bool ChooseProfile(e2e::ProgramRun& program, int row)
    {
        return OpenProfileList(program) && ClickAndCloseProfileList(program, kProfileRows, row);
    }

    // Exports the current profile to the file, or imports the file over it, through the profile list and the
    // file chooser; the program reads or writes the file once this returns.
    bool ProfileFile(e2e::ProgramRun& program, const std::string& button, const FakeFileChooser& chooser,
        const std::filesystem::path& file)
    {
        chooser.Answer(file);
        return OpenProfileList(program) && ClickAndCloseProfileList(program, button);
    }

    // The control's part of the window's picture.
    static std::vector<std::uint32_t> PictureOf(e2e::ProgramRun& program, const std::string& control)
    {
        const auto place = program.Control(control);
        const e2e::Image picture = program.Capture();
        std::vector<std::uint32_t> pixels;
        if (!place || picture.Empty())
            return pixels;
        for (int y = place->rect.top; y < place->rect.bottom && y < picture.height; ++y) {
            for (int x = place->rect.left; x < place->rect.right && x < picture.width; ++x)
                pixels.push_back(picture.At(x, y));
        }
        return pixels;
    }

    // Clicks the control and waits until the other's picture changed, so that the click was taken.
    static bool ClickAndSeeChange(e2e::ProgramRun& program, const std::string& control, const std::string& changing)
    {
        const std::vector<std::uint32_t> before = PictureOf(program, changing);
        return program.Click(control) && e2e::WaitUntil([&] { return PictureOf(program, changing) != before; });
    }

    // What the simulated mouse holds, from its dump: "wired.setting.report_rate" and the like.
    std::map<std::string, std::string> MouseState(e2e::ProgramRun& program)
    {
        std::map<std::string, std::string> state;
        const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", "wired" });
        if (dump.exitCode != 0)
            return state;
        size_t start = 0;
        while (start < dump.output.size()) {
            const size_t end = std::min(dump.output.find('\n', start), dump.output.size());
            const std::string line = dump.output.substr(start, end - start);
            const size_t equals = line.find('=');
            if (equals != std::string::npos)
                state[line.substr(0, equals)] = line.substr(equals + 1);
            start = end + 1;
        }
        return state;
    }

    // A value the program stored for the model's profile in its database; nothing when it has none.
    static std::optional<std::string> Stored(e2e::ProgramRun& program, const std::string& key, int profile = 1)
    {
        const auto rows = program.Query("VX1",
            "SELECT value FROM t_configdata WHERE profile = " + std::to_string(profile) + " AND key = '" + key + "'");
        if (!rows || rows->size() != 1)
            return std::nullopt;
        return rows->front().at(0);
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

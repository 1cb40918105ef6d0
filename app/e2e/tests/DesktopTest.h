#pragma once

// The fixture of the end-to-end tests: a desktop with a notification area of the test's own, for programs
// started on it.
#include "app/dialogs/CUIMessageBox.h"
#include "app/e2e/PlaceWatch.h"
#include "app/e2e/ProgramRun.h"
#include "app/e2e/TrayHost.h"
#include "app/window/FrameControlIds.h"
#include "app/window/KeyPageControlIds.h"
#include "app/window/MacroPageIds.h"
#include "app/window/UserNotices.h"
#include "platform/display/x11/tests/XvfbServer.h"
#include "platform/shell/tests/FakePrograms.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2etest {

// A control inside another one, by its layout path.
inline std::string PathIn(const std::string& parent, UINT id) { return parent + "/" + std::to_string(id); }

// The frame's controls by their layout paths.
inline const std::string kMousePicture = std::to_string(FrameControlId::MousePicture);
inline const std::string kCloseButton = std::to_string(FrameControlId::CloseButton);
inline const std::string kMinimizeButton = std::to_string(FrameControlId::MinimizeButton);
inline const std::string kMaximizeButton = std::to_string(FrameControlId::MaximizeButton);
inline const std::string kBatteryGauge = std::to_string(FrameControlId::BatteryGauge);
inline const std::string kDeviceState = std::to_string(FrameControlId::DeviceState);
inline const std::string kTabStrip = std::to_string(FrameControlId::TabStrip);
inline const std::string kDeviceList = std::to_string(FrameControlId::DeviceList);
inline const std::string kNoDevicePanel = std::to_string(FrameControlId::NoDevicePanel);
inline const std::string kSettingsButton = std::to_string(FrameControlId::SettingsButton);

// The tabs of the strip, in its order; each shows the page of its own, home first.
enum Tab { kHomeTab, kKeyTab, kDpiTab, kMacroTab, kLightTab, kDeviceTab };
inline std::string PageOf(int tab) { return std::to_string(FrameControlId::HomePage + tab); }
inline const std::string kKeyPage = PageOf(kKeyTab);
inline const std::string kDpiPage = PageOf(kDpiTab);
inline const std::string kMacroPage = PageOf(kMacroTab);
inline const std::string kLightPage = PageOf(kLightTab);
inline const std::string kDevicePage = PageOf(kDeviceTab);

inline const std::string kKeyList = PathIn(kKeyPage, KeyPageId::KeyList);
inline const std::string kCallouts = PathIn(kKeyPage, KeyPageId::KeyCallouts);
// The name of the key the page shows the function of.
inline const std::string kKeyName = PathIn(kKeyPage, 67);
inline const std::string kMultimediaCombo = PathIn(kKeyPage, KeyPageId::MultimediaCombo);
inline const std::string kMacroCombo = PathIn(kKeyPage, KeyPageId::MacroCombo);
inline const std::string kDisableButton = PathIn(kKeyPage, KeyPageId::DisableKeyButton);
inline const std::string kComboKeyButton = PathIn(kKeyPage, KeyPageId::ComboKeyButton);
inline const std::string kCaptureEdit = PathIn(kKeyPage, KeyPageId::CaptureEdit);
// The first modifier of a combination is Ctrl.
inline const std::string kCtrlButton = PathIn(kKeyPage, KeyPageId::FirstModifierButton);
inline const std::string kComboSaveButton = PathIn(kKeyPage, KeyPageId::ComboSaveButton);

inline const std::string kStages = PathIn(kDpiPage, 113);
inline const std::string kSlider = PathIn(kDpiPage, 114);
inline const std::string kStageCount = PathIn(kDpiPage, 117);
inline const std::string kReportRates = PathIn(kDpiPage, 122);
// The sensor boxes: angle snapping, motion sync, ripple control.
inline const std::string kSensorBoxes[] = { PathIn(kDpiPage, 131), PathIn(kDpiPage, 132), PathIn(kDpiPage, 133) };

inline const std::string kMacroList = PathIn(kMacroPage, MacroPageId::MacroListId);
inline const std::string kNewMacro = PathIn(kMacroPage, MacroPageId::NewMacroButton);
inline const std::string kEventList = PathIn(kMacroPage, MacroPageId::RecordListId);
inline const std::string kRecordButton = PathIn(kMacroPage, MacroPageId::RecordButton);
inline const std::string kEventValueEdit = PathIn(kMacroPage, MacroPageId::EventValueEdit);
inline const std::string kInsertButton = PathIn(kMacroPage, MacroPageId::InsertButton);
inline const std::string kDeleteEventButton = PathIn(kMacroPage, MacroPageId::DeleteEventButton);
inline const std::string kPlayCountEdit = PathIn(kMacroPage, MacroPageId::PlayCountEdit);
// The insert menu's fifth and last item, a delay of 50 ms before the chosen event: the first Down lights the first
// item.
constexpr int kInsertDelayDowns = 5;

inline const std::string kModeCombo = PathIn(kLightPage, 194);
inline const std::string kSecondPreset = PathIn(kLightPage, 207);

inline const std::string kFirmwareButton = PathIn(kDevicePage, 245);
inline const std::string kResetButton = PathIn(kDevicePage, 247);

// The software settings, which the settings button shows in place of the pages.
inline const std::string kSoftwareSettings = std::to_string(FrameControlId::SoftwareSettings);
inline const std::string kReturnButton = PathIn(kSoftwareSettings, 270);
inline const std::string kCheckButton = PathIn(kSoftwareSettings, 273);
inline const std::string kLanguageCombo = PathIn(kSoftwareSettings, 275);
inline const std::string kAutorunBox = PathIn(kSoftwareSettings, 278);
inline const std::string kMinimisedBox = PathIn(kSoftwareSettings, 279);
inline const std::string kHideRadio = PathIn(kSoftwareSettings, 283);
inline const std::string kExitRadio = PathIn(kSoftwareSettings, 284);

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
inline const std::string kMessageText = PathIn(kMessageBox, CUIMessageBox::kTextId);
// The box of the program's notices: what it could not do.
inline const std::string kNoticeBox = platform::ToUtf8(UserNotices::kWindowName);
inline const std::string kNoticeText = PathIn(kNoticeBox, CUIMessageBox::kTextId);
inline const std::string kNotice = "UpdateTipDlg";
inline const std::string kWaitDialog = "WaitDlg";
// The program's own menus, and the notification area item's system menu.
inline const std::string kMenu = "Menu Window";
inline const std::string kPopupMenu = "#32768";
// The buttons of a message box, in its client coordinates: OK is the only or the left one.
constexpr e2e::Point kOkButton { 145, 198 };
constexpr e2e::Point kCancelButton { 285, 198 };
// A point of the main window at its left edge, beside every control.
constexpr e2e::Point kBesideEverything { 5, 400 };
// A drop-down list's rows below its frame, in its client coordinates.
constexpr int kDropDownFrameTop = 6;
constexpr int kDropDownRowHeight = 30;

constexpr int kLeftButton = 1;
constexpr int kRightButton = 3;
// The menu of a macro with a row chosen: import first, export second, each reached with the arrow keys.
constexpr int kImportMacroItem = 1;
constexpr int kExportMacroItem = 2;

// The simulated mouse's model and its right button: second on the picture, the mouse's button 1 (its place in
// the key table).
inline const std::string kModel = "VX1";
constexpr int kRightButtonItem = 1;
constexpr int kRightButtonKey = 1;
// The other buttons the model's keys are, by their places in the key table.
constexpr int kBackButtonKey = 3;
constexpr int kForwardButtonKey = 4;
constexpr int kDpiButtonKey = 5;
// How the key page names it in English.
inline const std::string kLeftButtonName = "Left button";
inline const std::string kRightButtonName = "Right button";
// A key's entry in the mouse's key table as hexadecimal text: three bytes.
constexpr size_t kKeyEntryDigits = 2 * 3;
// The mouse's key table as it comes from the factory, which the model's defaults are: left, right and middle click,
// back, forward and the DPI cycle, then nothing up to the ninth button.
inline const std::string kFactoryKeyTable
    = "100100100200100400100800101000400100" + std::string(3 * kKeyEntryDigits, '0');
// What the mouse plays for the right button's macro: entries of four bytes, each ending in a key's usage.
inline const std::string kRightButtonMacro = "wired.keys.macro." + std::to_string(kRightButtonKey);
constexpr size_t kMacroEntryDigits = 2 * 4;
inline const std::string kUsageOfA = "04";
// A recorded key going down and up, as stored: type and key code.
inline const e2e::DatabaseRow kKeyADown { "2", "65" };
inline const e2e::DatabaseRow kKeyAUp { "3", "65" };

// The key's entry in the mouse's key table; empty when the table has none.
inline std::string EntryOf(const std::string& table, int key)
{
    const size_t start = static_cast<size_t>(key) * kKeyEntryDigits;
    return table.size() >= start + kKeyEntryDigits ? table.substr(start, kKeyEntryDigits) : "";
}

// The usages of the keys the macro's entries play, in their order.
inline std::vector<std::string> MacroUsages(const std::string& entries)
{
    std::vector<std::string> usages;
    if (entries.size() % kMacroEntryDigits != 0)
        return usages;
    for (size_t end = kMacroEntryDigits; end <= entries.size(); end += kMacroEntryDigits)
        usages.push_back(entries.substr(end - 2, 2));
    return usages;
}

// A new user's start with neither simulated device plugged in.
inline e2e::ProgramOptions WithoutMouse()
{
    e2e::ProgramOptions options;
    options.unplugged = { "wired", "receiver" };
    return options;
}

// A start with the wired mouse alone plugged in.
inline e2e::ProgramOptions WithoutReceiver()
{
    e2e::ProgramOptions options;
    options.unplugged = { "receiver" };
    return options;
}

// The desktop's file chooser for programs started while it lives (they reach no portal): it answers each
// question with the path it was given last, and cancels while it has none. A held question stays open, the
// program waiting on its chooser, until the test releases it with the answer.
class FakeFileChooser {
public:
    FakeFileChooser()
        : m_programs(false)
    {
        m_programs.Add("zenity",
            "echo >> '" + m_programs.PathOf("asked") + "'; read -r chosen < '" + AnswerFile()
                + "' && printf '%s\\n' \"$chosen\"");
    }
    ~FakeFileChooser()
    {
        if (m_held >= 0)
            close(m_held);
    }
    FakeFileChooser(const FakeFileChooser&) = delete;
    FakeFileChooser& operator=(const FakeFileChooser&) = delete;

    void Answer(const std::filesystem::path& file) const { std::ofstream(AnswerFile()) << file.string() << '\n'; }

    // The questions put to the chooser so far.
    int Questions() const
    {
        const std::string asked = testing_support::FakePrograms::ReadFile(m_programs.PathOf("asked"));
        return static_cast<int>(std::count(asked.begin(), asked.end(), '\n'));
    }

    // The next question waits for Release: the chooser reads its answer from a FIFO that no one writes yet.
    bool Hold()
    {
        std::filesystem::remove(AnswerFile());
        return mkfifo(AnswerFile().c_str(), 0600) == 0;
    }
    // The held question is open: the chooser waits on its answer.
    bool Waiting()
    {
        if (m_held < 0)
            m_held = open(AnswerFile().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return m_held >= 0;
    }
    // Answers the held question with the file; later questions get the same answer.
    bool Release(const std::filesystem::path& file)
    {
        if (!Waiting())
            return false;
        const std::string line = file.string() + "\n";
        const bool written = write(m_held, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(m_held);
        m_held = -1;
        // The chooser holds the FIFO open while it reads: the next answers go to a file in its place.
        std::filesystem::remove(AnswerFile());
        Answer(file);
        return written;
    }

private:
    std::string AnswerFile() const { return m_programs.PathOf("answer"); }

    testing_support::FakePrograms m_programs;
    int m_held = -1;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        // Starting a server and a window manager costs more than many a test: the tests of the program share one
        // desktop for as long as they want its screen, each starting with the input let go.
        const e2e::Size screen = ScreenSize();
        if (!s_desktop || !s_desktop->Ready() || s_desktop->Width() != screen.width
            || s_desktop->Height() != screen.height) {
            s_desktop.reset();
            s_desktop = std::make_unique<e2e::Desktop>(screen.width, screen.height);
        }
        m_desktop = s_desktop.get();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
        m_desktop->StartAfresh();
        m_tray = std::make_unique<e2e::TrayHost>(*m_desktop);
        ASSERT_TRUE(m_tray->Ready()) << "the desktop's notification area";
    }

    // The desktop's screen; a test of another screen gives its own.
    virtual e2e::Size ScreenSize() const { return { 1920, 1080 }; }

    // Starts the program against the simulated mouse and opens its pages from the home page's card; holds
    // once the key page, the first of them, shows.
    ::testing::AssertionResult StartAndOpenMouse(e2e::ProgramRun& program)
    {
        if (!program.Start())
            return ::testing::AssertionFailure() << "the program did not start";
        if (!program.WaitForWindow())
            return ::testing::AssertionFailure() << "no window: " << program.Log();
        if (auto opened = OpenMouse(program); !opened)
            return opened;
        if (!program.WaitUntilVisible(kKeyPage))
            return ::testing::AssertionFailure() << "the pages open without the key page";
        return ::testing::AssertionSuccess();
    }

    // Clicks the home page's only card; holds once the mouse's pages show.
    static ::testing::AssertionResult OpenMouse(e2e::ProgramRun& program)
    {
        if (!e2e::WaitUntil([&] { return CardCount(program) == 1; }))
            return ::testing::AssertionFailure() << "the home page does not list the mouse";
        if (!program.ClickItem(kDeviceList, 0) || !program.WaitUntilVisible(kTabStrip))
            return ::testing::AssertionFailure() << "the card does not open the pages: " << program.Log();
        return ::testing::AssertionSuccess();
    }

    static bool OpenTab(e2e::ProgramRun& program, int tab)
    {
        return program.ClickItem(kTabStrip, tab) && program.WaitUntilVisible(PageOf(tab));
    }

    static bool OpenSettings(e2e::ProgramRun& program)
    {
        return program.Click(kSettingsButton) && program.WaitUntilVisible(kSoftwareSettings);
    }

    // The key page's callouts are laid out on the mouse picture.
    static bool CalloutsDrawn(e2e::ProgramRun& program)
    {
        return e2e::WaitUntil([&] {
            const auto label = program.Item(kCallouts, kRightButtonItem);
            return label && label->visible && !label->rect.Empty();
        });
    }

    // The program's window of that name (its main window without one) shows on the desktop.
    bool Shown(e2e::ProgramRun& program, const std::string& window = {})
    {
        const auto state = program.Window(window);
        return state && state->shown && m_desktop->IsMapped(state->xwindow);
    }

    // The window's middle on the screen; nothing while it does not show.
    std::optional<e2e::Point> Middle(e2e::ProgramRun& program, const std::string& window = {})
    {
        const auto state = program.Window(window);
        if (!state || !state->shown)
            return std::nullopt;
        const e2e::Point corner = m_desktop->ToScreen(state->xwindow, { 0, 0 });
        return e2e::Point { corner.x + state->width / 2, corner.y + state->height / 2 };
    }

    // Every place where the dialog showed, from its first moment, has its middle on the main window's; it showed.
    ::testing::AssertionResult SeenOnlyCentred(
        e2e::ProgramRun& program, e2e::PlaceWatch& watch, const std::string& dialog)
    {
        const auto main = Middle(program);
        if (!main)
            return ::testing::AssertionFailure() << "no main window";
        const std::vector<e2e::Rect> places = watch.Take(dialog);
        if (places.empty())
            return ::testing::AssertionFailure() << dialog << " never showed";
        for (const e2e::Rect& place : places) {
            const e2e::Point middle = place.Centre();
            if (std::abs(middle.x - main->x) > 1 || std::abs(middle.y - main->y) > 1)
                return ::testing::AssertionFailure()
                    << dialog << " showed at (" << place.left << ", " << place.top << ")-(" << place.right << ", "
                    << place.bottom << "), its middle away from the main window's at " << main->x << "," << main->y;
        }
        return ::testing::AssertionSuccess();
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
        const e2e::CommandResult result = program.SimulatedMouse(request);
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

    // Chooses the combo's row once the program has settled, and waits until the choice is taken, as the
    // condition tells. A read or a refill still on its way would close the drop-down or show the first key again.
    bool ChooseRowAndWait(
        e2e::ProgramRun& program, const std::string& combo, int row, const std::function<bool()>& taken)
    {
        return Settled(program) && ChooseRow(program, combo, row) && e2e::WaitUntil(taken);
    }

    // Chooses the right button on the mouse picture once the program has settled; true once the page names it,
    // so that a function chosen next goes to it.
    static bool ChooseRightButton(e2e::ProgramRun& program)
    {
        return Settled(program) && program.ClickItem(kCallouts, kRightButtonItem)
            && e2e::WaitUntil([&] { return program.Text(kKeyName) == kRightButtonName; });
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

    // Chooses the macro list's row's menu item (1 import, 2 export) with the arrow keys once the menu shows.
    bool MacroMenuItem(e2e::ProgramRun& program, int row, int item)
    {
        // The first right click after a menu item ran a file dialog can still go unanswered; a second one opens it.
        const auto opens = [&](std::chrono::milliseconds limit) {
            return program.ClickItem(kMacroList, row, kRightButton)
                && e2e::WaitUntil([&] { return Shown(program, kMenu); }, limit);
        };
        if (!opens(std::chrono::seconds(3)) && !opens(e2e::kDefaultWait))
            return false;
        if (StillWindow(program, kMenu).Empty())
            return false;
        for (int step = 0; step < item; ++step)
            m_desktop->PressKey("Down");
        m_desktop->PressKey("Return");
        return e2e::WaitUntil([&] { return !Shown(program, kMenu); });
    }

    // Waits until the chooser has been asked more than the questions given and the program is done with the answer:
    // its main window takes input again, or a box tells what came of it. Input given meanwhile would be lost to the
    // question.
    bool ChooserAnswered(e2e::ProgramRun& program, const FakeFileChooser& chooser, int questionsBefore)
    {
        return e2e::WaitUntil([&] {
            if (chooser.Questions() <= questionsBefore)
                return false;
            const auto main = program.Window();
            return (main && main->enabled) || Shown(program, kMessageBox) || Shown(program, kNoticeBox);
        });
    }

    // Exports the current profile to the file, or imports the file over it, through the profile list and the
    // file chooser; true once the program has taken the chooser's answer. What it sends the mouse may still be
    // on its way.
    bool ProfileFile(e2e::ProgramRun& program, const std::string& button, const FakeFileChooser& chooser,
        const std::filesystem::path& file)
    {
        const int questions = chooser.Questions();
        chooser.Answer(file);
        return OpenProfileList(program) && ClickAndCloseProfileList(program, button)
            && ChooserAnswered(program, chooser, questions);
    }

    // The text of the message box that shows (a question's, or the notice box's), closed with its OK button once
    // read; nothing when no box showed or it did not close.
    std::optional<std::string> AnswerBox(e2e::ProgramRun& program, const std::string& box = kMessageBox)
    {
        if (StillWindow(program, box).Empty())
            return std::nullopt;
        const std::optional<std::string> told = program.Text(PathIn(box, CUIMessageBox::kTextId));
        if (!program.Click(PathIn(box, CUIMessageBox::kOkId)) || !e2e::WaitUntil([&] { return !Shown(program, box); }))
            return std::nullopt;
        return told;
    }

    // The control's part of the window's picture.
    static std::vector<std::uint32_t> PictureOf(e2e::ProgramRun& program, const std::string& control)
    {
        const auto place = program.Control(control);
        return place ? program.Capture(place->rect).pixels : std::vector<std::uint32_t> {};
    }

    // The control's picture with the pointer away from the window's controls and the window holding still.
    std::vector<std::uint32_t> StillPictureOf(e2e::ProgramRun& program, const std::string& control)
    {
        m_desktop->MoveTo(program.ToScreen(kBesideEverything).value_or(e2e::Point {}));
        program.StillPicture();
        return PictureOf(program, control);
    }

    // The key list as a refill leaves it, with its first row chosen.
    static std::vector<std::uint32_t> KeyListWithFirstRow(e2e::ProgramRun& program)
    {
        program.ClickItem(kCallouts, 0);
        program.StillPicture();
        return PictureOf(program, kKeyList);
    }

    // Clicks the control and waits until the other's picture changed, so that the click was taken.
    static bool ClickAndSeeChange(e2e::ProgramRun& program, const std::string& control, const std::string& changing)
    {
        const std::vector<std::uint32_t> before = PictureOf(program, changing);
        return program.Click(control) && e2e::WaitUntil([&] { return PictureOf(program, changing) != before; });
    }

    // Clicks the control and waits until the text it shows changed, so that the click was taken: a change of its
    // picture may be the pointer's hover alone.
    static bool ClickAndSeeTextChange(e2e::ProgramRun& program, const std::string& control)
    {
        const std::optional<std::string> before = program.Text(control);
        return program.Click(control) && e2e::WaitUntil([&] { return program.Text(control) != before; });
    }

    // The rows of a list box, shown or scrolled away.
    static int ListRows(e2e::ProgramRun& program, const std::string& list)
    {
        int count = 0;
        while (program.ItemText(list, count))
            ++count;
        return count;
    }

    // Clicks the macro page's new-macro button; true once the macro list has a row more, the macro stored.
    static bool NewMacro(e2e::ProgramRun& program)
    {
        const int before = ListRows(program, kMacroList);
        return program.Click(kNewMacro) && e2e::WaitUntil([&] { return ListRows(program, kMacroList) > before; });
    }

    // Adds a macro on the macro page; true once the macro list shows it.
    static bool AddMacro(e2e::ProgramRun& program) { return OpenTab(program, kMacroTab) && NewMacro(program); }

    // Records the key pressed and released into the macro page's current macro; true once the recording stopped.
    bool RecordKey(e2e::ProgramRun& program, const std::string& key)
    {
        if (!ClickAndSeeTextChange(program, kRecordButton))
            return false;
        const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
        m_desktop->KeyTransition(key, true);
        m_desktop->KeyTransition(key, false, 50);
        return e2e::WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; })
            && ClickAndSeeTextChange(program, kRecordButton);
    }
    bool RecordKeyA(e2e::ProgramRun& program) { return RecordKey(program, "a"); }

    // Chooses the event list's row once it shows; true once the event editor shows its value.
    static bool ChooseEvent(e2e::ProgramRun& program, int row)
    {
        return e2e::WaitUntil([&] {
            const auto place = program.Item(kEventList, row);
            return place && place->visible && !place->rect.Empty();
        }) && program.ClickItem(kEventList, row)
            && program.WaitUntilVisible(kEventValueEdit);
    }

    // Chooses a delay of 50 ms before the chosen event from the insert menu.
    ::testing::AssertionResult InsertDelay(e2e::ProgramRun& program)
    {
        if (!program.Click(kInsertButton) || StillWindow(program, kMenu).Empty())
            return ::testing::AssertionFailure() << "the insert menu does not show";
        for (int step = 0; step < kInsertDelayDowns; ++step)
            m_desktop->PressKey("Down");
        m_desktop->PressKey("Return");
        return ::testing::AssertionSuccess();
    }

    // Opens the edit for typing and types the number over what it shows, up to five digits.
    bool TypeNumber(e2e::ProgramRun& program, const std::string& edit, const std::string& number)
    {
        constexpr int kDigits = 5;
        if (!ClickForEditor(program, [&] { return program.Click(edit); }))
            return false;
        for (int i = 0; i < kDigits; ++i)
            m_desktop->PressKey("BackSpace");
        m_desktop->Type(number);
        return true;
    }

    // What the mouse plays for the right button's macro.
    std::string RightButtonMacro(e2e::ProgramRun& program) { return MouseState(program)[kRightButtonMacro]; }

    // The right button's stored function in the profile: its kind and value.
    static std::vector<e2e::DatabaseRow> RightButtonRows(e2e::ProgramRun& program, int profile)
    {
        return Rows(program,
            "SELECT macro_type, macro_value FROM t_key_macro_data WHERE key_code = " + std::to_string(kRightButtonKey)
                + " AND profile = " + std::to_string(profile));
    }

    // Gives the right button the macro of the key page's macro choice row, in place of another function; true once
    // the mouse plays what it should.
    bool GiveRightButton(e2e::ProgramRun& program, int row, const std::function<bool()>& played)
    {
        if (!OpenTab(program, kKeyTab) || !CalloutsDrawn(program) || !ChooseRightButton(program))
            return false;
        const std::string before = KeyEntry(program, kRightButtonKey);
        return ChooseRowAndWait(
            program, kMacroCombo, row, [&] { return KeyEntry(program, kRightButtonKey) != before && played(); });
    }

    // The same, true once the mouse plays the keys of those usages for it.
    bool GiveRightButton(e2e::ProgramRun& program, int row, const std::vector<std::string>& usages)
    {
        return GiveRightButton(program, row, [&] { return MacroUsages(RightButtonMacro(program)) == usages; });
    }

    // Records A into a new macro and gives it to the right button; true once the mouse plays it.
    bool MacroOnRightButton(e2e::ProgramRun& program)
    {
        return AddMacro(program) && RecordKeyA(program)
            && GiveRightButton(program, 0, std::vector<std::string> { kUsageOfA, kUsageOfA });
    }

    // The rows a query of the model's database gives; none when it cannot be read.
    static std::vector<e2e::DatabaseRow> Rows(e2e::ProgramRun& program, const std::string& sql)
    {
        return program.Query(kModel, sql).value_or(std::vector<e2e::DatabaseRow> {});
    }

    // True once the program has read its mouse and its worker has nothing left to do.
    static bool Settled(e2e::ProgramRun& program)
    {
        return e2e::WaitUntil([&] { return program.Settled(); });
    }

    // The program's worker is idle and every change stored has reached the mouse.
    static bool AllSent(e2e::ProgramRun& program)
    {
        return program.Idle() && Rows(program, "SELECT task FROM t_mouse_pending").empty();
    }

    // The number of the profile the database has as the current one; empty when not exactly one is.
    static std::string ActiveProfile(e2e::ProgramRun& program)
    {
        const auto rows = Rows(program, "SELECT profile FROM t_profile_data WHERE status = 1");
        return rows.size() == 1 ? rows.front().at(0) : "";
    }

    // The stored key events of the macros, or of the one macro, in their order.
    static std::vector<e2e::DatabaseRow> RecordedKeys(
        e2e::ProgramRun& program, const std::optional<std::string>& macro = std::nullopt)
    {
        return program
            .Query(kModel,
                "SELECT type, value FROM t_macrorecord WHERE type <> 1"
                    + (macro ? " AND macro_id = " + *macro : std::string()) + " ORDER BY record_index")
            .value_or(std::vector<e2e::DatabaseRow> {});
    }

    // What the simulated mouse holds, from its dump: "wired.setting.report_rate" and the like.
    std::map<std::string, std::string> MouseState(e2e::ProgramRun& program)
    {
        std::map<std::string, std::string> state;
        const e2e::CommandResult dump = program.SimulatedMouse({ "dump", "wired" });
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

    // The mouse's settings and keys, without what tells its connection and its firmware.
    std::map<std::string, std::string> MouseSettings(e2e::ProgramRun& program)
    {
        std::map<std::string, std::string> settings;
        for (const auto& [name, value] : MouseState(program)) {
            if (name.rfind("wired.setting.", 0) == 0 || name.rfind("wired.keys.", 0) == 0)
                settings[name] = value;
        }
        return settings;
    }

    // The key's entry in the simulated mouse's key table.
    std::string KeyEntry(e2e::ProgramRun& program, int key)
    {
        return EntryOf(MouseState(program)["wired.keys.table"], key);
    }

    // A value the program stored for the model's profile in its database; nothing when it has none.
    static std::optional<std::string> Stored(e2e::ProgramRun& program, const std::string& key, int profile = 1)
    {
        const auto rows = program.Query(kModel,
            "SELECT value FROM t_configdata WHERE profile = " + std::to_string(profile) + " AND key = '" + key + "'");
        if (!rows || rows->size() != 1)
            return std::nullopt;
        return rows->front().at(0);
    }

    // The items of the list shown, from its first on.
    static int ItemsShown(e2e::ProgramRun& program, const std::string& list)
    {
        int count = 0;
        for (;; ++count) {
            const auto item = program.Item(list, count);
            if (!item || !item->visible || item->rect.Empty())
                return count;
        }
    }

    // The cards the home page shows.
    static int CardCount(e2e::ProgramRun& program) { return ItemsShown(program, kDeviceList); }

    // The stage cards the DPI page shows.
    static int StageCards(e2e::ProgramRun& program) { return ItemsShown(program, kStages); }

    e2e::Desktop* m_desktop = nullptr;
    std::unique_ptr<e2e::TrayHost> m_tray;

private:
    static inline std::unique_ptr<e2e::Desktop> s_desktop;
};

}

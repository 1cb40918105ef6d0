#pragma once

// One run of the program under test, started from the build folder on a test's desktop as a new user
// would start it: a fresh home, XDG and runtime folder of its own, against the simulated mouse unless
// told otherwise. The test finds the controls through the program's layout answers, gives input where
// they are, waits for states, takes screenshots, reads what the program stored and ends it.
#include "app/e2e/Desktop.h"
#include "app/e2e/LayoutClient.h"
#include "app/e2e/StoredState.h"
#include "app/e2e/Waiting.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ProgramOptions {
    std::vector<std::string> arguments { "--simulated-mouse" };
    // The desktop's language at the first start (1033 English, 2052 Chinese); the program takes it
    // when it has no stored choice yet.
    int language = 1033;
    // Starts to the notification area ("-hide").
    bool hidden = false;
    // Simulated devices ("wired", "receiver") that an earlier run left unplugged: the program starts
    // without them.
    std::vector<std::string> unplugged;
    // Other lines of the simulated devices' state that an earlier run left ("receiver.linked=0").
    std::vector<std::string> deviceState;
    // The program starts from a folder of the run's own, which holds it and links to the files beside it but
    // for a copy of the language folder, which a test may change (LanguageFolder()). The other folders are folders
    // of their own holding links, so that a test may put something else at a file's place (ProgramFolder()).
    bool ownProgramFolder = false;
};

// Where a control is laid out, in the window's client coordinates.
struct Placement {
    bool visible = false;
    Rect rect;
};

struct WindowState {
    bool shown = false;
    bool maximized = false;
    bool minimized = false;
    int width = 0;
    int height = 0;
    XWindow xwindow = 0;
    // False while a modal question of the window's holds it, such as a file chooser or a message box.
    bool enabled = false;
};

struct CommandResult {
    // The exit code; -1 when the command did not end in time or was killed by a signal.
    int exitCode = -1;
    std::string output;
};

class ProgramRun {
public:
    // The device name of the configuration file: the name of the program's settings key and data folder.
    static constexpr const wchar_t* kDeviceName = L"Vextor Mouse";
    static constexpr std::chrono::milliseconds kStartTime { 60000 };

    explicit ProgramRun(Desktop& desktop, ProgramOptions options = {});
    // Kills a program still running and removes the run's folders.
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Once the program has ended it may be started again: the user's next start, with the same folders.
    bool Start();
    pid_t Pid() const { return m_pid; }
    bool Running();
    // What the program wrote to its standard output and error so far.
    std::string Log() const;

    // Waits until the main window shows on the desktop with its frame painted.
    bool WaitForWindow(std::chrono::milliseconds limit = kStartTime);
    // The main window, or another top-level window of the program by its window name or class name.
    std::optional<WindowState> Window(const std::string& name = {});
    // A control by its path ("48", or "54/245" inside the control 54) in the main window, or in another window
    // of the program named first ("ProfileDlg/31"); nothing when it is not there.
    std::optional<Placement> Control(const std::string& path);
    // A tab of a tab strip, a card of the device list, a row of the key list or of a list box, or a label on
    // the mouse picture.
    std::optional<Placement> Item(const std::string& path, int index);
    bool WaitUntilVisible(const std::string& path, bool visible = true, std::chrono::milliseconds limit = kDefaultWait);
    // The text a titled control shows (a label's, a button's, an edit's as it is typed), by its path; nothing when it
    // has none. Asking ends no typing.
    std::optional<std::string> Text(const std::string& path);
    // The paths of the controls inside the control that take input now.
    std::optional<std::vector<std::string>> ControlsIn(const std::string& path);
    // The path of the main window's control under the pointer, which a press there reaches.
    std::optional<std::string> Hovered();
    // The text of an item: what a row of the key list says its key plays, a label on the mouse picture, a DPI stage's
    // value, an event of the macro's list or the text of a list box's row.
    std::optional<std::string> ItemText(const std::string& path, int index);
    // The class name of the program's window with the keyboard focus; nothing when none has it.
    std::optional<std::string> FocusClass();
    // True once the program read the mouse it opens first and its worker has nothing left to do: the pages
    // show what the mouse holds, and no refill of theirs is on its way.
    bool Settled();
    // True while its worker has nothing left to do, read or not: after the reset of every setting the first
    // read waits for the mouse's next connection.
    bool Idle();
    // True when the window's thread answers within the time: one held elsewhere (at the database's lock) does not.
    bool Answers(std::chrono::milliseconds limit);

    // Input at the centre of a control's laid-out rectangle once it shows, visible and drawn (a page's controls and
    // items are placed a moment after the page), as a person gives input only to what shows; false when it does not
    // show within the wait.
    bool Click(const std::string& path);
    // With the button of that number (1 left, 3 right).
    bool ClickItem(const std::string& path, int index, int button = 1);
    bool DoubleClick(const std::string& path);
    bool DoubleClickItem(const std::string& path, int index);
    bool MoveTo(const std::string& path);
    bool MoveToItem(const std::string& path, int index);
    bool Drag(const std::string& from, const std::string& to);
    // The main window's client point on the screen.
    std::optional<Point> ToScreen(Point client);
    // Through the window manager; waits until the window has the size that goes with the state.
    bool SetMaximized(bool maximized);

    // The window as the server shows it.
    Image Capture();
    // The part of it in the area, cut to the window.
    Image Capture(const Rect& area);
    // Waits until the window's picture holds still (two captures a moment apart alike), and returns it.
    Image StillPicture(std::chrono::milliseconds limit = kDefaultWait);
    // Saves the still window as <screenshot folder>/<name>.png; the file, empty when it failed.
    std::filesystem::path Screenshot(const std::string& name);

    std::filesystem::path HomeFolder() const { return m_folder / "home"; }
    // The folder of the program that runs, and the language folder beside it.
    std::filesystem::path ProgramFolder() const { return m_program.parent_path(); }
    std::filesystem::path LanguageFolder() const { return ProgramFolder() / "language"; }
    std::filesystem::path RuntimeFolder() const { return m_folder / "runtime"; }
    std::filesystem::path DataFolder() const;
    std::filesystem::path DatabaseFile(const std::string& model) const;
    std::filesystem::path SettingsFile() const;
    std::filesystem::path AutostartFolder() const;
    // A value of the program's settings key, as text.
    std::optional<std::wstring> Setting(const std::wstring& name) const;
    std::optional<std::vector<DatabaseRow>> Query(const std::string& model, const std::string& sql) const;

    // Asks the program to end as the desktop does at the end of a session (SIGTERM); its exit code.
    std::optional<int> Stop(std::chrono::milliseconds limit = kDefaultWait);
    // The exit code once the program ended by itself; -1 for a program killed by a signal.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit = kDefaultWait);
    // What crashed the program (a signal of a fault, a sanitizer's report), once it ended so; a crash fails the test
    // and ends its waits.
    std::optional<std::string> Crash();
    // The program of the build started once more with these arguments in this run's environment (a
    // second start, the simulated mouse's control command), waited for and its output collected.
    CommandResult RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds limit = kDefaultWait);
    // A request to the simulated mouse of the running program in the words the control command takes ("dump",
    // "wired"), sent to its control socket as that command sends it, without starting the program again: exit code 0
    // and the reply's lines, or 1 and the problem.
    CommandResult SimulatedMouse(const std::vector<std::string>& words) const;

private:
    std::vector<std::string> Environment() const;
    bool MakeProgramFolder();
    bool LeaveUnplugged(const std::vector<std::string>& devices) const;
    // The simulated devices' folder of the run: their state file and control socket.
    std::filesystem::path SimulatedMouseFolder() const { return RuntimeFolder() / "vextor-mouse-simulated"; }
    std::optional<Placement> Answered(const std::string& request);
    // The place asked for once it shows; nothing when it does not within the wait.
    std::optional<Placement> OnceShown(const std::function<std::optional<Placement>()>& ask);
    bool DoubleClickAt(const std::string& path, const std::optional<Placement>& place);
    // The text a request answers with, its escapes undone.
    std::optional<std::string> AskText(const std::string& request);
    // The client point, of the window the path is in, on the screen.
    std::optional<Point> ToScreen(const std::string& path, Point client);
    bool ClickAt(const std::string& path, const std::optional<Placement>& place, int button = 1);
    // Takes the status of the program that ended.
    void Ended(int status);
    bool MoveToPlace(const std::string& path, const std::optional<Placement>& place);

    Desktop& m_desktop;
    ProgramOptions m_options;
    std::filesystem::path m_folder;
    std::filesystem::path m_program;
    pid_t m_pid = -1;
    std::optional<int> m_exitCode;
    std::optional<std::string> m_crash;
    // The whole output of the program that crashed: a later start of the program writes its log anew.
    std::string m_crashOutput;
    EndWaitsWhen m_crashEndsWaits { [this] { return Crash().has_value(); } };
    std::optional<LayoutClient> m_layout;
};

}

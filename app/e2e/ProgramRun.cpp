/*
 * Runs the program under test in a temporary home on the test's desktop and drives it as a person
 * would. Start writes the simulated devices' state where asked, spawns the program and opens a
 * layout client for its process id. Control paths are turned into rectangles by asking the
 * program, then into screen points for the desktop's pointer. Each look at whether the program has
 * ended goes through waitpid once, and Ended keeps the exit code and crash, which the destructor
 * reports as a test failure before it removes the folder.
 */
#include "app/e2e/ProgramRun.h"

#include "app/device/sim/control/ControlClient.h"
#include "app/device/sim/control/ControlFolder.h"
#include "app/window/LayoutAnswers.h"
#include "platform/base/tests/HelperProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

extern char** environ;

namespace e2e {

namespace {

    // Long enough between two captures that a paint under way shows as a change.
    constexpr std::chrono::milliseconds kStillInterval { 150 };

    // Language 2052 gives Chinese and every other number English.
    const char* LocaleOf(int language) { return language == 2052 ? "zh_CN.UTF-8" : "en_US.UTF-8"; }

    // The name of the window a control path starts with; empty for a path in the main window.
    std::string WindowOfPath(const std::string& path)
    {
        // "54/247" starts with a number and so lies in the main window, while "MessageBox/1" gives
        // "MessageBox".
        const std::string first = path.substr(0, path.find('/'));
        const bool number = !first.empty() && first.find_first_not_of("0123456789") == std::string::npos;
        return number ? std::string() : first;
    }

    std::optional<Placement> ParsePlacement(const std::optional<std::string>& answer)
    {
        if (!answer)
            return std::nullopt;
        // "ok 1 10 20 110 50" is a visible place 100 wide and 30 high; an answer with fewer
        // numbers or another first word gives nothing.
        std::istringstream words(*answer);
        std::string ok;
        int visible = 0;
        Placement place;
        if (!(words >> ok >> visible >> place.rect.left >> place.rect.top >> place.rect.right >> place.rect.bottom)
            || ok != "ok")
            return std::nullopt;
        place.visible = visible != 0;
        return place;
    }

    // Starts the program with the environment; standard output and error go to the descriptor.
    pid_t Spawn(const std::filesystem::path& program, const std::vector<std::string>& arguments,
        const std::vector<std::string>& environment, int output)
    {
        // The arrays are built before the fork, so that the child has only descriptors to set up
        // before it executes. They point into the caller's strings, which must live until then.
        std::vector<char*> argv { const_cast<char*>(program.c_str()) };
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        // The program goes with the test, also when the test dies without cleaning up.
        const pid_t pid = testing_support::ForkHelper();
        if (pid == 0) {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, 0);
            // The copies made by dup2 do not inherit close-on-exec, so the output stays open in
            // the program although the original descriptor closes.
            dup2(output, 1);
            dup2(output, 2);
            execve(program.c_str(), argv.data(), envp.data());
            // Reached only when execve fails. _exit leaves the test's exit handlers and buffered
            // output alone, which the child holds as copies.
            _exit(127);
        }
        return pid;
    }

    // A program ended by a signal has no exit code and gives -1.
    int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

    // The signal of a fault, or the summary of a sanitizer's report in the program's output; nothing for a program that
    // ended by itself or was ended.
    std::optional<std::string> CrashOf(int status, const std::string& output)
    {
        if (WIFSIGNALED(status)) {
            const int signal = WTERMSIG(status);
            // Only signals of a fault count: the SIGTERM that Stop sends is not a crash.
            for (const int fault : { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT }) {
                if (signal == fault)
                    return std::string("signal SIG") + sigabbrev_np(signal) + " (" + sigdescr_np(signal) + ")";
            }
        }
        // The order of this list decides, not the place in the output: a summary is preferred to a
        // "runtime error:" line above it.
        for (const char* report : { "SUMMARY: AddressSanitizer", "SUMMARY: UndefinedBehaviorSanitizer",
                 "SUMMARY: LeakSanitizer", "runtime error:" }) {
            const size_t start = output.find(report);
            if (start == std::string::npos)
                continue;
            const size_t lineStart = output.rfind('\n', start);
            const size_t begin = lineStart == std::string::npos ? 0 : lineStart + 1;
            // The whole line holding the report, without its line break; when none follows, the
            // rest of the output.
            return output.substr(begin, output.find('\n', start) - begin);
        }
        return std::nullopt;
    }

    // The folder's tree again at the target, with a link to each file.
    void MirrorFolder(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& error)
    {
        std::filesystem::create_directory(target, error);
        // The iterator gives a folder before what is in it, so the mirrored parent exists by the
        // time a link is made there.
        for (auto entry = std::filesystem::recursive_directory_iterator(source, error);
             !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
            const std::filesystem::path mirrored = target / std::filesystem::relative(entry->path(), source);
            if (entry->is_directory())
                std::filesystem::create_directory(mirrored, error);
            else
                std::filesystem::create_symlink(entry->path(), mirrored, error);
        }
    }

}

// The program is expected beside the test's own executable, whatever the current folder is.
ProgramRun::ProgramRun(Desktop& desktop, ProgramOptions options)
    : m_desktop(desktop)
    , m_options(std::move(options))
    , m_program(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vextor-mouse")
{
    // mkdtemp fills in the X's, so runs side by side get separate folders. If it fails, m_folder
    // stays empty and Start refuses.
    char pattern[] = "/tmp/vextor-e2e-XXXXXX";
    if (!mkdtemp(pattern))
        return;
    m_folder = pattern;
    std::filesystem::create_directories(HomeFolder());
    std::filesystem::create_directories(RuntimeFolder());
    // The XDG runtime folder has to be open to its owner alone.
    chmod(RuntimeFolder().c_str(), 0700);
    // Without its folder the run cannot start.
    if (m_options.ownProgramFolder && !MakeProgramFolder()) {
        std::filesystem::remove_all(m_folder);
        m_folder.clear();
    }
}

bool ProgramRun::MakeProgramFolder()
{
    const std::filesystem::path built = m_program.parent_path();
    const std::filesystem::path own = m_folder / "program";
    std::error_code error;
    std::filesystem::create_directory(own, error);
    for (const auto& entry : std::filesystem::directory_iterator(built, error)) {
        const std::filesystem::path name = entry.path().filename();
        // Copied, not linked, so that a change to these files stays within this run.
        if (name == "language") {
            std::filesystem::copy(entry.path(), own / name, std::filesystem::copy_options::recursive, error);
        } else if (entry.is_directory()) {
            MirrorFolder(entry.path(), own / name, error);
        } else if (name == m_program.filename()) {
            // Not a symbolic link: the program takes the folder of the path it runs from as its own.
            std::filesystem::create_hard_link(entry.path(), own / name, error);
            // A hard link cannot cross file systems, as when /tmp is a mount of its own; a copy
            // also keeps the program in its new folder.
            if (error) {
                error.clear();
                std::filesystem::copy_file(entry.path(), own / name, error);
            }
        } else {
            std::filesystem::create_symlink(entry.path(), own / name, error);
        }
        if (error)
            return false;
    }
    // From here on Start and RunProgram launch the program in the run's own folder.
    m_program = own / m_program.filename();
    return !error;
}

ProgramRun::~ProgramRun()
{
    // Crash comes first because it also reaps a program that has already ended and sets
    // m_exitCode; EndHelper below is then left for one still running.
    if (const std::optional<std::string> crash = Crash())
        ADD_FAILURE() << "the program under test crashed: " << *crash << "; its output:\n" << m_crashOutput;
    m_layout.reset();
    if (m_pid > 0 && !m_exitCode)
        testing_support::EndHelper(m_pid);
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder);
}

std::vector<std::string> ProgramRun::Environment() const
{
    // A map, so that the values set below replace the inherited ones and no name occurs twice.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // LC_ALL and LANGUAGE would override the LC_MESSAGES chosen below, and the others would lead
    // the program out of its temporary home or to the session the tests were started from.
    for (const char* gone : { "XDG_STATE_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "DBUS_SESSION_BUS_ADDRESS",
             "LC_ALL", "LANGUAGE", "WAYLAND_DISPLAY" })
        variables.erase(gone);
    const std::filesystem::path home = HomeFolder();
    variables["HOME"] = home;
    variables["XDG_DATA_HOME"] = home / ".local/share";
    variables["XDG_CONFIG_HOME"] = home / ".config";
    variables["XDG_CACHE_HOME"] = home / ".cache";
    variables["XDG_RUNTIME_DIR"] = RuntimeFolder();
    variables["DISPLAY"] = m_desktop.DisplayName();
    variables["LANG"] = "C.UTF-8";
    variables["LC_MESSAGES"] = LocaleOf(m_options.language);
    // The process ends from inside its loop with threads still waiting: no leak report for those.
    variables["ASAN_OPTIONS"] = "detect_leaks=0";
    std::vector<std::string> environment;
    for (const auto& [name, value] : variables)
        environment.push_back(name + "=" + value);
    return environment;
}

bool ProgramRun::Start()
{
    // A second start is allowed once the exit of the first has been seen. The home folder stays as
    // it was, so the program finds what it stored before.
    if (m_folder.empty() || (m_pid > 0 && !m_exitCode))
        return false;
    m_exitCode.reset();
    std::vector<std::string> arguments = m_options.arguments;
    if (m_options.hidden)
        arguments.push_back("-hide");
    // With neither option set, the state file is left untouched, and a restart finds the one from
    // the run before.
    if ((!m_options.unplugged.empty() || !m_options.deviceState.empty()) && !LeaveUnplugged(m_options.unplugged))
        return false;
    // Truncated at each start, so Log shows the latest run only.
    const int log = open((m_folder / "program.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0)
        return false;
    m_pid = Spawn(m_program, arguments, Environment(), log);
    close(log);
    if (m_pid <= 0)
        return false;
    // The socket's path contains the process id, so every start needs a new client.
    m_layout.emplace(LayoutSocketPath(RuntimeFolder(), m_pid));
    return true;
}

// No exit code means still running. Asking also reaps a program that has just ended and stores its
// crash.
bool ProgramRun::Running() { return m_pid > 0 && !WaitForExit(std::chrono::milliseconds(0)); }

bool ProgramRun::LeaveUnplugged(const std::vector<std::string>& devices) const
{
    // The simulated devices' state file, as a run that ended with these devices unplugged left it.
    const std::filesystem::path folder = SimulatedMouseFolder();
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    if (error || chmod(folder.c_str(), 0700) != 0)
        return false;
    // Opening the stream empties the file, so a call replaces the earlier state and does not add
    // to it.
    std::ofstream state(folder / hidsim::kStateFileName);
    for (const std::string& device : devices)
        state << device << ".plugged=0\n";
    for (const std::string& line : m_options.deviceState)
        state << line << '\n';
    // Flushed here so that a failed write is returned to the caller, and Start does not go on with
    // an incomplete file.
    return static_cast<bool>(state.flush());
}

std::string ProgramRun::Log() const
{
    std::ifstream file(m_folder / "program.log");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::optional<WindowState> ProgramRun::Window(const std::string& name)
{
    if (!m_layout)
        return std::nullopt;
    const auto answer = m_layout->Ask(name.empty() ? "window" : "window " + name);
    if (!answer)
        return std::nullopt;
    std::istringstream words(*answer);
    std::string ok;
    int shown = 0, maximized = 0, minimized = 0, enabled = 0;
    WindowState state;
    // "ok 1 0 0 800 600 77 1" reads as shown, neither maximised nor minimised, 800 by 600, X
    // window 77 and enabled.
    if (!(words >> ok >> shown >> maximized >> minimized >> state.width >> state.height >> state.xwindow >> enabled)
        || ok != "ok")
        return std::nullopt;
    state.shown = shown != 0;
    state.enabled = enabled != 0;
    state.maximized = maximized != 0;
    state.minimized = minimized != 0;
    return state;
}

bool ProgramRun::WaitForWindow(std::chrono::milliseconds limit)
{
    // An unpainted window shows black on Xvfb: the title bar's drawn pixels tell the frame is there.
    return WaitUntil(
        [this] {
            const auto state = Window();
            if (!state || !state->shown || !m_desktop.IsMapped(state->xwindow))
                return false;
            // The second row of pixels over the whole width, since Capture cuts the area to the
            // window. In a window 1000 wide the pixel at 500 is looked at.
            const Image line = m_desktop.Capture(state->xwindow, { 0, 1, std::numeric_limits<int>::max(), 2 });
            return !line.Empty() && line.At(line.width / 2, 0) != 0;
        },
        limit);
}

std::optional<Placement> ProgramRun::Answered(const std::string& request)
{
    // Nothing before the first Start, as there is no client to ask yet.
    return m_layout ? ParsePlacement(m_layout->Ask(request)) : std::nullopt;
}

std::optional<Placement> ProgramRun::Control(const std::string& path) { return Answered("control " + path); }

std::optional<Placement> ProgramRun::Item(const std::string& path, int index)
{
    return Answered("item " + path + " " + std::to_string(index));
}

bool ProgramRun::WaitUntilVisible(const std::string& path, bool visible, std::chrono::milliseconds limit)
{
    return WaitUntil(
        [&] {
            const auto place = Control(path);
            // Without an answer the control counts as neither visible nor hidden, so waiting for
            // it to vanish does not succeed on a program that has gone.
            return place && place->visible == visible;
        },
        limit);
}

std::optional<std::vector<std::string>> ProgramRun::ControlsIn(const std::string& path)
{
    const auto answer = m_layout ? m_layout->Ask("controls " + path) : std::nullopt;
    // A bare "ok" is accepted here and gives an empty list. For path "54" the answer "ok 1 2"
    // becomes "54/1" and "54/2".
    if (!answer || answer->rfind("ok", 0) != 0)
        return std::nullopt;
    std::istringstream words(answer->substr(2));
    std::vector<std::string> paths;
    for (std::string id; words >> id;)
        paths.push_back(path + "/" + id);
    return paths;
}

std::optional<std::string> ProgramRun::Hovered()
{
    const auto answer = m_layout ? m_layout->Ask("hover") : std::nullopt;
    if (!answer || answer->rfind("ok ", 0) != 0)
        return std::nullopt;
    return answer->substr(3);
}

std::optional<std::string> ProgramRun::FocusClass()
{
    const auto answer = m_layout ? m_layout->Ask("focus") : std::nullopt;
    if (!answer || answer->rfind("ok ", 0) != 0)
        return std::nullopt;
    return answer->substr(3);
}

std::optional<std::string> ProgramRun::Text(const std::string& path) { return AskText("text " + path); }

std::optional<std::string> ProgramRun::ItemText(const std::string& path, int index)
{
    return AskText("itemtext " + path + " " + std::to_string(index));
}

std::optional<std::string> ProgramRun::AskText(const std::string& request)
{
    const auto answer = m_layout ? m_layout->Ask(request) : std::nullopt;
    if (!answer || answer->rfind("ok ", 0) != 0)
        return std::nullopt;
    // The answer's one line writes line breaks and backslashes as C escapes.
    std::string text;
    // Starts behind "ok ".
    for (size_t i = 3; i < answer->size(); ++i) {
        const char c = (*answer)[i];
        // A backslash that ends the answer has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == answer->size()) {
            text += c;
            continue;
        }
        const char escaped = (*answer)[++i];
        // Any character other than n and r stands for itself, which turns a doubled backslash into
        // one.
        text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    return text;
}

// Needs both figures to be 1, where Idle is content with the first.
bool ProgramRun::Settled() { return m_layout && m_layout->Ask("worker") == "ok 1 1"; }

bool ProgramRun::Idle()
{
    const std::optional<std::string> answer = m_layout ? m_layout->Ask("worker") : std::nullopt;
    return answer && answer->starts_with("ok 1 ");
}

// What the answer says does not matter, only that one came within the limit.
bool ProgramRun::Answers(std::chrono::milliseconds limit) { return m_layout && m_layout->Ask("worker", limit); }

std::optional<Point> ProgramRun::ToScreen(Point client) { return ToScreen(std::string(), client); }

std::optional<Point> ProgramRun::ToScreen(const std::string& path, Point client)
{
    // Asked anew for each point, because a dialog opened again may have another X window.
    const auto state = Window(WindowOfPath(path));
    if (!state || !state->xwindow)
        return std::nullopt;
    return m_desktop.ToScreen(state->xwindow, client);
}

bool ProgramRun::MoveToPlace(const std::string& path, const std::optional<Placement>& place)
{
    // A hidden control still has a rectangle, but the pointer would land on whatever shows there.
    if (!place || !place->visible)
        return false;
    const auto screen = ToScreen(path, place->rect.Centre());
    if (!screen)
        return false;
    m_desktop.MoveTo(*screen);
    return true;
}

bool ProgramRun::ClickAt(const std::string& path, const std::optional<Placement>& place, int button)
{
    if (!MoveToPlace(path, place))
        return false;
    // The pointer already stands on the place, so the button goes down and up without another
    // move.
    m_desktop.Press(button);
    m_desktop.Release(button);
    return true;
}

// Asks until the place is visible and has an area, so that a click can follow straight after the
// action that brings the control up.
std::optional<Placement> ProgramRun::OnceShown(const std::function<std::optional<Placement>()>& ask)
{
    const auto shows
        = [](const std::optional<Placement>& place) { return place && place->visible && !place->rect.Empty(); };
    std::optional<Placement> place;
    WaitUntil([&] {
        place = ask();
        return shows(place);
    });
    // Checked again because the wait may have run out with a hidden or empty place as its last
    // answer; callers then get nothing and return false.
    return shows(place) ? place : std::nullopt;
}

bool ProgramRun::Click(const std::string& path)
{
    // The place is asked for in the same call as the click, so that it is not one from before a
    // change of layout.
    return ClickAt(path, OnceShown([&] { return Control(path); }));
}

bool ProgramRun::ClickItem(const std::string& path, int index, int button)
{
    return ClickAt(path, OnceShown([&] { return Item(path, index); }), button);
}

bool ProgramRun::DoubleClick(const std::string& path)
{
    return DoubleClickAt(path, OnceShown([&] { return Control(path); }));
}

bool ProgramRun::DoubleClickItem(const std::string& path, int index)
{
    return DoubleClickAt(path, OnceShown([&] { return Item(path, index); }));
}

bool ProgramRun::DoubleClickAt(const std::string& path, const std::optional<Placement>& place)
{
    const auto screen = place && place->visible ? ToScreen(path, place->rect.Centre()) : std::nullopt;
    if (!screen)
        return false;
    m_desktop.DoubleClick(*screen);
    return true;
}

bool ProgramRun::MoveTo(const std::string& path)
{
    return MoveToPlace(path, OnceShown([&] { return Control(path); }));
}

bool ProgramRun::MoveToItem(const std::string& path, int index)
{
    return MoveToPlace(path, OnceShown([&] { return Item(path, index); }));
}

bool ProgramRun::Drag(const std::string& from, const std::string& to)
{
    // Both ends are found before the button goes down, so a missing target leaves nothing half
    // dragged. Each path names its own window, so the two may differ.
    const auto start = OnceShown([&] { return Control(from); });
    const auto end = OnceShown([&] { return Control(to); });
    if (!start || !end)
        return false;
    const auto startOnScreen = ToScreen(from, start->rect.Centre());
    const auto endOnScreen = ToScreen(to, end->rect.Centre());
    if (!startOnScreen || !endOnScreen)
        return false;
    m_desktop.Drag(*startOnScreen, *endOnScreen);
    return true;
}

bool ProgramRun::SetMaximized(bool maximized)
{
    const auto before = Window();
    if (!before || !m_desktop.RequestMaximized(before->xwindow, maximized))
        return false;
    // A maximised window takes the screen's width and its height less what a panel keeps.
    return WaitUntil([&] {
        const auto state = Window();
        // The program's flag and the width have to agree: on a screen 1920 wide, maximised needs a
        // width of exactly 1920 and restored any other.
        return state && state->maximized == maximized && (state->width == m_desktop.Width()) == maximized;
    });
}

Image ProgramRun::Capture()
{
    const auto state = Window();
    return state ? m_desktop.Capture(state->xwindow) : Image();
}

Image ProgramRun::Capture(const Rect& area)
{
    const auto state = Window();
    return state ? m_desktop.Capture(state->xwindow, area) : Image();
}

Image ProgramRun::StillPicture(std::chrono::milliseconds limit)
{
    Image previous;
    Image current;
    // Done when two captures in a row, kStillInterval apart, are equal and not empty. When the
    // limit runs out, the last capture is returned even if the picture still changes.
    WaitUntil(
        [&] {
            previous = std::move(current);
            current = Capture();
            return !current.Empty() && current == previous;
        },
        limit, kStillInterval);
    return current;
}

std::filesystem::path ProgramRun::Screenshot(const std::string& name) { return SavePng(StillPicture(), name); }

std::filesystem::path ProgramRun::DataFolder() const
{
    // Has to match the XDG_DATA_HOME that Environment sets, or the tests look where the program
    // does not write.
    return HomeFolder() / ".local/share" / (std::filesystem::path(kDeviceName).string() + " Files");
}

std::filesystem::path ProgramRun::DatabaseFile(const std::string& model) const
{
    return DataFolder() / "db" / (model + "_data1.db");
}

std::filesystem::path ProgramRun::SettingsFile() const { return HomeFolder() / ".config/vextor-mouse/registry"; }

std::filesystem::path ProgramRun::AutostartFolder() const { return HomeFolder() / ".config/autostart"; }

std::optional<std::wstring> ProgramRun::Setting(const std::wstring& name) const
{
    // Read from the file and not asked of the program, so a value is seen only once it has been
    // written; it can also be read after the program's end.
    return ReadSetting(SettingsFile(), std::wstring(L"SOFTWARE\\") + kDeviceName, name);
}

std::optional<std::vector<DatabaseRow>> ProgramRun::Query(const std::string& model, const std::string& sql) const
{
    return QueryDatabase(DatabaseFile(model), sql);
}

std::optional<int> ProgramRun::WaitForExit(std::chrono::milliseconds limit)
{
    // A process can be reaped only once, so a known exit code is returned without another waitpid.
    if (m_exitCode || m_pid <= 0)
        return m_exitCode;
    WaitUntil(
        [this] {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) != m_pid)
                return false;
            Ended(status);
            return true;
        },
        limit);
    return m_exitCode;
}

void ProgramRun::Ended(int status)
{
    m_exitCode = ExitCodeOf(status);
    // Start does not clear m_crash, so the first crash is kept with its output even if a later
    // start ends well and empties the log.
    if (!m_crash) {
        const std::string output = Log();
        m_crash = CrashOf(status, output);
        if (m_crash)
            m_crashOutput = output;
    }
}

std::optional<std::string> ProgramRun::Crash()
{
    // Looked at in every wait: the program is reaped here, never through a wait.
    int status = 0;
    // WNOHANG makes this a look and not a wait: a program still running leaves everything as it
    // is.
    if (m_pid > 0 && !m_exitCode && waitpid(m_pid, &status, WNOHANG) == m_pid)
        Ended(status);
    return m_crash;
}

std::optional<int> ProgramRun::Stop(std::chrono::milliseconds limit)
{
    if (m_pid <= 0)
        return std::nullopt;
    // After the exit has been reaped, its process id may belong to another process and must not be
    // signalled.
    if (!m_exitCode)
        kill(m_pid, SIGTERM);
    // Nothing is returned when the program outlasts the limit. It is not killed then; the
    // destructor ends it.
    return WaitForExit(limit);
}

CommandResult ProgramRun::RunProgram(const std::vector<std::string>& arguments, std::chrono::milliseconds limit)
{
    // This process runs beside the one from Start and leaves m_pid, the log and the stored crash
    // alone.
    CommandResult result;
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = Spawn(m_program, arguments, Environment(), pipe[1]);
    // While the test held this end open, the read below would not see the end of the output after
    // the program has gone.
    close(pipe[1]);
    if (pid <= 0) {
        close(pipe[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd readable { pipe[0], POLLIN, 0 };
        // One deadline covers reading and the wait for the exit: with a limit of 5000 ms and 3000
        // spent on output, 2000 remain.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t received = read(pipe[0], buffer, sizeof buffer);
        if (received <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(received));
    }
    close(pipe[0]);
    int status = 0;
    // The output may end shortly before the process does, so the rest of the time goes to the
    // exit, at least zero when reading used it up.
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
        std::max(std::chrono::milliseconds(0),
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())));
    if (!ended) {
        // The caller gets the output so far, with the exit code as CommandResult starts it.
        testing_support::EndHelper(pid);
        return result;
    }
    result.exitCode = ExitCodeOf(status);
    return result;
}

CommandResult ProgramRun::SimulatedMouse(const std::vector<std::string>& words) const
{
    std::string request;
    // The words are joined by single spaces into one request: "a" and "b" are sent as "a b".
    for (const std::string& word : words)
        request += (request.empty() ? "" : " ") + word;
    const hidsim::ControlReply reply
        = hidsim::ControlClient((SimulatedMouseFolder() / hidsim::kControlSocketName).string()).Send(request);
    // The reply is given the form of a command's result, with 0 for success and 1 for a refusal.
    return { reply.ok ? 0 : 1, reply.text };
}

}

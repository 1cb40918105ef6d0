#include "OpenboxSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/base/tests/HelperProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace testing_support {

namespace {

    constexpr const char* Program = "/usr/bin/openbox";
    constexpr auto StartTimeout = std::chrono::seconds(10);

    // The window manager's check window, present on the root and pointing at itself.
    bool Announced(::Display* display)
    {
        Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        auto read = [&](Window window, Window* value) {
            Atom type;
            int format;
            unsigned long count, remaining;
            unsigned char* data = nullptr;
            bool found = XGetWindowProperty(
                             display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
                    == Success
                && data && type == XA_WINDOW && count == 1;
            if (found)
                *value = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
            if (data)
                XFree(data);
            return found;
        };
        Window first = 0, second = 0;
        return read(DefaultRootWindow(display), &first) && read(first, &second) && first == second;
    }

    bool HasWmState(::Display* display, Window window)
    {
        Atom wmState = XInternAtom(display, "WM_STATE", False);
        Atom type = 0;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, window, wmState, 0, 2, False, wmState, &type, &format, &count, &remaining, &data);
        if (data)
            XFree(data);
        return type == wmState;
    }

    // A window mapped while openbox still starts up is never managed: each try maps a new one.
    bool ManagesAWindow(::Display* display, std::chrono::steady_clock::time_point deadline)
    {
        constexpr auto TryLength = std::chrono::milliseconds(250);
        bool managed = false;
        while (!managed && std::chrono::steady_clock::now() < deadline) {
            Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
            XMapWindow(display, window);
            XSync(display, False);
            auto tryEnd = std::chrono::steady_clock::now() + TryLength;
            while (!(managed = HasWmState(display, window)) && std::chrono::steady_clock::now() < tryEnd)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            XDestroyWindow(display, window);
            XSync(display, False);
        }
        return managed;
    }
}

bool OpenboxSession::Installed() { return access(Program, X_OK) == 0; }

OpenboxSession::OpenboxSession(const std::string& displayName)
{
    if (!Installed())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "openbox-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return;
    m_folder = pattern;
    std::vector<std::string> variables { "DISPLAY=" + displayName, "XDG_CACHE_HOME=" + m_folder + "/cache",
        "XDG_CONFIG_HOME=" + m_folder + "/config", "HOME=" + m_folder, "PATH=/usr/bin:/bin" };
    std::vector<char*> environment;
    for (auto& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const char* arguments[] = { Program, "--sm-disable", nullptr };
    m_pid = ForkHelper();
    if (m_pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execve(Program, const_cast<char**>(arguments), environment.data());
        _exit(127);
    }
    if (m_pid < 0)
        return;
    ::Display* probe = XOpenDisplay(displayName.c_str());
    if (!probe)
        return;
    auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!(m_running = Announced(probe)) && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = -1; // it gave up, and is gone
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Announced is not yet managing: a first window shows once openbox has finished starting.
    if (m_running)
        m_running = ManagesAWindow(probe, deadline);
    XCloseDisplay(probe);
}

OpenboxSession::Paused::Paused(const OpenboxSession& session)
    : m_pid(session.m_pid)
{
    int status = 0;
    // Stopped once the wait says so, not only asked: it may be handling an event on another core.
    m_stopped
        = m_pid > 0 && kill(m_pid, SIGSTOP) == 0 && waitpid(m_pid, &status, WUNTRACED) == m_pid && WIFSTOPPED(status);
}

OpenboxSession::Paused::~Paused()
{
    if (m_pid > 0)
        kill(m_pid, SIGCONT);
}

OpenboxSession::~OpenboxSession()
{
    // Killed outright: openbox can miss a SIGTERM that comes just before its main loop waits, and then waits
    // forever; it keeps nothing that needs a clean end.
    EndHelper(m_pid);
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

}

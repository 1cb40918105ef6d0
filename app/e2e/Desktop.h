#pragma once

// A private desktop for end-to-end tests: Xvfb on a display number the server picks (-displayfd), openbox as its
// window manager, and a connection of the tests' own that drives the pointer and the keyboard through XTest and
// reads what the server shows.
#include "app/e2e/Geometry.h"
#include "app/e2e/Screenshot.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;

namespace testing_support {
class OpenboxSession;
class XvfbServer;
}

namespace e2e {

// An X window id.
using XWindow = unsigned long;

class Desktop {
public:
    explicit Desktop(int width = 1920, int height = 1080);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The server, the window manager and the test's connection are up.
    bool Ready() const;
    // ":N", for the DISPLAY of the programs started on it.
    const std::string& DisplayName() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Every button and key up and the pointer in the screen's middle, as on a desktop just started: for the next
    // test on it.
    void StartAfresh();

    // Input as a person gives it, at screen coordinates; each call returns once the server has it.
    void MoveTo(Point screen);
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(Point screen, int button = 1);
    void DoubleClick(Point screen);
    // Press at one point, move there in steps, release.
    void Drag(Point from, Point to);
    void Wheel(Point screen, int clicks);
    // Printable ASCII, typed key by key with Shift where the keyboard needs it.
    void Type(const std::string& text);
    // A key by its X name ("Return", "Escape", "a", "F5") with modifiers held ("Control_L", "Shift_L").
    void PressKey(const std::string& key, const std::vector<std::string>& modifiers = {});
    // One key going down or up, which the server delivers delayMs after the event before it: a person's
    // timing between keys, kept by the server.
    void KeyTransition(const std::string& key, bool down, unsigned long delayMs = 0);
    Point PointerPosition() const;

    // The window's client point on the screen.
    Point ToScreen(XWindow window, Point client) const;
    bool IsMapped(XWindow window) const;
    // The windows of the process (by their _NET_WM_PID) that the server shows, also those shown before the
    // process could answer for its windows.
    std::vector<XWindow> ShownWindowsOf(long pid) const;
    // The window the server sends the keyboard's events to; 0 when they go to no window of a client (none, the
    // root, or whichever window is under the pointer).
    XWindow KeyboardFocus() const;
    // Asks the window manager to maximise or restore the window, as its title bar button does.
    bool RequestMaximized(XWindow window, bool maximized);
    // Asks the window manager to minimise the window, as its title bar button does.
    bool RequestMinimized(XWindow window);
    // Asks the window manager to bring the window back and give it the focus, as a click on its taskbar entry does.
    bool RequestActivate(XWindow window);
    // Asks for the window at another size, as a tool or script of the desktop does; the window manager decides.
    bool RequestSize(XWindow window, int width, int height);
    // Asks the window to close with the request a window manager sends for its close button or Alt+F4
    // (WM_DELETE_WINDOW), also to a window the manager does not frame, such as a tool window.
    bool RequestClose(XWindow window);
    // The window's pixels as the server shows them; empty when it cannot be read.
    Image Capture(XWindow window) const;
    // The part of the window's pixels in the area of its client coordinates, cut to the window.
    Image Capture(XWindow window, const Rect& area) const;
    Image CaptureScreen() const;

private:
    // Sends the root window a client message of the request for the window, as a task bar or a pager does.
    bool AskWindowManager(XWindow window, const char* request, std::initializer_list<long> data);
    void Sync() const;
    void WaitUntilReleased(int button) const;
    unsigned int KeyCodeOf(const std::string& name) const;

    int m_width;
    int m_height;
    std::unique_ptr<testing_support::XvfbServer> m_server;
    _XDisplay* m_connection = nullptr;
    std::unique_ptr<testing_support::OpenboxSession> m_windowManager;
};

}

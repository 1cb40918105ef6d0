/*
 * Finds windows of other processes that use this library and asks their owners to activate them.
 * The search walks the root window's children and, where a child is not a library window, one
 * level further down. Windows are recognised by their class hint and told apart from the caller's
 * own by process id. ActivateWindowWithProperty joins the two steps: it turns the property name
 * into an atom and sends the request to every window found.
 */
#include "platform/display/x11/InstanceLookup.h"

#include "platform/display/x11/X11Display.h"
#include "platform/text/CodePage.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform::x11 {

namespace {

    std::vector<Window> ChildrenTopmostFirst(::Display* display, Window parent)
    {
        Window root, grandparent;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (!XQueryTree(display, parent, &root, &grandparent, &children, &count))
            return result;
        result.assign(children, children + count);
        if (children)
            XFree(children);
        // XQueryTree lists children from bottom to top.
        std::reverse(result.begin(), result.end());
        return result;
    }

    // Gives 0 when the window states no process id.
    long ProcessOf(::Display* display, const AtomTable& atoms, Window window)
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, window, atoms.netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
                != Success
            || !data)
            return 0;
        long process = type == XA_CARDINAL && format == 32 && count == 1 ? *reinterpret_cast<long*>(data) : 0;
        XFree(data);
        return process;
    }

    bool IsLibraryWindow(::Display* display, Window window)
    {
        XClassHint hint {};
        if (!XGetClassHint(display, window, &hint))
            return false;
        bool ours = hint.res_class && std::strcmp(hint.res_class, X11Display::WindowClass) == 0;
        // XGetClassHint allocates both strings, and the caller must free them whether or not the
        // class matches.
        XFree(hint.res_name);
        XFree(hint.res_class);
        return ours;
    }

}

std::vector<Window> FindLibraryWindows(::Display* display, const AtomTable& atoms, long ownProcess)
{
    std::vector<Window> found;
    // Returns whether the window belongs to the library, not whether it was added. The caller's
    // own windows therefore also end the descent into their children.
    auto consider = [&](Window window) {
        if (!IsLibraryWindow(display, window))
            return false;
        // A window without a process id yields 0 and so counts as another process.
        if (ProcessOf(display, atoms, window) != ownProcess)
            found.push_back(window);
        return true;
    };
    for (Window window : ChildrenTopmostFirst(display, DefaultRootWindow(display))) {
        if (consider(window))
            continue;
        // A reparenting window manager puts each client window inside a frame of its own.
        for (Window client : ChildrenTopmostFirst(display, window))
            consider(client);
    }
    return found;
}

void RequestActivation(::Display* display, const AtomTable& atoms, Window window, Atom propertyName)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.activateRequest;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(propertyName);
    // With no event mask the message goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
}

bool X11Display::ActivateWindowWithProperty(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    Section section(*this);
    std::string utf8 = ToUtf8(name);
    // Atoms are shared across the X server, so the receiving process gets the same number for the
    // same name.
    Atom property = XInternAtom(m_x, utf8.c_str(), False);
    std::vector<Window> windows = FindLibraryWindows(m_x, m_atoms, getpid());
    for (Window window : windows)
        RequestActivation(m_x, m_atoms, window, property);
    // True means that a request went out, not that a window carried the property or came forward.
    return !windows.empty();
}

}

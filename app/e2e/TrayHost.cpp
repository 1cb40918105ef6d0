/*
 * Acts as the system tray over an X connection of its own. The constructor makes the panel window,
 * takes the tray selection and only then announces itself; m_window stays 0 without a display or
 * the selection, which is what Ready reports. Nothing runs in the background: dock requests wait
 * in the connection's queue until Icons, or WaitForIcons through it, calls Serve, which hands them
 * to Dock. m_icons keeps the docking order, and its size gives the next place.
 */
#include "app/e2e/TrayHost.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace e2e {

namespace {

    constexpr long kRequestDock = 0;
    constexpr int kMaxIcons = 8;
    constexpr unsigned long kPanelColour = 0x404040;

}

TrayHost::TrayHost(const Desktop& desktop)
    : m_connection(XOpenDisplay(desktop.DisplayName().c_str()))
{
    if (!m_connection)
        return;
    // A panel along the bottom of the screen, which the window manager keeps maximised windows off, as a
    // desktop's panel is.
    XSetWindowAttributes attributes {};
    attributes.background_pixel = kPanelColour;
    // Eight places of 24 pixels make 192, so on a screen 1920 wide the panel starts at 1728.
    const int width = kIconSize * kMaxIcons;
    const Window tray = XCreateWindow(m_connection, DefaultRootWindow(m_connection), desktop.Width() - width,
        desktop.Height() - kIconSize, width, kIconSize, 0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel,
        &attributes);
    // Where it asked to be: the window manager places windows without a position of their own.
    XSizeHints place {};
    place.flags = USPosition | PPosition;
    place.x = desktop.Width() - width;
    place.y = desktop.Height() - kIconSize;
    XSetWMNormalHints(m_connection, tray, &place);
    const Atom windowType = XInternAtom(m_connection, "_NET_WM_WINDOW_TYPE", False);
    const Atom dock = XInternAtom(m_connection, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(m_connection, tray, windowType, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&dock), 1);
    // left, right, top, bottom
    const long strut[4] = { 0, 0, 0, kIconSize };
    // Xlib takes data of format 32 as an array of longs, even where a long has 64 bits.
    XChangeProperty(m_connection, tray, XInternAtom(m_connection, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    const Atom selection = XInternAtom(m_connection, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(m_connection, selection, tray, CurrentTime);
    // XSetSelectionOwner returns no verdict, so the owner is asked back before the window counts
    // as the tray.
    if (XGetSelectionOwner(m_connection, selection) != tray) {
        XDestroyWindow(m_connection, tray);
        return;
    }
    m_window = tray;
    m_opcode = XInternAtom(m_connection, "_NET_SYSTEM_TRAY_OPCODE", False);
    XMapRaised(m_connection, tray);
    // Programs that started before the tray dock when it announces itself.
    XClientMessageEvent manager {};
    manager.type = ClientMessage;
    manager.window = DefaultRootWindow(m_connection);
    manager.message_type = XInternAtom(m_connection, "MANAGER", False);
    manager.format = 32;
    manager.data.l[0] = CurrentTime;
    manager.data.l[1] = static_cast<long>(selection);
    manager.data.l[2] = static_cast<long>(tray);
    XSendEvent(m_connection, DefaultRootWindow(m_connection), False, StructureNotifyMask,
        reinterpret_cast<XEvent*>(&manager));
    XSync(m_connection, False);
}

TrayHost::~TrayHost()
{
    // Closing the connection also destroys the tray window and gives up the selection.
    if (m_connection)
        XCloseDisplay(m_connection);
}

void TrayHost::Serve()
{
    // The round trip brings in what the server has already sent; False keeps those events in the
    // queue for the loop.
    XSync(m_connection, False);
    while (XPending(m_connection)) {
        XEvent event;
        XNextEvent(m_connection, &event);
        if (event.type == ClientMessage && event.xclient.message_type == m_opcode
            && event.xclient.data.l[1] == kRequestDock)
            Dock(static_cast<XWindow>(event.xclient.data.l[2]));
    }
}

void TrayHost::Dock(XWindow icon)
{
    // A repeated request would take a second place, and a ninth icon would lie beyond the panel's
    // edge. Icons that are gone stay in m_icons and still count towards the eight.
    if (std::find(m_icons.begin(), m_icons.end(), icon) != m_icons.end() || m_icons.size() >= kMaxIcons)
        return;
    const int slot = static_cast<int>(m_icons.size());
    // The third icon has slot 2 and sits at x = 48.
    XReparentWindow(m_connection, icon, m_window, slot * kIconSize, 0);
    XResizeWindow(m_connection, icon, kIconSize, kIconSize);
    XMapWindow(m_connection, icon);
    XSync(m_connection, False);
    m_icons.push_back(icon);
}

std::vector<XWindow> TrayHost::Icons()
{
    if (!m_connection)
        return {};
    Serve();
    // An icon whose program ended is gone from the tray with its window.
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<XWindow> present;
    if (XQueryTree(m_connection, m_window, &root, &parent, &children, &count)) {
        for (XWindow icon : m_icons) {
            // The test is being a child of the panel, so an icon moved to another parent drops out
            // too.
            if (std::find(children, children + count, icon) != children + count)
                present.push_back(icon);
        }
        if (children)
            XFree(children);
    }
    return present;
}

bool TrayHost::WaitForIcons(size_t count, std::chrono::milliseconds limit)
{
    // The count must match exactly: with more icons than asked for, the wait goes on.
    return WaitUntil([&] { return Icons().size() == count; }, limit);
}

}

/*
 * Talks to the window manager in two ways: by reading and writing properties on windows, and by
 * sending client messages to the root window. The small readers at the top fetch a property, check
 * its type and format and free the data, and the public queries draw their answers from them.
 * Callers intern the atoms once with InternAtoms and pass the table to nearly everything else.
 * Activation and move drags first check whether a window manager runs, because a message to the
 * root window has no effect when nobody handles it.
 */
#include "platform/display/x11/Ewmh.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace platform::x11 {

namespace {

    constexpr long NetWmStateRemove = 0;
    constexpr long NetWmStateAdd = 1;
    // EWMH source indication: the request comes from an ordinary application, not from a pager.
    constexpr long SourceApplication = 1;
    // EWMH direction codes for _NET_WM_MOVERESIZE: 8 moves the window with the pointer, 11
    // cancels.
    constexpr long MoveResizeMove = 8;
    constexpr long MoveResizeCancel = 11;
    constexpr unsigned long MotifHintsDecorations = 1 << 1;

    // Returns an empty list when the property is missing or of another type. The length of 64
    // counts 32-bit units, so at most 64 atoms are read.
    std::vector<Atom> ReadNetWmState(::Display* display, const AtomTable& atoms, Window window)
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        std::vector<Atom> states;
        if (XGetWindowProperty(
                display, window, atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &remaining, &data)
                == Success
            && data) {
            // Xlib hands out format 32 data as an array of longs, also where a long has 64 bits.
            // That is the size of an Atom, so the cast fits.
            if (type == XA_ATOM && format == 32)
                states.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
            XFree(data);
        }
        return states;
    }

    // The event names the window it is about but is sent to the root window. The two substructure
    // masks select the window manager, which listens there with them.
    void SendToRoot(
        ::Display* display, Window window, Atom type, long data0, long data1, long data2, long data3, long data4)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = data0;
        event.xclient.data.l[1] = data1;
        event.xclient.data.l[2] = data2;
        event.xclient.data.l[3] = data3;
        event.xclient.data.l[4] = data4;
        XSendEvent(
            display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    }

    // The state ICCCM's WM_STATE gives the window; WithdrawnState without one.
    unsigned long ReadWmState(::Display* display, const AtomTable& atoms, Window window)
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, window, atoms.wmState, 0, 2, False, atoms.wmState, &type, &format, &count, &remaining, &data)
                != Success
            || !data)
            return WithdrawnState;
        // The first item of WM_STATE is the state, the second the icon window.
        const unsigned long state = type == atoms.wmState && format == 32 && count >= 1
            ? reinterpret_cast<unsigned long*>(data)[0]
            : WithdrawnState;
        XFree(data);
        return state;
    }

    // Succeeds only for a property that holds a window id. On failure *value keeps what the caller
    // put there.
    bool ReadWindowProperty(::Display* display, Window window, Atom property, Window* value)
    {
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &remaining, &data)
                != Success
            || !data)
            return false;
        bool found = type == XA_WINDOW && format == 32 && count == 1;
        if (found)
            *value = static_cast<Window>(reinterpret_cast<unsigned long*>(data)[0]);
        XFree(data);
        return found;
    }

}

// Asks for every name in one request instead of a round trip for each, then stores the results
// through the member pointers. A new atom needs a field in AtomTable and a row here; a field
// without a row stays 0, which is None.
AtomTable InternAtoms(::Display* display)
{
    struct Entry {
        const char* name;
        Atom AtomTable::*field;
    };
    static constexpr Entry entries[] = {
        { "WM_PROTOCOLS", &AtomTable::wmProtocols },
        { "WM_DELETE_WINDOW", &AtomTable::wmDeleteWindow },
        { "WM_CHANGE_STATE", &AtomTable::wmChangeState },
        { "WM_STATE", &AtomTable::wmState },
        { "_NET_SUPPORTING_WM_CHECK", &AtomTable::netSupportingWmCheck },
        { "_NET_ACTIVE_WINDOW", &AtomTable::netActiveWindow },
        { "_NET_WM_STATE", &AtomTable::netWmState },
        { "_NET_WM_STATE_MAXIMIZED_VERT", &AtomTable::netWmStateMaximizedVert },
        { "_NET_WM_STATE_MAXIMIZED_HORZ", &AtomTable::netWmStateMaximizedHorz },
        { "_NET_WM_STATE_ABOVE", &AtomTable::netWmStateAbove },
        { "_NET_WM_STATE_SKIP_TASKBAR", &AtomTable::netWmStateSkipTaskbar },
        { "_NET_WM_MOVERESIZE", &AtomTable::netWmMoveResize },
        { "_NET_WM_NAME", &AtomTable::netWmName },
        { "_NET_WM_PID", &AtomTable::netWmPid },
        { "_NET_WORKAREA", &AtomTable::netWorkarea },
        { "_NET_WM_WINDOW_TYPE", &AtomTable::netWmWindowType },
        { "_NET_WM_WINDOW_TYPE_NORMAL", &AtomTable::netWmWindowTypeNormal },
        { "_NET_WM_WINDOW_TYPE_DIALOG", &AtomTable::netWmWindowTypeDialog },
        { "_NET_WM_WINDOW_TYPE_POPUP_MENU", &AtomTable::netWmWindowTypePopupMenu },
        { "_NET_WM_WINDOW_TYPE_TOOLTIP", &AtomTable::netWmWindowTypeTooltip },
        { "_NET_WM_WINDOW_TYPE_NOTIFICATION", &AtomTable::netWmWindowTypeNotification },
        { "_NET_WM_WINDOW_OPACITY", &AtomTable::netWmWindowOpacity },
        { "_MOTIF_WM_HINTS", &AtomTable::motifWmHints },
        { "UTF8_STRING", &AtomTable::utf8String },
        { "CLIPBOARD", &AtomTable::clipboard },
        { "TARGETS", &AtomTable::targets },
        { "_CLIPBOARD_TRANSFER", &AtomTable::clipboardTransfer },
        { "_WINDOW_ACTIVATE_REQUEST", &AtomTable::activateRequest },
    };
    constexpr int count = static_cast<int>(std::size(entries));
    char* names[count];
    // XInternAtoms takes non-const strings but does not write to them.
    for (int i = 0; i < count; ++i)
        names[i] = const_cast<char*>(entries[i].name);
    Atom atoms[count] {};
    // False creates the atoms that no client has interned so far, rather than returning None for
    // them.
    XInternAtoms(display, names, count, False, atoms);
    AtomTable table {};
    for (int i = 0; i < count; ++i)
        table.*entries[i].field = atoms[i];
    return table;
}

bool WindowManagerRunning(::Display* display, const AtomTable& atoms)
{
    Window check = None;
    if (!ReadWindowProperty(display, DefaultRootWindow(display), atoms.netSupportingWmCheck, &check))
        return false;
    // The root property can outlive the window manager that set it, so it is no proof alone. The
    // window it names must carry the same property, pointing to itself.
    Window self = None;
    return ReadWindowProperty(display, check, atoms.netSupportingWmCheck, &self) && self == check;
}

bool CompositorRunning(::Display* display, int screen)
{
    // Screen 0 gives "_NET_WM_CM_S0".
    std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None;
}

void ChangeNetWmState(
    ::Display* display, const AtomTable& atoms, Window window, bool mapped, bool add, Atom first, Atom second)
{
    if (mapped) {
        // One message carries both atoms, so the two maximised directions change together in a
        // single request.
        SendToRoot(display, window, atoms.netWmState, add ? NetWmStateAdd : NetWmStateRemove, static_cast<long>(first),
            static_cast<long>(second), SourceApplication, 0);
        return;
    }
    std::vector<Atom> states = ReadNetWmState(display, atoms, window);
    for (Atom state : { first, second }) {
        if (state == None)
            continue;
        // Erasing first keeps an atom from appearing twice when it is added again, and is the
        // whole work of a removal. Other states stay: adding both maximised atoms to a list with
        // "above" gives three entries.
        std::erase(states, state);
        if (add)
            states.push_back(state);
    }
    XChangeProperty(display, window, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
}

void ActivateWindow(::Display* display, const AtomTable& atoms, Window window)
{
    if (WindowManagerRunning(display, atoms)) {
        SendToRoot(display, window, atoms.netActiveWindow, SourceApplication, CurrentTime, None, 0, 0);
        return;
    }
    XRaiseWindow(display, window);
    XWindowAttributes attributes;
    // The X server answers XSetInputFocus on a window that is not viewable with a BadMatch error,
    // hence the check of the map state.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
}

bool BeginMoveDrag(::Display* display, const AtomTable& atoms, Window window, int rootX, int rootY, int button)
{
    // Leaves before the grab is released, so on false the caller still holds the pointer.
    if (!WindowManagerRunning(display, atoms))
        return false;
    // The window manager needs the pointer grab that the button press gave us.
    XUngrabPointer(display, CurrentTime);
    SendToRoot(display, window, atoms.netWmMoveResize, rootX, rootY, MoveResizeMove, button, SourceApplication);
    return true;
}

void CancelMoveDrag(::Display* display, const AtomTable& atoms, Window window)
{
    SendToRoot(display, window, atoms.netWmMoveResize, 0, 0, MoveResizeCancel, 0, SourceApplication);
}

bool ReadIconic(::Display* display, const AtomTable& atoms, Window window)
{
    return ReadWmState(display, atoms, window) == IconicState;
}

bool ReadManaged(::Display* display, const AtomTable& atoms, Window window)
{
    const unsigned long state = ReadWmState(display, atoms, window);
    // ReadWmState reports a missing property as withdrawn, so a window that no manager has touched
    // counts as unmanaged.
    return state == NormalState || state == IconicState;
}

bool ReadMaximized(::Display* display, const AtomTable& atoms, Window window)
{
    std::vector<Atom> states = ReadNetWmState(display, atoms, window);
    auto has = [&states](Atom state) { return std::find(states.begin(), states.end(), state) != states.end(); };
    // A window maximised in one direction only does not count.
    return has(atoms.netWmStateMaximizedVert) && has(atoms.netWmStateMaximizedHorz);
}

void RemoveDecorations(::Display* display, const AtomTable& atoms, Window window)
{
    // The fields are flags, functions, decorations, input mode and status. The flag marks the
    // decorations field as meaningful, and its value 0 asks for none. They are longs because Xlib
    // expects that for format 32.
    unsigned long hints[5] = { MotifHintsDecorations, 0, 0, 0, 0 };
    XChangeProperty(display, window, atoms.motifWmHints, atoms.motifWmHints, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(hints), 5);
}

}

#pragma once

// The atoms this display speaks and the window-manager conversations of the EWMH and ICCCM
// conventions: state changes, activation, interactive moves, and whether a window manager or a
// compositor runs at all.
#include <X11/Xlib.h>

namespace platform::x11 {

struct AtomTable {
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom wmChangeState;
    Atom wmState;
    Atom netSupportingWmCheck;
    Atom netActiveWindow;
    Atom netWmState;
    Atom netWmStateMaximizedVert;
    Atom netWmStateMaximizedHorz;
    Atom netWmStateAbove;
    Atom netWmStateSkipTaskbar;
    Atom netWmMoveResize;
    Atom netWmName;
    Atom netWmPid;
    Atom netWorkarea;
    Atom netWmWindowType;
    Atom netWmWindowTypeNormal;
    Atom netWmWindowTypeDialog;
    Atom netWmWindowTypePopupMenu;
    Atom netWmWindowTypeTooltip;
    Atom netWmWindowTypeNotification;
    Atom netWmWindowOpacity;
    Atom motifWmHints;
    Atom utf8String;
    Atom clipboard;
    Atom targets;
    Atom clipboardTransfer;
    Atom activateRequest;
};

AtomTable InternAtoms(::Display* display);

// A window manager announces itself through _NET_SUPPORTING_WM_CHECK on the root window.
bool WindowManagerRunning(::Display* display, const AtomTable& atoms);
// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool CompositorRunning(::Display* display, int screen);

// _NET_WM_STATE of a mapped window goes through the window manager; an unmapped window carries it
// as a property that the window manager reads when the window is mapped.
void ChangeNetWmState(
    ::Display* display, const AtomTable& atoms, Window window, bool mapped, bool add, Atom first, Atom second = None);

// Asks the window manager to activate a window; without one, raises it and gives it the focus.
void ActivateWindow(::Display* display, const AtomTable& atoms, Window window);

// Hands a pointer drag that started at the given root point over to the window manager, which
// moves the window until the button is released. False when no window manager takes it.
bool BeginMoveDrag(::Display* display, const AtomTable& atoms, Window window, int rootX, int rootY, int button);

// Ends a move handed over with BeginMoveDrag that the window manager has not taken yet: the
// button came up before it grabbed the pointer.
void CancelMoveDrag(::Display* display, const AtomTable& atoms, Window window);

// Whether the window manager shows a window minimised (ICCCM WM_STATE) and maximised both ways
// (_NET_WM_STATE).
bool ReadIconic(::Display* display, const AtomTable& atoms, Window window);
bool ReadMaximized(::Display* display, const AtomTable& atoms, Window window);
// Whether the window manager still has the window in its hands (WM_STATE Normal or Iconic): one that was hidden is
// let go once the manager withdrew it (WM_STATE Withdrawn, or none).
bool ReadManaged(::Display* display, const AtomTable& atoms, Window window);

// No title bar or borders from the window manager (Motif hints, which every common one reads).
void RemoveDecorations(::Display* display, const AtomTable& atoms, Window window);

}

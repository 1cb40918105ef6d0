#pragma once

// Finding the windows of another process that runs this library, so that a second start of a
// program can ask the first one to bring its window back. The owner of a window answers the
// request itself: only it knows the window's properties.
#include "platform/display/x11/Ewmh.h"

#include <vector>

namespace platform::x11 {

// Top-level windows of this library (also inside a window manager's frame) that belong to
// processes other than the given one, topmost first.
std::vector<Window> FindLibraryWindows(::Display* display, const AtomTable& atoms, long ownProcess);

// Asks the owner of the window to restore and activate it when the window carries the window
// property whose name the atom holds.
void RequestActivation(::Display* display, const AtomTable& atoms, Window window, Atom propertyName);

}

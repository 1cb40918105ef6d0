#pragma once

// Window properties across processes: a window lists the names of its properties in an X
// property, so that another process can find it (a second start of the program finds the first
// one's window) and ask its owner to bring it to the front.
#include "platform/display/x11/Ewmh.h"

#include <string>
#include <vector>

namespace platform::x11 {

void WritePropertyNames(
    ::Display* display, const AtomTable& atoms, Window window, const std::vector<std::wstring>& names);
std::vector<std::wstring> ReadPropertyNames(::Display* display, const AtomTable& atoms, Window window);

// The topmost top-level window whose property names hold the name (compared as window property
// names are: without regard to case); None when there is none.
Window FindWindowWithProperty(::Display* display, const AtomTable& atoms, const std::wstring& name);

// Asks the process that owns the window to activate and restore it.
void RequestActivation(::Display* display, const AtomTable& atoms, Window window);

}

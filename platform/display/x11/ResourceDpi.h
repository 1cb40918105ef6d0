#pragma once

// The screen scale desktops publish as the Xft.dpi resource in the root window's RESOURCE_MANAGER
// property (what xrdb loads).
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace platform::x11 {

// The Xft.dpi value of a resource database text, rounded; nothing when it is missing, not a number
// or outside what a screen could be set to.
std::optional<int> DpiFromResources(const std::string& resources);
// The root window's resource database as the server holds it now; empty when it has none.
std::string ReadResourceManager(::Display* display, Window root);

}

#pragma once

#include "platform/base/CString.h"

// What mending a macro's events into what the mouse plays did to them, each kind once.
struct MacroMends {
    // Keys the mouse cannot play in a macro were left out.
    bool unplayableKeys = false;
    // Delays before the first key or button, which the mouse never waits, were left out.
    bool leadingDelays = false;
    // Releases of a key or a button not pressed before them were left out.
    bool releasesWithoutPress = false;
    // Releases were added at the end for what the events left pressed.
    bool releasesAdded = false;
    // Delays of 0 ms were taken as the shortest the mouse waits. Only an import does it: the one-time mend of stored
    // macros leaves their delays as they are.
    bool zeroDelays = false;

    bool Any() const { return unplayableKeys || leadingDelays || releasesWithoutPress || releasesAdded || zeroDelays; }
    bool operator==(const MacroMends&) const = default;
};

// A macro, by its name, and what mending its events did.
struct MendedMacro {
    CString name;
    MacroMends mends;
};

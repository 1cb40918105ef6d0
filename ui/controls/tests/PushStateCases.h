#pragma once

// The push-button state machine that MButton and the skinned push buttons share, as event scripts
// (see EventScript.h) with the notifications each sends and the state it ends in.
#include <string>

namespace controltest {

struct PushStateCase {
    const char* name;
    std::string events;
    std::string codes;
    int state;
};

inline const PushStateCase PushStateCases[] = {
    { "Normal", "", "", 0 },
    { "Hover", "M", "", 1 },
    { "HoverThenLeave", "Mm", "", 0 },
    { "PressedShowsAtOnce", "MD", "1", 2 },
    { "ClickInside", "MDU", "1,2", 1 },
    { "DragOutKeepsPressedFrame", "MDm", "1", 2 },
    { "ReleaseOutsideIsNoClick", "MDmu", "1", 0 },
    { "PressOutsideIgnored", "d", "", 0 },
    { "ReleaseWithoutPressSendsNothing", "MU", "", 1 },
    { "SecondPressStillNotifies", "MDD", "1,1", 2 },
    { "DisabledWhileHovered", "Mx", "", 3 },
    { "DisabledWhilePressed", "MDx", "1", 3 },
    { "DisabledIgnoresInput", "xMDU", "", 3 },
    { "ReEnabledShowsNormal", "Mxe", "", 0 },
};

}

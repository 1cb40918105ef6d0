#pragma once

// Scripts that drive a control as the mouse and the keyboard would, one letter an event.
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MControl.h"

#include <string>

namespace controltest {

constexpr UINT SpaceKey = 0x20;
constexpr UINT ShiftModifier = 0x10;

// M/m move inside/outside, D/d press inside/outside, U/u release inside/outside, x disable,
// e enable, F focus, S Space, s Shift+Space. Returns false for a letter it does not know.
inline bool ApplyControlEvent(DUI::MControl& control, char event)
{
    switch (event) {
    case 'M':
        control.OnControlMouseMove(0, Inside);
        return true;
    case 'm':
        control.OnControlMouseMove(0, Outside);
        return true;
    case 'D':
        control.OnControlLButtonDown(0, Inside);
        return true;
    case 'd':
        control.OnControlLButtonDown(0, Outside);
        return true;
    case 'U':
        control.OnControlLButtonUp(0, Inside);
        return true;
    case 'u':
        control.OnControlLButtonUp(0, Outside);
        return true;
    case 'x':
        control.SetEnabled(0);
        return true;
    case 'e':
        control.SetEnabled(1);
        return true;
    case 'F':
        control.SetControlFocus(1);
        return true;
    case 'S':
        control.OnControlKeyDown(SpaceKey, 0, 0);
        return true;
    case 's':
        control.OnControlKeyDown(SpaceKey, 0, ShiftModifier);
        return true;
    default:
        return false;
    }
}

inline void ApplyEvents(DUI::MControl& control, const std::string& events)
{
    for (char event : events)
        ApplyControlEvent(control, event);
}

// The same with C/c SetCheck 1/0, for the two-state buttons.
template <typename Button> void ApplyCheckEvents(Button& button, const std::string& events)
{
    for (char event : events) {
        if (event == 'C')
            button.SetCheck(1);
        else if (event == 'c')
            button.SetCheck(0);
        else
            ApplyControlEvent(button, event);
    }
}

}

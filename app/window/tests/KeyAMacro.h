#pragma once

// A macro's events as the macro page stores them: the key A's press, a delay of 40 ms after it and its release (the
// mouse waits only after an event).
#include "app/storage/database/ProfileRows.h"

#include <vector>

namespace windowtest {

inline std::vector<MacroEventRow> KeyAWithDelay()
{
    MacroEventRow press;
    press.type = 2;
    press.value = 'A';
    press.desc = L"\u2193  A";
    MacroEventRow delay;
    delay.type = 1;
    delay.record_index = 1;
    delay.value = 40;
    delay.desc = L"40 ms";
    MacroEventRow release = press;
    release.type = 3;
    release.record_index = 2;
    release.desc = L"\u2191  A";
    return { press, delay, release };
}

}

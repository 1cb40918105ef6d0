#pragma once

// The stored settings that the mouse takes in fields narrower than a stored number: each is brought into its
// field's range before it is stored from a file or encoded for the mouse.
#include "platform/base/CString.h"

#include <cstdint>
#include <vector>

// Four-bit fields: the stage index and count of the DPI write, the brightness and speed of the lighting write.
enum class RangedSetting { DpiIndex, DpiCount, Brightness, Speed };

// A value brought into its range: the name the file gives it, the number read and the number kept.
struct RangeChange {
    CString name;
    int given = 0;
    int kept = 0;

    friend bool operator==(const RangeChange&, const RangeChange&) = default;
};
using RangeChanges = std::vector<RangeChange>;

// The value limited to the setting's range; a value it changes is noted under the name in changes, when given.
int LimitToRange(RangedSetting setting, int value, RangeChanges* changes = nullptr, const CString& name = CString());
// One line per change, "name: given → kept", for the message that tells them; past maxLines, one line "…"
// stands for the rest.
CString ListRangeChanges(const RangeChanges& changes, size_t maxLines = SIZE_MAX);

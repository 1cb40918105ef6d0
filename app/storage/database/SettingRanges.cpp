#include "app/storage/database/SettingRanges.h"

#include <algorithm>

namespace {

struct Range {
    int low;
    int high;
};

Range RangeOf(RangedSetting setting)
{
    switch (setting) {
    case RangedSetting::DpiIndex: // high nibble of the DPI write's first byte
    case RangedSetting::DpiCount: // its low nibble
    case RangedSetting::Brightness: // high nibble of the lighting write's level byte
    case RangedSetting::Speed: // its low nibble
        break;
    }
    return { 0, 15 };
}

}

int LimitToRange(RangedSetting setting, int value, RangeChanges* changes, const CString& name)
{
    const Range range = RangeOf(setting);
    const int kept = std::clamp(value, range.low, range.high);
    if (kept != value && changes)
        changes->push_back({ name, value, kept });
    return kept;
}

CString ListRangeChanges(const RangeChanges& changes, size_t maxLines)
{
    CString lines;
    for (size_t index = 0; index < changes.size(); ++index) {
        CString line;
        if (index == maxLines)
            line = L"\u2026";
        else
            line.Format(L"%s: %d \u2192 %d", changes[index].name.GetString(), changes[index].given, changes[index].kept);
        lines += lines.IsEmpty() ? line : L"\n" + line;
        if (index == maxLines)
            break;
    }
    return lines;
}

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
    for (size_t index = 0; index < changes.size() && index <= maxLines; ++index) {
        const RangeChange& change = changes[index];
        CString line = L"\u2026";
        if (index < maxLines)
            line.Format(L"%s: %d \u2192 %d", change.name.GetString(), change.given, change.kept);
        lines += lines.IsEmpty() ? line : L"\n" + line;
    }
    return lines;
}

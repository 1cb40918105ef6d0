#pragma once

// What the pages offer and the mouse takes of the numbers a profile stores. A value a file gives (a profile
// file, a model's definition) is brought into it before it is stored, so that the store, the page and the
// mouse hold one value.
#include "app/storage/database/ProfileRows.h"
#include "platform/base/CString.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The response-time edit runs from 0 to this many milliseconds.
inline constexpr int HighestResponseTime = 20;
// The light page's brightness and speed sliders run from 0 to this level.
inline constexpr int HighestLightLevel = 4;

struct SettingRanges {
    // The stage count runs from 1 to the stages of the model's DPI table; the chosen stage lies below the count.
    int dpiStages = 6;
    // The report-rate codes the selector offers; every code it has for some mouse unless told.
    std::vector<int> reportRates { 8, 4, 2, 1, 16, 32, 64 };
    // The sleep times the sleep combo offers.
    std::vector<int> sleepTimes { 6, 12, 30, 60, 120, 180 };
    // A stage's DPI as the page and the mouse hold it; the value as given without one.
    std::function<int(int)> stageDpi;
};

// A value a file gave that is stored otherwise: the setting's name, the text given and the number stored.
struct RangeChange {
    CString name;
    CString given;
    int kept = 0;

    friend bool operator==(const RangeChange&, const RangeChange&) = default;
};
using RangeChanges = std::vector<RangeChange>;

using SettingText = std::pair<CString, CString>;
// The number a profile stores for the key, when it has the row.
using StoredSetting = std::function<std::optional<int>(const CString& key)>;

// The settings brought into their ranges, each as the decimal text of the number kept: a text that is no
// number reads as 0, a number past a range's end becomes that end, and a choice the page does not offer gives
// way to the stored one (without a stored one, or a stored lookup, the setting is left out). The chosen stage
// lies below the stage count given with it, else below the stored one. Settings no page shows nor the mouse
// takes stay as given. Each setting stored otherwise than given is noted in changes.
std::vector<SettingText> LimitSettings(const std::vector<SettingText>& settings, const SettingRanges& ranges,
    const StoredSetting& stored, RangeChanges* changes);

// A light row's levels and colours brought into what the light page offers and the mouse takes; given tells the
// text a field was read from, and each field stored otherwise is noted under the item's name.
void LimitLight(LightRow& light, const std::function<CString(const wchar_t* field)>& given, const CString& item,
    RangeChanges* changes);

// One line per change, "name: given → kept", for the message that tells them; past maxLines, one line "…"
// stands for the rest.
CString ListRangeChanges(const RangeChanges& changes, size_t maxLines = SIZE_MAX);

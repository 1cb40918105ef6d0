/*
 * Builds the settings a model gives as key and value texts and writes them over one profile's.
 * Settings gathers the given values, has LimitSettings bring them into range, then makes the DPI
 * flag match the stage count; Apply stores that list through a single WriteWhole call and hands
 * back the report-rate level, if one applies.
 */
#include "app/storage/profiles/ModelDefaultsWriter.h"

#include "app/config/ParseHexColor.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

#include <algorithm>

namespace {

CString StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}

using Setting = ModelDefaultsWriter::Setting;

// The model's settings as the file gives them.
std::vector<Setting> GivenSettings(const ModelDefaults& defaults, bool dpiOnly)
{
    std::vector<Setting> settings;
    if (defaults.hasDpiInfo) {
        settings.emplace_back(L"dpi_index", defaults.defaultDpi);
        settings.emplace_back(L"dpi_flag", defaults.dpiCount);
        settings.emplace_back(L"dpi_count", defaults.dpiCount);
        for (int stage = 0; stage < ModelDefaults::DpiStages; ++stage) {
            const std::optional<ModelDpiStage>& values = defaults.stages[stage];
            // A stage the model leaves out adds no pair, but later stages keep their own numbers:
            // with stage 1 absent, stage 2 is still dpi_group2.
            if (!values)
                continue;
            CString colour;
            colour.Format(L"%d", ParseHexColor(values->color));
            settings.emplace_back(StageKey(L"dpi_group%d_value", stage), values->value);
            settings.emplace_back(StageKey(L"dpi_group%d_rgb", stage), colour);
        }
    }
    if (dpiOnly)
        return settings;
    const std::pair<const wchar_t*, const std::optional<CString>*> options[] = {
        { L"report_rate", &defaults.reportRate },
        { L"sleep_light", &defaults.sleepLight },
        { L"move_wakeup", &defaults.moveWakeup },
        { L"move_closelight", &defaults.moveCloseLight },
    };
    for (const auto& [key, value] : options) {
        // An option the model does not give adds no pair, so Apply leaves the profile's own value
        // alone.
        if (*value)
            settings.emplace_back(key, **value);
    }
    return settings;
}

}

std::vector<ModelDefaultsWriter::Setting> ModelDefaultsWriter::Settings(
    const ModelDefaults& defaults, bool dpiOnly, const SettingRanges& ranges)
{
    // No stored values are offered to the limiting and no list of its changes is kept.
    std::vector<Setting> settings = LimitSettings(GivenSettings(defaults, dpiOnly), ranges, nullptr, nullptr);
    // The flag is a copy of the stage count.
    const auto count = std::find_if(
        settings.begin(), settings.end(), [](const Setting& setting) { return setting.first == L"dpi_count"; });
    // No count is left without DPI info, or when the limiting dropped it.
    if (count == settings.end())
        return settings;
    for (Setting& setting : settings) {
        if (setting.first == L"dpi_flag")
            setting.second = count->second;
    }
    return settings;
}

std::optional<int> ModelDefaultsWriter::Apply(
    ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly, const SettingRanges& ranges)
{
    // One transaction: a profile never holds half its model's defaults. A refused write is noted by the store for its
    // caller to tell; the level is the model's either way.
    static_cast<void>(database.WriteWhole([&] {
        for (const auto& [key, value] : Settings(defaults, dpiOnly, ranges)) {
            if (!database.SetConfig(profile, key, value))
                return false;
        }
        return true;
    }));
    // Past this check the report rate is present and can be dereferenced; text without a leading
    // number gives level 0, and 257 would give 1.
    if (dpiOnly || !defaults.reportRate)
        return std::nullopt;
    // The level is kept in a byte.
    return _wtoi(defaults.reportRate->GetString()) & 0xFF;
}

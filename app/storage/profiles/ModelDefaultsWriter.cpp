#include "app/storage/profiles/ModelDefaultsWriter.h"

#include "app/config/ParseHexColor.h"
#include "app/storage/database/ProfileDatabase.h"
#include "platform/text/WideNumber.h"

namespace {

CString StageKey(const wchar_t* format, int stage)
{
    CString key;
    key.Format(format, stage);
    return key;
}

}

std::vector<ModelDefaultsWriter::Setting> ModelDefaultsWriter::Settings(const ModelDefaults& defaults, bool dpiOnly)
{
    std::vector<Setting> settings;
    if (defaults.hasDpiInfo) {
        settings.emplace_back(L"dpi_index", defaults.defaultDpi);
        settings.emplace_back(L"dpi_flag", defaults.dpiCount);
        settings.emplace_back(L"dpi_count", defaults.dpiCount);
        for (int stage = 0; stage < ModelDefaults::DpiStages; ++stage) {
            const std::optional<ModelDpiStage>& values = defaults.stages[stage];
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
        if (*value)
            settings.emplace_back(key, **value);
    }
    return settings;
}

std::optional<int> ModelDefaultsWriter::Apply(
    ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly)
{
    // One transaction: a profile never holds half its model's defaults.
    database.WriteWhole([&] {
        for (const auto& [key, value] : Settings(defaults, dpiOnly)) {
            if (!database.SetConfig(profile, key, value))
                return false;
        }
        return true;
    });
    if (dpiOnly || !defaults.reportRate)
        return std::nullopt;
    // The level is kept in a byte.
    return _wtoi(defaults.reportRate->GetString()) & 0xFF;
}

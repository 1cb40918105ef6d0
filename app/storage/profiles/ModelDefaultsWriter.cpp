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

std::optional<int> ModelDefaultsWriter::Apply(
    ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly)
{
    if (defaults.hasDpiInfo) {
        database.SetConfig(profile, L"dpi_index", defaults.defaultDpi);
        database.SetConfig(profile, L"dpi_flag", defaults.dpiCount);
        database.SetConfig(profile, L"dpi_count", defaults.dpiCount);
        for (int stage = 0; stage < ModelDefaults::DpiStages; ++stage) {
            const std::optional<ModelDpiStage>& values = defaults.stages[stage];
            if (!values)
                continue;
            CString colour;
            colour.Format(L"%d", ParseHexColor(values->color));
            database.SetConfig(profile, StageKey(L"dpi_group%d_value", stage), values->value);
            database.SetConfig(profile, StageKey(L"dpi_group%d_rgb", stage), colour);
        }
    }
    if (dpiOnly)
        return std::nullopt;

    std::optional<int> reportRateLevel;
    if (defaults.reportRate) {
        database.SetConfig(profile, L"report_rate", *defaults.reportRate);
        // The level is kept in a byte.
        reportRateLevel = _wtoi(defaults.reportRate->GetString()) & 0xFF;
    }
    const std::pair<const wchar_t*, const std::optional<CString>*> options[] = {
        { L"sleep_light", &defaults.sleepLight },
        { L"move_wakeup", &defaults.moveWakeup },
        { L"move_closelight", &defaults.moveCloseLight },
    };
    for (const auto& [key, value] : options) {
        if (*value)
            database.SetConfig(profile, key, **value);
    }
    return reportRateLevel;
}

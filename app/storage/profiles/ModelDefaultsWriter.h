#pragma once

#include "app/config/ModelDefinition.h"
#include "app/storage/database/SettingRanges.h"

#include <optional>
#include <utility>
#include <vector>

class ProfileDatabase;

// Writes a model's defaults over the configuration rows of one profile (only rows that exist), in one transaction.
class ModelDefaultsWriter {
public:
    using Setting = std::pair<CString, CString>;

    // The keys and values the model gives a profile: all settings, or with dpiOnly the DPI stages alone, each
    // brought into what the pages offer and the mouse takes (a choice no page offers is left out).
    static std::vector<Setting> Settings(const ModelDefaults& defaults, bool dpiOnly, const SettingRanges& ranges = {});
    // Writes them. Returns the model's report-rate level when the model gives a report rate and not only the DPI
    // stages are written.
    static std::optional<int> Apply(ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly,
        const SettingRanges& ranges = {});
};

#pragma once

#include "app/config/ModelDefinition.h"

#include <optional>
#include <utility>
#include <vector>

class ProfileDatabase;

// Writes a model's defaults over the configuration rows of one profile (only rows that exist), in one transaction.
class ModelDefaultsWriter {
public:
    using Setting = std::pair<CString, CString>;

    // The keys and values the model gives a profile: all settings, or with dpiOnly the DPI stages alone.
    static std::vector<Setting> Settings(const ModelDefaults& defaults, bool dpiOnly);
    // Writes them. Returns the model's report-rate level when the report rate was written.
    static std::optional<int> Apply(
        ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly);
};

#pragma once

#include "app/config/ModelDefinition.h"

#include <optional>

class ProfileDatabase;

// Writes a model's defaults over the configuration rows of one profile (only rows that exist).
class ModelDefaultsWriter {
public:
    // All settings, or with dpiOnly the DPI stages alone. Returns the model's report-rate level when the
    // report rate was written.
    static std::optional<int> Apply(
        ProfileDatabase& database, int profile, const ModelDefaults& defaults, bool dpiOnly);
};

#pragma once

// What the export of a profile or of macros did. A file that was not written is left as it was.
#include "app/storage/database/DatabaseProblem.h"
#include "app/storage/database/StoreRead.h"

#include <optional>

struct ExportResult {
    bool written = false;
    // Why nothing was written when the profile database could not be read; without it the file could not be written,
    // the last error telling why.
    std::optional<DatabaseProblem> unread;

    static ExportResult Unread(const StoreRead& read) { return { false, read.Problem() }; }
};

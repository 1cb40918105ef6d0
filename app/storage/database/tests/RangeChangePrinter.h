#pragma once

// A change of an import as a test's failure shows it.
#include "app/storage/database/SettingRanges.h"
#include "platform/text/CodePage.h"

#include <ostream>

inline void PrintTo(const RangeChange& change, std::ostream* out)
{
    *out << "{kind " << static_cast<int>(change.kind) << ", item " << change.item << ", "
         << platform::ToUtf8(change.name.GetString()) << ": \"" << platform::ToUtf8(change.given.GetString())
         << "\" -> " << change.kept << "}";
}

#pragma once

// The ways the profile database refuses a change as a person meets them: a disk full from the start, a folder that
// cannot be written, another program holding the database longer than a store waits. Each starts the refusal and
// gives back what ends it; what the store tells names the reason, the language text reasonId.
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SQLiteDB.h"
#include "app/storage/database/tests/FullDisk.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/text/CodePage.h"

#include <functional>
#include <memory>
#include <vector>

namespace windowtest {

struct StoreRefusal {
    const char* name;
    std::function<std::function<void()>(ProfileDatabase&)> start;
    int reasonId;
};

// The reason in its brackets, as a text of the current language tells it.
inline std::string ToldReason(const StoreRefusal& refusal)
{
    const std::string words = platform::ToUtf8(GetLanguageString(L"LAN", refusal.reasonId).GetString());
    return CurrentLcid == 2052 ? "\uFF08" + words + "\uFF09" : "(" + words + ")";
}

inline std::vector<StoreRefusal> StoreRefusals()
{
    constexpr int kBusyWaitMs = 200;
    return {
        { "a full disk",
            [](ProfileDatabase& database) {
                auto full = std::make_shared<databasetest::FullDisk>(
                    database.m_path, databasetest::FullDisk::Journal::Refuses);
                return std::function<void()>([full]() mutable { full.reset(); });
            },
            1014 },
        { "a folder that cannot be written",
            [](ProfileDatabase& database) {
                database.m_db.Execute("PRAGMA query_only = ON", nullptr, nullptr);
                return std::function<void()>(
                    [&database] { database.m_db.Execute("PRAGMA query_only = OFF", nullptr, nullptr); });
            },
            1033 },
        { "another program holding the database",
            [](ProfileDatabase& database) {
                auto other = std::make_shared<SQLiteDB>();
                other->Open(database.m_path.c_str(), {}, ProfileDatabase::OpenExistingFlags);
                other->Execute("BEGIN EXCLUSIVE", nullptr, nullptr);
                database.m_db.SetBusyTimeout(kBusyWaitMs);
                return std::function<void()>([other, &database] {
                    other->Execute("ROLLBACK", nullptr, nullptr);
                    database.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
                });
            },
            1010 },
    };
}

}

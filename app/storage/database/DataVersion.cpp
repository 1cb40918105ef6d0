// What the stored rows mean changes rarely; the file records the version of that meaning in its header, and the
// rows written under an earlier one are brought over once.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"

#include <string>

namespace {

constexpr int VersionRow = 100;
constexpr int MoveDone = 101;

}

int ProfileDatabase::DataVersion()
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "PRAGMA user_version", -1);
    if (statement.Step() != VersionRow) {
        NoteWriteFailure();
        return -1;
    }
    return statement.ColumnInt(0);
}

bool ProfileDatabase::SetDataVersion(int version)
{
    CriticalSectionLock lock(&m_lock);
    // A pragma takes no bound value: the number is written into the statement.
    const std::string sql = "PRAGMA user_version = " + std::to_string(version);
    return Written(m_db.Execute(sql.c_str(), nullptr, nullptr) == 0);
}

int ProfileDatabase::MoveKeyCodes(const std::vector<std::pair<int, int>>& moves)
{
    if (moves.empty())
        return 0;
    std::string cases;
    std::string codes;
    for (size_t index = 0; index < moves.size(); ++index) {
        cases += " WHEN ? THEN ?";
        codes += index == 0 ? "?" : ", ?";
    }
    const std::string sql
        = "UPDATE t_key_macro_data SET key_code = CASE key_code" + cases + " END WHERE key_code IN (" + codes + ")";
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, sql.c_str(), -1);
    int parameter = 1;
    for (const auto& [from, to] : moves) {
        statement.BindInt(parameter++, from);
        statement.BindInt(parameter++, to);
    }
    for (const auto& move : moves)
        statement.BindInt(parameter++, move.first);
    if (!Written(statement.Step() == MoveDone))
        return -1;
    return m_db.Changes();
}

// What the stored rows mean changes rarely; the file records the version of that meaning in its header, and the
// rows written under an earlier one are brought over once.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"

#include <algorithm>
#include <string>

namespace {

constexpr int StepDone = 101;

}

StoreRead ProfileDatabase::DataVersion(int& version)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "PRAGMA user_version", -1);
    const StoreRead read = ReadOutcome(statement.Step());
    version = read.Found() ? statement.ColumnInt(0) : 0;
    return read;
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
    CriticalSectionLock lock(&m_lock);
    // The row that moves is the one the page showed for its key: a row already at the code it moves to, of a key
    // that code did not name before, gives way, so that no key is left with two rows.
    for (const std::pair<int, int>& move : moves) {
        const bool targetMoves = std::any_of(moves.begin(), moves.end(),
            [&move](const std::pair<int, int>& other) { return other.first == move.second; });
        if (targetMoves)
            continue;
        SQLiteStatement statement;
        m_db.Prepare(statement,
            "DELETE FROM t_key_macro_data WHERE key_code = ? AND EXISTS (SELECT 1 FROM t_key_macro_data AS moving "
            "WHERE moving.profile = t_key_macro_data.profile AND moving.fn_layer = t_key_macro_data.fn_layer "
            "AND moving.key_code = ?)",
            -1);
        statement.BindInt(1, move.second);
        statement.BindInt(2, move.first);
        if (!Written(statement.Step() == StepDone))
            return -1;
    }
    std::string cases;
    std::string codes;
    for (size_t index = 0; index < moves.size(); ++index) {
        cases += " WHEN ? THEN ?";
        codes += index == 0 ? "?" : ", ?";
    }
    const std::string sql
        = "UPDATE t_key_macro_data SET key_code = CASE key_code" + cases + " END WHERE key_code IN (" + codes + ")";
    SQLiteStatement statement;
    m_db.Prepare(statement, sql.c_str(), -1);
    int parameter = 1;
    for (const auto& [from, to] : moves) {
        statement.BindInt(parameter++, from);
        statement.BindInt(parameter++, to);
    }
    for (const auto& move : moves)
        statement.BindInt(parameter++, move.first);
    if (!Written(statement.Step() == StepDone))
        return -1;
    return m_db.Changes();
}

bool ProfileDatabase::SetKeyNumbers(int keyId, int value, int value2)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "UPDATE t_key_macro_data SET macro_value = ?, macro_value2 = ? WHERE key_id = ?", -1);
    statement.BindInt(1, value);
    statement.BindInt(2, value2);
    statement.BindInt(3, keyId);
    return Written(statement.Step() == StepDone);
}

bool ProfileDatabase::DeleteKeyRow(int keyId)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_key_macro_data WHERE key_id = ?", -1);
    statement.BindInt(1, keyId);
    return Written(statement.Step() == StepDone);
}

// The macros that the one-time mend of an earlier version's database changed, kept with the mend until the person has
// been told of them: a program ended between the mend and its notice tells it at its next start.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"

namespace {

// The step results SQLITE_ROW and SQLITE_DONE, as this code does not include sqlite3.h.
constexpr int UntoldRow = 100;
constexpr int UntoldStepDone = 101;

}

// Adds one row per macro and stops at the first that Written does not accept; an empty list
// succeeds without a write.
bool ProfileDatabase::AddUntoldMacroMends(const std::vector<MendedMacro>& macros)
{
    CriticalSectionLock lock(&m_lock);
    for (const MendedMacro& macro : macros) {
        SQLiteStatement statement;
        m_db.Prepare(statement,
            "INSERT INTO t_untold_macro_mends(macro_name, unplayable_keys, leading_delays, releases_without_press, "
            "releases_added) VALUES (?, ?, ?, ?, ?)",
            -1);
        // Bound without a copy, so this string has to live past the Step below; a temporary in the
        // BindText call would be gone by then.
        const std::string name = WideToUtf8(macro.name);
        statement.BindText(1, name.c_str(), static_cast<int>(name.size()));
        statement.BindInt(2, macro.mends.unplayableKeys ? 1 : 0);
        statement.BindInt(3, macro.mends.leadingDelays ? 1 : 0);
        statement.BindInt(4, macro.mends.releasesWithoutPress ? 1 : 0);
        statement.BindInt(5, macro.mends.releasesAdded ? 1 : 0);
        if (!Written(statement.Step() == UntoldStepDone))
            return false;
    }
    return true;
}

StoreRead ProfileDatabase::UntoldMacroMends(std::vector<MendedMacro>& macros)
{
    CriticalSectionLock lock(&m_lock);
    // Emptied first, so that a repeated read does not append to an earlier one. After a failed
    // read the list may hold the rows that came before the failure, so the outcome has to be
    // checked first.
    macros.clear();
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "SELECT macro_name, unplayable_keys, leading_delays, releases_without_press, releases_added "
        "FROM t_untold_macro_mends ORDER BY rowid",
        -1);
    int result;
    // Ends on any result but a row. ListOutcome gets that last result, since the end of the rows
    // and an error leave the loop alike. A failed prepare makes the first Step return Misuse, and
    // the loop body does not run.
    while ((result = statement.Step()) == UntoldRow) {
        MacroMends mends;
        mends.unplayableKeys = statement.ColumnInt(1) != 0;
        mends.leadingDelays = statement.ColumnInt(2) != 0;
        mends.releasesWithoutPress = statement.ColumnInt(3) != 0;
        mends.releasesAdded = statement.ColumnInt(4) != 0;
        // Converted to a string of its own here, as the next Step ends the life of the column's
        // text.
        macros.push_back({ Utf8ToWide(statement.ColumnText(0)), mends });
    }
    return ListOutcome(result);
}

bool ProfileDatabase::ForgetUntoldMacroMends()
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_untold_macro_mends", -1);
    // Deleting from an empty table also ends in done, so forgetting twice is no failure.
    return Written(statement.Step() == UntoldStepDone);
}

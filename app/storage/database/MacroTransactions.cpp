// Macro writes that must happen whole: each runs its statements in one transaction under one lock hold, so a
// failure part-way leaves the tables as they were, and is noted for TakeWriteProblem.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/WriteTransaction.h"

namespace {

// SQLite's code for a finished statement; a DELETE that matches no row ends with it too.
constexpr int Done = 101;

}

// The ids are collected inside a lambda so that the transaction has ended, committed or abandoned,
// before the outcome is noted. Returning early without Commit gives up the macros already inserted
// as well.
std::vector<int> ProfileDatabase::AddMacrosWithEvents(const std::vector<MacroWithEvents>& macros)
{
    CriticalSectionLock lock(&m_lock);
    std::vector<int> stored = [&]() -> std::vector<int> {
        WriteTransaction transaction(m_db);
        if (!transaction.IsOpen())
            return {};
        std::vector<int> ids;
        for (const MacroWithEvents& macro : macros) {
            const int id = AddMacro(macro.macro);
            if (id <= 0)
                return {};
            // Taken by value because the macro id is overwritten: the id the row came with is
            // replaced by the one just assigned.
            for (MacroEventRow event : macro.events) {
                event.macro_id = id;
                if (AddMacroEvent(event) <= 0)
                    return {};
            }
            ids.push_back(id);
        }
        return Commit(transaction) ? ids : std::vector<int>();
    }();
    // An empty result means failure, except when no macros were given and there was nothing to
    // store.
    Written(!stored.empty() || macros.empty());
    return stored;
}

bool ProfileDatabase::ReplaceMacroEvents(int macroId, const std::vector<MacroEventRow>& rows)
{
    CriticalSectionLock lock(&m_lock);
    return Written([&] {
        WriteTransaction transaction(m_db);
        if (!transaction.IsOpen())
            return false;
        {
            // The inner block ends the DELETE statement before the inserts and the commit begin.
            SQLiteStatement statement;
            m_db.Prepare(statement, "DELETE FROM t_macrorecord WHERE macro_id = ?", -1);
            statement.BindInt(1, macroId);
            // Noted at once, while the connection's last failure is still that of this statement.
            // A macro without earlier events passes, and empty rows simply leave it without
            // events.
            if (!Written(statement.Step() == Done))
                return false;
        }
        for (MacroEventRow event : rows) {
            event.macro_id = macroId;
            if (AddMacroEvent(event) <= 0)
                return false;
        }
        return Commit(transaction);
    }());
}

bool ProfileDatabase::DeleteMacro(int macroId)
{
    CriticalSectionLock lock(&m_lock);
    return Written([&] {
        WriteTransaction transaction(m_db);
        if (!transaction.IsOpen())
            return false;
        // Both statements take the macro id as their one parameter, so the same binding serves
        // them.
        for (const char* sql :
            { "DELETE FROM t_macro_data WHERE macro_id = ?", "DELETE FROM t_macrorecord WHERE macro_id = ?" }) {
            SQLiteStatement statement;
            m_db.Prepare(statement, sql, -1);
            statement.BindInt(1, macroId);
            if (!Written(statement.Step() == Done))
                return false;
        }
        // A key without its row has the model's default function.
        SQLiteStatement keys;
        // Both conditions are needed: in a row of another macro_type, the same number in
        // macro_value does not refer to this macro.
        m_db.Prepare(keys, "DELETE FROM t_key_macro_data WHERE macro_type = ? AND macro_value = ?", -1);
        keys.BindInt(1, MacroKeyType);
        keys.BindInt(2, macroId);
        if (!Written(keys.Step() == Done))
            return false;
        return Commit(transaction);
    }());
}

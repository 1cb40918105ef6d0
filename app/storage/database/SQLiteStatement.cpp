/*
 * Runs one prepared statement: values are bound, Step moves to the next row, and the columns are
 * read from that row. SQLiteDB::Prepare fills the handle; without one, the calls answer Misuse, 0
 * or null, so a failed prepare shows at the first step.
 */
#include "app/storage/database/SQLiteStatement.h"

#include "app/storage/database/SQLiteDB.h"

#include <sqlite3.h>

SQLiteStatement::~SQLiteStatement() { Finalize(); }

void SQLiteStatement::Finalize()
{
    if (m_handle && sqlite3_finalize(m_handle) == SQLITE_OK) {
        m_handle = nullptr;
        m_done = true;
    }
}

int SQLiteStatement::BindInt(int index, int value)
{
    if (!m_handle)
        return SQLiteDB::Misuse;
    return sqlite3_bind_int(m_handle, index, value);
}

int SQLiteStatement::BindText(int index, const char* text, int length)
{
    if (!m_handle)
        return SQLiteDB::Misuse;
    // Parameters count from 1, columns from 0.
    return sqlite3_bind_text(m_handle, index, text, length, SQLITE_STATIC);
}

int SQLiteStatement::Step()
{
    if (!m_handle)
        return SQLiteDB::Misuse;
    int result = sqlite3_step(m_handle);
    if (result == SQLITE_DONE)
        m_done = true;
    return result;
}

int SQLiteStatement::Reset()
{
    if (!m_handle)
        return SQLiteDB::Misuse;
    sqlite3_clear_bindings(m_handle);
    // Repeats the error of a failed last step, so an error here does not mean that the reset
    // failed.
    return sqlite3_reset(m_handle);
}

int SQLiteStatement::ColumnInt(int column) const
{
    if (!m_handle)
        return 0;
    return sqlite3_column_int(m_handle, column);
}

const char* SQLiteStatement::ColumnText(int column) const
{
    if (!m_handle)
        return nullptr;
    // The text belongs to SQLite and lasts until the next step, reset or finalize.
    return reinterpret_cast<const char*>(sqlite3_column_text(m_handle, column));
}

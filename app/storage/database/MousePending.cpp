// The record of what the mouse has still to be sent: one row per write task, with the count of the changes it
// waits for. Marks go into the transaction of their change, so that a store and its mark are never apart.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"

namespace {

constexpr int PendingRow = 100;
constexpr int PendingStepDone = 101;

}

bool ProfileDatabase::StoreChange(int task, const std::function<bool()>& writes)
{
    return WriteWhole([this, task, &writes] { return writes() && MarkPending(task); });
}

bool ProfileDatabase::MarkPending(int task)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "UPDATE t_mouse_pending SET changes = changes + 1 WHERE task = ?", -1);
    statement.BindInt(1, task);
    bool marked = statement.Step() == PendingStepDone;
    if (marked && m_db.Changes() == 0) {
        m_db.Prepare(statement, "INSERT INTO t_mouse_pending(task, changes) VALUES (?, 1)", -1);
        statement.BindInt(1, task);
        marked = statement.Step() == PendingStepDone;
    }
    if (!marked)
        NoteWriteFailure();
    return marked;
}

StoreRead ProfileDatabase::PendingTasks(std::vector<int>& tasks)
{
    CriticalSectionLock lock(&m_lock);
    tasks.clear();
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT task FROM t_mouse_pending ORDER BY task", -1);
    int result;
    while ((result = statement.Step()) == PendingRow)
        tasks.push_back(statement.ColumnInt(0));
    return ListOutcome(result);
}

StoreRead ProfileDatabase::PendingChanges(int task, int& changes)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT changes FROM t_mouse_pending WHERE task = ?", -1);
    statement.BindInt(1, task);
    const StoreRead read = ReadOutcome(statement.Step());
    changes = read.Found() ? statement.ColumnInt(0) : 0;
    return read;
}

bool ProfileDatabase::ClearPending(int task, int changes)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_mouse_pending WHERE task = ? AND changes = ?", -1);
    statement.BindInt(1, task);
    statement.BindInt(2, changes);
    if (statement.Step() == PendingStepDone)
        return true;
    NoteWriteFailure();
    return false;
}

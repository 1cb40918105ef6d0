/*
 * Wraps one SQLite connection whose waits for a lock can be cut short. Open installs WaitForLock
 * as the busy handler, which SQLite calls when a statement meets another connection's lock. The
 * handler weighs the calling thread's own flag, the time-out and the shared flag that EndLockWaits
 * sets. Statements made by Prepare must be finalized before Close can succeed.
 */
#include "app/storage/database/SQLiteDB.h"

#include "app/storage/database/SQLiteStatement.h"

#include <chrono>
#include <cstring>
#include <sqlite3.h>

namespace {

// Short, so that an ended wait ends within it and a lock let go is taken soon.
constexpr int kLockWaitStepMs = 5;

// SQLite calls the busy handler on the thread that runs the statement, so this flag speaks for
// that caller alone.
thread_local bool t_waitsForLock = true;
}

SQLiteDB::~SQLiteDB() { InterruptAndClose(); }

void SQLiteDB::InterruptAndClose()
{
    if (!m_handle)
        return;
    sqlite3_interrupt(m_handle);
    if (sqlite3_close(m_handle) == SQLITE_OK)
        m_handle = nullptr;
}

bool SQLiteDB::Open(const char* path, const std::string& passPhrase, int flags)
{
    InterruptAndClose();
    if (!path)
        return false;
    m_openFailure = {};
    if (const int opened = sqlite3_open_v2(path, &m_handle, flags, nullptr); opened != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and the error must be read from
        // it before it is closed. Without one, only the result code can be put into words.
        m_openFailure = m_handle ? LastFailure() : SQLiteFailure { opened, 0, sqlite3_errstr(opened) };
        if (m_handle && sqlite3_close(m_handle) == SQLITE_OK)
            m_handle = nullptr;
        return false;
    }
    sqlite3_busy_handler(m_handle, WaitForLock, this);
    sqlite3_exec(m_handle, "PRAGMA synchronous = OFF; ", nullptr, nullptr, nullptr);
    if (passPhrase.empty())
        return true;
    int length = static_cast<int>(passPhrase.size());
    int result = sqlite3_key(m_handle, passPhrase.data(), length);
    if (result != SQLITE_OK)
        result = sqlite3_rekey(m_handle, passPhrase.data(), length);
    return result == SQLITE_OK;
}

bool SQLiteDB::Close()
{
    if (!m_handle)
        return true;
    // SQLite refuses while statements are unfinalized; the connection then stays open and the call
    // can be repeated.
    if (sqlite3_close(m_handle) != SQLITE_OK)
        return false;
    m_handle = nullptr;
    return true;
}

int SQLiteDB::Execute(const char* sql, int (*callback)(void*, int, char**, char**), void* argument)
{
    if (!m_handle || !sql)
        return Misuse;
    return sqlite3_exec(m_handle, sql, callback, argument, nullptr);
}

int SQLiteDB::Prepare(SQLiteStatement& statement, const char* sql, int length)
{
    statement.Finalize();
    if (!m_handle || !sql)
        return Misuse;
    // The count takes in the terminator: "SELECT 1" gives 9.
    if (length < 0)
        length = static_cast<int>(std::strlen(sql)) + 1;
    return sqlite3_prepare_v2(m_handle, sql, length, &statement.m_handle, nullptr);
}

std::int64_t SQLiteDB::LastInsertRowId() const
{
    if (!m_handle)
        return -1;
    return sqlite3_last_insert_rowid(m_handle);
}

int SQLiteDB::Changes() const { return m_handle ? sqlite3_changes(m_handle) : 0; }

std::string SQLiteDB::ErrorMessage() const { return m_handle ? sqlite3_errmsg(m_handle) : std::string(); }

SQLiteFailure SQLiteDB::LastFailure() const
{
    if (!m_handle)
        return m_openFailure;
    return { sqlite3_extended_errcode(m_handle), sqlite3_system_errno(m_handle), sqlite3_errmsg(m_handle) };
}

bool SQLiteDB::InTransaction() const { return m_handle && !sqlite3_get_autocommit(m_handle); }

void SQLiteDB::SetBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

void SQLiteDB::EndLockWaits()
{
    {
        // Set under the lock, or a waiter that has just tested the flag but does not sleep yet
        // would miss the notification.
        std::lock_guard guard(m_waitLock);
        m_lockWaitsEnded = true;
    }
    m_waitsEnded.notify_all();
}

bool SQLiteDB::LockWaitsEnded()
{
    std::lock_guard guard(m_waitLock);
    return m_lockWaitsEnded;
}

SQLiteDB::ThisThreadWaitsNot::ThisThreadWaitsNot() { t_waitsForLock = false; }

SQLiteDB::ThisThreadWaitsNot::~ThisThreadWaitsNot() { t_waitsForLock = true; }

int SQLiteDB::WaitForLock(void* connection, int attempts)
{
    auto& db = *static_cast<SQLiteDB*>(connection);
    // Attempts count from 0: with 5000 ms, attempts 0 to 999 wait and attempt 1000 gives up, as
    // 1000 * 5 reaches the time-out. The product is widened so that it cannot overflow.
    if (!t_waitsForLock || static_cast<long long>(attempts) * kLockWaitStepMs >= db.m_busyTimeoutMs)
        return 0;
    std::unique_lock guard(db.m_waitLock);
    const bool ended = db.m_waitsEnded.wait_for(
        guard, std::chrono::milliseconds(kLockWaitStepMs), [&db] { return db.m_lockWaitsEnded; });
    return ended ? 0 : 1;
}

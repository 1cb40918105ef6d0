#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

struct sqlite3;
class SQLiteStatement;

// What SQLite told of a failure: its extended result code, the system's errno behind it (0 when it gave none) and
// its words.
struct SQLiteFailure {
    int result = 0;
    int systemErrno = 0;
    std::string words;
};

// One SQLite connection. Answers with fixed values while no database is open, so that callers can
// run a whole statement sequence without testing each step.
class SQLiteDB {
public:
    static constexpr int Misuse = 21;
    // How long a statement waits for another connection's lock before it fails with SQLITE_BUSY.
    static constexpr int DefaultBusyTimeoutMs = 5000;

    SQLiteDB() = default;
    virtual ~SQLiteDB();
    SQLiteDB(const SQLiteDB&) = delete;
    SQLiteDB& operator=(const SQLiteDB&) = delete;

    bool Open(const char* path, const std::string& passPhrase, int flags);
    bool Close();
    bool IsOpen() const { return m_handle != nullptr; }
    int Execute(const char* sql, int (*callback)(void*, int, char**, char**), void* argument);
    int Prepare(SQLiteStatement& statement, const char* sql, int length);
    std::int64_t LastInsertRowId() const;
    // Rows the last statement inserted, updated or deleted.
    int Changes() const;
    // SQLite's words for the last failure; empty without a connection.
    std::string ErrorMessage() const;
    // The last failure of the connection, or without one of the last Open that failed.
    SQLiteFailure LastFailure() const;
    bool InTransaction() const;
    // Applies to the open connection and to every later Open.
    void SetBusyTimeout(int milliseconds);
    // From any thread, when the program ends: a statement waiting for another connection's lock gives up at once
    // with SQLITE_BUSY, and so does every later one that finds the database locked.
    void EndLockWaits();
    bool LockWaitsEnded();

    // While one lives, a statement of its thread that finds the database locked gives up at once.
    class ThisThreadWaitsNot {
    public:
        ThisThreadWaitsNot();
        ~ThisThreadWaitsNot();
        ThisThreadWaitsNot(const ThisThreadWaitsNot&) = delete;
        ThisThreadWaitsNot& operator=(const ThisThreadWaitsNot&) = delete;
    };

private:
    // SQLite's busy handler: waits a step while the time-out lasts and the waits were not ended.
    static int WaitForLock(void* connection, int attempts);
    void InterruptAndClose();

    sqlite3* m_handle = nullptr;
    SQLiteFailure m_openFailure;
    std::atomic<int> m_busyTimeoutMs = DefaultBusyTimeoutMs;
    std::mutex m_waitLock;
    std::condition_variable m_waitsEnded;
    bool m_lockWaitsEnded = false;
};

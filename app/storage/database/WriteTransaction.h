#pragma once

#include "app/storage/database/SQLiteDB.h"

// A run of writes that happens whole: everything since the start is undone unless committed. Inside a
// transaction that is already open it becomes part of it, so that the outer one still decides.
class WriteTransaction {
public:
    explicit WriteTransaction(SQLiteDB& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool IsOpen() const { return m_open; }
    // False, with everything undone, when the commit fails; Failure then tells why.
    bool Commit();
    // What SQLite told of the failed commit, taken before the undo, whose own failure would replace it.
    const SQLiteFailure& Failure() const { return m_failure; }

private:
    void Undo();

    SQLiteDB& m_connection;
    bool m_outermost;
    bool m_open;
    SQLiteFailure m_failure;
};

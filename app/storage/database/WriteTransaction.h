#pragma once

#include <string>

class SQLiteDB;

// A run of writes that happens whole: everything since the start is undone unless committed. Inside a
// transaction that is already open it becomes part of it, so that the outer one still decides.
class WriteTransaction {
public:
    explicit WriteTransaction(SQLiteDB& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool IsOpen() const { return m_open; }
    // False, with everything undone, when the commit fails; FailureReason then tells why.
    bool Commit();
    // SQLite's words for the failed commit, taken before the undo, whose own words would replace them.
    const std::string& FailureReason() const { return m_failureReason; }

private:
    void Undo();

    SQLiteDB& m_connection;
    bool m_outermost;
    bool m_open;
    std::string m_failureReason;
};

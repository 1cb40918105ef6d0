#pragma once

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
    // False, with everything undone, when the commit fails.
    bool Commit();

private:
    void Undo();

    SQLiteDB& m_connection;
    bool m_outermost;
    bool m_open;
};

#pragma once

struct sqlite3_stmt;

// One prepared statement; finalized when destroyed or prepared again.
class SQLiteStatement {
public:
    SQLiteStatement() = default;
    virtual ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    int BindInt(int index, int value);
    // The text is bound without a copy: the caller keeps it alive until the last step.
    int BindText(int index, const char* text, int length);
    int Step();
    // Ready to step again, with its bindings cleared.
    int Reset();
    int ColumnInt(int column) const;
    const char* ColumnText(int column) const;
    bool IsDone() const { return m_done; }

private:
    friend class SQLiteDB;
    void Finalize();

    bool m_done = true;
    sqlite3_stmt* m_handle = nullptr;
};

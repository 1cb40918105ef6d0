/*
 * Declares a scope guard that opens a transaction when constructed and ends it when destroyed.
 */
#pragma once

class SQLiteDB;

// Brackets a run of statements with "BEGIN" and "END".
class SQLiteAutoTransaction {
public:
    explicit SQLiteAutoTransaction(SQLiteDB* connection);
    virtual ~SQLiteAutoTransaction();
    SQLiteAutoTransaction(const SQLiteAutoTransaction&) = delete;
    SQLiteAutoTransaction& operator=(const SQLiteAutoTransaction&) = delete;

    bool Begin();
    bool End();
    bool IsActive() const { return m_active; }

private:
    // Not owned: the connection has to outlive this object.
    SQLiteDB* m_connection;
    bool m_active = false;
};

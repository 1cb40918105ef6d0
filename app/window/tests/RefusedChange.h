#pragma once

// While it lives, the model's database refuses one kind of change ("INSERT", "UPDATE") of one table, as a database
// another program changed would: the store is told so by the database itself. A text is told once per run, so each
// refusal gives a reason of its own, the table's with a number.
#include "app/storage/database/SQLiteDB.h"

#include <string>

namespace windowtest {

class RefusedChange {
public:
    RefusedChange(SQLiteDB& database, const std::string& change, const std::string& table, size_t number)
        : m_database(database)
        , m_reason(table + " refused, case " + std::to_string(number))
    {
        const std::string trigger = "CREATE TRIGGER refuse BEFORE " + change + " ON " + table
            + " BEGIN SELECT RAISE(ABORT, '" + m_reason + "'); END";
        m_refusing = m_database.Execute(trigger.c_str(), nullptr, nullptr) == 0;
    }
    ~RefusedChange()
    {
        if (m_refusing)
            m_database.Execute("DROP TRIGGER refuse", nullptr, nullptr);
    }
    RefusedChange(const RefusedChange&) = delete;
    RefusedChange& operator=(const RefusedChange&) = delete;

    bool Refusing() const { return m_refusing; }
    // What the database gives as the reason of its refusal.
    const std::string& Reason() const { return m_reason; }

private:
    SQLiteDB& m_database;
    std::string m_reason;
    bool m_refusing = false;
};

}

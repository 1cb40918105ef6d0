/*
 * Sends BEGIN and END to a connection, from the constructor and destructor or from explicit calls,
 * with m_active telling whether an END is still due.
 */
#include "app/storage/database/SQLiteAutoTransaction.h"

#include "app/storage/database/SQLiteDB.h"

SQLiteAutoTransaction::SQLiteAutoTransaction(SQLiteDB* connection)
    : m_connection(connection)
{
    if (!m_connection)
        return;
    if (m_connection->IsOpen())
        m_connection->Execute("BEGIN", nullptr, nullptr);
    m_active = true;
}

SQLiteAutoTransaction::~SQLiteAutoTransaction()
{
    if (!m_active || !m_connection)
        return;
    // END is SQLite's other word for COMMIT, so leaving the scope early keeps the statements
    // already run; nothing is rolled back.
    if (m_connection->IsOpen())
        m_connection->Execute("END", nullptr, nullptr);
    m_active = false;
}

bool SQLiteAutoTransaction::Begin()
{
    if (!m_connection || m_active)
        return false;
    m_active = true;
    if (!m_connection->IsOpen())
        return false;
    return m_connection->Execute("BEGIN", nullptr, nullptr) == 0;
}

bool SQLiteAutoTransaction::End()
{
    if (!m_connection)
        return false;
    m_active = false;
    if (!m_connection->IsOpen())
        return false;
    return m_connection->Execute("END", nullptr, nullptr) == 0;
}

/*
 * Builds an all-or-nothing write on a savepoint, which the destructor undoes unless Commit has
 * released it.
 */
#include "app/storage/database/WriteTransaction.h"

// Whether a transaction is open must be asked before SAVEPOINT, which starts one itself; the
// members' order in the class ensures this.
WriteTransaction::WriteTransaction(SQLiteDB& connection)
    : m_connection(connection)
    , m_outermost(!connection.InTransaction())
    , m_open(connection.Execute("SAVEPOINT whole_write", nullptr, nullptr) == 0)
{
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        Undo();
}

bool WriteTransaction::Commit()
{
    if (!m_open)
        return false;
    // Cleared first, so that the destructor does not undo a second time.
    m_open = false;
    if (m_connection.Execute("RELEASE whole_write", nullptr, nullptr) == 0)
        return true;
    m_failure = m_connection.LastFailure();
    Undo();
    return false;
}

void WriteTransaction::Undo()
{
    m_open = false;
    // A failed commit leaves the outermost transaction open: only a full rollback ends it.
    m_connection.Execute(m_outermost ? "ROLLBACK" : "ROLLBACK TO whole_write; RELEASE whole_write", nullptr, nullptr);
}

#pragma once

// Another program holding the whole profile database in a transaction of its own (BEGIN EXCLUSIVE), as a person's
// SQLite shell would: neither a read nor a write of the program gets through until it lets go. One that is reading
// in its transaction, as a backup would, lets the program's reads through but no write.
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/SQLiteDB.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/HelperThread.h"

#include <atomic>
#include <memory>
#include <string>

namespace windowtest {

class HeldDatabase {
public:
    enum class Hold { Whole, Reading };

    explicit HeldDatabase(const std::string& file, Hold hold = Hold::Whole)
    {
        const char* begin = hold == Hold::Whole ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM sqlite_master";
        m_holding = m_other.Open(file.c_str(), {}, ProfileDatabase::OpenExistingFlags)
            && m_other.Execute(begin, nullptr, nullptr) == 0;
    }
    ~HeldDatabase()
    {
        m_letGo.reset();
        LetGo();
    }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    bool Holding() const { return m_holding; }

    void LetGo()
    {
        if (m_holding)
            m_other.Execute("ROLLBACK", nullptr, nullptr);
        m_holding = false;
    }

    // Lets go from a thread of its own as soon as the window answers it: while the window's thread is in a store
    // that waits for this hold, only a window that answers meanwhile has the hold let go before the store gives up.
    void LetGoOnceTheWindowAnswers(HWND window)
    {
        m_letGo = std::make_unique<testing_support::HelperThread>("lets the database go", [this, window] {
            SendMessageW(window, WM_NULL, 0, 0);
            m_answered = true;
            LetGo();
        });
    }
    // Whether the window answered, and so the hold was let go.
    bool Answered() const { return m_answered; }

private:
    SQLiteDB m_other;
    std::atomic<bool> m_holding { false };
    std::atomic<bool> m_answered { false };
    std::unique_ptr<testing_support::HelperThread> m_letGo;
};

}

#pragma once

// What a read of the profile database found: its row (for a list, every row, however few), no such row, or nothing
// at all, for the read failed. A failed read is no answer: what it left is never shown as no row, nor written back.
#include "app/storage/database/DatabaseProblem.h"

#include <utility>

class [[nodiscard]] StoreRead {
public:
    enum class Outcome { Found, Missing, Failed };

    static StoreRead Read() { return StoreRead(Outcome::Found, {}); }
    static StoreRead NoRow() { return StoreRead(Outcome::Missing, {}); }
    static StoreRead Unread(DatabaseProblem why) { return StoreRead(Outcome::Failed, std::move(why)); }

    Outcome GetOutcome() const { return m_outcome; }
    bool Found() const { return m_outcome == Outcome::Found; }
    bool Missing() const { return m_outcome == Outcome::Missing; }
    bool Failed() const { return m_outcome == Outcome::Failed; }
    // Why it failed; no problem for a read that answered.
    const DatabaseProblem& Problem() const { return m_problem; }

private:
    StoreRead(Outcome outcome, DatabaseProblem problem)
        : m_outcome(outcome)
        , m_problem(std::move(problem))
    {
    }

    Outcome m_outcome;
    DatabaseProblem m_problem;
};

/*
 * Checks that changes to macros, their events and the keys that play them are stored whole or not
 * at all. The fixture opens one database in its own temporary folder; tests change it through m_db
 * and read it back over a separate read-only connection, which sees only committed rows. Triggers
 * make a chosen statement fail inside a transaction, after which the rows must be as before and no
 * transaction may be open. One test sets a reader thread against repeated saves on the same
 * object, and the last uses an object that was never opened.
 */
#include "DatabaseFixture.h"
#include "platform/base/tests/WaitDeadline.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

// A refused value: the trigger below makes the insert of such an event fail, as a full disk would.
constexpr int RefusedValue = 999;

class MacroTransactionsTest : public DatabaseFixture {
protected:
    void SetUp() override
    {
        // The base creates the folder and sets m_dataFolder, so it has to run before Open.
        DatabaseFixture::SetUp();
        ASSERT_TRUE(m_db.Open(m_dataFolder, L"M1"));
    }

    void RefuseEventsOfValue(int value)
    {
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open with its
        // earlier rows, so these vanish only if the code under test rolls back. The trigger has a
        // fixed name and no IF NOT EXISTS: a second call in one test would fail.
        const std::string trigger = "CREATE TRIGGER refuse_event BEFORE INSERT ON t_macrorecord WHEN NEW.value = "
            + std::to_string(value) + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
        ASSERT_EQ(m_db.m_db.Execute(trigger.c_str(), nullptr, nullptr), 0);
    }

    static MacroEventRow Event(int type, int index, int value, const wchar_t* desc = L"")
    {
        MacroEventRow event;
        // A made-up id: a stored line that starts with the real macro's id shows that the id came
        // from the macro, not from this row.
        event.macro_id = 12345;
        event.type = type;
        event.record_index = index;
        event.value = value;
        // Differs by index, so that each expected line shows which row it came from: index 2 gives
        // 1002.
        event.delay_time = 1000 + index;
        event.desc = desc;
        return event;
    }

    // One line a stored event: macro id, type, index, value, stamp and text.
    std::vector<std::string> StoredEvents()
    {
        // An empty desc leaves a trailing space, as in "1 0 7 1000 ". One NULL column would make
        // the whole line NULL, which Query returns as an empty string.
        return Query("M1",
            "SELECT macro_id || ' ' || type || ' ' || record_index || ' ' || value || ' ' || delay_time || ' ' || desc "
            "FROM t_macrorecord ORDER BY record_id");
    }

    std::vector<std::string> StoredMacros()
    {
        return Query("M1",
            "SELECT macro_id || ' ' || name || ' ' || play_type || ' ' || play_times || ' ' || delay_type || ' ' || "
            "delay_time FROM t_macro_data ORDER BY macro_id");
    }

    bool NoTransactionLeftOpen()
    {
        // SQLite refuses BEGIN inside a transaction, so its success proves that none was open; END
        // then closes the one just begun. It must run on m_db's own connection, since another one
        // has its own transaction state.
        return m_db.m_db.Execute("BEGIN", nullptr, nullptr) == 0 && m_db.m_db.Execute("END", nullptr, nullptr) == 0;
    }

    ProfileDatabase m_db;
};

TEST_F(MacroTransactionsTest, MacrosAreStoredWithTheirEventsUnderTheirNewIds)
{
    const int existing = m_db.AddMacro(CString(L"Kept"));
    MacroWithEvents first;
    first.macro.name = L"A & \"B\"";
    first.macro.play_type = 0;
    first.macro.play_times = 3;
    first.macro.delay_type = 2;
    first.macro.delay_time = 50;
    first.events = { Event(2, 0, 65, L"down"), Event(1, 1, 50, L"50 ms"), Event(3, 2, 65, L"up") };
    MacroWithEvents second;
    second.macro.name = L"Empty";
    second.macro.play_type = 1;
    second.macro.play_times = 1;

    const std::vector<int> ids = m_db.AddMacrosWithEvents({ first, second });
    ASSERT_EQ(ids.size(), 2u);
    // Kept shows what AddMacro stores by itself: delay type 1. Empty leaves its delay fields unset
    // and gets 0 0, so the row's own values are stored.
    EXPECT_EQ(StoredMacros(),
        (std::vector<std::string> { std::to_string(existing) + " Kept 0 1 1 0",
            std::to_string(ids[0]) + " A & \"B\" 0 3 2 50", std::to_string(ids[1]) + " Empty 1 1 0 0" }));
    const std::string id = std::to_string(ids[0]);
    EXPECT_EQ(StoredEvents(),
        (std::vector<std::string> { id + " 2 0 65 1000 down", id + " 1 1 50 1001 50 ms", id + " 3 2 65 1002 up" }))
        << "the rows' own macro id is replaced by the new one";
    EXPECT_TRUE(NoTransactionLeftOpen());
}

TEST_F(MacroTransactionsTest, AFailedInsertStoresNoneOfTheMacros)
{
    EXPECT_GT(m_db.AddMacro(CString(L"Kept")), 0);
    const std::vector<std::string> macrosBefore = StoredMacros();
    RefuseEventsOfValue(RefusedValue);
    MacroWithEvents good;
    good.macro.name = L"Good";
    good.events = { Event(2, 0, 65), Event(3, 1, 65) };
    // The refused value sits in the last event of the last macro, so that rows inserted in the
    // given order are nearly all written when the failure comes.
    MacroWithEvents bad;
    bad.macro.name = L"Bad";
    bad.events = { Event(2, 0, 66), Event(3, 1, RefusedValue) };

    EXPECT_TRUE(m_db.AddMacrosWithEvents({ good, bad }).empty());
    EXPECT_EQ(StoredMacros(), macrosBefore);
    EXPECT_TRUE(StoredEvents().empty());
    EXPECT_TRUE(NoTransactionLeftOpen());
}

TEST_F(MacroTransactionsTest, ReplacingEventsIsWholeOrNothing)
{
    const int macro = m_db.AddMacro(CString(L"M"));
    const int other = m_db.AddMacro(CString(L"Other"));
    // Stored first, so its event leads the lists ordered by record_id below.
    ASSERT_TRUE(m_db.ReplaceMacroEvents(other, { Event(1, 0, 7) }));
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, { Event(2, 0, 65), Event(3, 1, 65) }));
    const std::vector<std::string> stored = StoredEvents();
    ASSERT_EQ(stored.size(), 3u);

    RefuseEventsOfValue(RefusedValue);
    EXPECT_FALSE(m_db.ReplaceMacroEvents(macro, { Event(2, 0, 70), Event(1, 1, 20), Event(3, 2, RefusedValue) }));
    EXPECT_EQ(StoredEvents(), stored) << "a failed insert leaves the previous events";
    EXPECT_TRUE(NoTransactionLeftOpen());

    // The trigger is still there but lets the value 1 pass: the same connection can save again
    // after a failure.
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, { Event(4, 0, 1), Event(5, 1, 1) }));
    const std::string id = std::to_string(macro);
    const std::string otherId = std::to_string(other);
    EXPECT_EQ(StoredEvents(),
        (std::vector<std::string> { otherId + " 1 0 7 1000 ", id + " 4 0 1 1000 ", id + " 5 1 1 1001 " }));
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, {}));
    EXPECT_EQ(StoredEvents(), (std::vector<std::string> { otherId + " 1 0 7 1000 " })) << "no rows: no events";
}

TEST_F(MacroTransactionsTest, AMacroIsDeletedWithItsEventsOrNotAtAll)
{
    const int macro = m_db.AddMacro(CString(L"Gone"));
    const int other = m_db.AddMacro(CString(L"Kept"));
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, { Event(2, 0, 65), Event(3, 1, 65) }));
    ASSERT_TRUE(m_db.ReplaceMacroEvents(other, { Event(1, 0, 7) }));
    const std::string otherId = std::to_string(other);

    // A failing event delete keeps the macro row too: no macro is left half deleted.
    ASSERT_EQ(m_db.m_db.Execute("CREATE TRIGGER keep_events BEFORE DELETE ON t_macrorecord BEGIN "
                                "SELECT RAISE(ABORT, 'kept'); END",
                  nullptr, nullptr),
        0);
    const std::vector<std::string> macrosBefore = StoredMacros();
    EXPECT_FALSE(m_db.DeleteMacro(macro));
    EXPECT_EQ(StoredMacros(), macrosBefore);
    // Two events of the macro and one of the other.
    EXPECT_EQ(StoredEvents().size(), 3u);
    EXPECT_TRUE(NoTransactionLeftOpen());

    ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER keep_events", nullptr, nullptr), 0);
    EXPECT_TRUE(m_db.DeleteMacro(macro));
    EXPECT_EQ(StoredMacros(), (std::vector<std::string> { otherId + " Kept 0 1 1 0" }));
    EXPECT_EQ(StoredEvents(), (std::vector<std::string> { otherId + " 1 0 7 1000 " }));
}

// The keys that play a deleted macro, in every profile, get back their defaults in the delete's transaction; keys
// playing another macro, and keys of another kind whose value happens to match, stay.
TEST_F(MacroTransactionsTest, TheKeysOfEveryProfileThatPlayADeletedMacroGoWithIt)
{
    const int macro = m_db.AddMacro(CString(L"Gone"));
    const int other = m_db.AddMacro(CString(L"Kept"));
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, { Event(2, 0, 65), Event(3, 1, 65) }));
    struct Key {
        int profile;
        int keyCode;
        int type;
        int value;
    };
    // Only the first three go: type 4 with the deleted macro's id, in profiles 1, 2 and 5. The
    // fourth has type 4 but another macro; the last two have the id under types 2 and 7.
    const Key keys[] = { { 1, 3, 4, macro }, { 2, 3, 4, macro }, { 5, 4, 4, macro }, { 1, 4, 4, other },
        { 1, 5, 2, macro }, { 2, 6, 7, macro } };
    for (const Key& key : keys) {
        KeyRow row;
        row.profile = key.profile;
        row.key_code = key.keyCode;
        row.macro_type = key.type;
        row.macro_value = key.value;
        ASSERT_GT(m_db.SaveKey(row), 0);
    }
    const std::string keyRows = "SELECT profile || ' ' || key_code || ' ' || macro_type || ' ' || macro_value "
                                "FROM t_key_macro_data ORDER BY profile, key_code";
    const std::vector<std::string> keysBefore = Query("M1", keyRows);

    ASSERT_EQ(m_db.m_db.Execute("CREATE TRIGGER keep_keys BEFORE DELETE ON t_key_macro_data BEGIN "
                                "SELECT RAISE(ABORT, 'kept'); END",
                  nullptr, nullptr),
        0);
    const std::vector<std::string> macrosBefore = StoredMacros();
    EXPECT_FALSE(m_db.DeleteMacro(macro));
    EXPECT_EQ(StoredMacros(), macrosBefore) << "a refused key delete keeps the macro";
    EXPECT_EQ(StoredEvents().size(), 2u);
    EXPECT_EQ(Query("M1", keyRows), keysBefore);
    EXPECT_TRUE(NoTransactionLeftOpen());

    ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER keep_keys", nullptr, nullptr), 0);
    EXPECT_TRUE(m_db.DeleteMacro(macro));
    const std::string id = std::to_string(macro);
    const std::string otherId = std::to_string(other);
    EXPECT_EQ(Query("M1", keyRows), (std::vector<std::string> { "1 4 4 " + otherId, "1 5 2 " + id, "2 6 7 " + id }));
    EXPECT_EQ(StoredMacros(), (std::vector<std::string> { otherId + " Kept 0 1 1 0" }));
    EXPECT_TRUE(StoredEvents().empty());
}

// The delete and the inserts are one lock hold: a reader on another thread sees the old events or the new
// ones, never the macro emptied or half filled.
TEST_F(MacroTransactionsTest, AReaderNeverSeesEventsHalfReplaced)
{
    // Needs a name to live until the test ends; declared first, it is destroyed last.
    const testing_support::WaitDeadline stuck("the end of the test", testing_support::kStuckLimit);
    constexpr int EventsPerSave = 12;
    constexpr int Saves = 150;
    const int macro = m_db.AddMacro(CString(L"M"));
    std::vector<MacroEventRow> rows;
    for (int i = 0; i < EventsPerSave; ++i)
        rows.push_back(Event(1, i, i + 1));
    // Stored before the reader starts, or its first read could find no events and count as
    // partial.
    ASSERT_TRUE(m_db.ReplaceMacroEvents(macro, rows));

    std::atomic<bool> saving = true;
    std::atomic<int> partialReads = 0;
    std::thread reader([&] {
        // Reused for each read: the size stays 12 only if a read replaces the earlier rows, as
        // appending would give 24 on the second.
        std::vector<MacroEventRow*> events;
        while (saving) {
            // Reads through m_db and not Query, because a separate connection could never see an
            // uncommitted half. A failed read counts too.
            if (!m_db.ListMacroEvents(macro, events).Found() || static_cast<int>(events.size()) != EventsPerSave)
                ++partialReads;
        }
        FreeRows(events);
    });
    // EXPECT, not ASSERT: returning early would destroy a thread not yet joined, which ends the
    // whole program.
    for (int save = 0; save < Saves; ++save)
        EXPECT_TRUE(m_db.ReplaceMacroEvents(macro, rows));
    // Must come before the join, which would otherwise wait forever for the reader's loop.
    saving = false;
    reader.join();
    EXPECT_EQ(partialReads, 0);
}

TEST(MacroTransactionsClosed, FailWithoutAConnection)
{
    ProfileDatabase closed;
    MacroWithEvents macro;
    macro.events = { MacroEventRow() };
    EXPECT_TRUE(closed.AddMacrosWithEvents({ macro }).empty());
    // An empty list is valid on an open database, so the failure here comes from the missing
    // connection.
    EXPECT_FALSE(closed.ReplaceMacroEvents(1, {}));
    EXPECT_FALSE(closed.DeleteMacro(1));
}

}

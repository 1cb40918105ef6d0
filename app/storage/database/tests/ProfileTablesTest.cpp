/*
 * Exercises the profile database one table at a time: profiles with their settings, key
 * assignments, lights, macros with their events, and the mends still to be told. Tests mostly
 * write through ProfileDatabase and read back either through it or with plain SQL on the same M1
 * file, so a value that is wrongly stored can be told from one wrongly read. Failures are staged
 * from outside the class: triggers that abort a statement, a second connection holding the file, a
 * full disk, or a database never opened. After such a failure the tests look at three things: the
 * value returned, the reason kept until it is taken, and the rows, which must be as they were. The
 * inner connection m_db.m_db is used for staging and for checking that no transaction stays open.
 */
#include "DatabaseFixture.h"
#include "FullDisk.h"
#include "StoreReads.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test its own open M1 database. GoogleTest builds a new fixture object for each test,
// so m_db starts unopened and the ids a test expects, such as 1 for its first profile, do not
// depend on the tests run before it.
class ProfileTablesTest : public DatabaseFixture {
protected:
    // The base goes first because Open takes m_dataFolder, which belongs to the base. A failed
    // ASSERT in SetUp makes GoogleTest skip the test body, so no test runs on a database that did
    // not open.
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        ASSERT_TRUE(m_db.Open(m_dataFolder, L"M1"));
    }

    // Adds a profile and returns its id, which is 1 for the first in an empty database. Status 7
    // and type 9 are there to be dropped: a row read back with either of them would show that
    // AddProfile had stored what it must ignore. The first test below checks for 0 in both.
    int AddNamedProfile(const wchar_t* name)
    {
        ProfileRow row;
        row.name = name;
        row.status = 7;
        row.type = 9;
        return m_db.AddProfile(row);
    }

    ProfileDatabase m_db;
};

// Adding a profile also writes its settings. This pins their number, their order and a sample of
// their values; a change to the defaults has to be matched here and in the lock test that counts
// 39 rows for each profile.
TEST_F(ProfileTablesTest, NewProfileGetsTheThirtyNineDefaultSettings)
{
    ASSERT_EQ(AddNamedProfile(L"Profile 1"), 1);
    // Ordered by config_id, the keys come in the order of their ids, so front and back check both
    // ends of the list of defaults and not just its length.
    auto keys = Query("M1", "SELECT key FROM t_configdata WHERE profile = 1 ORDER BY config_id");
    ASSERT_EQ(keys.size(), 39u);
    EXPECT_EQ(keys.front(), "version");
    EXPECT_EQ(keys.back(), "doubleclick_time");
    EXPECT_EQ(Query("M1", "SELECT value FROM t_configdata WHERE profile = 1 AND key = 'wheel_scrollflag'"),
        std::vector<std::string> { "0" });

    // A sample, not the whole list. Values are compared as text, the form in which GetConfig hands
    // them out.
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        { L"version", L"1.0.1" },
        { L"report_rate", L"2" },
        { L"report_rate_wireless", L"1" },
        { L"sensor_flag", L"53" },
        { L"e-sports_flag", L"0" },
        { L"dpi_group5_value", L"26000" },
        { L"dpi_group7_value", L"0" },
        { L"dpi_group6_rgb", L"16712191" },
        { L"dpi_group8_rgb", L"2139135" },
        { L"doubleclick_time", L"550" },
    };
    for (const auto& [key, value] : expected) {
        CString stored;
        EXPECT_TRUE(m_db.GetConfig(1, key, stored).Found()) << key;
        EXPECT_EQ(stored, value) << key;
    }
    // The list fills the vector with rows on the heap, and FreeRows must be called once they have
    // been looked at.
    std::vector<ProfileRow*> rows;
    ASSERT_TRUE(m_db.ListProfiles(rows).Found());
    ASSERT_EQ(static_cast<int>(rows.size()), 1);
    EXPECT_EQ(rows[0]->status, 0) << "the row's status and type are not stored";
    EXPECT_EQ(rows[0]->type, 0);
    FreeRows(rows);
}

// Every read tells a row found, none there and a read that failed apart. Under another program's hold each fails with
// that reason, given to its caller and noted as no failed write; a thread that keeps its failures keeps it.
TEST_F(ProfileTablesTest, EveryReadTellsFoundMissingAndFailedApart)
{
    // One stored row for each kind of read: profile 1, key 4, light mode 2, one macro with one
    // event, and a pending change of task 9. The missing half of each case asks just beside these,
    // for key 5, mode 3, the id after the macro's or task 10.
    ASSERT_EQ(AddNamedProfile(L"P"), 1);
    KeyRow key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 2;
    key.macro_value = 7;
    ASSERT_TRUE(m_db.StoreKey(key));
    LightRow light;
    light.profile = 1;
    light.mode = 2;
    ASSERT_GT(m_db.AddLight(light), 0);
    const int macro = m_db.AddMacro(CString(L"M"));
    ASSERT_GT(macro, 0);
    MacroEventRow event;
    event.macro_id = macro;
    event.type = 2;
    ASSERT_GT(m_db.AddMacroEvent(event), 0);
    constexpr int kTask = 9;
    ASSERT_TRUE(m_db.MarkPending(kTask));
    ASSERT_TRUE(m_db.SetActiveProfile(1));

    // One read of the database under test, wrapped so that the same table can be run three times:
    // while the file is free, while it is held and after it is let go.
    struct Read {
        const char* name;
        // Of what is stored, or of what is not.
        std::function<StoreRead(bool stored)> read;
        // A list is read whole with no rows as well.
        bool list;
    };
    // The lambdas hold the test's locals by reference, so the table must not outlive this test.
    // Rows are freed inside each lambda, since only the outcome matters to the loops.
    const Read reads[] = {
        { "GetConfig",
            [&](bool stored) {
                CString value;
                return m_db.GetConfig(1, stored ? L"dpi_index" : L"no_such_key", value);
            },
            false },
        { "GetKey",
            [&](bool stored) {
                KeyRow row;
                return m_db.GetKey(1, stored ? 4 : 5, row);
            },
            false },
        { "GetLight",
            [&](bool stored) {
                LightRow row;
                return m_db.GetLight(1, stored ? 2 : 3, row);
            },
            false },
        { "GetMacro",
            [&](bool stored) {
                MacroRow row;
                return m_db.GetMacro(stored ? macro : macro + 1, row);
            },
            false },
        { "GetActiveProfile",
            [&](bool stored) {
                int profile = 0;
                if (stored)
                    return m_db.GetActiveProfile(profile);
                // No profile has id 99, so activating it leaves none active, and that is the
                // missing case. Profile 1 is made active again for the later rounds. As this
                // branch writes, it could not run under the other connection's hold, where only
                // the stored half is asked for.
                EXPECT_TRUE(m_db.SetActiveProfile(99));
                const StoreRead read = m_db.GetActiveProfile(profile);
                EXPECT_TRUE(m_db.SetActiveProfile(1));
                return read;
            },
            false },
        { "GetActiveLightMode",
            [&](bool stored) {
                int mode = 0;
                // The light of profile 1 was never activated, yet its mode is found, because the
                // first row stands in when none is active. Profile 2 has no rows at all, and only
                // that counts as missing.
                return m_db.GetActiveLightMode(stored ? 1 : 2, mode);
            },
            false },
        { "PendingChanges",
            [&](bool stored) {
                int changes = 0;
                return m_db.PendingChanges(stored ? kTask : kTask + 1, changes);
            },
            false },
        { "CountLights",
            [&](bool stored) {
                // A count of nothing is still an answer: for profile 2 the read is found, with no
                // lights. That is why the case is marked like a list.
                int count = 0;
                return m_db.CountLights(stored ? 1 : 2, count);
            },
            true },
        { "DataVersion",
            [&](bool) {
                // There is no missing form of this read, so the argument is ignored and both
                // halves ask the same.
                int version = 0;
                return m_db.DataVersion(version);
            },
            true },
        { "ListConfig",
            [&](bool stored) {
                std::vector<ProfileDatabase::ConfigValue> settings;
                return m_db.ListConfig(stored ? 1 : 2, settings);
            },
            true },
        { "ListProfiles",
            [&](bool) {
                std::vector<ProfileRow*> rows;
                const StoreRead read = m_db.ListProfiles(rows);
                FreeRows(rows);
                return read;
            },
            true },
        { "ListKeys",
            [&](bool stored) {
                std::vector<KeyRow*> rows;
                const StoreRead read = m_db.ListKeys(stored ? 1 : 2, rows);
                FreeRows(rows);
                return read;
            },
            true },
        { "ListLights",
            [&](bool stored) {
                std::vector<LightRow*> rows;
                const StoreRead read = m_db.ListLights(stored ? 1 : 2, rows);
                FreeRows(rows);
                return read;
            },
            true },
        { "ListMacros",
            [&](bool) {
                std::vector<MacroRow*> rows;
                const StoreRead read = m_db.ListMacros(rows);
                FreeRows(rows);
                return read;
            },
            true },
        { "ListMacroEvents",
            [&](bool stored) {
                std::vector<MacroEventRow*> rows;
                const StoreRead read = m_db.ListMacroEvents(stored ? macro : macro + 1, rows);
                FreeRows(rows);
                return read;
            },
            true },
        { "PendingTasks",
            [&](bool) {
                std::vector<int> tasks;
                return m_db.PendingTasks(tasks);
            },
            true },
        { "UntoldMacroMends",
            [&](bool) {
                std::vector<MendedMacro> macros;
                return m_db.UntoldMacroMends(macros);
            },
            true },
    };
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        EXPECT_EQ(read.read(true).GetOutcome(), StoreRead::Outcome::Found);
        // A list or count without rows must be found, a single row that is not there must be
        // missing. Mixing these up would let a caller take an empty profile for a damaged one, or
        // the reverse.
        EXPECT_EQ(read.read(false).GetOutcome(), read.list ? StoreRead::Outcome::Found : StoreRead::Outcome::Missing);
    }

    // A second connection to the same file plays the other program. Its exclusive transaction
    // keeps m_db from reading until the ROLLBACK below.
    SQLiteDB other;
    ASSERT_TRUE(other.Open(FilePath("M1").c_str(), {}, ProfileDatabase::OpenExistingFlags));
    ASSERT_EQ(other.Execute("BEGIN EXCLUSIVE", nullptr, nullptr), 0);
    // SQLite waits up to the busy timeout before it reports a held file. With 20 ms each read in
    // the loop fails quickly instead of sitting out the default wait.
    m_db.m_db.SetBusyTimeout(20);
    for (const Read& read : reads) {
        SCOPED_TRACE(read.name);
        const StoreRead held = read.read(true);
        EXPECT_TRUE(held.Failed());
        EXPECT_EQ(held.Problem().kind, DatabaseProblem::Kind::NotRead);
        EXPECT_EQ(held.Problem().ReasonCause(), DatabaseProblem::Cause::InUse);
        // The message has to name the file that could not be read. FilePath gives UTF-8, so it is
        // converted before the search in the wide text.
        EXPECT_NE(held.Problem().Message().Find(CString(platform::FromUtf8(FilePath("M1")).c_str())), -1);
        EXPECT_TRUE(m_db.TakeWriteProblem().Ok()) << "the caller tells it";
    }
    // Keeping is switched on before the read that fails, and the failure is then collected with
    // TakeThisThreadsFailure. The read used is the first of the table, GetConfig.
    m_db.KeepThisThreadsFailure();
    EXPECT_TRUE(reads[0].read(true).Failed());
    EXPECT_EQ(m_db.TakeThisThreadsFailure().ReasonCause(), DatabaseProblem::Cause::InUse);
    other.Execute("ROLLBACK", nullptr, nullptr);
    // The normal wait comes back before the last round, which shows that a failed read leaves
    // nothing behind that would spoil the next one.
    m_db.m_db.SetBusyTimeout(SQLiteDB::DefaultBusyTimeoutMs);
    for (const Read& read : reads)
        EXPECT_TRUE(read.read(true).Found()) << read.name << " once the hold is let go";
}

// SetConfig only updates. With an unknown key it still returns true, since no statement failed, so
// a caller cannot learn from the result whether the setting exists.
TEST_F(ProfileTablesTest, SetConfigNeverInserts)
{
    ASSERT_EQ(AddNamedProfile(L"P"), 1);
    EXPECT_TRUE(m_db.SetConfig(1, L"no_such_key", L"5"));
    // The old text shows that GetConfig empties its output when the key is missing, so a caller
    // never goes on with the value of an earlier read.
    CString value = L"stale";
    EXPECT_FALSE(m_db.GetConfig(1, L"no_such_key", value).Found());
    EXPECT_EQ(value, L"");
    // An empty value is a stored value: the read is found and gives an empty text. Only the
    // outcome tells this apart from a missing key, because the text is empty in both cases.
    EXPECT_TRUE(m_db.SetConfig(1, L"dpi_index", L""));
    EXPECT_TRUE(m_db.GetConfig(1, L"dpi_index", value).Found());
    EXPECT_EQ(value, L"");
    EXPECT_TRUE(m_db.SetConfig(1, L"dpi_index", L"3"));
    EXPECT_TRUE(m_db.GetConfig(1, L"dpi_index", value).Found());
    EXPECT_EQ(value, L"3");
}

// At most one profile is active, and a change of it either happens whole or not at all. The
// profiles get the ids 1, 2 and 3 in the order of their names here.
TEST_F(ProfileTablesTest, ActiveProfileIsUnique)
{
    for (const wchar_t* name : { L"A", L"B", L"C" })
        AddNamedProfile(name);
    EXPECT_EQ(databasetest::ActiveProfile(m_db), 0);
    EXPECT_TRUE(m_db.SetActiveProfile(2));
    EXPECT_EQ(databasetest::ActiveProfile(m_db), 2);
    EXPECT_EQ(Query("M1", "SELECT profile FROM t_profile_data WHERE status = 1"), std::vector<std::string> { "2" });
    // A refused second update leaves the profile that was active.
    ASSERT_EQ(m_db.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_profile_data WHEN NEW.status = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr),
        0);
    // The trigger refuses only an update that sets status 1, so clearing the old active row gets
    // through and setting the new one fails. Profile 2 is still active afterwards only because the
    // clearing is undone together with the failed step.
    EXPECT_FALSE(m_db.SetActiveProfile(3));
    EXPECT_EQ(databasetest::ActiveProfile(m_db), 2);
    EXPECT_FALSE(m_db.m_db.InTransaction());
    ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    // An unknown id is not an error: the old active profile is cleared, no row matches the new
    // one, and the active profile then reads as 0.
    EXPECT_TRUE(m_db.SetActiveProfile(99));
    EXPECT_EQ(databasetest::ActiveProfile(m_db), 0);
    // Characters outside ASCII must survive the rename. The new name is looked for in the third
    // row, since the list comes in the order of the ids.
    EXPECT_TRUE(m_db.RenameProfile(3, L"\u914d\u7f6e \u0424"));
    std::vector<ProfileRow*> rows;
    ASSERT_TRUE(m_db.ListProfiles(rows).Found());
    ASSERT_EQ(static_cast<int>(rows.size()), 3);
    EXPECT_EQ(rows[2]->name, L"\u914d\u7f6e \u0424");
    EXPECT_EQ(rows[0]->profile, 1);
    FreeRows(rows);
}

// Follows one key through assignment, replacement, a new description and reset. SaveKey removes
// the key's old row and inserts a new one, so there is one row for each key but its id changes
// with each save; an id kept from an earlier save is stale.
TEST_F(ProfileTablesTest, SaveKeyAssignsAndResetsWithOneRowPerKey)
{
    KeyRow row;
    row.profile = 1;
    row.key_code = 4;
    row.macro_type = 2;
    row.macro_value = 0;
    // macro_value is 0 here but macro_value2 is 5, and the row is still stored as an assignment.
    // Only when both are zero does SaveKey treat the call as a reset.
    row.macro_value2 = 5;
    row.layout_desc = L"Side";
    row.macro_desc = L"Ctrl+C";
    int first = m_db.SaveKey(row);
    EXPECT_GT(first, 0);
    row.macro_value = 7;
    row.macro_desc = L"second";
    int second = m_db.SaveKey(row);
    EXPECT_GT(second, first);

    std::vector<KeyRow*> rows;
    ASSERT_TRUE(m_db.ListKeys(1, rows).Found());
    ASSERT_EQ(static_cast<int>(rows.size()), 1);
    EXPECT_EQ(rows[0]->key_id, second);
    EXPECT_EQ(rows[0]->macro_desc, L"second");
    EXPECT_EQ(rows[0]->macro_value2, 5);

    // Changes the description alone. The layout text and the macro type are read back to show that
    // the rest of the row is left as it was.
    EXPECT_TRUE(m_db.SetKeyMacroDesc(1, 4, L"renamed"));
    KeyRow read;
    ASSERT_TRUE(m_db.GetKey(1, 4, read).Found());
    EXPECT_EQ(read.macro_desc, L"renamed");
    EXPECT_EQ(read.layout_desc, L"Side");
    EXPECT_EQ(read.macro_type, 2);

    // Both values are now zero, so the key's row is deleted and nothing is inserted, though
    // macro_type is still 2 and the texts are still set. The 0 returned means that there is no new
    // row; a failed save returns 0 as well, so the result alone cannot tell a reset from a
    // failure.
    row.macro_value = 0;
    row.macro_value2 = 0;
    EXPECT_EQ(m_db.SaveKey(row), 0);
    EXPECT_TRUE(m_db.ListKeys(1, rows).Found());
    EXPECT_EQ(static_cast<int>(rows.size()), 0);
    EXPECT_TRUE(rows.empty());
    // When no row is found GetKey leaves the caller's row as it was, with key code 77 here.
    // GetConfig behaves differently and empties its output.
    KeyRow untouched;
    untouched.key_code = 77;
    EXPECT_FALSE(m_db.GetKey(1, 4, untouched).Found());
    EXPECT_EQ(untouched.key_code, 77);

    // StoreKey answers with a bool where SaveKey gives an id. The row it stores gives DeleteKeys
    // something to remove.
    row.macro_value = 3;
    EXPECT_TRUE(m_db.StoreKey(row));
    EXPECT_TRUE(m_db.DeleteKeys(1));
    EXPECT_TRUE(m_db.ListKeys(1, rows).Found());
    EXPECT_EQ(static_cast<int>(rows.size()), 0);
}

// A key keeps its assignment unless the new one is stored whole; a failure is told.
TEST_F(ProfileTablesTest, SaveKeyIsWholeOrNothing)
{
    // No profile is added first: key rows can be stored for profile 1 without a row for it in the
    // profile table.
    KeyRow kept;
    kept.profile = 1;
    kept.key_code = 4;
    kept.macro_type = 2;
    kept.macro_value = 7;
    kept.macro_desc = L"kept";
    const int keptId = m_db.SaveKey(kept);
    ASSERT_GT(keptId, 0);
    // Each case breaks one step of a save. A macroValue of 9 takes the path of delete and then
    // insert; 0, together with macro_value2 left unset, takes the reset path, which has only the
    // delete.
    struct Case {
        const char* name;
        const char* trigger;
        int macroValue;
    };
    const Case cases[] = {
        { "the insert fails after the delete",
            "CREATE TRIGGER refuse BEFORE INSERT ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END", 9 },
        { "the delete fails",
            "CREATE TRIGGER refuse BEFORE DELETE ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END", 9 },
        { "the delete of a reset fails",
            "CREATE TRIGGER refuse BEFORE DELETE ON t_key_macro_data BEGIN SELECT RAISE(ABORT, 'refused'); END", 0 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_db.m_db.Execute(c.trigger, nullptr, nullptr), 0) << c.name;
        KeyRow next = kept;
        next.macro_value = c.macroValue;
        next.macro_desc = L"lost";
        EXPECT_EQ(m_db.SaveKey(next), 0) << c.name;
        // The noted problem is the real check in the reset case, where 0 is also what a successful
        // save returns.
        EXPECT_FALSE(m_db.TakeWriteProblem().Ok()) << c.name;
        KeyRow read;
        ASSERT_TRUE(m_db.GetKey(1, 4, read).Found()) << c.name;
        // The same id as before proves that the old row was kept or brought back by the undo. A
        // row written again with equal contents would have a new id.
        EXPECT_EQ(read.key_id, keptId) << c.name;
        EXPECT_EQ(read.macro_desc, L"kept") << c.name;
        EXPECT_FALSE(m_db.m_db.InTransaction()) << c.name;
        ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    }

    // Inside a transaction of the caller's, the caller's decides.
    ASSERT_EQ(m_db.m_db.Execute("BEGIN", nullptr, nullptr), 0);
    // SaveKey must neither commit nor undo a transaction it did not begin. It reports success for
    // value 9, then the caller's ROLLBACK takes that away and the key reads 7 again.
    KeyRow next = kept;
    next.macro_value = 9;
    EXPECT_GT(m_db.SaveKey(next), 0);
    ASSERT_EQ(m_db.m_db.Execute("ROLLBACK", nullptr, nullptr), 0);
    KeyRow read;
    ASSERT_TRUE(m_db.GetKey(1, 4, read).Found());
    EXPECT_EQ(read.macro_value, 7);
    // The caller's rollback is not a failed write, and the problems of the loop were taken there,
    // so nothing is left to tell.
    EXPECT_TRUE(m_db.TakeWriteProblem().Ok());
}

// Every write the database refuses leaves its reason to be told, whichever table it touches.
TEST_F(ProfileTablesTest, EveryRefusedWriteIsNotedForTheUser)
{
    // Each table gets a row before the triggers are made. SQLite fires these triggers once for
    // each row affected, so an update or delete that matched no row would succeed and its case
    // would prove nothing.
    ASSERT_EQ(AddNamedProfile(L"Profile 1"), 1);
    KeyRow key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 4;
    key.macro_value = 1;
    ASSERT_GT(m_db.SaveKey(key), 0);
    LightRow light;
    light.profile = 1;
    light.mode = 2;
    ASSERT_GT(m_db.AddLight(light), 0);
    const int macro = m_db.AddMacro(CString(L"macro"));
    ASSERT_GT(macro, 0);
    MacroEventRow event;
    event.macro_id = macro;
    event.type = 2;
    ASSERT_GT(m_db.AddMacroEvent(event), 0);
    MacroMends mends;
    mends.leadingDelays = true;
    // Gives ForgetUntoldMacroMends a row to delete, for the same reason.
    ASSERT_TRUE(m_db.AddUntoldMacroMends({ { L"macro", mends } }));
    // Seven tables times three kinds of change make 21 triggers, each named after its change and
    // table because trigger names must differ within a database. A table added later needs its
    // name here, or writes to it are not covered.
    for (const char* table : { "t_profile_data", "t_configdata", "t_key_macro_data", "t_light_data", "t_macro_data",
             "t_macrorecord", "t_untold_macro_mends" }) {
        for (const char* change : { "INSERT", "UPDATE", "DELETE" }) {
            const std::string trigger = std::string("CREATE TRIGGER refuse_") + change + "_" + table + " BEFORE "
                + change + " ON " + table + " BEGIN SELECT RAISE(ABORT, 'refused'); END";
            ASSERT_EQ(m_db.m_db.Execute(trigger.c_str(), nullptr, nullptr), 0) << trigger;
        }
    }
    MacroRow macroRow;
    macroRow.name = L"lost";
    // Each write is reduced to a bool that is true on success. Writes that return an id count as
    // done when it is above 0, and AddMacrosWithEvents when its result is not empty.
    const std::pair<const char*, std::function<bool()>> writes[] = {
        { "InsertProfile", [&] { return m_db.InsertProfile(2, L"lost"); } },
        { "RenameProfile", [&] { return m_db.RenameProfile(1, L"lost"); } },
        { "SetActiveProfile", [&] { return m_db.SetActiveProfile(1); } },
        { "SetConfig", [&] { return m_db.SetConfig(1, L"dpi_index", L"3"); } },
        { "SaveKey", [&] { return m_db.SaveKey(key) > 0; } },
        { "SetKeyMacroDesc", [&] { return m_db.SetKeyMacroDesc(1, 4, L"lost"); } },
        { "DeleteKeys", [&] { return m_db.DeleteKeys(1); } },
        { "AddLight", [&] { return m_db.AddLight(light) > 0; } },
        { "UpdateLight", [&] { return m_db.UpdateLight(2, light); } },
        { "SetActiveLight", [&] { return m_db.SetActiveLight(1, 2); } },
        { "AddMacro", [&] { return m_db.AddMacro(macroRow) > 0; } },
        { "RenameMacro", [&] { return m_db.RenameMacro(macro, L"lost"); } },
        { "UpdateMacro", [&] { return m_db.UpdateMacro(macro, macroRow); } },
        { "AddMacroEvent", [&] { return m_db.AddMacroEvent(event) > 0; } },
        { "AddMacroEvents", [&] { return m_db.AddMacroEvents({ event }); } },
        { "AddMacrosWithEvents",
            [&] {
                return !m_db.AddMacrosWithEvents({ { macroRow, { event } } }).empty();
            } },
        { "ReplaceMacroEvents", [&] { return m_db.ReplaceMacroEvents(macro, { event }); } },
        { "DeleteMacro", [&] { return m_db.DeleteMacro(macro); } },
        { "ForgetUntoldMacroMends", [&] { return m_db.ForgetUntoldMacroMends(); } },
    };
    for (const auto& [name, write] : writes) {
        EXPECT_FALSE(write()) << name;
        // Taken in each round, so that the reason looked at belongs to this write and not to the
        // one before.
        const DatabaseProblem problem = m_db.TakeWriteProblem();
        EXPECT_EQ(problem.kind, DatabaseProblem::Kind::NotWritten) << name;
        // The word comes from the RAISE in the trigger, so finding it shows that SQLite's own
        // message reached the problem unchanged.
        EXPECT_NE(problem.Message().Find(L"refused"), -1) << name;
        EXPECT_FALSE(m_db.m_db.InTransaction()) << name;
    }
}

// A disk that fills up while a change is committed: the change is undone, and what is told is the database's own
// reason, not the words of the undo that follows it.
TEST_F(ProfileTablesTest, AChangeAFullDiskCannotTakeIsToldWithTheDatabasesReason)
{
    // The rows made here are what the writes below would alter, and the end of the test compares
    // against them: an active profile, a macro with exactly one event, and no row for key 4.
    ASSERT_EQ(AddNamedProfile(L"Profile 1"), 1);
    ASSERT_TRUE(m_db.SetActiveProfile(1));
    const int macro = m_db.AddMacro(CString(L"macro"));
    ASSERT_GT(macro, 0);
    MacroRow macroRow;
    macroRow.name = L"lost";
    MacroEventRow event;
    event.macro_id = macro;
    event.type = 2;
    ASSERT_GT(m_db.AddMacroEvent(event), 0);
    KeyRow key;
    key.profile = 1;
    key.key_code = 4;
    key.macro_type = 4;
    key.macro_value = 1;
    // These are changes whose commit can fail after their statements went through. WriteWhole and
    // MakeAfresh take the change as a callable, so a return of true from the inner write must not
    // hide a failed commit.
    const std::pair<const char*, std::function<bool()>> writes[] = {
        { "SetActiveProfile", [&] { return m_db.SetActiveProfile(1); } },
        { "StoreKey", [&] { return m_db.StoreKey(key); } },
        { "WriteWhole", [&] { return m_db.WriteWhole([&] { return m_db.SetConfig(1, L"dpi_index", L"3"); }); } },
        { "MakeAfresh", [&] { return m_db.MakeAfresh([&] { return m_db.InsertProfile(1, L"lost"); }); } },
        { "AddMacrosWithEvents",
            [&] {
                return !m_db.AddMacrosWithEvents({ { macroRow, { event } } }).empty();
            } },
        { "ReplaceMacroEvents",
            [&] {
                return m_db.ReplaceMacroEvents(macro, { event, event });
            } },
        { "DeleteMacro", [&] { return m_db.DeleteMacro(macro); } },
        { "ForgetUntoldMacroMends", [&] { return m_db.ForgetUntoldMacroMends(); } },
    };
    for (const auto& [name, write] : writes) {
        {
            // The disk is full only while this object lives. The inner block ends before the
            // checks, and each write starts with a new one.
            databasetest::FullDisk full(m_db.m_path);
            EXPECT_FALSE(write()) << name;
        }
        const CString told = m_db.TakeWriteProblem().Message();
        // This is SQLite's standard text for a full disk. Had the undo's own message been kept in
        // its place, the search would fail.
        EXPECT_NE(told.Find(L"database or disk is full"), -1) << name << ": " << CStringA(told).GetString();
        EXPECT_FALSE(m_db.m_db.InTransaction()) << name;
    }

    // The rows show that each change was undone. dpi_index is not the 3 that WriteWhole tried to
    // set, and key 4, which StoreKey tried to add, is missing.
    CString index;
    ASSERT_TRUE(m_db.GetConfig(1, L"dpi_index", index).Found()) << "the database is read again once the disk has room";
    EXPECT_NE(index, L"3");
    KeyRow stored;
    EXPECT_FALSE(m_db.GetKey(1, 4, stored).Found());
    std::vector<MacroEventRow*> events;
    EXPECT_TRUE(m_db.ListMacroEvents(macro, events).Found());
    // One event rules out both macro changes: ReplaceMacroEvents would have left two and
    // DeleteMacro none.
    EXPECT_EQ(static_cast<int>(events.size()), 1) << "the macro and its one event stay";
    FreeRows(events);
    // The same setting that failed on the full disk now goes through and leaves no problem, so the
    // earlier failures did not make the connection unusable.
    EXPECT_TRUE(m_db.SetConfig(1, L"dpi_index", L"3"));
    EXPECT_TRUE(m_db.TakeWriteProblem().Ok());
}

// Light rows are addressed by profile and mode. The test covers which fields an update writes,
// which it leaves alone, and how activating one mode puts out the other.
TEST_F(ProfileTablesTest, LightsUpdateActivateAndList)
{
    LightRow row;
    row.profile = 1;
    row.name = L"Breath";
    row.mode = 2;
    row.brightness = 3;
    row.color_value1 = 255;
    row.color_value7 = 16777215;
    row.config_func = 4;
    row.reserved = 5;
    row.status = 0;
    ASSERT_GT(m_db.AddLight(row), 0);
    row.mode = 3;
    row.name = L"Wave";
    ASSERT_GT(m_db.AddLight(row), 0);

    // The copy still carries mode 3 and a different name. UpdateLight(2, ...) picks the row by its
    // argument, so the row for mode 2 changes and keeps both its mode and its name, Breath.
    LightRow update = row;
    update.brightness = 9;
    update.speed = 2;
    update.color_value4 = 65280;
    update.name = L"ignored";
    EXPECT_TRUE(m_db.UpdateLight(2, update));
    EXPECT_TRUE(m_db.UpdateLight(42, update)) << "no row for the mode: nothing changes";

    LightRow read;
    ASSERT_TRUE(m_db.GetLight(1, 2, read).Found());
    EXPECT_EQ(read.name, L"Breath");
    EXPECT_EQ(read.brightness, 9);
    EXPECT_EQ(read.speed, 2);
    // The colours check that each value lands in its own column: 255 in the first and 16777215 in
    // the seventh were there from the start, and 65280 in the fourth came with the update.
    EXPECT_EQ(read.color_value1, 255);
    EXPECT_EQ(read.color_value4, 65280);
    EXPECT_EQ(read.color_value7, 16777215);
    EXPECT_EQ(read.config_func, 4);
    EXPECT_EQ(read.reserved, 5);

    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 2) << "none active: the first row as made";
    EXPECT_TRUE(m_db.SetActiveLight(1, 3));
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 3);
    EXPECT_TRUE(m_db.SetActiveLight(1, 2));
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 2);

    std::vector<LightRow*> rows;
    ASSERT_TRUE(m_db.ListLights(1, rows).Found());
    ASSERT_EQ(static_cast<int>(rows.size()), 2);
    // After activating 3 and then 2, the two statuses add up to 1, so switching also cleared the
    // mode that was active before.
    EXPECT_EQ(rows[0]->status + rows[1]->status, 1);
    EXPECT_EQ(rows[1]->name, L"Wave");
    FreeRows(rows);
}

// The active light changes in one write: one that fails leaves the row that was active, and a profile found without
// an active row (a file written by an older program cut short) reads as its first mode as made, never as Off.
TEST_F(ProfileTablesTest, TheActiveLightChangesInOneWriteAndAProfileWithoutOneReadsAsItsFirstMode)
{
    // The order matters: mode 1 is made first but mode 0 is the lowest. A fallback that sorted by
    // mode would give 0, one that goes by the order of making gives 1.
    for (const int mode : { 1, 3, 0 }) {
        LightRow row;
        row.profile = 1;
        row.mode = mode;
        ASSERT_GT(m_db.AddLight(row), 0);
    }
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 2), 0) << "a profile without rows";
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 1) << "none active";
    ASSERT_TRUE(m_db.SetActiveLight(1, 3));
    // Only an update that sets status 1 is refused. If the old row were cleared by a separate
    // committed statement, that one would pass and the profile would be left with no active light.
    ASSERT_EQ(m_db.m_db.Execute("CREATE TRIGGER refuse BEFORE UPDATE ON t_light_data WHEN NEW.status = 1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr),
        0);
    EXPECT_FALSE(m_db.SetActiveLight(1, 0));
    EXPECT_NE(m_db.TakeWriteProblem().Message().Find(L"refused"), -1);
    ASSERT_EQ(m_db.m_db.Execute("DROP TRIGGER refuse", nullptr, nullptr), 0);
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 3) << "the failed write changed nothing";
    EXPECT_EQ(Query("M1", "SELECT mode FROM t_light_data WHERE profile = 1 AND status = 1"),
        std::vector<std::string> { "3" });

    // Written straight through the connection, past ProfileDatabase, to build the state in which a
    // profile has lights but none of them is active.
    ASSERT_EQ(m_db.m_db.Execute("UPDATE t_light_data SET status = 0", nullptr, nullptr), 0);
    EXPECT_EQ(databasetest::ActiveLightMode(m_db, 1), 1) << "the first mode as made, not Off";
}

// Covers macros and their events together: the defaults of a macro made from a name alone, the id
// that an update goes by, and the order in which events are read back.
TEST_F(ProfileTablesTest, MacrosAndOrderedEvents)
{
    int simple = m_db.AddMacro(CString(L"Simple"));
    ASSERT_GT(simple, 0);
    MacroRow read;
    ASSERT_TRUE(m_db.GetMacro(simple, read).Found());
    EXPECT_EQ(read.play_type, 0);
    EXPECT_EQ(read.play_times, 1);
    EXPECT_EQ(read.delay_type, 1);
    EXPECT_EQ(read.delay_time, 0);

    MacroRow full;
    full.name = L"Full";
    full.play_type = 2;
    full.play_times = 5;
    full.delay_type = 0;
    full.delay_time = 30;
    int second = m_db.AddMacro(full);
    full.name = L"Updated";
    // The id inside the row is wrong on purpose. UpdateMacro goes by its first argument, and the
    // list below still shows just two macros, the second one updated.
    full.macro_id = 999;
    EXPECT_TRUE(m_db.UpdateMacro(second, full));
    EXPECT_TRUE(m_db.RenameMacro(simple, L"Renamed"));

    std::vector<MacroRow*> macros;
    ASSERT_TRUE(m_db.ListMacros(macros).Found());
    ASSERT_EQ(static_cast<int>(macros.size()), 2);
    EXPECT_EQ(macros[0]->name, L"Renamed");
    EXPECT_EQ(macros[1]->name, L"Updated");
    EXPECT_EQ(macros[1]->delay_time, 30);
    FreeRows(macros);

    std::vector<MacroEventRow> events;
    // The events are added out of order so that the reading order cannot come from the order of
    // insertion. Fields are derived from the index: index 2 gives value 0x43, a delay of 20 and
    // the text "event 2", so each one can be checked at its sorted place.
    for (int index : { 3, 1, 2, 0 }) {
        MacroEventRow event;
        event.macro_id = second;
        event.type = 1;
        event.record_index = index;
        event.value = 0x41 + index;
        event.delay_time = 10 * index;
        event.desc.Format(L"event %d", index);
        events.push_back(event);
    }
    EXPECT_TRUE(m_db.AddMacroEvents(events));
    // The same event is put under the other macro, to show that listing one macro's events does
    // not bring in those of another.
    MacroEventRow single = events[0];
    single.macro_id = simple;
    EXPECT_GT(m_db.AddMacroEvent(single), 0);

    std::vector<MacroEventRow*> read_events;
    ASSERT_TRUE(m_db.ListMacroEvents(second, read_events).Found());
    ASSERT_EQ(static_cast<int>(read_events.size()), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read_events[i]->record_index, i);
        EXPECT_EQ(read_events[i]->value, 0x41 + i);
        EXPECT_EQ(read_events[i]->delay_time, 10 * i);
        CString desc;
        desc.Format(L"event %d", i);
        EXPECT_EQ(read_events[i]->desc, desc);
    }
    // The vector still holds the four events of the first list. It comes back with one, so a list
    // replaces what it is given and does not append to it.
    EXPECT_TRUE(m_db.ListMacroEvents(simple, read_events).Found());
    EXPECT_EQ(static_cast<int>(read_events.size()), 1);
    FreeRows(read_events);
    // SQLite refuses BEGIN inside an open transaction, so a result of 0 proves that the batch
    // closed its own. The END closes the one begun for this check.
    EXPECT_EQ(m_db.m_db.Execute("BEGIN", nullptr, nullptr), 0) << "AddMacroEvents left no transaction open";
    m_db.m_db.Execute("END", nullptr, nullptr);
}

// What a mend did to a macro, each kind by its name.
std::string MendNames(const MacroMends& mends)
{
    std::string names;
    // Goes through the flags in a fixed order and joins the names of those set with commas:
    // leading delays and releases added give "leading delays, releases added", and no flag gives
    // "nothing". The first element is spelled out as a std::pair because the type of the braced
    // list is deduced from it. A new kind of mend needs an entry here, or the test below would not
    // notice it being lost.
    for (const auto& [done, name] :
        { std::pair { mends.unplayableKeys, "unplayable keys" }, { mends.leadingDelays, "leading delays" },
            { mends.releasesWithoutPress, "releases without press" }, { mends.releasesAdded, "releases added" } }) {
        if (done)
            names += names.empty() ? name : std::string(", ") + name;
    }
    return names.empty() ? "nothing" : names;
}

// Each kind of mend kept to be told reads back as itself, alone, with the others and with none, in the order kept,
// each under its macro's name.
TEST_F(ProfileTablesTest, EachMendKeptToBeToldReadsBackAsItself)
{
    // Each flag is set alone once, so two that were swapped in storage would show. An entry with
    // no flag set must come back as well, not be skipped as having nothing to tell.
    const std::vector<MendedMacro> kept {
        { L"Unplayable", { .unplayableKeys = true } },
        { L"Leading", { .leadingDelays = true } },
        { L"Unpressed", { .releasesWithoutPress = true } },
        { L"Added", { .releasesAdded = true } },
        { L"All", { true, true, true, true } },
        { L"\u5b8f None", {} },
    };
    ASSERT_TRUE(m_db.AddUntoldMacroMends(kept));
    const std::vector<MendedMacro> read = databasetest::UntoldMacroMends(m_db);
    ASSERT_EQ(read.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(read[i].name, kept[i].name) << i;
        // Comparing names instead of four flags makes a failure say which kind of mend was lost or
        // gained.
        EXPECT_EQ(MendNames(read[i].mends), MendNames(kept[i].mends)) << platform::ToUtf8(kept[i].name.GetString());
    }
}

// Sends the same texts through the name, setting and description columns of the tables and expects
// them back unchanged, both row by row and in the profile list at the end.
TEST_F(ProfileTablesTest, TextRoundTripsThroughEveryTextColumn)
{
    CString longText;
    // Makes 20000 letters running from a to z and over again, so that a text cut short or joined
    // wrongly differs from the original. At i = 26 the letter is a once more.
    for (int i = 0; i < 20000; ++i)
        longText.AppendChar(static_cast<wchar_t>(L'a' + i % 26));
    // The first text would close a quoted literal and drop a table if it were pasted into a
    // statement. The others cover characters beyond 16 bits, Chinese characters, great length and
    // no text at all.
    const CString texts[] = { L"it's \"quoted\" ; DROP TABLE t_profile_data; --", L"emoji \U0001F600\U0001F3AE",
        L"\u914d\u7f6e\u6587\u4ef6", longText, L"" };
    for (const CString& text : texts) {
        ProfileRow profile;
        profile.name = text;
        profile.app = text;
        int id = m_db.AddProfile(profile);
        ASSERT_GT(id, 0);
        // The setting has to be one of the defaults, since SetConfig does not insert; an unknown
        // key would be accepted here and then not be found by the read.
        ASSERT_TRUE(m_db.SetConfig(id, L"version", text));
        CString value;
        ASSERT_TRUE(m_db.GetConfig(id, L"version", value).Found());
        EXPECT_EQ(value, text);

        KeyRow key;
        key.profile = id;
        key.macro_value = 1;
        key.layout_desc = text;
        key.macro_desc = text;
        EXPECT_TRUE(m_db.StoreKey(key));
        KeyRow keyRead;
        // The key code was never set and is read back as 0. The light further down is found in the
        // same way under mode 0.
        ASSERT_TRUE(m_db.GetKey(id, 0, keyRead).Found());
        EXPECT_EQ(keyRead.layout_desc, text);
        EXPECT_EQ(keyRead.macro_desc, text);

        LightRow light;
        light.profile = id;
        light.name = text;
        EXPECT_GT(m_db.AddLight(light), 0);
        LightRow lightRead;
        ASSERT_TRUE(m_db.GetLight(id, 0, lightRead).Found());
        EXPECT_EQ(lightRead.name, text);

        int macro = m_db.AddMacro(text);
        MacroRow macroRead;
        ASSERT_TRUE(m_db.GetMacro(macro, macroRead).Found());
        EXPECT_EQ(macroRead.name, text);

        MacroEventRow event;
        event.macro_id = macro;
        event.desc = text;
        EXPECT_GT(m_db.AddMacroEvent(event), 0);
        std::vector<MacroEventRow*> events;
        ASSERT_TRUE(m_db.ListMacroEvents(macro, events).Found());
        ASSERT_EQ(static_cast<int>(events.size()), 1);
        EXPECT_EQ(events[0]->desc, text);
        FreeRows(events);
    }
    std::vector<ProfileRow*> rows;
    ASSERT_TRUE(m_db.ListProfiles(rows).Found());
    // One profile was added for each text, so the list must have as many rows as there are texts,
    // in the same order.
    ASSERT_EQ(static_cast<int>(rows.size()), static_cast<int>(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(rows[i]->name, texts[i]);
        EXPECT_EQ(rows[i]->app, texts[i]);
    }
    FreeRows(rows);
    // Checks that the profile table still exists after the text containing a DROP TABLE was
    // stored.
    EXPECT_EQ(Query("M1", "SELECT count(*) FROM sqlite_master WHERE name = 't_profile_data'"),
        std::vector<std::string> { "1" });
}

// One call on a database that is not open. The function returns true when the operation gave its
// failure value and, where it has an output, left that output in the expected state.
struct ClosedCase {
    const char* operation;
    std::function<bool(ProfileDatabase&)> returnsFailureValue;
};

// A plain TEST without the fixture, as no folder or file is needed: the database is never opened.
// It fixes what callers can rely on in that state: false or an id of 0 from writes, Failed from
// reads.
TEST(ProfileTablesClosed, EveryOperationReturnsItsFailureValue)
{
    ProfileRow profile;
    KeyRow key;
    // With a value set, SaveKey has an assignment to store. With zeros it would be a reset, for
    // which 0 is also the answer on success, and the case would prove nothing.
    key.macro_value = 1;
    LightRow light;
    MacroRow macro;
    MacroEventRow event;
    const ClosedCase cases[] = {
        { "SetConfig", [](ProfileDatabase& db) { return !db.SetConfig(1, L"k", L"v"); } },
        { "GetConfig",
            [](ProfileDatabase& db) {
                CString value = L"old";
                return db.GetConfig(1, L"k", value).Failed() && value.IsEmpty();
            } },
        { "AddProfile", [&](ProfileDatabase& db) { return db.AddProfile(profile) == 0; } },
        { "RenameProfile", [](ProfileDatabase& db) { return !db.RenameProfile(1, L"n"); } },
        { "ListProfiles",
            [](ProfileDatabase& db) {
                // The vector starts with a row in it, so the case shows that a failed list still
                // empties what it was given. A caller cannot mistake old rows for a result.
                std::vector<ProfileRow*> rows { new ProfileRow };
                return db.ListProfiles(rows).Failed() && rows.empty();
            } },
        { "SetActiveProfile", [](ProfileDatabase& db) { return !db.SetActiveProfile(1); } },
        { "GetActiveProfile",
            [](ProfileDatabase& db) {
                // Starts at 7 to show that a failed read sets the number to 0. The active light
                // mode below is checked in the same way.
                int profile = 7;
                return db.GetActiveProfile(profile).Failed() && profile == 0;
            } },
        { "SaveKey", [&](ProfileDatabase& db) { return db.SaveKey(key) == 0; } },
        { "GetKey",
            [](ProfileDatabase& db) {
                KeyRow row;
                // Reads of a single row do the opposite of lists and numbers: on failure the
                // caller's row keeps its contents. The reads of a light and of a macro follow the
                // same rule.
                row.key_code = 5;
                return db.GetKey(1, 1, row).Failed() && row.key_code == 5;
            } },
        { "SetKeyMacroDesc", [](ProfileDatabase& db) { return !db.SetKeyMacroDesc(1, 1, L"d"); } },
        { "ListKeys",
            [](ProfileDatabase& db) {
                std::vector<KeyRow*> rows { new KeyRow };
                return db.ListKeys(1, rows).Failed() && rows.empty();
            } },
        { "DeleteKeys", [](ProfileDatabase& db) { return !db.DeleteKeys(1); } },
        { "AddLight", [&](ProfileDatabase& db) { return db.AddLight(light) == 0; } },
        { "UpdateLight", [&](ProfileDatabase& db) { return !db.UpdateLight(1, light); } },
        { "SetActiveLight", [](ProfileDatabase& db) { return !db.SetActiveLight(1, 1); } },
        { "GetActiveLightMode",
            [](ProfileDatabase& db) {
                int mode = 7;
                return db.GetActiveLightMode(1, mode).Failed() && mode == 0;
            } },
        { "GetLight",
            [](ProfileDatabase& db) {
                LightRow row;
                row.mode = 4;
                return db.GetLight(1, 1, row).Failed() && row.mode == 4;
            } },
        { "ListLights",
            [](ProfileDatabase& db) {
                std::vector<LightRow*> rows { new LightRow };
                return db.ListLights(1, rows).Failed() && rows.empty();
            } },
        { "AddMacro(name)", [](ProfileDatabase& db) { return db.AddMacro(CString(L"m")) == 0; } },
        { "AddMacro(row)", [&](ProfileDatabase& db) { return db.AddMacro(macro) == 0; } },
        { "RenameMacro", [](ProfileDatabase& db) { return !db.RenameMacro(1, L"m"); } },
        { "GetMacro",
            [](ProfileDatabase& db) {
                MacroRow row;
                row.play_times = 3;
                return db.GetMacro(1, row).Failed() && row.play_times == 3;
            } },
        { "UpdateMacro", [&](ProfileDatabase& db) { return !db.UpdateMacro(1, macro); } },
        { "ListMacros",
            [](ProfileDatabase& db) {
                std::vector<MacroRow*> rows { new MacroRow };
                return db.ListMacros(rows).Failed() && rows.empty();
            } },
        { "AddMacroEvent", [&](ProfileDatabase& db) { return db.AddMacroEvent(event) == 0; } },
        { "AddMacroEvents",
            [&](ProfileDatabase& db) {
                return !db.AddMacroEvents({ event, event });
            } },
        { "ListMacroEvents",
            [](ProfileDatabase& db) {
                std::vector<MacroEventRow*> rows { new MacroEventRow };
                return db.ListMacroEvents(1, rows).Failed() && rows.empty();
            } },
    };
    // One object serves each case in turn, so a failed operation must not open the database or
    // change what the next one returns.
    ProfileDatabase closed;
    for (const auto& c : cases)
        EXPECT_TRUE(c.returnsFailureValue(closed)) << c.operation;
}

}

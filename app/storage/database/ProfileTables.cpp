// The table operations of the profile database: each runs its statements under one lock hold.
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"
#include "app/storage/database/WriteTransaction.h"

namespace {

// SQLite's result codes: 0 is OK, 100 a row is ready, 101 the statement is done. A write without a
// result set ends with 101, so testing for 0 alone would report good writes as failed.
bool Succeeded(int result) { return result == 0 || result == 100 || result == 101; }

// SQLITE_ROW: the step has produced a row whose columns can be read.
constexpr int Row = 100;

// Passes the length in bytes, not characters. Callers keep the text in a local variable until the
// step has run, so the pointer stays valid for as long as the statement may need it.
void BindUtf8(SQLiteStatement& statement, int index, const std::string& text)
{
    statement.BindText(index, text.c_str(), static_cast<int>(text.size()));
}

CString TextColumn(const SQLiteStatement& statement, int column) { return Utf8ToWide(statement.ColumnText(column)); }

// Columns are taken by their position in the table, where status comes before app and type; the
// record declares them in another order.
void ReadProfile(const SQLiteStatement& s, ProfileRow& row)
{
    row.profile = s.ColumnInt(0);
    row.name = TextColumn(s, 1);
    row.status = s.ColumnInt(2);
    row.app = TextColumn(s, 3);
    row.type = s.ColumnInt(4);
}

// The positions 0 to 10 follow the column order of t_key_macro_data, which the SELECT * queries
// rely on.
void ReadKey(const SQLiteStatement& s, KeyRow& row)
{
    row.key_id = s.ColumnInt(0);
    row.profile = s.ColumnInt(1);
    row.fn_layer = s.ColumnInt(2);
    row.key_code = s.ColumnInt(3);
    row.layout_value = s.ColumnInt(4);
    row.layout_desc = TextColumn(s, 5);
    row.macro_type = s.ColumnInt(6);
    row.macro_value = s.ColumnInt(7);
    row.macro_value2 = s.ColumnInt(8);
    row.macro_value3 = s.ColumnInt(9);
    row.macro_desc = TextColumn(s, 10);
}

void ReadLight(const SQLiteStatement& s, LightRow& row)
{
    row.light_id = s.ColumnInt(0);
    row.profile = s.ColumnInt(1);
    row.name = TextColumn(s, 2);
    // The order of these pointers is the column order of t_light_data from column 3 (mode) to
    // column 18 (status). A field added or moved here without the same change in the table shifts
    // all the fields after it.
    int* numbers[] = { &row.mode, &row.brightness, &row.speed, &row.direction, &row.colorful, &row.colorindex,
        &row.color_value1, &row.color_value2, &row.color_value3, &row.color_value4, &row.color_value5,
        &row.color_value6, &row.color_value7, &row.config_func, &row.reserved, &row.status };
    int column = 3;
    for (int* number : numbers)
        *number = s.ColumnInt(column++);
}

void ReadMacro(const SQLiteStatement& s, MacroRow& row)
{
    row.macro_id = s.ColumnInt(0);
    row.name = TextColumn(s, 1);
    row.play_type = s.ColumnInt(2);
    row.play_times = s.ColumnInt(3);
    row.delay_type = s.ColumnInt(4);
    row.delay_time = s.ColumnInt(5);
}

// The text sits at column 4, between record_index and value, although the record declares it last.
void ReadMacroEvent(const SQLiteStatement& s, MacroEventRow& row)
{
    row.record_id = s.ColumnInt(0);
    row.macro_id = s.ColumnInt(1);
    row.type = s.ColumnInt(2);
    row.record_index = s.ColumnInt(3);
    row.desc = TextColumn(s, 4);
    row.value = s.ColumnInt(5);
    row.delay_time = s.ColumnInt(6);
}

// SQLITE_DONE: no further row. For a query this is the regular end, not an error.
constexpr int QueryEnded = 101;

// Steps a prepared and bound query, appending one new record per row; the result of the last step, QueryEnded when
// the query ran to its end.
template <typename RowType>
int CollectRows(SQLiteStatement& statement, std::vector<RowType*>& rows, void (*read)(const SQLiteStatement&, RowType&))
{
    int result;
    // An error ends the loop just as the last row does, and the records read until then stay in
    // the list. Only the returned code tells a full list from a partial one.
    while ((result = statement.Step()) == Row) {
        // The list holds plain pointers, so whoever holds the list has to free the records.
        auto* row = new RowType;
        read(statement, *row);
        rows.push_back(row);
    }
    return result;
}

const char* const InsertMacroSql
    = "INSERT INTO t_macro_data(name, play_type, play_times, delay_type, delay_time) VALUES (?, ?, ?, ?, ?);";
const char* const InsertMacroEventSql
    = "INSERT INTO t_macrorecord(macro_id, type, record_index, desc, value, delay_time) "
      "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?);";

// The converted text comes in as a parameter because it has to outlive this function: the caller
// steps the statement after the return.
void BindMacroEvent(SQLiteStatement& statement, const MacroEventRow& row, const std::string& desc)
{
    statement.BindInt(1, row.macro_id);
    statement.BindInt(2, row.type);
    statement.BindInt(3, row.record_index);
    BindUtf8(statement, 4, desc);
    statement.BindInt(5, row.value);
    statement.BindInt(6, row.delay_time);
}

}

// Takes the reason from the connection's last failure, so it has to be called before another
// statement runs on the connection.
void ProfileDatabase::NoteWriteFailure() { NoteWriteFailure(m_db.LastFailure()); }

// Files a failure in one of two places: the kept failure if the calling thread has asked for its
// own failures through KeepThisThreadsFailure, otherwise the shared problem that TakeWriteProblem
// hands out. With no keeping thread set, the comparison is false and the shared place is used.
void ProfileDatabase::NoteWriteFailure(const SQLiteFailure& failure)
{
    // Without a connection the open has told its own problem already. The first failure is kept: what a failed
    // write undoes afterwards has nothing more to tell.
    const bool kept = m_keepingThread == std::this_thread::get_id();
    std::lock_guard guard(m_failureLock);
    DatabaseProblem& problem = kept ? m_keptFailure : m_writeProblem;
    if (!m_db.IsOpen() || !problem.Ok())
        return;
    problem = DatabaseProblem::NotWrittenFor(Utf8ToWide(m_path.c_str()), failure);
    // Raised for the shared problem alone; a kept failure is fetched by the thread that asked for
    // it.
    if (!kept)
        m_writeFailed = true;
}

// The reason for a failed commit comes from the transaction, not from the connection's last
// failure as in the other writes.
bool ProfileDatabase::Commit(WriteTransaction& transaction)
{
    if (transaction.Commit())
        return true;
    NoteWriteFailure(transaction.Failure());
    return false;
}

// Hands out the shared problem once and clears it, which lets the next failure be recorded. It
// does not take m_lock, so the caller does not wait behind a running table operation.
DatabaseProblem ProfileDatabase::TakeWriteProblem()
{
    if (!m_writeFailed)
        return {};
    std::lock_guard guard(m_failureLock);
    m_writeFailed = false;
    return std::exchange(m_writeProblem, {});
}

// From here until TakeThisThreadsFailure, failures on the calling thread go to m_keptFailure.
// There is room for one such thread at a time: a second caller takes the place of the first.
void ProfileDatabase::KeepThisThreadsFailure()
{
    CriticalSectionLock lock(&m_lock);
    m_keepingThread = std::this_thread::get_id();
    // m_failureLock is taken inside m_lock, here and in the table operations that note a failure.
    // Taking them the other way round could deadlock.
    std::lock_guard guard(m_failureLock);
    m_keptFailure = {};
}

// Ends what KeepThisThreadsFailure began and returns the first failure since then, or an empty
// problem if nothing failed.
DatabaseProblem ProfileDatabase::TakeThisThreadsFailure()
{
    CriticalSectionLock lock(&m_lock);
    m_keepingThread.reset();
    std::lock_guard guard(m_failureLock);
    return std::exchange(m_keptFailure, {});
}

// Works without m_lock: a table operation holds that lock for its whole run, so taking it here
// would wait for the very operation whose waiting is to end.
void ProfileDatabase::EndLockWaits() { m_db.EndLockWaits(); }

// Runs the reads only if they can start now. An empty optional means busy, either because another
// thread holds m_lock or because the database is in use; other failures come back as a StoreRead
// with their problem. The reads take m_lock again on this thread, so it has to be a lock its owner
// can enter repeatedly.
std::optional<StoreRead> ProfileDatabase::ReadAtOnce(const std::function<StoreRead()>& reads)
{
    std::unique_lock lock(*m_lock.mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return std::nullopt;
    // Has to stand before the reads and live until they are done, since it applies to the waits of
    // this thread.
    const SQLiteDB::ThisThreadWaitsNot atOnce;
    const StoreRead read = reads();
    if (read.Failed() && read.Problem().ReasonCause() == DatabaseProblem::Cause::InUse)
        return std::nullopt;
    return read;
}

bool ProfileDatabase::LockWaitsEnded() { return m_db.LockWaitsEnded(); }

// Turns the step result of a single-row query into its outcome: 100 is a row found, 101 no such
// row, anything else a failed read. Call it right after the step, while the connection's last
// failure still belongs to that step.
StoreRead ProfileDatabase::ReadOutcome(int stepResult)
{
    if (stepResult == Row)
        return StoreRead::Read();
    if (stepResult == QueryEnded)
        return StoreRead::NoRow();
    // Without a connection the open's problem is the reason, told already.
    if (!m_db.IsOpen())
        return StoreRead::Unread(m_problem);
    const SQLiteFailure failure = m_db.LastFailure();
    // A thread that keeps its failures gets failed reads recorded too, next to its failed writes.
    // On other threads a failed read is told through the return value alone.
    if (m_keepingThread == std::this_thread::get_id())
        NoteWriteFailure(failure);
    return StoreRead::Unread(DatabaseProblem::NotReadFor(Utf8ToWide(m_path.c_str()), failure));
}

// For a list, reaching the end is success even with no rows: 101 gives Read here, where
// ReadOutcome alone would give NoRow.
StoreRead ProfileDatabase::ListOutcome(int stepResult)
{
    return stepResult == QueryEnded ? StoreRead::Read() : ReadOutcome(stepResult);
}

// Passes its argument through and records the connection's failure when it is false, so a write
// can be run, noted and returned in one expression.
bool ProfileDatabase::Written(bool succeeded)
{
    if (!succeeded)
        NoteWriteFailure();
    return succeeded;
}

// Returns 0 when the insert fails. The id must be read under the same lock hold, before another
// insert on the connection replaces it.
int ProfileDatabase::InsertAndGetId(SQLiteStatement& statement)
{
    if (!Written(Succeeded(statement.Step())))
        return 0;
    // Keeps the low 32 bits of SQLite's 64-bit row id. Row id 2147483648 would come out negative
    // and 4294967296 as 0, which is why callers test for ids of 0 or less and not just for 0.
    return static_cast<int>(static_cast<std::uint32_t>(m_db.LastInsertRowId()));
}

// Changes an existing setting and does not create one. When no row matches, the UPDATE touches
// nothing and the result is still true.
bool ProfileDatabase::SetConfig(int profile, const CString& key, const CString& value)
{
    CriticalSectionLock lock(&m_lock);
    std::string keyText = WideToUtf8(key);
    std::string valueText = WideToUtf8(value);
    SQLiteStatement statement;
    m_db.Prepare(statement, "UPDATE t_configdata SET value = ? WHERE profile = ? and key = ?", -1);
    BindUtf8(statement, 1, valueText);
    statement.BindInt(2, profile);
    BindUtf8(statement, 3, keyText);
    if (Succeeded(statement.Step()))
        return true;
    NoteWriteFailure();
    return false;
}

StoreRead ProfileDatabase::GetConfig(int profile, const CString& key, CString& value)
{
    CriticalSectionLock lock(&m_lock);
    // Emptied first, so that a missing setting or a failed read does not leave the caller's old
    // text in place.
    value.Empty();
    std::string keyText = WideToUtf8(key);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT value FROM t_configdata WHERE profile = ? and key = ?", -1);
    statement.BindInt(1, profile);
    BindUtf8(statement, 2, keyText);
    const StoreRead read = ReadOutcome(statement.Step());
    if (read.Found())
        value = TextColumn(statement, 0);
    return read;
}

// Replaces the caller's list. After a failed read it holds the settings read before the failure.
StoreRead ProfileDatabase::ListConfig(int profile, std::vector<ConfigValue>& settings)
{
    CriticalSectionLock lock(&m_lock);
    settings.clear();
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT key, value FROM t_configdata WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    int result;
    while ((result = statement.Step()) == Row)
        settings.emplace_back(TextColumn(statement, 0), TextColumn(statement, 1));
    return ListOutcome(result);
}

int ProfileDatabase::AddProfile(const ProfileRow& row)
{
    CriticalSectionLock lock(&m_lock);
    // The profile and its default settings go in under one transaction, so a failure in the second
    // part does not leave a profile without settings.
    WriteTransaction transaction(m_db);
    if (!transaction.IsOpen()) {
        NoteWriteFailure();
        return 0;
    }
    std::string name = WideToUtf8(row.name);
    std::string app = WideToUtf8(row.app);
    SQLiteStatement statement;
    m_db.Prepare(statement, "INSERT INTO t_profile_data(name, status, app, type) VALUES (?, ?, ?, ?);", -1);
    BindUtf8(statement, 1, name);
    // Status and type are stored as 0 whatever the record holds; a new profile becomes active only
    // through SetActiveProfile.
    statement.BindInt(2, 0);
    BindUtf8(statement, 3, app);
    statement.BindInt(4, 0);
    const int id = InsertAndGetId(statement);
    // The order counts: the settings need the new id, and the commit must come last. Leaving early
    // skips the commit.
    if (id <= 0 || !Written(InsertDefaultConfig(id)) || !Commit(transaction))
        return 0;
    return id;
}

// Unlike AddProfile, the caller chooses the id, and no default settings are added. An id already
// in the table fails, because profile is the primary key.
bool ProfileDatabase::InsertProfile(int profile, const CString& name)
{
    CriticalSectionLock lock(&m_lock);
    std::string nameText = WideToUtf8(name);
    SQLiteStatement statement;
    m_db.Prepare(
        statement, "INSERT INTO t_profile_data(profile, name, status, app, type) VALUES (?, ?, 0, '', 0);", -1);
    statement.BindInt(1, profile);
    BindUtf8(statement, 2, nameText);
    return Written(Succeeded(statement.Step()));
}

bool ProfileDatabase::RenameProfile(int profile, const CString& name)
{
    CriticalSectionLock lock(&m_lock);
    std::string nameText = WideToUtf8(name);
    SQLiteStatement statement;
    m_db.Prepare(statement, "UPDATE t_profile_data SET name = ? WHERE profile = ?", -1);
    BindUtf8(statement, 1, nameText);
    statement.BindInt(2, profile);
    return Written(Succeeded(statement.Step()));
}

// Frees the records of the previous fill first, so pointers taken from the old list are no longer
// valid. The query has no ORDER BY, so callers should not count on an order.
StoreRead ProfileDatabase::ListProfiles(std::vector<ProfileRow*>& rows)
{
    CriticalSectionLock lock(&m_lock);
    FreeRows(rows);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_profile_data", -1);
    return ListOutcome(CollectRows(statement, rows, ReadProfile));
}

// Makes one profile active by clearing the status of all rows and then setting it on one. With
// profiles 1, 2 and 3 and 1 active, a call for 3 goes from 1,0,0 through 0,0,0 to 0,0,1. The
// profile has to exist: the second update would otherwise match nothing, leave no profile active
// and still succeed.
bool ProfileDatabase::SetActiveProfile(int profile)
{
    CriticalSectionLock lock(&m_lock);
    // The outer Written records a transaction that did not open. Failed steps are recorded inside,
    // before the end of the transaction can replace the connection's last failure; the outer call
    // then changes nothing, as the first failure is kept.
    return Written([&] {
        // Both updates or neither: a failure between them would leave no profile active.
        WriteTransaction transaction(m_db);
        if (!transaction.IsOpen())
            return false;
        SQLiteStatement statement;
        m_db.Prepare(statement, "UPDATE t_profile_data SET status = ?", -1);
        statement.BindInt(1, 0);
        if (!Written(Succeeded(statement.Step())))
            return false;
        m_db.Prepare(statement, "UPDATE t_profile_data SET status = ? WHERE profile = ?", -1);
        statement.BindInt(1, 1);
        statement.BindInt(2, profile);
        return Written(Succeeded(statement.Step())) && Commit(transaction);
    }());
}

StoreRead ProfileDatabase::GetActiveProfile(int& profile)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT profile FROM t_profile_data WHERE status = ?", -1);
    statement.BindInt(1, 1);
    const StoreRead read = ReadOutcome(statement.Step());
    // 0 stands both for no active profile and for a failed read; the returned outcome tells them
    // apart.
    profile = read.Found() ? statement.ColumnInt(0) : 0;
    return read;
}

// Returns 0 for a failure and also for a key that was cleared, since clearing inserts no row. Use
// StoreKey where the two must be told apart.
int ProfileDatabase::SaveKey(const KeyRow& row)
{
    int id = 0;
    return StoreKey(row, &id) ? id : 0;
}

// Replaces the row of a key, found by profile, layer and key code, by deleting and inserting. The
// row therefore gets a new key_id with each save, and row.key_id is not used. The id is written
// only when a row was inserted and committed.
bool ProfileDatabase::StoreKey(const KeyRow& row, int* id)
{
    CriticalSectionLock lock(&m_lock);
    // A key is never left without its row by a failure between the delete and the insert.
    WriteTransaction transaction(m_db);
    if (!transaction.IsOpen()) {
        NoteWriteFailure();
        return false;
    }
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?", -1);
    statement.BindInt(1, row.profile);
    statement.BindInt(2, row.fn_layer);
    statement.BindInt(3, row.key_code);
    if (!Succeeded(statement.Step())) {
        NoteWriteFailure();
        return false;
    }
    // A key whose first two values are both 0 has no row at all, so the delete is the whole
    // change. With macro_value 0 and macro_value2 5 a row is still stored; macro_type or
    // macro_value3 alone does not keep one.
    if (row.macro_value == 0 && row.macro_value2 == 0)
        return Commit(transaction);

    std::string layoutDesc = WideToUtf8(row.layout_desc);
    std::string macroDesc = WideToUtf8(row.macro_desc);
    m_db.Prepare(statement,
        "INSERT INTO t_key_macro_data(profile, fn_layer, key_code, layout_value, layout_desc,"
        "                     macro_type, macro_value, macro_value2, macro_value3, macro_desc) "
        "\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        -1);
    statement.BindInt(1, row.profile);
    statement.BindInt(2, row.fn_layer);
    statement.BindInt(3, row.key_code);
    statement.BindInt(4, row.layout_value);
    BindUtf8(statement, 5, layoutDesc);
    statement.BindInt(6, row.macro_type);
    statement.BindInt(7, row.macro_value);
    statement.BindInt(8, row.macro_value2);
    statement.BindInt(9, row.macro_value3);
    BindUtf8(statement, 10, macroDesc);
    const int inserted = InsertAndGetId(statement);
    if (inserted <= 0) {
        NoteWriteFailure();
        return false;
    }
    if (!Commit(transaction))
        return false;
    // Set after the commit, so that the caller does not get the id of a row that was not kept.
    if (id)
        *id = inserted;
    return true;
}

// Looks at layer 0 only, though StoreKey can write other layers. The caller's record stays as it
// was when no row is found.
StoreRead ProfileDatabase::GetKey(int profile, int keyCode, KeyRow& row)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ? and key_code = ?", -1);
    statement.BindInt(1, profile);
    statement.BindInt(2, 0);
    statement.BindInt(3, keyCode);
    const StoreRead read = ReadOutcome(statement.Step());
    if (read.Found())
        ReadKey(statement, row);
    return read;
}

// Changes the text of a key on layer 0. A key without a row stays without one, and the call still
// succeeds.
bool ProfileDatabase::SetKeyMacroDesc(int profile, int keyCode, const CString& text)
{
    CriticalSectionLock lock(&m_lock);
    std::string desc = WideToUtf8(text);
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "UPDATE t_key_macro_data SET macro_desc = ? WHERE profile = ? and fn_layer = ? and key_code = ?", -1);
    BindUtf8(statement, 1, desc);
    statement.BindInt(2, profile);
    statement.BindInt(3, 0);
    statement.BindInt(4, keyCode);
    return Written(Succeeded(statement.Step()));
}

// Lists layer 0 only; rows of other layers are left out without notice.
StoreRead ProfileDatabase::ListKeys(int profile, std::vector<KeyRow*>& rows)
{
    CriticalSectionLock lock(&m_lock);
    FreeRows(rows);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_key_macro_data WHERE profile = ? and fn_layer = ?", -1);
    statement.BindInt(1, profile);
    statement.BindInt(2, 0);
    return ListOutcome(CollectRows(statement, rows, ReadKey));
}

// Removes the keys of all layers, unlike the reads above, which are bound to layer 0.
bool ProfileDatabase::DeleteKeys(int profile)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_key_macro_data WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    return Written(Succeeded(statement.Step()));
}

int ProfileDatabase::AddLight(const LightRow& row)
{
    CriticalSectionLock lock(&m_lock);
    std::string name = WideToUtf8(row.name);
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "INSERT INTO t_light_data(profile, name, mode, brightness, speed, direction, colorful, colorindex,"
        "\t\t\t\t\tcolor_value1, color_value2, color_value3, color_value4, color_value5, color_value6, color_value7, "
        "config_func, reserved, status)\t\t\t\t\t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);",
        -1);
    statement.BindInt(1, row.profile);
    BindUtf8(statement, 2, name);
    // Has to match the column list of the statement from mode to status: 16 numbers for the
    // parameters 3 to 18, after profile and name.
    const int numbers[] = { row.mode, row.brightness, row.speed, row.direction, row.colorful, row.colorindex,
        row.color_value1, row.color_value2, row.color_value3, row.color_value4, row.color_value5, row.color_value6,
        row.color_value7, row.config_func, row.reserved, row.status };
    int index = 3;
    for (int number : numbers)
        statement.BindInt(index++, number);
    return InsertAndGetId(statement);
}

// The row is found by row.profile and the mode argument; row.mode is not used. Name and status
// stay as stored, so saving a light's settings does not change which light is active.
bool ProfileDatabase::UpdateLight(int mode, const LightRow& row)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "UPDATE t_light_data SET brightness = ?, speed = ?, direction = ?, colorful = ?, colorindex = ?,\t\t\t "
        "color_value1 = ?, color_value2 = ?, color_value3 = ?, color_value4 = ?, color_value5 = ?, color_value6 = ?, "
        "color_value7 = ?,\t\t\t\tconfig_func = ?, reserved = ? WHERE profile = ? AND mode = ?",
        -1);
    // The first 14 numbers fill the SET list, and the last two, the profile and the mode, are the
    // parameters 15 and 16 of the WHERE clause. A new column must go in before these two.
    const int numbers[] = { row.brightness, row.speed, row.direction, row.colorful, row.colorindex, row.color_value1,
        row.color_value2, row.color_value3, row.color_value4, row.color_value5, row.color_value6, row.color_value7,
        row.config_func, row.reserved, row.profile, mode };
    int index = 1;
    for (int number : numbers)
        statement.BindInt(index++, number);
    return Written(Succeeded(statement.Step()));
}

bool ProfileDatabase::SetActiveLight(int profile, int mode)
{
    CriticalSectionLock lock(&m_lock);
    // One statement: a profile is never left between two writes without its active row.
    SQLiteStatement statement;
    // In SQLite a comparison yields 1 or 0, so this sets the chosen row and clears the others at
    // once: for modes 1, 2 and 3 and a call with 2, the statuses become 0, 1, 0.
    m_db.Prepare(statement, "UPDATE t_light_data SET status = (mode = ?) WHERE profile = ?", -1);
    statement.BindInt(1, mode);
    statement.BindInt(2, profile);
    return Written(Succeeded(statement.Step()));
}

// Sorts active rows to the front and then by light_id, and takes the first. Modes 4, 5 and 6 with
// statuses 0, 0, 1 give 6; with all statuses 0 they give 4, the oldest row. A profile without
// lights gives mode 0 and no row.
StoreRead ProfileDatabase::GetActiveLightMode(int profile, int& mode)
{
    CriticalSectionLock lock(&m_lock);
    // Without an active row the profile's first mode as made stands, the one its seeding makes active.
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "SELECT mode FROM t_light_data WHERE profile = ? ORDER BY status = ? DESC, light_id ASC LIMIT 1", -1);
    statement.BindInt(1, profile);
    statement.BindInt(2, 1);
    const StoreRead read = ReadOutcome(statement.Step());
    mode = read.Found() ? statement.ColumnInt(0) : 0;
    return read;
}

// A count query yields one row even when nothing matches, so a profile without lights is a found
// row with count 0. A count of 0 from a failed read looks the same, so check the outcome before
// acting on it, for example before adding lights.
StoreRead ProfileDatabase::CountLights(int profile, int& count)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "select count(*) FROM t_light_data WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    const StoreRead read = ReadOutcome(statement.Step());
    count = read.Found() ? statement.ColumnInt(0) : 0;
    return read;
}

bool ProfileDatabase::DeleteLights(int profile)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "DELETE FROM t_light_data WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    return Written(Succeeded(statement.Step()));
}

// Fills the record only if a row is found; otherwise the caller's values stay.
StoreRead ProfileDatabase::GetLight(int profile, int mode, LightRow& row)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ? AND mode = ?", -1);
    statement.BindInt(1, profile);
    statement.BindInt(2, mode);
    const StoreRead read = ReadOutcome(statement.Step());
    if (read.Found())
        ReadLight(statement, row);
    return read;
}

StoreRead ProfileDatabase::ListLights(int profile, std::vector<LightRow*>& rows)
{
    CriticalSectionLock lock(&m_lock);
    FreeRows(rows);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_light_data WHERE profile = ?", -1);
    statement.BindInt(1, profile);
    return ListOutcome(CollectRows(statement, rows, ReadLight));
}

// Creates a macro with play_times and delay_type 1 and the other numbers at 0.
int ProfileDatabase::AddMacro(const CString& name)
{
    MacroRow row;
    row.name = name;
    row.play_times = 1;
    row.delay_type = 1;
    return AddMacro(row);
}

// The database assigns the id and returns it; row.macro_id is ignored. Events are added separately
// and refer to this id.
int ProfileDatabase::AddMacro(const MacroRow& row)
{
    CriticalSectionLock lock(&m_lock);
    std::string name = WideToUtf8(row.name);
    SQLiteStatement statement;
    m_db.Prepare(statement, InsertMacroSql, -1);
    BindUtf8(statement, 1, name);
    statement.BindInt(2, row.play_type);
    statement.BindInt(3, row.play_times);
    statement.BindInt(4, row.delay_type);
    statement.BindInt(5, row.delay_time);
    return InsertAndGetId(statement);
}

bool ProfileDatabase::RenameMacro(int macroId, const CString& name)
{
    CriticalSectionLock lock(&m_lock);
    std::string nameText = WideToUtf8(name);
    SQLiteStatement statement;
    m_db.Prepare(statement, "UPDATE t_macro_data SET name = ? WHERE macro_id = ?", -1);
    BindUtf8(statement, 1, nameText);
    statement.BindInt(2, macroId);
    return Written(Succeeded(statement.Step()));
}

StoreRead ProfileDatabase::GetMacro(int macroId, MacroRow& row)
{
    CriticalSectionLock lock(&m_lock);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_macro_data WHERE macro_id = ?", -1);
    statement.BindInt(1, macroId);
    const StoreRead read = ReadOutcome(statement.Step());
    if (read.Found())
        ReadMacro(statement, row);
    return read;
}

// Overwrites all columns but the id, so pass a complete record, such as one read with GetMacro: a
// field left at its default is stored as 0 or empty text. The macro is chosen by the argument, not
// by row.macro_id.
bool ProfileDatabase::UpdateMacro(int macroId, const MacroRow& row)
{
    CriticalSectionLock lock(&m_lock);
    std::string name = WideToUtf8(row.name);
    SQLiteStatement statement;
    m_db.Prepare(statement,
        "UPDATE t_macro_data SET name = ?, play_type = ?, play_times = ?, delay_type = ?,delay_time = ? WHERE macro_id "
        "= ?",
        -1);
    BindUtf8(statement, 1, name);
    statement.BindInt(2, row.play_type);
    statement.BindInt(3, row.play_times);
    statement.BindInt(4, row.delay_type);
    statement.BindInt(5, row.delay_time);
    statement.BindInt(6, macroId);
    return Written(Succeeded(statement.Step()));
}

StoreRead ProfileDatabase::ListMacros(std::vector<MacroRow*>& rows)
{
    CriticalSectionLock lock(&m_lock);
    FreeRows(rows);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_macro_data", -1);
    return ListOutcome(CollectRows(statement, rows, ReadMacro));
}

// Stores one event and returns its new id, or 0 on failure. The order of playing comes from
// row.record_index, which the caller has to number.
int ProfileDatabase::AddMacroEvent(const MacroEventRow& row)
{
    CriticalSectionLock lock(&m_lock);
    std::string desc = WideToUtf8(row.desc);
    SQLiteStatement statement;
    m_db.Prepare(statement, InsertMacroEventSql, -1);
    BindMacroEvent(statement, row, desc);
    return InsertAndGetId(statement);
}

// Stores all the events or none, so a macro is not left with part of a recording. An empty list
// commits an empty transaction and succeeds.
bool ProfileDatabase::AddMacroEvents(const std::vector<MacroEventRow>& rows)
{
    CriticalSectionLock lock(&m_lock);
    WriteTransaction transaction(m_db);
    if (!transaction.IsOpen()) {
        NoteWriteFailure();
        return false;
    }
    for (const MacroEventRow& row : rows) {
        // Enters m_lock a second time on this thread and runs inside the open transaction. The
        // failed insert has recorded its own reason, so leaving without the commit is enough.
        if (AddMacroEvent(row) <= 0)
            return false;
    }
    return Commit(transaction);
}

// Sorted by record_index and not by record_id, so events come in their recorded sequence even if
// they were inserted in another order.
StoreRead ProfileDatabase::ListMacroEvents(int macroId, std::vector<MacroEventRow*>& rows)
{
    CriticalSectionLock lock(&m_lock);
    FreeRows(rows);
    SQLiteStatement statement;
    m_db.Prepare(statement, "SELECT * FROM t_macrorecord WHERE macro_id = ? ORDER BY record_index ASC", -1);
    statement.BindInt(1, macroId);
    return ListOutcome(CollectRows(statement, rows, ReadMacroEvent));
}

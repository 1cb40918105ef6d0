#pragma once

// The process-wide profile database: one SQLite file per mouse model, every statement sequence
// serialised under one re-entrant lock because the UI thread and the worker thread both use it.
#include "app/storage/database/DatabaseProblem.h"
#include "app/storage/database/MacroMends.h"
#include "app/storage/database/ProfileRows.h"
#include "app/storage/database/SQLiteDB.h"
#include "app/storage/database/StoreRead.h"
#include "platform/base/CString.h"
#include "platform/base/CriticalSection.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class SQLiteStatement;
class WriteTransaction;

// A macro together with its events, as they are stored at once.
struct MacroWithEvents {
    MacroRow macro;
    std::vector<MacroEventRow> events;
};

class ProfileDatabase {
public:
    using ConfigValue = std::pair<CString, CString>;
    static constexpr int OpenExistingFlags = 0x10002; // read-write, full mutex
    static constexpr int CreateFlags = 0x10006; // read-write, create, full mutex

    ProfileDatabase();
    ~ProfileDatabase();
    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;

    static ProfileDatabase& Instance();

    // What a database must hold besides its tables; runs with the lock held, inside the transaction that
    // creates the missing tables, so that both come into being whole or not at all. False undoes it.
    using Completion = std::function<bool()>;

    // Opens the model's file in "<data folder>db/", checking an existing one (a file that is no sound database
    // is moved aside and a new one made), and creates what is missing: tables, then what complete adds. The
    // "db" folder is not created here. OpenProblem tells what went wrong. A data folder that is not absolute (none
    // was found) names no file: nothing is open afterwards, and the folder's problem is the caller's to tell.
    [[nodiscard]] bool Open(const CString& dataFolder, const CString& deviceAttribute, const Completion& complete = {});
    // Closes the current model's file and opens another's, all under the lock.
    [[nodiscard]] bool Reopen(
        const CString& dataFolder, const CString& deviceAttribute, int deviceType, const Completion& complete);
    DatabaseProblem OpenProblem();
    // The file of the model in use, whether it could be opened or not.
    std::string ModelFile();
    // Runs the work under the lock while the model in use is still the one of that file, so that nothing
    // meant for one mouse's model lands in another's; false, with nothing run, when another model took its place.
    [[nodiscard]] bool WithModelFile(const std::string& file, const std::function<void()>& work);
    // Empties every table of the schema and has complete fill the database again, in one transaction under the
    // lock: the database made afresh, or left as it was.
    [[nodiscard]] bool MakeAfresh(const Completion& complete);

    // What made a write fail on the open file, the first since the last take; empty when none failed since. A read
    // gives its own failure to its caller.
    DatabaseProblem TakeWriteProblem();
    // From now until its take, the first failure of what the calling thread runs, its reads' among them, is kept for
    // that thread alone (TakeWriteProblem does not give it), so that it is told as the failure of what that thread was
    // doing; one thread at a time.
    void KeepThisThreadsFailure();
    DatabaseProblem TakeThisThreadsFailure();
    // For the program's end, from any thread and without the lock, which a waiting statement holds: a statement
    // waiting for another program's lock on the file gives up at once, and so does every later one. What was cut
    // short is left as any failed write leaves it.
    void EndLockWaits();
    // The program is ending: EndLockWaits was called.
    bool LockWaitsEnded();
    // Runs the reads at once when neither the program's other thread nor another program holds the database, as most
    // reads find it; none, with what they read to be read again, when one of them does.
    std::optional<StoreRead> ReadAtOnce(const std::function<StoreRead()>& reads);

    // The version of what the rows mean, kept in the file's header: 0 for a file that never recorded one, whatever
    // number it holds otherwise. Setting it is part of the caller's transaction when one is open.
    StoreRead DataVersion(int& version);
    [[nodiscard]] bool SetDataVersion(int version);
    // Every key row of a code that moves takes the code it moves to, all in one statement, so that codes may
    // swap; a row already at a code that a row of its profile moves to, and that does not move itself, is deleted
    // first. Part of the caller's transaction; the number of rows moved, or -1 when a statement failed.
    [[nodiscard]] int MoveKeyCodes(const std::vector<std::pair<int, int>>& moves);
    // The key row of the id takes the numbers of its function, or is deleted, its key given back its default. Part
    // of the caller's transaction; false when the statement failed.
    [[nodiscard]] bool SetKeyNumbers(int keyId, int value, int value2);
    [[nodiscard]] bool DeleteKeyRow(int keyId);

    // Runs the writes in one transaction under the lock: all of them, or (false) none.
    [[nodiscard]] bool WriteWhole(const std::function<bool()>& writes);
    // Commits the transaction; a failed commit is noted for TakeWriteProblem with the database's reason.
    [[nodiscard]] bool Commit(WriteTransaction& transaction);

    // What the mouse has still to be sent, kept in the same transaction as the change that makes it so: the
    // number of the task that sends it and a count of the changes it waits for. A send that began after the last
    // change, once the mouse took it, clears the mark.
    // Runs the writes and marks the task, in one transaction under the lock: false leaves both as they were.
    [[nodiscard]] bool StoreChange(int task, const std::function<bool()>& writes);
    // Marks the task as still to be sent; part of the caller's transaction when one is open.
    [[nodiscard]] bool MarkPending(int task);
    // The tasks still to be sent, in ascending order.
    StoreRead PendingTasks(std::vector<int>& tasks);
    // How many changes the task waits for; 0 when it is not marked.
    StoreRead PendingChanges(int task, int& changes);
    // Clears the mark unless a change came after the count was taken.
    [[nodiscard]] bool ClearPending(int task, int changes);

    // The macros that the one-time mend of an earlier version's macros changed, kept with the mend until the person
    // has been told of them. Adding them is part of the caller's transaction; false when a statement failed.
    [[nodiscard]] bool AddUntoldMacroMends(const std::vector<MendedMacro>& macros);
    // In the order they were mended.
    StoreRead UntoldMacroMends(std::vector<MendedMacro>& macros);
    // The person has been told: false leaves them to be told again.
    [[nodiscard]] bool ForgetUntoldMacroMends();

    [[nodiscard]] bool SetConfig(int profile, const CString& key, const CString& value);
    // The value is emptied first.
    StoreRead GetConfig(int profile, const CString& key, CString& value);
    // Every setting of the profile, in one statement.
    StoreRead ListConfig(int profile, std::vector<ConfigValue>& settings);
    // Part of the caller's transaction.
    [[nodiscard]] bool InsertDefaultConfig(int profile);
    // The value a new profile starts with for the key, before its model's defaults; empty for a key it lacks.
    static CString NewProfileValue(const CString& key);
    // The fixed default rows the profile lacks, each with the value given for its key where there is one;
    // rows the profile has stay as they are. False when a statement failed.
    [[nodiscard]] bool InsertMissingDefaultConfig(int profile, const std::vector<ConfigValue>& values);

    // The row with its default configuration rows, whole; its id, 0 when it was not stored.
    [[nodiscard]] int AddProfile(const ProfileRow& row);
    // A profile row of the given id, without configuration rows.
    [[nodiscard]] bool InsertProfile(int profile, const CString& name);
    [[nodiscard]] bool RenameProfile(int profile, const CString& name);
    StoreRead ListProfiles(std::vector<ProfileRow*>& rows);
    [[nodiscard]] bool SetActiveProfile(int profile);
    // Missing, with profile 0, when no profile is active.
    StoreRead GetActiveProfile(int& profile);

    // The key's row replaced by the given one (none for a key given back its default), whole or not at all;
    // the new row's id, 0 when none was stored.
    [[nodiscard]] int SaveKey(const KeyRow& row);
    // The same, false when it failed; the new row's id goes to id when one was stored.
    [[nodiscard]] bool StoreKey(const KeyRow& row, int* id = nullptr);
    StoreRead GetKey(int profile, int keyCode, KeyRow& row);
    [[nodiscard]] bool SetKeyMacroDesc(int profile, int keyCode, const CString& text);
    StoreRead ListKeys(int profile, std::vector<KeyRow*>& rows);
    [[nodiscard]] bool DeleteKeys(int profile);

    [[nodiscard]] int AddLight(const LightRow& row);
    [[nodiscard]] bool UpdateLight(int mode, const LightRow& row);
    [[nodiscard]] bool SetActiveLight(int profile, int mode);
    // The mode of the profile's active row; without one, its first row as made; Missing, with mode 0, without rows.
    StoreRead GetActiveLightMode(int profile, int& mode);
    // The number of the profile's light rows.
    StoreRead CountLights(int profile, int& count);
    // Every light row of the profile; part of the caller's transaction.
    [[nodiscard]] bool DeleteLights(int profile);
    StoreRead GetLight(int profile, int mode, LightRow& row);
    StoreRead ListLights(int profile, std::vector<LightRow*>& rows);

    [[nodiscard]] int AddMacro(const CString& name);
    [[nodiscard]] int AddMacro(const MacroRow& row);
    [[nodiscard]] bool RenameMacro(int macroId, const CString& name);
    StoreRead GetMacro(int macroId, MacroRow& row);
    [[nodiscard]] bool UpdateMacro(int macroId, const MacroRow& row);
    StoreRead ListMacros(std::vector<MacroRow*>& rows);
    [[nodiscard]] int AddMacroEvent(const MacroEventRow& row);
    // In one transaction: false stores none of them.
    [[nodiscard]] bool AddMacroEvents(const std::vector<MacroEventRow>& rows);
    StoreRead ListMacroEvents(int macroId, std::vector<MacroEventRow*>& rows);
    // Stores the macros with their events in one transaction: the new ids in the macros' order, or none and
    // nothing stored.
    [[nodiscard]] std::vector<int> AddMacrosWithEvents(const std::vector<MacroWithEvents>& macros);
    // The macro's events become the given rows (their own macro id is not used), in one transaction: false
    // leaves the previous events.
    [[nodiscard]] bool ReplaceMacroEvents(int macroId, const std::vector<MacroEventRow>& rows);
    // The macro, its events and the keys of every profile that play it go together, in one transaction: the keys
    // get back their defaults (no row). False leaves all of them.
    [[nodiscard]] bool DeleteMacro(int macroId);

    SQLiteDB m_db;
    CRITICAL_SECTION m_lock;
    std::string m_path;
    std::string m_key;
    std::string m_pass_phrase;
    int m_device_type = 0;
    bool m_opened = false;

private:
    enum class FileCheck { Sound, Damaged, Busy, Unreadable };

    bool OpenExisting(const CString& path);
    bool CreateNewFile(const CString& path);
    FileCheck CheckFile(SQLiteFailure& failure);
    bool MoveAside(const CString& path, const CString& reason);
    bool CreateSchema();
    bool CompleteContents(const CString& path, const Completion& complete);
    int InsertAndGetId(SQLiteStatement& statement);
    // Notes the failure of a write for TakeWriteProblem; the result as given.
    bool Written(bool succeeded);
    // With the connection's last failure, unless given the failure.
    void NoteWriteFailure();
    void NoteWriteFailure(const SQLiteFailure& failure);
    // The outcome of a query whose last step gave the result: a row, no row, or the connection's last failure, kept
    // for the thread that keeps its failures.
    StoreRead ReadOutcome(int stepResult);
    StoreRead ListOutcome(int stepResult);

    DatabaseProblem m_problem;
    // The failures noted, taken by the window's thread without waiting for a statement that holds the lock.
    std::mutex m_failureLock;
    DatabaseProblem m_writeProblem;
    std::optional<std::thread::id> m_keepingThread;
    DatabaseProblem m_keptFailure;
    // Read without the lock: asking after every handler costs next to nothing while no write failed.
    std::atomic<bool> m_writeFailed { false };
};

// Deletes the records of a row vector and empties it.
template <typename Row> void FreeRows(std::vector<Row*>& rows)
{
    for (Row* row : rows)
        delete row;
    rows.clear();
}

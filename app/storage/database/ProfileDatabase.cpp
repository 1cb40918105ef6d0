/*
 * Opens the model's SQLite file, checks it, adds missing tables and rows, and runs groups of
 * writes as one transaction. Open sets the path, goes to OpenExisting or CreateNewFile, then has
 * CompleteContents create the schema and call the caller's completion. A damaged file is renamed
 * by MoveAside and a new one takes its place. Trouble on opening is left in m_problem, while
 * WriteWhole and MakeAfresh report through NoteWriteFailure. Those public methods take the
 * re-entrant lock and may call one another; the private helpers rely on their caller holding it.
 */
#include "app/storage/database/ProfileDatabase.h"

#include "app/storage/database/ProfileSchema.h"
#include "app/storage/database/SQLiteStatement.h"
#include "app/storage/database/Utf8Text.h"
#include "app/storage/database/WriteTransaction.h"
#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace {

// These are SQLite's own result codes, so the numbers are fixed by the library.
constexpr int SqliteOk = 0;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteNotADatabase = 26;
constexpr int SqliteRow = 100;
constexpr int SqliteDone = 101;

// Beside the file, under a name no earlier move took.
std::string AsideName(const std::string& path)
{
    // The stamp counts whole seconds, so two moves can share it. At 1700000000 the first name ends
    // in ".corrupt-1700000000", the next in ".corrupt-1700000000-1".
    const std::string stamp = path + ".corrupt-" + std::to_string(std::time(nullptr));
    std::string aside = stamp;
    std::error_code error;
    for (int attempt = 1; std::filesystem::exists(aside, error); ++attempt)
        aside = stamp + "-" + std::to_string(attempt);
    return aside;
}

}

ProfileDatabase::ProfileDatabase() { InitializeCriticalSection(&m_lock); }

ProfileDatabase::~ProfileDatabase()
{
    if (m_opened) {
        m_db.Close();
        m_opened = false;
    }
    DeleteCriticalSection(&m_lock);
}

ProfileDatabase& ProfileDatabase::Instance()
{
    // Built on the first call; the language makes that safe when two threads arrive together.
    static ProfileDatabase database;
    return database;
}

bool ProfileDatabase::Open(const CString& dataFolder, const CString& deviceAttribute, const Completion& complete)
{
    CriticalSectionLock lock(&m_lock);
    m_problem = {};
    // Without a data folder there is no file: a relative path would put one wherever the program was started.
    if (dataFolder.Left(1) != L"/") {
        m_db.Close();
        m_path.clear();
        m_opened = false;
        return false;
    }
    CString path;
    // No separator is added, so the data folder must end in a slash: "/data/" with "m1" gives
    // "/data/db/m1_data1.db".
    path.Format(L"%sdb/%s_data1.db", dataFolder.GetString(), deviceAttribute.GetString());
    m_path = WideToUtf8(path);

    const bool exists = PathFileExistsW(path);
    // The open connection is not compared with the new path, so a change of model has to go
    // through Reopen, which closes it first.
    if (exists && m_db.IsOpen()) {
        m_opened = true;
        return true;
    }
    bool result = exists ? OpenExisting(path) : CreateNewFile(path);
    if (result)
        result = CompleteContents(path, complete);
    // An unwritable folder explains whatever else failed.
    const DatabaseProblem folder = DatabaseProblem::CheckFolder(dataFolder + L"db");
    // This changes what OpenProblem tells, not the result: a file that opened stays open.
    if (!folder.Ok())
        m_problem = folder;
    m_opened = result;
    return result;
}

bool ProfileDatabase::Reopen(
    const CString& dataFolder, const CString& deviceAttribute, int deviceType, const Completion& complete)
{
    CriticalSectionLock lock(&m_lock);
    // A connection left open by a failed completion is closed as well.
    m_db.Close();
    m_opened = false;
    // Open takes the lock a second time, which works because it is re-entrant; holding it
    // throughout keeps other threads from seeing the closed state in between.
    const bool result = Open(dataFolder, deviceAttribute, complete);
    m_device_type = deviceType;
    return result;
}

bool ProfileDatabase::WriteWhole(const std::function<bool()>& writes)
{
    CriticalSectionLock lock(&m_lock);
    WriteTransaction transaction(m_db);
    if (!transaction.IsOpen()) {
        NoteWriteFailure();
        return false;
    }
    // The commit is reached only when the writes returned true; otherwise the transaction is left
    // uncommitted.
    if (writes() && Commit(transaction))
        return true;
    // The write that failed may have told why already.
    if (m_writeProblem.Ok())
        NoteWriteFailure();
    return false;
}

bool ProfileDatabase::MakeAfresh(const Completion& complete)
{
    CriticalSectionLock lock(&m_lock);
    WriteTransaction transaction(m_db);
    if (!transaction.IsOpen()) {
        NoteWriteFailure();
        return false;
    }
    // Runs first so that the tables emptied below exist even in a file that lacked some.
    if (!CreateSchema()) {
        NoteWriteFailure();
        return false;
    }
    for (const std::string& create : ProfileSchemaStatements()) {
        // Rows are deleted from tables alone, so other kinds of schema statement are passed over.
        if (!create.starts_with("CREATE TABLE"))
            continue;
        const std::string name = ProfileSchemaObjectName(create);
        if (m_db.Execute(("DELETE FROM " + name).c_str(), nullptr, nullptr) != SqliteOk) {
            NoteWriteFailure();
            return false;
        }
    }
    // The new rows count their ids from 1 again, as in a new file; a file without such rows has no such table.
    m_db.Execute("DELETE FROM sqlite_sequence", nullptr, nullptr);
    // Completion runs after the emptying and inside the same transaction, so its failure brings
    // the old rows back. Without one, the tables stay empty.
    if ((complete && !complete()) || !Commit(transaction)) {
        NoteWriteFailure();
        return false;
    }
    return true;
}

DatabaseProblem ProfileDatabase::OpenProblem()
{
    CriticalSectionLock lock(&m_lock);
    return m_problem;
}

std::string ProfileDatabase::ModelFile()
{
    CriticalSectionLock lock(&m_lock);
    return m_path;
}

bool ProfileDatabase::WithModelFile(const std::string& file, const std::function<void()>& work)
{
    CriticalSectionLock lock(&m_lock);
    // Open and Reopen change the path under this same lock, so the answer holds until the work is
    // done.
    if (m_path != file)
        return false;
    work();
    return true;
}

bool ProfileDatabase::OpenExisting(const CString& path)
{
    // Only a regular file holds a database: a device, a FIFO or a link to one goes aside unopened, as a damaged file
    // does, before the library reads it or writes a journal beside what it leads to. A folder, which the library
    // cannot open, is refused as it stands.
    struct stat found { };
    // stat follows links, so a link to a regular file passes. When stat itself fails, the
    // library's open below reports the trouble.
    if (stat(m_path.c_str(), &found) == 0 && !S_ISREG(found.st_mode) && !S_ISDIR(found.st_mode))
        return MoveAside(path, L"not a regular file") && CreateNewFile(path);
    if (!m_db.Open(m_path.c_str(), m_pass_phrase, OpenExistingFlags)) {
        m_problem = DatabaseProblem::NotWrittenFor(path, m_db.LastFailure());
        return false;
    }
    SQLiteFailure failure;
    switch (CheckFile(failure)) {
    case FileCheck::Sound:
        return true;
    case FileCheck::Busy:
        // Another process holds it: used as it is, unchecked.
        return true;
    case FileCheck::Unreadable:
        m_problem = DatabaseProblem::NotWrittenFor(path, failure);
        return false;
    case FileCheck::Damaged:
        break;
    }
    // The connection must let go of the file before it is renamed and another is opened under the
    // same path.
    m_db.Close();
    return MoveAside(path, Utf8ToWide(failure.words.c_str())) && CreateNewFile(path);
}

bool ProfileDatabase::CreateNewFile(const CString& path)
{
    if (m_db.Open(m_path.c_str(), m_pass_phrase, CreateFlags))
        return true;
    m_problem = DatabaseProblem::NotWrittenFor(path, m_db.LastFailure());
    return false;
}

// Sorts the outcome by what may be done with the file: Damaged alone lets OpenExisting replace it.
// An I/O error, for instance, gives Unreadable, and the file stays where it is.
ProfileDatabase::FileCheck ProfileDatabase::CheckFile(SQLiteFailure& failure)
{
    SQLiteStatement statement;
    int result = m_db.Prepare(statement, "PRAGMA quick_check", -1);
    if (result == SqliteOk) {
        result = statement.Step();
        if (result == SqliteRow) {
            const std::string verdict = statement.ColumnText(0) ? statement.ColumnText(0) : "";
            if (verdict == "ok")
                return FileCheck::Sound;
            // The check itself ran without an error, so the failure is put together here; its
            // words become the reason MoveAside records.
            failure = { SqliteCorrupt, 0, verdict };
            return FileCheck::Damaged;
        }
    }
    failure = m_db.LastFailure();
    switch (result) {
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return FileCheck::Damaged;
    case SqliteBusy:
    case SqliteLocked:
        return FileCheck::Busy;
    default:
        return FileCheck::Unreadable;
    }
}

bool ProfileDatabase::MoveAside(const CString& path, const CString& reason)
{
    const std::string aside = AsideName(m_path);
    std::error_code error;
    std::filesystem::rename(m_path, aside, error);
    // The file could not be renamed, so it stays, and the false result keeps the caller from
    // creating a new one over it.
    if (error) {
        m_problem = { DatabaseProblem::Kind::NotWritten, path, {}, Utf8ToWide(error.message().c_str()), 0,
            ErrorFromErrno(error.value()) };
        return false;
    }
    // A journal left beside it belongs to the damaged file, never to the new one.
    std::filesystem::rename(m_path + "-journal", aside + "-journal", error);
    // Recorded although opening may still succeed with the new file, so a problem of this kind
    // does not mean that nothing is open.
    m_problem = { DatabaseProblem::Kind::MovedAside, path, Utf8ToWide(aside.c_str()), reason };
    return true;
}

// Creates just the objects whose names are absent; a table already there is not altered, whatever
// its columns.
bool ProfileDatabase::CreateSchema()
{
    std::set<std::string> present;
    SQLiteStatement statement;
    if (m_db.Prepare(statement, "SELECT name FROM sqlite_master", -1) != SqliteOk)
        return false;
    int result;
    while ((result = statement.Step()) == SqliteRow)
        present.insert(statement.ColumnText(0) ? statement.ColumnText(0) : "");
    // After an incomplete listing, existing tables would count as missing.
    if (result != SqliteDone)
        return false;
    for (const std::string& create : ProfileSchemaStatements()) {
        if (present.contains(ProfileSchemaObjectName(create)))
            continue;
        if (m_db.Execute(create.c_str(), nullptr, nullptr) != SqliteOk)
            return false;
    }
    return true;
}

bool ProfileDatabase::CompleteContents(const CString& path, const Completion& complete)
{
    // IMMEDIATE asks for the write lock at the start, so another program's hold shows here, before
    // anything is changed.
    const int begun = m_db.Execute("BEGIN IMMEDIATE", nullptr, nullptr);
    // The file is used as it stands: the schema and the completion are skipped, yet opening counts
    // as successful.
    if (begun == SqliteBusy || begun == SqliteLocked)
        return true;
    if (begun == SqliteOk && CreateSchema() && (!complete || complete())
        && m_db.Execute("COMMIT", nullptr, nullptr) == SqliteOk)
        return true;
    // Read before the rollback, which as a later statement could replace the connection's last
    // failure.
    const SQLiteFailure failure = m_db.LastFailure();
    // No transaction is open when BEGIN failed, or when SQLite already rolled back by itself after
    // a serious error.
    if (m_db.InTransaction())
        m_db.Execute("ROLLBACK", nullptr, nullptr);
    m_problem = DatabaseProblem::NotWrittenFor(path, failure);
    return false;
}

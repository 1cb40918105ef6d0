#include "app/storage/database/DatabaseProblem.h"

#include "app/storage/database/SQLiteDB.h"
#include "app/storage/database/Utf8Text.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

#include <cerrno>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

CString DatabaseProblem::Message() const
{
    CString message;
    switch (kind) {
    case Kind::None:
        break;
    case Kind::MovedAside:
        message.Format(L"The profile database %s could not be used: it is damaged. It was kept as %s, and the default "
                       L"settings were made.",
            path.GetString(), asidePath.Mid(asidePath.ReverseFind(L'/') + 1).GetString());
        break;
    case Kind::FolderNotWritable:
        message.Format(L"The folder %s cannot be written (%s). Changes of the settings will not be kept.",
            path.GetString(), reason.GetString());
        break;
    case Kind::NotWritten:
        message.Format(L"The profile database %s could not be written (%s). Changes of the settings will not be kept.",
            path.GetString(), reason.GetString());
        break;
    case Kind::JournalNotMade:
        message.Format(L"The journal of the profile database %s could not be made in its folder (%s). Changes of the "
                       L"settings will not be kept.",
            path.GetString(), reason.GetString());
        break;
    case Kind::NotRead:
        message.Format(L"The profile database %s could not be read (%s).", path.GetString(), reason.GetString());
        break;
    }
    return message;
}

namespace {

// An extended result code holds its primary one in its low byte.
constexpr int kPrimaryResultBits = 0xFF;

// The system's error a failure of SQLite's comes down to; ERROR_SUCCESS for one of its own. The errno SQLite keeps
// is that of the last system call that failed, which only a failure of the system's own calls is sure to be.
DWORD SystemErrorOf(const SQLiteFailure& failure)
{
    switch (failure.result & kPrimaryResultBits) {
    case SQLITE_FULL:
        return ERROR_DISK_FULL;
    case SQLITE_NOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_IOERR:
        return failure.systemErrno ? ErrorFromErrno(failure.systemErrno) : ERROR_IO_DEVICE;
    case SQLITE_CANTOPEN:
        return failure.systemErrno ? ErrorFromErrno(failure.systemErrno) : ERROR_TOO_MANY_OPEN_FILES;
    default:
        return ERROR_SUCCESS;
    }
}

// 0 when a file can be made in the folder, else why not.
int ProbeFolder(const std::string& folder)
{
    std::string probe = folder + "/.write-check-XXXXXX";
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0)
        return errno;
    close(descriptor);
    unlink(probe.c_str());
    return 0;
}

// Why the journal a change makes beside the database could not be made; 0 when that is not what failed. Where its
// folder takes no new file, SQLite's open of the journal fails and its retry to open the journal read-only, as if it
// were there, leaves ENOENT, although the database is there.
int JournalError(const std::string& database, const SQLiteFailure& failure)
{
    if ((failure.result & kPrimaryResultBits) != SQLITE_CANTOPEN || failure.systemErrno != ENOENT)
        return 0;
    struct stat found { };
    if (stat(database.c_str(), &found) != 0 || !S_ISREG(found.st_mode))
        return 0;
    const size_t slash = database.rfind('/');
    return slash == std::string::npos ? 0 : ProbeFolder(slash == 0 ? "/" : database.substr(0, slash));
}

}

DatabaseProblem DatabaseProblem::CheckFolder(const CString& folder)
{
    const std::string path = WideToUtf8(folder);
    int error = ProbeFolder(path);
    if (!error)
        return {};
    // A missing folder is one that could not be made: the folder above it that exists tells why, when it takes no file.
    for (size_t slash = path.rfind('/'); error == ENOENT && slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        struct stat found { };
        const std::string above = path.substr(0, slash);
        if (stat(above.c_str(), &found) != 0)
            continue;
        if (!S_ISDIR(found.st_mode))
            error = ENOTDIR;
        else if (const int refused = ProbeFolder(above))
            error = refused;
        break;
    }
    DatabaseProblem problem;
    problem.kind = Kind::FolderNotWritable;
    problem.path = folder;
    problem.systemError = error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(error);
    problem.reason = platform::SystemErrorText(problem.systemError).c_str();
    return problem;
}

DatabaseProblem DatabaseProblem::NotWrittenFor(const CString& path, const SQLiteFailure& failure)
{
    DatabaseProblem problem;
    problem.kind = Kind::NotWritten;
    problem.path = path;
    problem.reason = Utf8ToWide(failure.words.c_str());
    problem.storeResult = failure.result;
    problem.systemError = SystemErrorOf(failure);
    if (const int journalError = JournalError(WideToUtf8(path), failure)) {
        problem.kind = Kind::JournalNotMade;
        problem.systemError = ErrorFromErrno(journalError);
        problem.reason = platform::SystemErrorText(problem.systemError).c_str();
    }
    return problem;
}

DatabaseProblem DatabaseProblem::NotReadFor(const CString& path, const SQLiteFailure& failure)
{
    DatabaseProblem problem = NotWrittenFor(path, failure);
    problem.kind = Kind::NotRead;
    return problem;
}

DatabaseProblem::Cause DatabaseProblem::ReasonCause() const
{
    if (systemError != ERROR_SUCCESS)
        return Cause::System;
    switch (storeResult & kPrimaryResultBits) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::InUse;
    case SQLITE_READONLY:
        return Cause::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::Damaged;
    default:
        return Cause::Other;
    }
}

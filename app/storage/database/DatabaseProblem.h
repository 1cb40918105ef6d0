#pragma once

// Why a model's settings could not be used or cannot be kept, in words a user can act on.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct SQLiteFailure;

struct DatabaseProblem {
    enum class Kind {
        None,
        // The file could not be opened as a database or failed its check; a new one took its place.
        MovedAside,
        // The folder of the databases cannot be written.
        FolderNotWritable,
        // The file could not be created or completed; what it held is unchanged.
        NotWritten,
        // The journal a change makes beside the file could not be made in its folder; the file is unchanged.
        JournalNotMade,
        // What the file holds could not be read.
        NotRead,
    };

    // What a reason comes down to, for a page to tell in its own words.
    enum class Cause {
        // The system's error: systemError.
        System,
        // Another program holds the database.
        InUse,
        ReadOnly,
        Damaged,
        // Only SQLite's result code and words tell it.
        Other,
    };

    Kind kind = Kind::None;
    // The database file, or the folder.
    CString path;
    // Where a damaged file was moved.
    CString asidePath;
    // The system's or SQLite's words; not shown for a damaged file, whose details help no user.
    CString reason;
    // What the words tell: SQLite's extended result code (0 where the system alone failed), and the system's error
    // the failure comes down to (ERROR_SUCCESS where it is SQLite's own).
    int storeResult = 0;
    DWORD systemError = 0;

    bool Ok() const { return kind == Kind::None; }
    Cause ReasonCause() const;
    // One message naming the file or folder and the problem; empty when there is none.
    CString Message() const;

    // Whether a file can be made in the folder (tried, not guessed from its permissions).
    static DatabaseProblem CheckFolder(const CString& folder);
    // The file could not be created, completed or written, for what SQLite told.
    static DatabaseProblem NotWrittenFor(const CString& path, const SQLiteFailure& failure);
    // What the file holds could not be read, for what SQLite told.
    static DatabaseProblem NotReadFor(const CString& path, const SQLiteFailure& failure);
};

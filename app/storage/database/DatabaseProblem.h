#pragma once

// Why a model's settings could not be used or cannot be kept, in words a user can act on.
#include "platform/base/CString.h"

struct DatabaseProblem {
    enum class Kind {
        None,
        // The file could not be opened as a database or failed its check; a new one took its place.
        MovedAside,
        // The folder of the databases cannot be written.
        FolderNotWritable,
        // The file could not be created or completed; what it held is unchanged.
        NotWritten,
    };

    Kind kind = Kind::None;
    // The database file, or the folder.
    CString path;
    // Where a damaged file was moved.
    CString asidePath;
    // The system's or SQLite's words; not shown for a damaged file, whose details help no user.
    CString reason;

    bool Ok() const { return kind == Kind::None; }
    // One message naming the file or folder and the problem; empty when there is none.
    CString Message() const;

    // Whether a file can be made in the folder (tried, not guessed from its permissions).
    static DatabaseProblem CheckFolder(const CString& folder);
};

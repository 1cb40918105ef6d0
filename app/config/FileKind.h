#pragma once

// What stands at a path that was given as a file's.
#include "platform/base/CString.h"

enum class FileKind {
    Missing,
    // Something that cannot be looked at.
    Unknown,
    File,
    Folder,
    Pipe,
    Device,
    Socket,
};

// Through links, as opening the path goes.
FileKind FileKindAt(const CString& path);

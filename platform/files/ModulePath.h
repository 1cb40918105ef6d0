#pragma once

// The file name of a module of the process.
#include "platform/base/WinTypes.h"

#include <string>

// A module handle is the load address of an ELF object of the process; null is the program itself.
// An address that starts no loaded object fails with ERROR_MOD_NOT_FOUND. A short buffer gets the
// truncated, terminated name, the result is the buffer size and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace platform {
// The program's file, whole however long the system lets a path be; empty when it cannot be read.
std::wstring ProgramFileName();
}

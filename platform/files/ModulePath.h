#pragma once

// The file name of the running program.
#include "platform/base/WinTypes.h"

// Only the process's own module (a null handle) is known; other handles fail with
// ERROR_MOD_NOT_FOUND. A short buffer gets the truncated, terminated name, the result is
// the buffer size and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

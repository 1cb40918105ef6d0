#pragma once

// The end of the process.
#include "platform/base/WinTypes.h"

// Ends the process with the code; the process's own objects close as at a normal exit, so the caller
// stops its other threads first.
[[noreturn]] void ExitProcess(UINT exitCode);

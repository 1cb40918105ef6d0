/*
 * Ends the process through std::exit, which runs atexit handlers and static destructors.
 */
#include "platform/base/Process.h"

#include <cstdlib>

void ExitProcess(UINT exitCode) { std::exit(static_cast<int>(exitCode)); }

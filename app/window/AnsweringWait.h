#pragma once

// Work that may wait long (the settings file held by another program) while a window must keep answering.
#include "platform/base/WinTypes.h"

#include <functional>

// Runs the work on a thread of its own and, on the window's thread, serves the hand-overs of other threads and
// the window's messages until the work has ended; the user's input waits in its queue meanwhile. The work's
// result. On any other thread the work runs at once.
bool RunWhileWindowAnswers(HWND window, const std::function<bool()>& work);

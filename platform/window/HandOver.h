#pragma once

// Work handed to the thread that owns a window, the caller waiting until it has run there; and the wait
// that a window's thread uses for another thread, which keeps serving such work meanwhile, so that the
// two threads never block each other for good.
#include "platform/base/KernelObject.h"
#include "platform/window/WinUser.h"

#include <functional>

// Runs the call on the thread of the window and returns once it has run; on that thread itself it runs at
// once. FALSE, with nothing run, when the window is gone or its thread ended before taking the call.
BOOL RunOnWindowThread(HWND window, const std::function<void()>& call);

// WaitForSingleObject that meanwhile runs the calls handed and the messages sent to the calling thread.
DWORD WaitServingHandOvers(HANDLE handle, DWORD milliseconds);

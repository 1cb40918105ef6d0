#pragma once

// COM and OLE initialisation of a thread: counted per thread, as the system counts it.
#include "platform/base/WinTypes.h"

HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();

namespace platform {
// How often the calling thread has initialised COM and not yet uninitialised it.
int ComInitCount();
int OleInitCount();
}

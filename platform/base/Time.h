#pragma once

#include "platform/base/WinTypes.h"

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start, from the monotonic clock.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);

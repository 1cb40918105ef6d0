/*
 * Declares events that threads set, reset and wait on through handles, with failures reported by
 * SetLastError.
 */
#pragma once

// Manual- and auto-reset events.
#include "platform/base/KernelObject.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

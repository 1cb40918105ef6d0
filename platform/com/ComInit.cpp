/*
 * Keeps two counters per thread, where each OLE initialisation also takes a COM one that
 * OleUninitialize gives back.
 */
#include "platform/com/ComInit.h"

namespace {
thread_local int comCount = 0;
thread_local int oleCount = 0;
}

HRESULT CoInitialize(LPVOID) { return comCount++ == 0 ? S_OK : S_FALSE; }

void CoUninitialize()
{
    if (comCount > 0)
        --comCount;
}

HRESULT OleInitialize(LPVOID reserved)
{
    CoInitialize(reserved);
    return oleCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    // An unmatched call stops here, so it cannot use up a plain CoInitialize.
    if (oleCount == 0)
        return;
    --oleCount;
    CoUninitialize();
}

int platform::ComInitCount() { return comCount; }

int platform::OleInitCount() { return oleCount; }

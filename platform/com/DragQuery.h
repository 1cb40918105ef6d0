#pragma once

// The file list of a CF_HDROP drop: a DROPFILES header in global memory, followed by the names.
#include "platform/base/WinTypes.h"

struct DROPFILES {
    // Offset of the first name from the start of the block.
    DWORD pFiles;
    POINT pt;
    BOOL fNC;
    BOOL fWide;
};

using HDROP = HGLOBAL;

// Index 0xFFFFFFFF gives the number of names; a null buffer gives the length of the index-th name; otherwise
// that name is copied, cut to size - 1 characters, and its copied length returned. 0 for a damaged block.
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT size);

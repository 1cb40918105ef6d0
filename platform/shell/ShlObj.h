#pragma once

// Showing files in the desktop's file manager: item lists made from paths, and the folder view that
// selects them, through the file manager's org.freedesktop.FileManager1 service on the session bus.
#include "platform/base/WinTypes.h"

// An item list here is the absolute path of one file or folder.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;
using PCUITEMID_CHILD = const ITEMIDLIST*;
using PCUITEMID_CHILD_ARRAY = const PCUITEMID_CHILD*;

// Null when the path names nothing.
PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
void ILFree(ITEMIDLIST* list);

// Opens the folder in the file manager with the items (lists of files in it, as ILCreateFromPathW made them)
// selected, or the folder itself when count is 0. E_FAIL when no file manager answers on the session bus.
HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD flags);

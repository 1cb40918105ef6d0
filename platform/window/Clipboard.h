#pragma once

// The clipboard of USER32, for text. The text itself lives on the display (the X11 CLIPBOARD
// selection, or the headless display's memory), so it is shared with the display's other
// applications; the data blocks handed out here are owned by the clipboard.
#include "platform/base/WinError.h"
#include "platform/base/WinTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

BOOL OpenClipboard(HWND newOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HWND GetClipboardOwner();
HANDLE SetClipboardData(UINT format, HANDLE memory);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();

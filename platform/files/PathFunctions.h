#pragma once

// Path functions of SHLWAPI that work on a MAX_PATH buffer in place. The separator is '/'.
#include "platform/base/WinTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;

// Removes the last element and its separator; the root "/" is kept. TRUE when something was removed.
BOOL PathRemoveFileSpecW(LPWSTR path);
// Appends '/' unless the path is empty or ends in one. Returns the terminating NUL, or null when
// the result would not fit in MAX_PATH characters (the path is then unchanged).
LPWSTR PathAddBackslashW(LPWSTR path);
// FILE_ATTRIBUTE_DIRECTORY when the path names a folder, else FALSE.
BOOL PathIsDirectoryW(LPCWSTR path);

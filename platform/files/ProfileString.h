#pragma once

// Reading INI files the way KERNEL32's profile functions do.
#include "platform/base/WinTypes.h"

// Copies the value of key in section of the file into the buffer: at most size - 1 characters
// and a NUL; the result is the number copied (size - 1 when the value was cut). Section and key
// names match without regard to case, blanks around names and values are dropped, and one pair
// of quotes around a value is removed. A missing file, section or key copies the default (null
// is ""), less its trailing blanks. The file may be UTF-16 with a byte-order mark, UTF-8 with or
// without one (a UTF-8 file cut short inside its last character gives U+FFFD for that character, also
// when it has no other character of more than one byte), or in the ANSI code page. Only a regular file
// of at most kMaxProfileFileBytes is read; anything else counts as a missing file, the last error telling
// why (ERROR_FILE_TOO_LARGE, ERROR_ACCESS_DENIED for a folder, FIFO or device). Listing all sections or
// keys (a null section or key) is not supported: the buffer is emptied and the result is 0.
DWORD GetPrivateProfileStringW(
    LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size, LPCWSTR fileName);

// Every entry of the section as "key=value" (or the bare line where it has no '='), each ended by a NUL,
// then a final NUL; names and values are trimmed as above, quotes are kept, comments and blank lines are
// skipped. The result is the characters copied without the final NUL; when the buffer cannot hold them all,
// the entries that fit, and size - 2 (the rest of the buffer is NULs). A missing file or section gives an empty
// list.
DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName);

namespace platform {
// An INI file holds settings or texts of a few kilobytes: a larger file is not read.
constexpr DWORD kMaxProfileFileBytes = 1u << 20;
}

#pragma once

// FormatMessageW for messages of the system table, without inserts.
#include "platform/base/WinTypes.h"

#include <cstdarg>
#include <string>

constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Copies the system message of an error code, ended by CR LF, into the buffer and returns its
// length; 0 with the error set when the code has no message or the buffer is too small.
DWORD FormatMessageW(
    DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer, DWORD size, va_list* arguments);

namespace platform {
// The system's words for an error, to stand inside a sentence: the message FormatMessageW gives, without its line end
// and closing full stop; "error <code>" for a code without a message. The same words wherever a failure is told.
std::wstring SystemErrorText(DWORD error);
}

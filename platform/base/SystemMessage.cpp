/*
 * Turns error codes into English text, either in the FormatMessageW form with its line end or as
 * words to put inside a sentence. Both entry points go through MessageOf, which first recognizes
 * codes that carry an errno value and otherwise searches a fixed table. An empty string from
 * MessageOf means that the code has no text, and each entry point answers that in its own way:
 * FormatMessageW fails with an error set, SystemErrorText falls back to the number.
 */
#include "platform/base/SystemMessage.h"

#include "platform/base/WinError.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct SystemMessage {
    DWORD code;
    std::wstring_view text;
};

// The views point at string literals, which live as long as the program. A code missing here and
// not made from an errno value has no message.
constexpr SystemMessage SystemMessages[] = {
    { ERROR_SUCCESS, L"The operation completed successfully.\r\n" },
    { ERROR_INVALID_FUNCTION, L"Incorrect function.\r\n" },
    { ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n" },
    { ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified.\r\n" },
    { ERROR_TOO_MANY_OPEN_FILES, L"The system cannot open the file.\r\n" },
    { ERROR_ACCESS_DENIED, L"Access is denied.\r\n" },
    { ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n" },
    { ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command.\r\n" },
    { ERROR_INVALID_DATA, L"The data is invalid.\r\n" },
    { ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation.\r\n" },
    { ERROR_NOT_SAME_DEVICE, L"The system cannot move the file to a different disk drive.\r\n" },
    { ERROR_WRITE_PROTECT, L"The media is write protected.\r\n" },
    { ERROR_SHARING_VIOLATION, L"The process cannot access the file because it is being used by another process.\r\n" },
    { ERROR_NOT_SUPPORTED, L"The request is not supported.\r\n" },
    { ERROR_FILE_EXISTS, L"The file exists.\r\n" },
    { ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n" },
    { ERROR_DISK_FULL, L"There is not enough space on the disk.\r\n" },
    { ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small.\r\n" },
    { ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect.\r\n" },
    { ERROR_DIR_NOT_EMPTY, L"The directory is not empty.\r\n" },
    { ERROR_BUSY, L"The requested resource is in use.\r\n" },
    { ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists.\r\n" },
    { ERROR_FILE_TOO_LARGE, L"The file size exceeds the limit allowed and cannot be saved.\r\n" },
    { ERROR_MORE_DATA, L"More data is available.\r\n" },
    { ERROR_NO_MORE_ITEMS, L"No more data is available.\r\n" },
    { ERROR_DIRECTORY, L"The directory name is invalid.\r\n" },
    { ERROR_DIRECTORY_NOT_SUPPORTED, L"An operation is not supported on a directory.\r\n" },
    { ERROR_BADDB, L"The configuration registry database is corrupt.\r\n" },
    { ERROR_BADKEY, L"The configuration registry key is invalid.\r\n" },
    { ERROR_CANTOPEN, L"The configuration registry key could not be opened.\r\n" },
    { ERROR_CANTREAD, L"The configuration registry key could not be read.\r\n" },
    { ERROR_CANTWRITE, L"The configuration registry key could not be written.\r\n" },
    { ERROR_KEY_DELETED, L"Illegal operation attempted on a registry key that has been marked for deletion.\r\n" },
    { ERROR_IO_DEVICE, L"The request could not be performed because of an I/O device error.\r\n" },
    { ERROR_TOO_MANY_LINKS, L"An attempt was made to create more links on a file than the file system supports.\r\n" },
    { ERROR_TIMEOUT, L"This operation returned because the timeout period expired.\r\n" },
    { ERROR_CANT_RESOLVE_FILENAME, L"The name of the file cannot be resolved by the system.\r\n" },
};

// A system error without a Windows code: the C library's English words, as a sentence like the others.
std::wstring ErrnoMessage(int error)
{
    // Returns the untranslated description, or null for a number the C library doesn't know.
    // Unlike strerror, it doesn't depend on the locale.
    const char* words = strerrordesc_np(error);
    if (!words)
        return {};
    // The descriptions are ASCII, so widening byte by byte is enough: "Broken pipe" becomes
    // "Broken pipe." with CR LF after it.
    const std::string_view text(words);
    return std::wstring(text.begin(), text.end()) + L".\r\n";
}

std::wstring MessageOf(DWORD messageId)
{
    const int error = static_cast<int>(messageId & ~kErrnoErrorBase);
    // Mapping the number back accepts only codes ErrorFromErrno can produce. For 0x20000002 the
    // errno value is ENOENT, which maps to ERROR_FILE_NOT_FOUND and not to 0x20000002, so the code
    // goes on to the table, isn't found and yields an empty string.
    if ((messageId & kErrnoErrorBase) && error > 0 && ErrorFromErrno(error) == messageId)
        return ErrnoMessage(error);
    auto found = std::find_if(std::begin(SystemMessages), std::end(SystemMessages),
        [messageId](const SystemMessage& message) { return message.code == messageId; });
    return found == std::end(SystemMessages) ? std::wstring() : std::wstring(found->text);
}

}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*)
{
    // Callers must pass both flags, because inserts are not expanded and no other message source
    // is read.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !(flags & FORMAT_MESSAGE_IGNORE_INSERTS) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::wstring text = MessageOf(messageId);
    if (text.empty()) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Equality fails too, since the terminator needs a place. "Access is denied." with CR LF is 19
    // characters, so it needs a size of at least 20, and 19 is returned.
    if (text.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

std::wstring platform::SystemErrorText(DWORD error)
{
    std::wstring text = MessageOf(error);
    // For example, ERROR_MR_MID_NOT_FOUND is not in the table and gives "error 317".
    if (text.empty())
        return L"error " + std::to_wstring(error);
    // Strips from the end until another character appears, so "Access is denied." with its line
    // end becomes "Access is denied".
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'.'))
        text.pop_back();
    return text;
}

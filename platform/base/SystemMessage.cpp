#include "platform/base/SystemMessage.h"

#include "platform/base/WinError.h"

#include <algorithm>
#include <string_view>

namespace {

struct SystemMessage {
    DWORD code;
    std::wstring_view text;
};

constexpr SystemMessage SystemMessages[] = {
    { ERROR_SUCCESS, L"The operation completed successfully.\r\n" },
    { ERROR_INVALID_FUNCTION, L"Incorrect function.\r\n" },
    { ERROR_FILE_NOT_FOUND, L"The system cannot find the file specified.\r\n" },
    { ERROR_PATH_NOT_FOUND, L"The system cannot find the path specified.\r\n" },
    { ERROR_ACCESS_DENIED, L"Access is denied.\r\n" },
    { ERROR_INVALID_HANDLE, L"The handle is invalid.\r\n" },
    { ERROR_NOT_ENOUGH_MEMORY, L"Not enough memory resources are available to process this command.\r\n" },
    { ERROR_INVALID_DATA, L"The data is invalid.\r\n" },
    { ERROR_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation.\r\n" },
    { ERROR_NOT_SUPPORTED, L"The request is not supported.\r\n" },
    { ERROR_FILE_EXISTS, L"The file exists.\r\n" },
    { ERROR_INVALID_PARAMETER, L"The parameter is incorrect.\r\n" },
    { ERROR_DISK_FULL, L"There is not enough space on the disk.\r\n" },
    { ERROR_INSUFFICIENT_BUFFER, L"The data area passed to a system call is too small.\r\n" },
    { ERROR_INVALID_NAME, L"The filename, directory name, or volume label syntax is incorrect.\r\n" },
    { ERROR_DIR_NOT_EMPTY, L"The directory is not empty.\r\n" },
    { ERROR_ALREADY_EXISTS, L"Cannot create a file when that file already exists.\r\n" },
    { ERROR_FILE_TOO_LARGE, L"The file size exceeds the limit allowed and cannot be saved.\r\n" },
    { ERROR_MORE_DATA, L"More data is available.\r\n" },
    { ERROR_NO_MORE_ITEMS, L"No more data is available.\r\n" },
    { ERROR_DIRECTORY, L"The directory name is invalid.\r\n" },
    { ERROR_IO_DEVICE, L"The request could not be performed because of an I/O device error.\r\n" },
};

}

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !(flags & FORMAT_MESSAGE_IGNORE_INSERTS) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto found = std::find_if(std::begin(SystemMessages), std::end(SystemMessages),
        [messageId](const SystemMessage& message) { return message.code == messageId; });
    if (found == std::end(SystemMessages)) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    if (found->text.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(found->text.begin(), found->text.end(), buffer);
    buffer[found->text.size()] = L'\0';
    return static_cast<DWORD>(found->text.size());
}

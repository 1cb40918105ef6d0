#include "platform/files/ModulePath.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    if (module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char native[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", native, sizeof(native));
    if (length < 0 || static_cast<size_t>(length) >= sizeof(native)) {
        SetLastError(length < 0 ? ErrorFromErrno(errno) : ERROR_INSUFFICIENT_BUFFER);
        fileName[0] = L'\0';
        return 0;
    }
    std::wstring wide = platform::FromUtf8(std::string_view(native, static_cast<size_t>(length)));
    if (wide.size() >= size) {
        wide.copy(fileName, size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wide.copy(fileName, wide.size());
    fileName[wide.size()] = L'\0';
    return static_cast<DWORD>(wide.size());
}

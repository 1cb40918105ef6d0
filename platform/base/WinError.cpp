/*
 * Keeps one last-error value per thread and translates errno values into Windows codes. Values
 * without a Windows counterpart stay distinguishable, because they are marked with kErrnoErrorBase
 * instead of being merged into one general code.
 */
#include "platform/base/WinError.h"

#include <cerrno>

namespace {
// Being thread-local, it needs no lock, and a failure on one thread never overwrites another's
// value.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD error) { lastError = error; }

DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    // Something other than a folder stands where the path needs one.
    case ENOTDIR:
        return ERROR_DIRECTORY;
    case EISDIR:
        return ERROR_DIRECTORY_NOT_SUPPORTED;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case ELOOP:
        return ERROR_CANT_RESOLVE_FILENAME;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EFBIG:
        return ERROR_FILE_TOO_LARGE;
    case EIO:
        return ERROR_IO_DEVICE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EBUSY:
        return ERROR_BUSY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EMLINK:
        return ERROR_TOO_MANY_LINKS;
    case ETIMEDOUT:
        return ERROR_TIMEOUT;
    default:
        // On Linux EPIPE is 32, which alone would read as ERROR_SHARING_VIOLATION; with the base
        // bit it becomes 0x20000020. Negative numbers, and those that reach the base bit, can't be
        // marked this way and give ERROR_INVALID_FUNCTION.
        return error > 0 && static_cast<DWORD>(error) < kErrnoErrorBase ? kErrnoErrorBase | static_cast<DWORD>(error)
                                                                        : ERROR_INVALID_FUNCTION;
    }
}

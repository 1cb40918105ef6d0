/*
 * Words an error code in the current language, for use within a larger message. The table leads
 * from a code to the id of its text; a code it lacks goes into one general sentence together with
 * its number or name and the system's English words. Where the language file has no text, the
 * English words stand in.
 */
#include "app/storage/settings/SystemReasonText.h"

#include "app/storage/settings/LanguageStrings.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

struct ReasonText {
    DWORD error;
    int textId;
};

// Those no call of the platform gives for a failure (the registry's own damage codes, the ends of enumerations) are
// told by their number.
constexpr ReasonText kReasonTexts[] = {
    { ERROR_INVALID_FUNCTION, 1000 },
    { ERROR_FILE_NOT_FOUND, 1001 },
    { ERROR_PATH_NOT_FOUND, 1002 },
    { ERROR_TOO_MANY_OPEN_FILES, 1003 },
    { ERROR_ACCESS_DENIED, 1004 },
    { ERROR_INVALID_HANDLE, 1005 },
    { ERROR_NOT_ENOUGH_MEMORY, 1006 },
    { ERROR_OUTOFMEMORY, 1039 },
    { ERROR_INVALID_DATA, 1007 },
    { ERROR_NOT_SAME_DEVICE, 1008 },
    { ERROR_WRITE_PROTECT, 1009 },
    { ERROR_SHARING_VIOLATION, 1010 },
    { ERROR_NOT_SUPPORTED, 1011 },
    { ERROR_FILE_EXISTS, 1012 },
    { ERROR_INVALID_PARAMETER, 1013 },
    { ERROR_DISK_FULL, 1014 },
    { ERROR_INSUFFICIENT_BUFFER, 1015 },
    { ERROR_INVALID_NAME, 1016 },
    { ERROR_DIR_NOT_EMPTY, 1017 },
    { ERROR_BUSY, 1018 },
    { ERROR_ALREADY_EXISTS, 1019 },
    { ERROR_FILE_TOO_LARGE, 1020 },
    { ERROR_DIRECTORY, 1021 },
    { ERROR_DIRECTORY_NOT_SUPPORTED, 1022 },
    { ERROR_IO_DEVICE, 1023 },
    { ERROR_TOO_MANY_LINKS, 1024 },
    { ERROR_TIMEOUT, 1025 },
    { ERROR_CANT_RESOLVE_FILENAME, 1026 },
    { ERROR_CANTWRITE, 1027 },
};
constexpr int kNumberedReasonId = 1028;

// The number an error is known by: the C library's name for a system error without a Windows code ("ENOTCONN").
CString ErrorNumber(DWORD error)
{
    // Without the base the errno value is left. It is named only when ErrorFromErrno turns it back
    // into this very code; one that maps to a Windows code fails that test and is told as a
    // number.
    const int errnoValue = static_cast<int>(error & ~kErrnoErrorBase);
    if ((error & kErrnoErrorBase) && errnoValue > 0 && ErrorFromErrno(errnoValue) == error) {
        // Null for a value the C library does not know, which then falls through to the number.
        if (const char* name = strerrorname_np(errnoValue))
            return CString(std::wstring(name, name + std::strlen(name)).c_str());
    }
    CString number;
    number.Format(L"%lu", static_cast<unsigned long>(error));
    return number;
}

}

CString SystemReasonText(DWORD error)
{
    const CString english(platform::SystemErrorText(error).c_str());
    const auto found = std::find_if(std::begin(kReasonTexts), std::end(kReasonTexts),
        [error](const ReasonText& reason) { return reason.error == error; });
    if (found != std::end(kReasonTexts)) {
        const CString text = LanguageText(found->textId);
        return text.IsEmpty() ? english : text;
    }
    // The English words serve twice: as the filling of %2, and as the whole sentence when the
    // language file lacks the general text, in which case no number appears.
    return FilledLanguageText(kNumberedReasonId, english.GetString(), ErrorNumber(error), english);
}

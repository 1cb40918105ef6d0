#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

constexpr DWORD SystemFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

TEST(SystemMessage, CopiesTheMessageOfAnErrorCode)
{
    wchar_t buffer[128];
    DWORD length = FormatMessageW(SystemFlags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 128, nullptr);
    EXPECT_EQ(std::wstring(buffer, length), L"The system cannot find the file specified.\r\n");
    length = FormatMessageW(SystemFlags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 128, nullptr);
    EXPECT_EQ(std::wstring(buffer), L"Access is denied.\r\n");
    length = FormatMessageW(SystemFlags, nullptr, ERROR_DIRECTORY, 0, buffer, 128, nullptr);
    EXPECT_EQ(std::wstring(buffer, length), L"The directory name is invalid.\r\n");
}

// A full disk, a quota, a file past its size limit, a failing device, a folder in place of a file, a file system that
// cannot do what was asked, a loop of links and a read-only file system each tell their own reason; a system error
// that no Windows code stands for tells the system's own words, never "Incorrect function".
TEST(SystemMessage, EachStorageFailureOfTheSystemHasItsOwnMessage)
{
    const struct {
        int error;
        const wchar_t* text;
    } cases[] = {
        { ENOSPC, L"There is not enough space on the disk.\r\n" },
        { EDQUOT, L"There is not enough space on the disk.\r\n" },
        { EFBIG, L"The file size exceeds the limit allowed and cannot be saved.\r\n" },
        { EIO, L"The request could not be performed because of an I/O device error.\r\n" },
        { EISDIR, L"An operation is not supported on a directory.\r\n" },
        { ENOSYS, L"The request is not supported.\r\n" },
        { EOPNOTSUPP, L"The request is not supported.\r\n" },
        { ELOOP, L"The name of the file cannot be resolved by the system.\r\n" },
        { EROFS, L"The media is write protected.\r\n" },
        { EBUSY, L"The requested resource is in use.\r\n" },
        { EXDEV, L"The system cannot move the file to a different disk drive.\r\n" },
        { ENOTCONN, L"Transport endpoint is not connected.\r\n" },
        { ESTALE, L"Stale file handle.\r\n" },
    };
    for (const auto& test : cases) {
        wchar_t buffer[128];
        const DWORD length = FormatMessageW(SystemFlags, nullptr, ErrorFromErrno(test.error), 0, buffer, 128, nullptr);
        EXPECT_EQ(std::wstring(buffer, length), test.text) << test.error;
    }
}

// The words that stand inside a sentence: the same message, without its end.
TEST(SystemMessage, TheWordsOfAnErrorAreItsMessageWithoutItsEnd)
{
    EXPECT_EQ(platform::SystemErrorText(ERROR_ACCESS_DENIED), L"Access is denied");
    EXPECT_EQ(platform::SystemErrorText(ErrorFromErrno(EROFS)), L"The media is write protected");
    EXPECT_EQ(platform::SystemErrorText(ErrorFromErrno(ENOTCONN)), L"Transport endpoint is not connected");
    EXPECT_EQ(platform::SystemErrorText(99999), L"error 99999");
}

TEST(SystemMessage, FailsForUnknownCodesSmallBuffersAndOtherSources)
{
    wchar_t buffer[8];
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 99999, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    wchar_t large[128];
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, kErrnoErrorBase | ENOENT, 0, large, 128, nullptr), 0u)
        << "an error that has a Windows code is told by that code";
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}

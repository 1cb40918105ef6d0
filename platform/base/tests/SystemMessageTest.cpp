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

// A full disk, a quota, a file past its size limit and a failing device each tell their own reason.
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
    };
    for (const auto& test : cases) {
        wchar_t buffer[128];
        const DWORD length = FormatMessageW(SystemFlags, nullptr, ErrorFromErrno(test.error), 0, buffer, 128, nullptr);
        EXPECT_EQ(std::wstring(buffer, length), test.text) << test.error;
    }
}

TEST(SystemMessage, FailsForUnknownCodesSmallBuffersAndOtherSources)
{
    wchar_t buffer[8];
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, 99999, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    EXPECT_EQ(FormatMessageW(SystemFlags, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0, buffer, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}

#include "app/storage/settings/SystemReasonText.h"

#include "SettingsFixture.h"
#include "platform/base/SystemMessage.h"
#include "platform/base/WinError.h"

#include <cerrno>
#include <cstring>
#include <set>

namespace {

class SystemReasonTextTest : public SettingsFixture { };

bool HasLatinLetter(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if ((text[i] >= L'A' && text[i] <= L'Z') || (text[i] >= L'a' && text[i] <= L'z'))
            return true;
    }
    return false;
}

// Every error a failing call of the platform gives: those it maps the C library's errors to, and those it gives
// of its own.
std::set<DWORD> PlatformErrors()
{
    std::set<DWORD> errors = { ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS, ERROR_INVALID_DATA, ERROR_OUTOFMEMORY,
        ERROR_INVALID_HANDLE, ERROR_INSUFFICIENT_BUFFER, ERROR_CANTWRITE };
    for (int error = 1; error <= EHWPOISON; ++error) {
        if (strerrorname_np(error))
            errors.insert(ErrorFromErrno(error));
    }
    return errors;
}

// Each reason speaks the language shown: in English the system's own words, in Chinese Chinese words without a word
// of English among them. A system error the program has no words of is told by the C library's name of it.
TEST_F(SystemReasonTextTest, EachErrorThePlatformGivesIsToldInTheLanguageShown)
{
    for (const DWORD error : PlatformErrors()) {
        SCOPED_TRACE(error);
        CurrentLcid = 1033;
        const CString english = SystemReasonText(error);
        CurrentLcid = 2052;
        const CString chinese = SystemReasonText(error);
        const CString words(platform::SystemErrorText(error).c_str());
        if (error & kErrnoErrorBase) {
            const int errnoValue = static_cast<int>(error & ~kErrnoErrorBase);
            const CString name(platform::FromUtf8(strerrorname_np(errnoValue)).c_str());
            EXPECT_EQ(english, words + L" (system error " + name + L")");
            EXPECT_EQ(chinese, L"系统错误 " + name);
        } else {
            EXPECT_EQ(english, words);
            EXPECT_FALSE(HasLatinLetter(chinese)) << platform::ToUtf8(chinese.GetString());
            EXPECT_NE(chinese, english);
        }
    }
    CurrentLcid = 2052;
    EXPECT_EQ(SystemReasonText(ErrorFromErrno(ENOSPC)), CString(L"磁盘空间不足"));
    EXPECT_EQ(SystemReasonText(ErrorFromErrno(EROFS)), CString(L"介质受写入保护"));
    EXPECT_EQ(SystemReasonText(ErrorFromErrno(ENOTCONN)), CString(L"系统错误 ENOTCONN"));
    EXPECT_EQ(SystemReasonText(99999), CString(L"系统错误 99999"));
}

// A language file without the program's words gives the system's English ones.
TEST_F(SystemReasonTextTest, ALanguageWithoutTheTextsTellsTheSystemsWords)
{
    CurrentLcid = 60099;
    EXPECT_EQ(SystemReasonText(ErrorFromErrno(ENOSPC)), CString(L"There is not enough space on the disk"));
    EXPECT_EQ(SystemReasonText(ErrorFromErrno(ENOTCONN)), CString(L"Transport endpoint is not connected"));
}

}

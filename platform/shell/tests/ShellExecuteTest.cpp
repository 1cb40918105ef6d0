/*
 * Checks which ShellExecuteW calls run the desktop's xdg-open and what code and last error the
 * caller gets back. The tests put a script of that name, or none, into a FakePrograms object, make
 * the call and compare the result. Where the arguments matter, the script writes them to a file
 * that the test reads back, so the object has to exist before the call and live until the checks
 * are done.
 */
#include "FakePrograms.h"

#include "platform/base/WinError.h"
#include "platform/shell/ShellApi.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>

using testing_support::FakePrograms;

namespace {

// ShellExecuteW returns a number in the HINSTANCE: above 32 is success, anything else an SE_ERR_
// code.
INT_PTR Code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

// The fake handler records its arguments, one per line, so the test sees the exact vector.
void AddRecordingOpener(FakePrograms& fakes)
{
    // The list is written to args.tmp and renamed when complete, so whoever finds args finds all
    // of it.
    fakes.Add("xdg-open",
        "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" + fakes.PathOf("args.tmp")
            + "\"\n/bin/mv \"" + fakes.PathOf("args.tmp") + "\" \"" + fakes.PathOf("args") + "\"");
}

// A second argument would add a second line to the file, so equality with one line shows the
// address went alone. The rows also show that $(id) stays unexpanded, that a null verb opens, and
// that U+00E9 arrives as the UTF-8 bytes C3 A9.
TEST(ShellExecuteTest, OpensWebAddressesWithTheDesktopHandlerAsItsOnlyArgument)
{
    const struct {
        const wchar_t* verb;
        const wchar_t* address;
        const char* expected;
    } cases[] = {
        { L"open", L"https://example.com/vextor?a=1&b=$(id)", "https://example.com/vextor?a=1&b=$(id)\n" },
        { nullptr, L"HTTP://Example.com/", "HTTP://Example.com/\n" },
        { L"open", L"https://example.com/caf\u00e9", "https://example.com/caf\xc3\xa9\n" },
    };
    for (const auto& item : cases) {
        // Made anew for each row, so that each wait is for the file of its own call.
        FakePrograms fakes;
        AddRecordingOpener(fakes);
        HINSTANCE result = ShellExecuteW(nullptr, item.verb, item.address, nullptr, nullptr, SW_SHOWNORMAL);
        EXPECT_GT(Code(result), 32) << item.expected;
        ASSERT_TRUE(FakePrograms::WaitForFile(fakes.PathOf("args")));
        EXPECT_EQ(FakePrograms::ReadFile(fakes.PathOf("args")), item.expected);
    }
}

TEST(ShellExecuteTest, RefusesEverythingButWebAddressesWithoutStartingAnything)
{
    const struct {
        const wchar_t* verb;
        const wchar_t* file;
        const wchar_t* parameters;
    } cases[] = {
        { L"open", L"control.exe", L"/name Microsoft.Mouse" },
        { L"open", L"/tmp/Mouse-Setup-1.2.exe", nullptr },
        { L"open", L"file:///etc/passwd", nullptr },
        { L"open", L"javascript:alert(1)", nullptr },
        { L"open", L"https://", nullptr },
        { L"open", L"https://example.com/a b", nullptr },
        { L"open", L"https://example.com/\nx", nullptr },
        { L"open", L"-https://example.com", nullptr },
        { L"open", L"", nullptr },
        { L"edit", L"https://example.com", nullptr },
        { L"open", L"https://example.com", L"--new-window" },
    };
    FakePrograms fakes;
    AddRecordingOpener(fakes);
    for (const auto& item : cases) {
        // Reset for each row, or the error left by the row before could pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(
            Code(ShellExecuteW(nullptr, item.verb, item.file, item.parameters, nullptr, SW_SHOWNORMAL)), SE_ERR_NOASSOC)
            << static_cast<const void*>(item.file);
        EXPECT_EQ(GetLastError(), ERROR_NO_ASSOCIATION);
    }
    // A null file is told apart from the empty one in the table, which gives SE_ERR_NOASSOC.
    EXPECT_EQ(Code(ShellExecuteW(nullptr, L"open", nullptr, nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
    EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("args"))) << "refused calls start nothing";
}

// The handler's exit status decides, however long it takes to come: one that finds no browser fails, also when it
// looks for one a second first.
TEST(ShellExecuteTest, WaitsForTheHandlersExitStatus)
{
    const struct {
        const char* exitCode;
        INT_PTR result;
        DWORD error;
    } cases[] = {
        { "0", 42, ERROR_SUCCESS },
        { "3", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION },
        { "4", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.exitCode);
        FakePrograms fakes;
        const std::string code = item.exitCode;
        // With 0 the script exits at once; with 3 or 4 it first sleeps a second, so a call that
        // didn't wait would have no failure to report.
        fakes.Add("xdg-open",
            "[ " + code + " = 0 ] || { /bin/sleep 1; echo 'xdg-open: no method available' >&2; }\nexit " + code);
        SetLastError(ERROR_SUCCESS);
        const INT_PTR result
            = Code(ShellExecuteW(nullptr, L"open", L"https://example.com", nullptr, nullptr, SW_SHOWNORMAL));
        // Success is compared only as being above 32, so the 42 in the table stands for any such
        // value; failures must match exactly.
        EXPECT_EQ(result > 32, item.result > 32) << result;
        if (item.result <= 32) {
            EXPECT_EQ(result, item.result);
            EXPECT_EQ(GetLastError(), item.error);
        }
    }
}

TEST(ShellExecuteTest, FailsWhenTheDesktopHasNoUrlHandler)
{
    // Nothing is added, so the program itself is not found: SE_ERR_FNF, not the SE_ERR_NOASSOC of
    // a handler that ran and failed.
    FakePrograms fakes;
    EXPECT_EQ(
        Code(ShellExecuteW(nullptr, L"open", L"https://example.com", nullptr, nullptr, SW_SHOWNORMAL)), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}

/*
 * Checks the version text functions with tables of cases: comparing two versions, splitting a
 * string and telling whether a text is a version at all. Each test runs its whole table with
 * EXPECT, so one failing row doesn't hide the others, and prints the row's text as UTF-8.
 */
#include "app/device/update/VersionText.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string Utf8(const CString& text) { return platform::ToUtf8(text.GetString()); }

TEST(VersionTextTest, CompareVersionTellsWhichIsNewer)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int result;
    };
    // A result of 1 means b is newer, -1 that a is. Parts compare as numbers, so 2 is below 10,
    // and an empty part counts as 0. The 2 stands for equal numbers with a further part in b.
    // Numbers too large to tell apart come out equal.
    const Case cases[] = {
        { L"1.0.2", L"1.0.10", 1 },
        { L"1.2", L"1.2.0", 2 },
        { L"2.0", L"1.9", -1 },
        { L"1.0", L"1.0", 0 },
        { L"123", L"124", 1 },
        { L"130", L"124", -1 },
        { L"01.2", L"1.2", 0 },
        { L"1.0", L"1.", 0 },
        { L"", L"", 0 },
        { L"1", L"", -1 },
        { L"99999999999999999999", L"99999999999999999998", 0 },
        { L"1..2", L"1.0.2", 0 },
    };
    for (const Case& test : cases)
        EXPECT_EQ(CompareVersion(test.a, test.b), test.result) << Utf8(test.a) << " / " << Utf8(test.b);
}

TEST(VersionTextTest, SplitStringKeepsEmptyParts)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* delimiter;
        std::vector<std::string> parts;
    };
    // Text without a delimiter in it, even empty text, gives one part; an empty delimiter splits
    // nothing.
    const Case cases[] = {
        { L"1.0.2", L".", { "1", "0", "2" } },
        { L"1.", L".", { "1", "" } },
        { L".5", L".", { "", "5" } },
        { L"", L".", { "" } },
        { L"a--b--c", L"--", { "a", "b", "c" } },
        { L"abc", L"", { "abc" } },
    };
    for (const Case& test : cases) {
        std::vector<std::string> parts;
        for (const CString& part : SplitString(test.text, test.delimiter))
            parts.push_back(Utf8(part));
        EXPECT_EQ(parts, test.parts) << Utf8(test.text);
    }
}

TEST(VersionTextTest, OnlyNumbersPartedByDotsWithinTheLengthAreVersions)
{
    struct Case {
        const wchar_t* text;
        int maxLength;
        bool version;
    };
    // The length limit is inclusive and counts the dots too. Each part needs at least one digit,
    // and digits outside ASCII don't count.
    const Case cases[] = {
        { L"1.0.3", 10, true },
        { L"124", 9, true },
        { L"1234567890", 10, true },
        { L"12345678901", 10, false },
        { L"1234567890", 9, false },
        { L"", 10, false },
        { L"1.0\n", 10, false },
        { L"../1", 10, false },
        { L"1/2", 10, false },
        { L"v1.0", 10, false },
        { L"1 .0", 10, false },
        { L"\x0661.0", 10, false },
        { L".", 10, false },
        { L"1..2", 10, false },
        { L"1.", 10, false },
        { L".5", 10, false },
    };
    for (const Case& test : cases)
        EXPECT_EQ(IsVersionText(test.text, test.maxLength), test.version) << Utf8(test.text);
}

}

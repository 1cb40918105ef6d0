/*
 * Checks the wide CString and the narrow CStringA against literal results: printf-style
 * formatting, searching, slicing, editing, tokenizing, comparing and direct buffer access. The
 * wide format cases go through one variadic helper, so they exercise FormatV, while the narrow and
 * appending cases call the members directly. The tests share no strings, but the editing and
 * buffer tests change one string step by step, so their lines depend on the order they stand in.
 */
#include "platform/base/CString.h"

#include <gtest/gtest.h>

namespace {

// The arguments travel as C varargs, so nothing converts them: each must already have the type its
// specifier reads, which is why a null string is cast to a wide pointer below.
CString FormatWide(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    CString text;
    text.FormatV(format, args);
    va_end(args);
    return text;
}

TEST(CStringFormat, FollowsWindowsConventions)
{
    // In a wide format %s reads a wide string and %S a narrow one; in the narrow format of
    // CStringA the two swap.
    EXPECT_EQ(FormatWide(L"%s|%S", L"wide \u00e9", "narrow"), L"wide \u00e9|narrow");
    EXPECT_EQ(FormatWide(L"%hs|%ls|%ws", "h", L"l", L"w"), L"h|l|w");
    EXPECT_EQ(FormatWide(L"%c%C%lc", L'\u00e9', 'b', L'\u4e2d'), L"\u00e9b\u4e2d");
    EXPECT_EQ(FormatWide(L"%d %i %u %x %X %o", -5, 7, 4000000000u, 255, 255, 8), L"-5 7 4000000000 ff FF 10");
    EXPECT_EQ(FormatWide(L"%ld %lu", -70000, 70000u), L"-70000 70000");
    EXPECT_EQ(FormatWide(L"%I64d %lld %I64u", -9000000000LL, 9000000000LL, 18000000000ULL),
        L"-9000000000 9000000000 18000000000");
    // %*d takes its width from the arguments, here 4, before the value 9.
    EXPECT_EQ(FormatWide(L"%05d|%-4d|%+d|%*d|%.3d", 42, 7, 3, 4, 9, 5), L"00042|7   |+3|   9|005");
    // 2.25 is exact in binary, so one decimal is a true tie, and it goes to the even digit: 2.2,
    // not 2.3.
    EXPECT_EQ(FormatWide(L"%.2f %6.1f %e", 3.14159, 2.25, 1000.0), L"3.14    2.2 1.000000e+03");
    EXPECT_EQ(FormatWide(L"%-6s|%6s|%.2s", L"ab", L"cd", L"xyz"), L"ab    |    cd|xy");
    EXPECT_EQ(FormatWide(L"100%%"), L"100%");
    EXPECT_EQ(FormatWide(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
    EXPECT_EQ(FormatWide(L"%p", reinterpret_cast<void*>(0x12ff7c)), L"000000000012FF7C");
}

TEST(CStringFormat, NarrowStringTakesNarrowPercentS)
{
    CStringA text;
    text.Format("%s-%S-%d", "abc", L"def", 12);
    EXPECT_EQ(text, "abc-def-12");
}

TEST(CStringFormat, AppendFormatKeepsExistingText)
{
    CString text(L"DPI ");
    text.AppendFormat(L"%d/%d", 800, 1600);
    EXPECT_EQ(text, L"DPI 800/1600");
}

TEST(CString, SearchingAndSlicing)
{
    CString text(L"profile name profile");
    EXPECT_EQ(text.Find(L"profile"), 0);
    // Starting at index 1 passes over the match at 0, and the next one begins at 13.
    EXPECT_EQ(text.Find(L"profile", 1), 13);
    EXPECT_EQ(text.Find(L'x'), -1);
    EXPECT_EQ(text.Find(L'e', 100), -1);
    EXPECT_EQ(text.ReverseFind(L'e'), 19);
    // The answer is the earliest position of either character: n stands at 8, m only at 10.
    EXPECT_EQ(text.FindOneOf(L"mn"), 8);
    EXPECT_EQ(text.Left(7), L"profile");
    EXPECT_EQ(text.Right(7), L"profile");
    EXPECT_EQ(text.Mid(8, 4), L"name");
    EXPECT_EQ(text.Mid(8), L"name profile");
    EXPECT_EQ(text.Left(-3), L"");
    EXPECT_EQ(text.Mid(100), L"");
    EXPECT_EQ(text.Right(1000), text);
    EXPECT_EQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");
    EXPECT_EQ(CString(L"abc;def").SpanExcluding(L";"), L"abc");
}

TEST(CString, EditingOperations)
{
    CString text(L"  a,b,,c  ");
    EXPECT_EQ(text.Trim(), L"a,b,,c");
    EXPECT_EQ(text.Replace(L',', L';'), 3);
    EXPECT_EQ(text, L"a;b;;c");
    EXPECT_EQ(text.Replace(L";;", L"--"), 1);
    EXPECT_EQ(text, L"a;b--c");
    // Both dashes go, leaving "a;bc" with 4 characters, so inserting two at index 1 returns the
    // new length 6.
    EXPECT_EQ(text.Remove(L'-'), 2);
    EXPECT_EQ(text.Insert(1, L"xy"), 6);
    EXPECT_EQ(text, L"axy;bc");
    EXPECT_EQ(text.Delete(1, 2), 4);
    EXPECT_EQ(text, L"a;bc");
    EXPECT_EQ(text.MakeUpper(), L"A;BC");
    EXPECT_EQ(CString(L"xxabcxx").Trim(L'x'), L"abc");
    // The argument is a set of characters, not a prefix, and the y and x at the right end stay.
    EXPECT_EQ(CString(L"xyabcyx").TrimLeft(L"xy"), L"abcyx");
}

TEST(CString, TokenizeWalksAllTokens)
{
    CString text(L";a;;b;c");
    int position = 0;
    std::vector<CString> tokens;
    // The end shows in the position, which turns -1, and not in the token. Leading and doubled
    // separators give no empty tokens.
    for (CString token = text.Tokenize(L";", position); position != -1; token = text.Tokenize(L";", position))
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<CString> { L"a", L"b", L"c" }));
}

TEST(CString, ComparisonsAndConcatenation)
{
    CString a(L"Alpha");
    EXPECT_TRUE(a == L"Alpha");
    EXPECT_TRUE(L"Alpha" == a);
    EXPECT_TRUE(a != L"alpha");
    EXPECT_EQ(a.CompareNoCase(L"ALPHA"), 0);
    EXPECT_LT(a.Compare(L"Beta"), 0);
    EXPECT_TRUE(a < CString(L"Beta"));
    EXPECT_EQ(a + L"-" + CString(L"Beta") + L'!', L"Alpha-Beta!");
    EXPECT_EQ(CString(L'-', 3), L"---");
}

TEST(CString, BufferRoundTrip)
{
    CString text;
    wchar_t* buffer = text.GetBuffer(16);
    wcscpy(buffer, L"written");
    // Without a length the terminator written by wcscpy decides it: 7.
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 7);
    EXPECT_EQ(text, L"written");
    // The text survives a request for a smaller buffer, so releasing with length 3 cuts "written"
    // to "wri".
    text.GetBuffer(3);
    text.ReleaseBuffer(3);
    EXPECT_EQ(text, L"wri");
}

TEST(CString, NarrowConversionUsesAnsiCodePage)
{
    CString wide("plain ascii");
    EXPECT_EQ(wide, L"plain ascii");
    CStringA narrow(CString(L"back"));
    EXPECT_EQ(narrow, "back");
}

}

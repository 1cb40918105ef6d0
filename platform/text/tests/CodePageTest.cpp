/*
 * Checks the code page conversions against fixed pairs of bytes and text, through both the
 * whole-string helpers and the Windows-style functions. The cases cover round trips, returned
 * sizes, error codes and the replacement of input that does not convert. Several tests clear the
 * last error first, so that a code left by an earlier call cannot pass for the expected one. The
 * charsets used must be available to iconv on the machine.
 */
#include "platform/text/CodePage.h"
#include "platform/base/WinError.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    UINT codePage;
    std::string bytes;
    std::wstring text;
};

TEST(CodePage, DecodesNamedCodePages)
{
    // Each pair is converted both ways, so the bytes must be the form the encoder produces. The
    // UTF-16 case states its length because a plain literal would end at the first zero byte.
    const DecodeCase cases[] = {
        { CP_UTF8, "caf\xC3\xA9 \xF0\x9F\x98\x80", L"caf\u00e9 \U0001F600" },
        { 1252, "\x80 \xE9", L"\u20ac \u00e9" },
        { 936, "\xD6\xD0\xCE\xC4", L"\u4e2d\u6587" },
        { 950, "\xA4\xA4\xA4\xE5", L"\u4e2d\u6587" },
        { 932, "\x93\xFA\x96\x7B", L"\u65e5\u672c" },
        { 1251, "\xCF\xF0\xE8", L"\u041f\u0440\u0438" },
        { 1200, std::string("a\0\xe9\0", 4), L"a\u00e9" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::DecodeBytes(c.codePage, c.bytes), c.text) << c.codePage;
        EXPECT_EQ(platform::EncodeText(c.codePage, c.text), c.bytes) << c.codePage;
    }
}

TEST(CodePage, MultiByteToWideCharCountsTerminatorAndSizes)
{
    const char* text = "h\xC3\xA9llo";
    // Five characters and the terminator make 6. The next call takes 3 bytes, 'h' and the two of
    // U+00E9, and counts no terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), 6);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, 3, nullptr, 0), 2);
    wchar_t buffer[6];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, 6), 6);
    EXPECT_STREQ(buffer, L"h\u00e9llo");
    wchar_t small[3];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST(CodePage, InvalidUtf8IsReplacedOrRefused)
{
    // Split because \xFFb would be read as one hexadecimal escape. FF is not valid in UTF-8, and
    // C3 lacks its second byte.
    const char bad[] = "a\xFF"
                       "b\xC3";
    wchar_t buffer[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, 4, buffer, 8), 4);
    EXPECT_EQ(std::wstring(buffer, 4), L"a\uFFFDb\uFFFD");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, 4, buffer, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, BadArgumentsFailWithTheirErrors)
{
    wchar_t buffer[4];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "a", -1, buffer, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"a", -1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(CodePage, WideCharToMultiByteUsesDefaultCharacter)
{
    char buffer[8] = {};
    BOOL used = FALSE;
    // U+4E2D has no place in 1252, so the 4 bytes are 'a', '#', E9 and the terminator.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, L"a\u4e2d\u00e9", -1, buffer, 8, "#", &used), 4);
    EXPECT_STREQ(buffer, "a#\xE9");
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"\U0001F600", 1, buffer, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(buffer, 4), "\xF0\x9F\x98\x80");
}

TEST(CodePage, LoneSurrogateInUtf8IsReplacedOrRefused)
{
    const wchar_t text[] = { L'a', static_cast<wchar_t>(0xD800), L'b', 0 };
    EXPECT_EQ(platform::ToUtf8(text),
        "a\xEF\xBF\xBD"
        "b");
    char buffer[8];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, buffer, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePage, AnsiCodePageIsStableOnUtf8Locales)
{
    UINT acp = GetACP();
    // Holds in a legacy locale too, since UTF-8 is not among the pages GetACP can return.
    EXPECT_NE(acp, CP_UTF8);
    EXPECT_TRUE(IsValidCodePage(acp));
    EXPECT_FALSE(platform::CodePageCharset(CP_ACP).empty());
}

}

namespace {

TEST(CodePage, BadUnitsOfUtf16AndUtf32AreReplacedWhole)
{
    // A lone high surrogate, a lone low surrogate, then a pair: the units after stay aligned.
    std::string utf16("\x00\xD8"
                      "a\0"
                      "\x00\xDC"
                      "\x3D\xD8\x00\xDE",
        10);
    EXPECT_EQ(platform::DecodeBytes(1200, utf16), L"\uFFFDa\uFFFD\U0001F600");
    EXPECT_EQ(platform::DecodeBytes(1200, utf16, L'?'), L"?a?\U0001F600");
    // The first unit is 0x00110000, one above the largest code point. Its four bytes give a single
    // '?', and 'b' is read from its own boundary.
    std::string utf32("\x00\x00\x11\x00"
                      "b\0\0\0",
        8);
    EXPECT_EQ(platform::DecodeBytes(12000, utf32, L'?'), L"?b");
}

TEST(CodePage, UnencodableCharactersTakeAWholeUnit)
{
    std::wstring text = { L'a', static_cast<wchar_t>(0xD800), L'b' };
    // The '?' takes the width and byte order of the code page: 3F 00, then 00 3F, then 3F 00 00
    // 00.
    EXPECT_EQ(platform::EncodeText(1200, text), std::string("a\0?\0b\0", 6));
    EXPECT_EQ(platform::EncodeText(1201, text), std::string("\0a\0?\0b", 6));
    EXPECT_EQ(platform::EncodeText(12000, text), std::string("a\0\0\0?\0\0\0b\0\0\0", 12));
    char buffer[8] = {};
    EXPECT_EQ(WideCharToMultiByte(1200, 0, text.data(), 3, buffer, 8, nullptr, nullptr), 6);
    EXPECT_EQ(std::string(buffer, 6), std::string("a\0?\0b\0", 6));
}

TEST(CodePage, NamedCodePagesOfTheSystemConverter)
{
    // These numbers have their own entries in CodePageCharset and do not use the CP fallback.
    const DecodeCase cases[] = {
        { 154, "\x80", L"\u0496" },
        { 10007, "\x80", L"\u0410" },
        { 10029, "\x80", L"\u00c4" },
        { 20106, "[", L"\u00c4" },
        { 20936, "\xD6\xD0", L"\u4e2d" },
        { 51932, "\xC6\xFC", L"\u65e5" },
        { 38598, "\xE0", L"\u05d0" },
        { 20269, "A", L"A" },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsValidCodePage(c.codePage)) << c.codePage;
        EXPECT_EQ(platform::DecodeBytes(c.codePage, c.bytes), c.text) << c.codePage;
    }
}

}

/*
 * Checks reading of INI files through GetPrivateProfileStringW and GetPrivateProfileSectionW:
 * encodings, size limits, parsing rules and cut buffers. Tests write exact bytes into a temporary
 * folder with the fixture's Write, which returns the wide path, and mostly look values up through
 * its Read. The two calls treat the same text differently: a single value loses its enclosing
 * quotes, while a section listing keeps them.
 */
#include "platform/files/ProfileString.h"

#include "platform/base/WinError.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr DWORD BufferSize = 260;

// Splits each character into two bytes in the wanted order: U+4E2D becomes 2D 4E in little endian
// and 4E 2D in big endian. There are no surrogate pairs, so the text must stay within U+FFFF.
std::string Utf16(std::wstring_view text, bool bigEndian)
{
    std::string bytes;
    for (wchar_t ch : text) {
        char high = static_cast<char>((ch >> 8) & 0xFF);
        char low = static_cast<char>(ch & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class ProfileStringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-ini-XXXXXX";
        m_root = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::wstring Write(const std::string& name, const std::string& bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is read. An existing file of that name is replaced.
        std::ofstream(m_root + "/" + name, std::ios::binary) << bytes;
        return platform::FromUtf8(m_root + "/" + name);
    }

    // Looks up one value in a buffer prefilled with '#', so that the returned text ends only where
    // the call put a terminator. The copied length is handed out only if asked for.
    static std::wstring Read(const std::wstring& file, const wchar_t* section, const wchar_t* key,
        const wchar_t* fallback = L"", DWORD* length = nullptr)
    {
        wchar_t buffer[BufferSize];
        wmemset(buffer, L'#', BufferSize);
        DWORD copied = GetPrivateProfileStringW(section, key, fallback, buffer, BufferSize, file.c_str());
        if (length)
            *length = copied;
        return buffer;
    }

    std::string m_root;
};

struct EncodingCase {
    const char* name;
    std::string bytes;
};

TEST_F(ProfileStringTest, ReadsEveryFileEncoding)
{
    const std::wstring text = L"[LAN]\r\n17=Version\r\n18=Caf\u00e9 \u4e2d\u6587\r\n";
    const EncodingCase cases[] = {
        { "utf16le", "\xFF\xFE" + Utf16(text, false) },
        { "utf16be", "\xFE\xFF" + Utf16(text, true) },
        { "utf8bom", "\xEF\xBB\xBF" + platform::ToUtf8(text) },
        { "utf8", platform::ToUtf8(text) },
    };
    for (const auto& c : cases) {
        std::wstring file = Write(c.name, c.bytes);
        EXPECT_EQ(Read(file, L"LAN", L"17"), L"Version") << c.name;
        EXPECT_EQ(Read(file, L"LAN", L"18"), L"Caf\u00e9 \u4e2d\u6587") << c.name;
    }

    ASSERT_EQ(GetACP(), 1252u);
    std::wstring ansi = Write("ansi", "[LAN]\n18=Caf\xE9\n");
    EXPECT_EQ(Read(ansi, L"LAN", L"18"), L"Caf\u00e9");
    // Ending in what starts a UTF-8 character, with no other: a UTF-8 file cut short there, and the reader shows it.
    std::wstring ansiEnd = Write("ansi-end", "[LAN]\n18=Caf\xE9");
    EXPECT_EQ(Read(ansiEnd, L"LAN", L"18"), L"Caf\ufffd");
}

TEST_F(ProfileStringTest, AUtf8FileCutInsideItsLastCharacterStaysUtf8)
{
    // The last character is E6 96 87 in UTF-8: the first cut leaves E6 96, the second only E6.
    // Either remainder must become a single U+FFFD, and the earlier characters must still be read
    // as UTF-8.
    const std::string whole = platform::ToUtf8(L"[LAN]\n17=\u7248\u672c\n18=Caf\u00e9 \u4e2d\u6587");
    // The last character takes three bytes: one or two of them are left.
    for (size_t cut = 1; cut <= 2; ++cut) {
        std::wstring file = Write("cut", whole.substr(0, whole.size() - cut));
        EXPECT_EQ(Read(file, L"LAN", L"17"), L"\u7248\u672c") << cut;
        EXPECT_EQ(Read(file, L"LAN", L"18"), L"Caf\u00e9 \u4e2d\ufffd") << cut;
    }
    // The cut character is the file's only one of more than one byte.
    const std::string cafe = platform::ToUtf8(L"[LAN]\n17=Version\n18=caf\u00e9");
    const std::string chinese = platform::ToUtf8(L"[LAN]\n17=Version\n18=\u4e2d");
    // The remainders are C3 of the first text, then E4 B8 and E4 of the second. With no other
    // character to prove the encoding, the cut end alone must not turn the file into ANSI.
    for (const std::string& cut : { cafe.substr(0, cafe.size() - 1), chinese.substr(0, chinese.size() - 1),
             chinese.substr(0, chinese.size() - 2) }) {
        std::wstring file = Write("only", cut);
        EXPECT_EQ(Read(file, L"LAN", L"17"), L"Version");
        EXPECT_EQ(Read(file, L"LAN", L"18"), cut.find("caf") != std::string::npos ? L"caf\ufffd" : L"\ufffd");
    }
}

// A FIFO, a device or a far larger file at the file's place reads as a missing file, and is never waited on.
TEST_F(ProfileStringTest, OnlyARegularFileWithinTheLimitIsRead)
{
    const testing_support::HostileFiles hostile(m_root + "/hostile", ".lan");
    ASSERT_TRUE(hostile.Ready());
    std::string limit = "[LAN]\n17=Version\n";
    // Pads with a comment line up to the exact limit. The 2 taken off stands for the semicolon and
    // the line break around the blanks.
    limit += ";" + std::string(platform::kMaxProfileFileBytes - limit.size() - 2, ' ') + "\n";
    ASSERT_EQ(limit.size(), platform::kMaxProfileFileBytes);
    const std::wstring atLimit = Write("limit.lan", limit);
    // One byte more than the limit is enough for the whole file to be refused.
    const std::wstring overLimit = Write("over.lan", limit + "\n");

    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        std::string wrong;
        if (Read(atLimit, L"LAN", L"17") != L"Version")
            wrong += "a file of the largest size is not read\n";
        std::vector<std::wstring> refused = { overLimit };
        for (const auto& file : hostile.Files())
            refused.push_back(platform::FromUtf8(file.path.string()));
        for (const std::wstring& file : refused) {
            wchar_t section[BufferSize];
            // Both calls must treat the file as missing: the value falls back to the default, and
            // the section comes back as an empty list with length 0.
            if (Read(file, L"LAN", L"17", L"fallback") != L"fallback"
                || GetPrivateProfileSectionW(L"LAN", section, BufferSize, file.c_str()) != 0 || section[0] != L'\0')
                wrong += platform::ToUtf8(file) + " is read\n";
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "a read waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

TEST_F(ProfileStringTest, MissingFileSectionOrKeyGivesTheDefault)
{
    std::wstring file = Write("1033.lan", "[LAN]\n17=Version\n[OTHER]\n18=Elsewhere\n");
    // Starts at a value no result here has, so that the 0 below must have been written by the
    // call.
    DWORD length = 99;
    SetLastError(0);
    EXPECT_EQ(Read(file, L"LAN", L"18", L"", &length), L"");
    EXPECT_EQ(length, 0u);
    // A missing key in an existing file reports the same error as a missing file.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Read(file, L"NONE", L"17"), L"");
    EXPECT_EQ(Read(platform::FromUtf8(m_root + "/missing.lan"), L"LAN", L"17"), L"");
    // A folder in the file's place also gives the default.
    EXPECT_EQ(Read(platform::FromUtf8(m_root), L"LAN", L"17"), L"");
    // Trailing blanks of the default are dropped, which leaves 8 of its 10 characters.
    EXPECT_EQ(Read(file, L"LAN", L"99", L"fallback  ", &length), L"fallback");
    EXPECT_EQ(length, 8u);
    // A null default counts as an empty one.
    EXPECT_EQ(Read(file, L"LAN", L"99", nullptr), L"");
}

TEST_F(ProfileStringTest, LongValuesAreCutToTheBuffer)
{
    // The buffer of 260 holds 259 characters and the terminator. The 'b' at index 258 is therefore
    // the last to fit, and the 'c' at 259 gives way to the terminator.
    std::wstring value(300, L'a');
    value[258] = L'b';
    value[259] = L'c';
    // A very long line ahead of the wanted key must be passed over as one line, without pieces of
    // it being taken for entries.
    std::string line(100000, 'z');
    std::wstring file = Write("long.lan", "[LAN]\n5=" + line + "\n17=" + platform::ToUtf8(value) + "\n");
    DWORD length = 0;
    std::wstring read = Read(file, L"LAN", L"17", L"", &length);
    EXPECT_EQ(length, BufferSize - 1);
    EXPECT_EQ(read, value.substr(0, BufferSize - 1));
    EXPECT_EQ(read.back(), L'b');

    // A buffer of one character has room for the terminator only.
    wchar_t tiny[1] = { L'#' };
    EXPECT_EQ(GetPrivateProfileStringW(L"LAN", L"17", L"", tiny, 1, file.c_str()), 0u);
    EXPECT_EQ(tiny[0], L'\0');
}

TEST_F(ProfileStringTest, ParsingRules)
{
    // The first lines end in a bare carriage return, the others in a line feed, and both count as
    // line ends. The first 17 stands before any section and must not be found.
    std::wstring file = Write("rules.lan",
        "; a comment\r"
        "17=outside any section\r"
        "[ lan ]\r"
        "  Key One  =  spaced value  \n"
        "quoted=\"  kept blanks \"\n"
        "single='x'\n"
        "half=\"open\n"
        "empty=\n"
        "no equals sign\n"
        ";17=commented\n"
        "17=first\n"
        "17=second\n"
        "inline=a ; not a comment\n"
        "[OTHER]\n"
        "other=1\n");
    // Section and key names match without regard to case, and blanks around names and values are
    // dropped.
    EXPECT_EQ(Read(file, L"LAN", L"key one"), L"spaced value");
    EXPECT_EQ(Read(file, L"LAN", L"quoted"), L"  kept blanks ");
    EXPECT_EQ(Read(file, L"LAN", L"single"), L"x");
    // Quotes are removed only as a pair, so a lone opening one stays part of the value.
    EXPECT_EQ(Read(file, L"LAN", L"half"), L"\"open");
    // A key with nothing after its equals sign exists, so the default is not used.
    EXPECT_EQ(Read(file, L"LAN", L"empty", L"default"), L"");
    // The first of two equal keys wins, and the commented one does not count.
    EXPECT_EQ(Read(file, L"LAN", L"17"), L"first");
    EXPECT_EQ(Read(file, L"LAN", L"inline"), L"a ; not a comment");
    // The search ends with the section: a key of the next one is not found from here.
    EXPECT_EQ(Read(file, L"LAN", L"other"), L"");
    EXPECT_EQ(Read(file, L"other", L"OTHER"), L"1");
}

TEST_F(ProfileStringTest, EnumerationIsRefusedWithAnEmptyBuffer)
{
    std::wstring file = Write("1033.lan", "[LAN]\n17=Version\n");
    wchar_t buffer[BufferSize] = L"junk";
    // On Windows a null section or key asks for a list of names; here such a call copies nothing
    // and leaves an empty text.
    EXPECT_EQ(GetPrivateProfileStringW(nullptr, nullptr, L"", buffer, BufferSize, file.c_str()), 0u);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(GetPrivateProfileStringW(L"LAN", nullptr, L"", buffer, BufferSize, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileStringW(L"LAN", L"17", L"", nullptr, BufferSize, file.c_str()), 0u);
}

// The entries of a section in file order, as "key=value" lines, or a bare line without '='.
std::vector<std::wstring> SectionEntries(const wchar_t* buffer, DWORD length)
{
    std::vector<std::wstring> entries;
    for (DWORD start = 0; start < length;) {
        entries.emplace_back(buffer + start);
        // One more than the entry's length steps over its terminator: "17=first" has 8 characters,
        // so the next entry starts 9 further on.
        start += static_cast<DWORD>(entries.back().size()) + 1;
    }
    return entries;
}

TEST_F(ProfileStringTest, ASectionComesWholeInFileOrder)
{
    // Two sections match the name, but only the first is listed. Its blank and comment lines are
    // left out, while repeated keys and the line without an equals sign stay.
    std::wstring file = Write("rules.lan",
        "17=outside any section\n"
        "[ lan ]\n"
        "  Key One  =  spaced value  \n"
        "quoted=\"  kept \"\n"
        "\n"
        ";17=commented\n"
        "no equals sign\n"
        "17=first\n"
        "17=second\n"
        "[OTHER]\n"
        "other=1\n"
        "[LAN]\n"
        "later=not in the first section\n");
    wchar_t buffer[BufferSize];
    const DWORD length = GetPrivateProfileSectionW(L"LAN", buffer, BufferSize, file.c_str());
    // The parentheses around the expected vector keep the commas in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(SectionEntries(buffer, length),
        (std::vector<std::wstring> {
            L"Key One=spaced value", L"quoted=\"  kept \"", L"no equals sign", L"17=first", L"17=second" }));
    EXPECT_EQ(buffer[length], L'\0');

    // Too small a buffer: the entries that fit, and the size less two; what the length covers past them is NULs.
    wchar_t small[30];
    wmemset(small, L'#', 30);
    EXPECT_EQ(GetPrivateProfileSectionW(L"LAN", small, 30, file.c_str()), 28u);
    EXPECT_EQ(std::wstring(small), L"Key One=spaced value");
    EXPECT_EQ(small[21], L'\0') << "the list still ends";
    // The first entry has 20 characters, at 0 to 19. The next would need 17 more with its
    // terminator, from index 21 on, which does not fit into 30, so everything from 20 to 29 is
    // NUL.
    EXPECT_EQ(std::wstring(small + 20, 10), std::wstring(10, L'\0'));

    EXPECT_EQ(GetPrivateProfileSectionW(L"NONE", buffer, BufferSize, file.c_str()), 0u);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(
        GetPrivateProfileSectionW(L"LAN", buffer, BufferSize, platform::FromUtf8(m_root + "/missing.lan").c_str()), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(buffer, L"");
}

}

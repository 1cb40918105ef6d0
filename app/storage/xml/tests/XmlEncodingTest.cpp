/*
 * Checks the steps that decide how a file's bytes become text: finding a declared encoding name,
 * mapping the name to a code page, testing bytes for UTF-8, and converting in both directions. The
 * name table is checked entry by entry, while the lookup and detection rules are pinned by rows of
 * accepted and refused input. The converter takes encoding names and not code pages, so its
 * results rest on the same name rules.
 */
#include "app/storage/xml/XmlEncodingDetection.h"
#include "app/storage/xml/XmlEncodingNames.h"
#include "app/storage/xml/XmlTextConverter.h"
#include "app/storage/xml/tests/XmlTestPrinters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(XmlEncodingNames, TableHoldsEveryNameOnce)
{
    auto table = XmlEncodingNameTable();
    // 365 names share 110 code pages, so most entries are aliases and the lookup works in one
    // direction only.
    EXPECT_EQ(table.size(), 365u);
    std::set<std::wstring_view> names;
    std::set<int> codePages;
    for (const auto& entry : table) {
        // insert reports false for a name that is already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE(names.insert(entry.name).second) << testing::PrintToString(std::wstring(entry.name));
        codePages.insert(entry.codePage);
        EXPECT_EQ(CodePageFromEncodingName(entry.name), entry.codePage)
            << testing::PrintToString(std::wstring(entry.name));
    }
    EXPECT_EQ(codePages.size(), 110u);
}

struct NameCase {
    const wchar_t* name;
    int codePage;
};

TEST(XmlEncodingNames, NamesMapToCodePages)
{
    // An empty name gives 0 and an unknown one -1. Capital "UTF-32" at the start gives 65005
    // whatever follows, while other spellings are looked up without regard to case, so utf-32
    // gives 12000. Blanks are not trimmed: "iso-8859-1 " is unknown.
    const NameCase cases[] = {
        { L"", 0 },
        { L"UTF-8", 65001 },
        { L"utf-8", 65001 },
        { L"Windows-1252", 1252 },
        { L"WINDOWS-1252", 1252 },
        { L"UTF-16", 1200 },
        { L"UTF-16LE", 1200 },
        { L"UTF-16BE", 1201 },
        { L"UTF-32", 65005 },
        { L"UTF-32BE", 65005 },
        { L"UTF-32 anything", 65005 },
        { L"utf-32", 12000 },
        { L"Utf-32be", 12001 },
        { L"cp1256 ", 1256 },
        { L"latin9", 28605 },
        { L"LATIN-9", 28605 },
        { L"Shift_JIS", 932 },
        { L"cp500", 775 },
        { L"iso-8859-1 ", -1 },
        { L"utf-9", -1 },
        { L"\u00e9", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CodePageFromEncodingName(c.name), c.codePage) << testing::PrintToString(std::wstring(c.name));
    EXPECT_EQ(CodePageFromEncodingName(std::wstring(99, L'a')), -1);
    // Five characters plus 95 blanks make exactly 100, the first length that is refused.
    EXPECT_EQ(CodePageFromEncodingName(L"utf-8" + std::wstring(95, L' ')), -1) << "100 characters or more";
}

struct Utf8Case {
    std::string bytes;
    bool passes;
};

TEST(XmlEncodingDetection, Utf8TestJudgesLeadBytesByThreeBits)
{
    // The 0x40 bit of a lead byte plays no part: 0x80 opens two bytes as 0xC0 does, 0xA0 three as
    // 0xE0, 0xB0 four as 0xF0. Overlong forms and encoded surrogates pass as well. A sequence that
    // is cut short, or broken by an ordinary character, fails. The literals are split before "a"
    // because it would otherwise be read as another hex digit.
    const Utf8Case cases[] = {
        { "", true },
        { "plain <ascii/>", true },
        { "caf\xC3\xA9", true },
        { "\xE4\xB8\xAD", true },
        { "\xF0\x9F\x98\x80", true },
        { "\xC0\x80", true },
        { "\xED\xA0\x80", true },
        { "\x80\x80", true },
        { "\xA0\x80\x80", true },
        { "\xB0\x80\x80\x80", true },
        { "\xB8\x80\x80\x80", false },
        { "\xF8\x80\x80\x80\x80", false },
        { "\xFF", false },
        { "\xC3", false },
        { "\xC3"
          "a",
            false },
        { "\xE4\xB8", false },
        { "\xE4\xB8"
          "a",
            false },
        { "\xF0\x9F\x98", false },
        { "caf\xE9 ok", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesUtf8Test(c.bytes), c.passes) << testing::PrintToString(c.bytes);
}

struct DeclarationCase {
    const wchar_t* text;
    const wchar_t* encoding;
};

TEST(XmlEncodingDetection, DeclaredEncodingIsFoundInOrder)
{
    // An XML declaration counts only at the very first character, and its value comes back raw,
    // with &amp; left as it is. Otherwise a meta element inside html is used, if it has http-equiv
    // Content-Type and a charset= in its content; the short form <meta charset> gives nothing.
    const DeclarationCase cases[] = {
        { L"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>", L"windows-1252" },
        { L"<?XML ENCODING='Shift_JIS'?><a/>", L"Shift_JIS" },
        { L"<?xml version=\"1.0\" encoding=\"&amp;x\"?>", L"&amp;x" },
        { L"<?xml version=\"1.0\"?><a/>", L"" },
        { L" <?xml version=\"1.0\" encoding=\"latin1\"?><a/>", L"" },
        { L"<!-- c --><?xml version=\"1.0\" encoding=\"latin1\"?><a/>", L"" },
        { L"<a><?xml encoding=\"latin1\"?></a>", L"" },
        { L"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head></html>",
            L"koi8-r" },
        { L"<HTML><HEAD><META HTTP-EQUIV='content-type' CONTENT='text/html;charset = big5'>", L"big5" },
        { L"<!DOCTYPE html><html><title>x</title><meta http-equiv=\"Content-Type\" content=\"charset=gbk\">", L"gbk" },
        { L"<html><head><meta charset=\"utf-8\"></head></html>", L"" },
        { L"<html><head></head><meta http-equiv=\"Content-Type\" content=\"charset=gbk\"></html>", L"" },
        { L"<html><meta http-equiv=\"Refresh\" content=\"charset=gbk\"></html>", L"" },
        { L"<html><meta http-equiv=\"Content-Type\" content=\"text/html\"></html>", L"" },
        { L"<body><html><meta http-equiv=\"Content-Type\" content=\"charset=gbk\"></html></body>", L"" },
        { L"<html>< x><meta http-equiv=\"Content-Type\" content=\"charset=gbk\"></html>", L"" },
        { L"<?xml version=\"1.0\"?><html><meta http-equiv=\"Content-Type\" content=\"charset=gbk\">", L"gbk" },
        { L"", L"" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindDeclaredEncoding(c.text), CString(c.encoding)) << testing::PrintToString(std::wstring(c.text));
}

TEST(XmlTextConverter, ConvertsThroughTheNamedCodePage)
{
    // The target name comes first and the source second. ToWide reads by the source, FromWide
    // writes by the target.
    XmlTextConverter decoder(L"UTF-16", L"windows-1252");
    EXPECT_EQ(decoder.ToWide("\x80 caf\xE9"), CString(L"\u20ac caf\u00e9"));
    XmlTextConverter unknown(L"UTF-16", L"no-such-name");
    EXPECT_EQ(unknown.ToWide("caf\xE9"), CString(L"caf\u00e9")) << "read in the ANSI code page";

    XmlTextConverter latin1(L"iso-8859-1", L"UTF-16");
    EXPECT_EQ(latin1.FromWide(L"caf\u00e9"), "caf\xE9");
    EXPECT_FALSE(latin1.CharactersLost());
    // A character that the code page lacks becomes '?', and the call still returns the rest; only
    // CharactersLost tells of it.
    EXPECT_EQ(latin1.FromWide(L"\u4e2d!"), "?!");
    EXPECT_TRUE(latin1.CharactersLost());

    XmlTextConverter utf8(L"UTF-8", L"UTF-16");
    EXPECT_EQ(utf8.FromWide(L"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_FALSE(utf8.CharactersLost());

    XmlTextConverter utf32(L"UTF-32", L"UTF-16");
    // UTF-32 is written as little-endian units without a mark, so two characters take 8 bytes. The
    // length is passed because the literal holds null bytes.
    EXPECT_EQ(utf32.FromWide(L"A\U0001F600"), std::string("A\0\0\0\x00\xF6\x01\x00", 8));
    XmlTextConverter fromUtf32(L"UTF-16", L"UTF-32");
    // The second unit is 0xD800, a surrogate alone, which is no character and becomes '?'.
    EXPECT_EQ(fromUtf32.ToWide(std::string("A\0\0\0\x00\xD8\0\0\x00\xF6\x01\x00", 12)), CString(L"A?\U0001F600"));
}

}

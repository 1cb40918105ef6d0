/*
 * Checks how the engine reads and writes RTF and plain text, both through its stream messages and
 * by calling the RTF reader and writer directly. Streams are strings in memory: a callback gets a
 * pointer to one as its cookie and copies bytes out of it or appends to it. The usual proof is a
 * round trip, where text is saved, replaced, loaded and compared, and often saved once more to see
 * that the bytes stay the same. Other tests feed in nested, damaged or very long input and check
 * what text is kept, what is refused and how much is read.
 */
#include "TextEngineFixture.h"

#include "platform/textserv/RtfDocument.h"

#include <cwchar>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace textserv_testing;

namespace {

// The format of one character of a document read.
const CharStyle& StyleAt(const RtfDocument& document, std::size_t index)
{
    // Walks the runs and takes each length off the index until it falls inside one. With runs of 2
    // and 3 characters, index 3 becomes 1 in the second run.
    for (const StyleRun& run : document.runs) {
        if (index < run.length)
            return document.styles[run.style];
        index -= run.length;
    }
    // An index past the last run gets the default style; it is static because the function returns
    // a reference.
    static const CharStyle kNone;
    return kNone;
}

// The cookie behind both callbacks. Reading moves the position forward; writing only appends and
// leaves the position alone.
struct MemoryStream {
    std::string bytes;
    std::size_t at = 0;
    // Any value but 0 makes each read fail with it before a byte is given.
    DWORD failWith = 0;
};

// Gives at most the bytes asked for and then those that remain. At the end it reports 0 bytes with
// a result of 0, which is how a stream callback says that there is no more; any other result is an
// error that stops the reading.
DWORD ReadFrom(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
{
    auto* stream = reinterpret_cast<MemoryStream*>(cookie);
    if (stream->failWith)
        return stream->failWith;
    // The position never passes the size, because it moves by no more than what remains, so this
    // unsigned subtraction cannot wrap.
    auto n = std::min<std::size_t>(static_cast<std::size_t>(count), stream->bytes.size() - stream->at);
    std::copy_n(stream->bytes.data() + stream->at, n, buffer);
    stream->at += n;
    *done = static_cast<LONG>(n);
    return 0;
}

DWORD WriteTo(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
{
    auto* stream = reinterpret_cast<MemoryStream*>(cookie);
    stream->bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(count));
    *done = count;
    return 0;
}

class TextEngineRtfTest : public TextEngineFixture {
protected:
    // Saves the whole document and checks that the message's result is the number of bytes the
    // callback received.
    std::string Save()
    {
        MemoryStream out;
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&out), 0, WriteTo };
        LRESULT written = Send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        EXPECT_EQ(written, static_cast<LRESULT>(out.bytes.size()));
        return out.bytes;
    }
    // Returns what the message returns, which the tests expect to be the number of characters now
    // held, or 0 when nothing was taken. The callback's error code comes back in the stream
    // structure and is passed on only when the caller asks for it.
    LRESULT Load(const std::string& rtf, DWORD failWith = 0, DWORD* error = nullptr)
    {
        MemoryStream in { rtf, 0, failWith };
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&in), 0, ReadFrom };
        LRESULT result = Send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
        if (error)
            *error = stream.dwError;
        return result;
    }
    // Selects the range to read its format, so the caller's selection is lost; later messages that
    // work on the selection see this range.
    CHARFORMAT2W FormatOf(LONG start, LONG end)
    {
        SetSel(start, end);
        CHARFORMAT2W format {};
        format.cbSize = sizeof(format);
        Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
};

// Covers what RTF has to escape (braces, a backslash, characters beyond ASCII and one beyond 16
// bits) together with each kind of character format and a paragraph alignment.
TEST_F(TextEngineRtfTest, RoundTripKeepsTextAndFormats)
{
    const wchar_t* text = L"Bold {red} big\\ caf\x00E9 \x20AC \U0001F600\r\nsub Serif";
    services->TxSetText(text);
    CHARFORMAT2W format {};
    format.dwMask = CFM_BOLD;
    format.dwEffects = CFE_BOLD;
    Format(0, 4, format);
    format = {};
    format.dwMask = CFM_COLOR | CFM_ITALIC;
    format.dwEffects = CFE_ITALIC;
    format.crTextColor = RGB(200, 10, 20);
    // The range from 5 to 10 takes in the braces, which mark groups in RTF and must come back as
    // text.
    Format(5, 10, format);
    format = {};
    format.dwMask = CFM_SIZE | CFM_UNDERLINE;
    format.dwEffects = CFE_UNDERLINE;
    format.yHeight = 480;
    Format(11, 14, format);
    format = {};
    format.dwMask = CFM_OFFSET;
    // A negative offset lowers the text, here by 60 twips or 3 points.
    format.yOffset = -60;
    Format(28, 31, format);
    format = {};
    format.dwMask = CFM_FACE;
    std::wcscpy(format.szFaceName, L"DejaVu Serif");
    Format(32, 37, format);
    PARAFORMAT2 para {};
    para.cbSize = sizeof(para);
    para.dwMask = PFM_ALIGNMENT;
    para.wAlignment = PFA_RIGHT;
    // Works on the selection, which the last Format left in the second paragraph.
    Send(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));

    std::string rtf = Save();
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // stream begins with the RTF header.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    // 8364 is 0x20AC, the euro sign; the question mark after it is what a reader without Unicode
    // shows instead.
    EXPECT_NE(rtf.find("\\u8364?"), std::string::npos);
    // The formats are read from the engine character by character before saving, so the comparison
    // is with what it really held and not with what was asked for.
    std::vector<CHARFORMAT2W> before;
    std::wstring saved = Text();
    for (LONG i = 0; i < static_cast<LONG>(saved.size()); ++i)
        before.push_back(FormatOf(i, i + 1));

    services->TxSetText(L"something else");
    EXPECT_EQ(Load(rtf), static_cast<LRESULT>(saved.size()));
    EXPECT_EQ(Text(), saved);
    for (LONG i = 0; i < static_cast<LONG>(saved.size()); ++i) {
        CHARFORMAT2W after = FormatOf(i, i + 1);
        EXPECT_EQ(after.dwEffects, before[i].dwEffects) << i;
        EXPECT_EQ(after.yHeight, before[i].yHeight) << i;
        EXPECT_EQ(after.yOffset, before[i].yOffset) << i;
        EXPECT_EQ(after.crTextColor & 0xFFFFFF, before[i].crTextColor & 0xFFFFFF) << i;
        EXPECT_EQ(std::wstring(after.szFaceName), std::wstring(before[i].szFaceName)) << i;
    }
    // The loop above left the last character selected, so this reads the second paragraph, the one
    // aligned right before saving.
    Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
    EXPECT_EQ(para.wAlignment, PFA_RIGHT);
    // A second save has to give the same bytes; otherwise a file would change each time it is
    // opened and saved.
    EXPECT_EQ(Save(), rtf);
}

TEST_F(TextEngineRtfTest, ParagraphAlignmentsRoundTrip)
{
    const std::wstring text = L"left\r\ncentre\r\nright\r\n";
    // One alignment more than there are named lines, because the text ends in a line break and so
    // has an empty fourth paragraph.
    const std::vector<WORD> alignments { PFA_LEFT, PFA_CENTER, PFA_RIGHT, PFA_CENTER };
    services->TxSetText(text.c_str());
    for (std::size_t i = 0; i < alignments.size(); ++i) {
        // The starts are 0, 6, 14 and 21, the last being the end of the text.
        auto start = static_cast<LONG>(ParagraphStarts(text)[i]);
        AlignRange(services, start, start, alignments[i]);
    }
    std::string rtf = Save();
    std::size_t left = rtf.find("\\pard\\ql");
    std::size_t centre = rtf.find("\\pard\\qc");
    std::size_t right = rtf.find("\\pard\\qr");
    // Only this one needs its own check: a failed find gives the largest size_t, so if the left or
    // centre mark were absent, one of the comparisons below would fail.
    ASSERT_NE(right, std::string::npos) << rtf;
    EXPECT_LT(left, centre);
    EXPECT_LT(centre, right);
    EXPECT_NE(rtf.find("\\pard\\qc", right), std::string::npos) << "the empty last paragraph keeps its own";

    services->TxSetText(L"");
    EXPECT_GT(Load(rtf), 0);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(AlignmentsOf(services, Text()), alignments);
}

TEST(RtfReader, ReadsParagraphAlignmentsTolerantly)
{
    struct Case {
        const char* name;
        const char* rtf;
        const wchar_t* text;
        std::vector<WORD> alignments;
    };
    // A paragraph mark becomes a two-character line break, and there is one alignment more than
    // there are breaks, even when the last paragraph is empty. An alignment is part of the group's
    // state: it carries over a paragraph mark, \pard resets it, and a closing brace brings back
    // the one from outside.
    const Case cases[] = {
        { "each paragraph its own", "{\\rtf1\\pard\\qc a\\par\\pard b\\par\\qr c}", L"a\r\nb\r\nc",
            { PFA_CENTER, PFA_LEFT, PFA_RIGHT } },
        { "an alignment lasts until reset", "{\\rtf1\\qr a\\par b}", L"a\r\nb", { PFA_RIGHT, PFA_RIGHT } },
        { "an alignment ends with its group", "{\\rtf1{\\qr a\\par}b}", L"a\r\nb", { PFA_RIGHT, PFA_LEFT } },
        { "justified is laid out from the left", "{\\rtf1\\qj a}", L"a", { PFA_LEFT } },
        { "an empty last paragraph", "{\\rtf1\\qc a\\par\\pard\\qr}", L"a\r\n", { PFA_CENTER, PFA_RIGHT } },
        { "a truncated stream", "{\\rtf1\\qc a\\par\\qr b", L"a\r\nb", { PFA_CENTER, PFA_RIGHT } },
        { "an alignment with a parameter or unknown neighbours", "{\\rtf1\\qc5\\qzz a}", L"a", { PFA_CENTER } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::optional<RtfDocument> document = ReadRtf(each.rtf, CharStyle {});
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(document->text, each.text);
        EXPECT_EQ(document->alignments, each.alignments);
    }
}

TEST(RtfReader, DeeplyNestedGroupsKeepTheirTextInBoundedMemory)
{
    const std::size_t depth = 200000;
    // The closing braces match the opening ones, so the last word stands in the document's own
    // group. A reader that lost count in the depths would end the document too early and drop it.
    std::string rtf = "{\\rtf1 " + std::string(depth, '{') + "deep" + std::string(depth, '}') + " plain}";
    std::optional<RtfDocument> document = ReadRtf(rtf, CharStyle {});
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->text, L"deep plain");
    std::string bold = "{\\rtf1 {{\\b x}y}z}";
    document = ReadRtf(bold, CharStyle {});
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(StyleAt(*document, 0).bold);
    // Index 1 is the y that follows the bold group's closing brace.
    EXPECT_FALSE(StyleAt(*document, 1).bold) << "shallow groups still keep their own state";
}

TEST(RtfReader, KeepsTheStateOfAThousandNestedGroupsAndSharesItBeyond)
{
    // The document's own group counts: the bold group is the innermost of `depth` groups.
    const auto boldInside = [](std::size_t depth) {
        // The document's group and the bold one make two, so a depth of 1000 needs 998 plain
        // groups between them. The depth must be at least 2, as the subtraction is unsigned.
        const std::size_t around = depth - 2;
        return "{\\rtf1 " + std::string(around, '{') + "{\\b x}y" + std::string(around, '}') + "}";
    };
    std::optional<RtfDocument> document = ReadRtf(boldInside(1000), CharStyle {});
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->text, L"xy");
    EXPECT_TRUE(StyleAt(*document, 0).bold);
    EXPECT_FALSE(StyleAt(*document, 1).bold) << "the thousandth group still ends its bold";
    // One group more takes the bold group past the limit, so its closing brace has no state to
    // bring back and the y after it stays bold.
    document = ReadRtf(boldInside(1001), CharStyle {});
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->text, L"xy");
    EXPECT_TRUE(StyleAt(*document, 1).bold) << "a group beyond the thousandth shares its parent's state";
}

TEST(RtfReader, MendsTheFaultsFoundByFuzzing)
{
    struct Case {
        const char* name;
        std::string rtf;
        std::wstring text;
        // The offset and size of the first character, in twips.
        LONG offset;
        LONG height;
    };
    // Inside the document's own group these already go past the thousand groups that keep a state
    // of their own.
    const std::string deep(1001, '{');
    const std::string undeep(1001, '}');
    const Case cases[] = {
        { "\\up at the largest int stays raised", "{\\rtf1\\up2147483647 a}", L"a", kLargestOffsetTwips, 200 },
        { "\\dn at the smallest int stays raised", "{\\rtf1\\dn-2147483648 a}", L"a", kLargestOffsetTwips, 200 },
        { "\\dn at the largest int stays lowered", "{\\rtf1\\dn2147483647 a}", L"a", -kLargestOffsetTwips, 200 },
        { "\\up past the int range is a bare \\up", "{\\rtf1\\up99999999999 a}", L"a", 60, 200 },
        { "a huge size is the largest", "{\\rtf1\\fs2147483647 a}", L"a", 0, kLargestHeightTwips },
        { "binary data is not RTF", std::string("{\\rtf1 a\\bin6 }}{\\x{b}", 21) + "c}", L"abc", 0, 200 },
        { "binary data across the end", "{\\rtf1 a\\bin999 }}}", L"a", 0, 200 },
        { "a pending high surrogate stays where it was", "{\\rtf1\\u-10179?abc\\u-8704?\\u-10179?\\u-8704?}",
            L"\xD83D"
            L"abc\xDE00\U0001F600",
            0, 200 },
        { "a lone high half then a lone low half stay apart", "{\\rtf1{\\u-10179?}\\u-8704?}", L"\xD83D\xDE00", 0,
            200 },
        { "a skipped destination beyond the nesting limit ends with its group",
            "{\\rtf1 " + deep + "{\\*\\unknown hidden}a" + undeep + "after}", L"aafter", 0, 200 },
        { "a table beyond the nesting limit ends with its group",
            "{\\rtf1 " + deep + "{\\fonttbl{\\f0 Face;}}" + undeep + "after}", L"after", 0, 200 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        std::optional<RtfDocument> document = ReadRtf(each.rtf, CharStyle {});
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(document->text, each.text);
        EXPECT_EQ(StyleAt(*document, 0).offsetTwips, each.offset);
        EXPECT_EQ(StyleAt(*document, 0).heightTwips, each.height);
        // Read back from what it writes, the document stays the same.
        std::vector<StyleRun> runs = document->runs;
        // What the reader accepted from odd input must also survive the writer, including lone
        // surrogate halves and offsets at the limit.
        std::string written = WriteRtf({ document->text, document->styles, runs, document->alignments });
        std::optional<RtfDocument> again = ReadRtf(written, CharStyle {});
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->text, document->text);
        EXPECT_EQ(StyleAt(*again, 0).offsetTwips, each.offset);
    }
}

// Found by fuzzing: a line break whose two halves have two formats wrote an empty group for the second half,
// which reading back drops, so that a second save differed from the first.
TEST(RtfWriter, ALineBreakSplitBetweenTwoFormatsIsWrittenOnce)
{
    // The hex codes 0d and 0a are the two halves of a line break, and the bold group opens between
    // them, so one run ends with the first half and the next begins with the second.
    std::optional<RtfDocument> document = ReadRtf("{\\rtf1 a\\'0d{\\b\\'0ab}}", CharStyle {});
    ASSERT_TRUE(document.has_value());
    ASSERT_EQ(document->text, L"a\r\nb");
    ASSERT_EQ(document->runs.size(), 2u) << "the break's halves have a format each";
    const std::string written = WriteRtf({ document->text, document->styles, document->runs, document->alignments });
    std::optional<RtfDocument> again = ReadRtf(written, CharStyle {});
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->text, document->text);
    EXPECT_EQ(WriteRtf({ again->text, again->styles, again->runs, again->alignments }), written);
    // Index 3 is the b after the two-character break, so the bold has to outlive the break being
    // written in one piece.
    EXPECT_TRUE(StyleAt(*again, 3).bold) << written;
}

TEST_F(TextEngineRtfTest, WhatItSavesReadsBackTheSame)
{
    struct Case {
        const char* name;
        std::wstring text;
        const wchar_t* face;
    };
    // The literals are split because a hex escape takes in every hex digit after it: \x01 followed
    // directly by b would be one character. The null is added as a string of its own, since a
    // plain literal would end there. In a font table a semicolon ends the face name and braces
    // mark groups, so a name holding them needs escaping.
    const Case cases[] = {
        { "control characters",
            std::wstring(L"a\x01"
                         L"b\x1F\x0B\x0C\x7F",
                7)
                + std::wstring(1, L'\0') + L"c",
            L"Face" },
        { "a face with ';' and braces", L"text", L"A;B {C};" },
        { "a face beyond ASCII", L"text", L"Caf\x00E9" },
        { "lone surrogate halves",
            L"a\xD800"
            L"b\xDFFF",
            L"Face" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The text goes in as it stands (EM_REPLACESEL would stop at a null).
        std::string utf16;
        for (wchar_t c : each.text) {
            // The low byte goes first, as UTF-16 is streamed in little-endian order.
            utf16.push_back(static_cast<char>(c & 0xFF));
            utf16.push_back(static_cast<char>((c >> 8) & 0xFF));
        }
        MemoryStream in { utf16, 0, 0 };
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&in), 0, ReadFrom };
        Send(EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
        ASSERT_EQ(Text(), each.text);
        CHARFORMAT2W face {};
        face.dwMask = CFM_FACE;
        std::wcscpy(face.szFaceName, each.face);
        Format(0, static_cast<LONG>(each.text.size()), face);
        std::string rtf = Save();
        services->TxSetText(L"something else");
        EXPECT_EQ(Load(rtf), static_cast<LRESULT>(each.text.size()));
        EXPECT_EQ(Text(), each.text);
        EXPECT_EQ(std::wstring(FormatOf(0, 1).szFaceName), each.face);
        EXPECT_EQ(Save(), rtf);
    }
}

TEST_F(TextEngineRtfTest, ReaderKeepsTheTextOfForeignFiles)
{
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1 Courier "
                            "New;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}{\\stylesheet{\\s1 Heading;}}"
                            "{\\*\\generator Some writer;}{\\info{\\title T}}\\viewkind4\\uc1\\pard\\sa200 "
                            "Caf\\'e9 \\cf1 red\\cf0  \\f1 mono\\f0\\par\n\\b Bold\\b0  \\uc2\\u8364 ab\\uc1  "
                            "\\{x\\}\\tab y\\line z{\\pict 0102030405}}";
    EXPECT_GT(Load(rtf), 0);
    EXPECT_EQ(Text(), L"Caf\x00E9 red mono\r\nBold \x20AC {x}\ty\r\nz");
    CHARFORMAT2W red = FormatOf(5, 8);
    EXPECT_EQ(red.crTextColor & 0xFFFFFF, RGB(255, 0, 0));
    // A colour from the table must not be reported as the automatic one.
    EXPECT_FALSE(red.dwEffects & CFE_AUTOCOLOR);
    EXPECT_EQ(std::wstring(FormatOf(9, 13).szFaceName), L"Courier New");
    // The first paragraph has 13 characters and its break two, so the second starts at 15. The
    // space at 19 comes after bold is switched off.
    EXPECT_TRUE(FormatOf(15, 19).dwEffects & CFE_BOLD);
    EXPECT_FALSE(FormatOf(19, 20).dwEffects & CFE_BOLD);
}

TEST_F(TextEngineRtfTest, DamagedStreamsNeitherCrashNorLoseHeldText)
{
    services->TxSetText(L"held text");
    // Not RTF, empty, or a failing read: the text stays.
    DWORD error = 0;
    EXPECT_EQ(Load("plain words"), 0);
    EXPECT_EQ(Load(""), 0);
    // The bytes are sound RTF but the callback fails at once with 42, so the code has to reach the
    // caller and the text must stay.
    EXPECT_EQ(Load("{\\rtf1 new}", 42, &error), 0);
    EXPECT_EQ(error, 42u);
    EXPECT_EQ(Text(), L"held text");
    // A truncated stream gives what it held.
    EXPECT_GT(Load("{\\rtf1{\\b half"), 0);
    EXPECT_EQ(Text(), L"half");

    services->TxSetText(L"A rich sample \x00E9\x20AC\r\nsecond line");
    CHARFORMAT2W format {};
    format.dwMask = CFM_BOLD | CFM_COLOR | CFM_SIZE | CFM_FACE;
    format.dwEffects = CFE_BOLD;
    format.crTextColor = RGB(1, 2, 3);
    format.yHeight = 300;
    std::wcscpy(format.szFaceName, L"Face");
    Format(2, 6, format);
    const std::string original = Save();
    // A fixed seed gives the same damage on every run, so a failing round number can be replayed.
    std::mt19937 random(19);
    const char kSpecial[] = "{}\\'*;0-9 u";
    for (int round = 0; round < 2000; ++round) {
        // Each round damages a fresh copy of the saved stream, so changes do not pile up; the
        // engine's text does carry over from round to round.
        std::string mutated = original;
        int edits = 1 + static_cast<int>(random() % 6);
        // The loop stops once a cut has emptied the string, since the remainder by a size of 0
        // below would be undefined.
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            std::size_t at = random() % mutated.size();
            switch (random() % 4) {
            case 0:
                mutated[at] = static_cast<char>(random() % 256);
                break;
            case 1:
                // Inserts a character that means something in RTF; one is taken off the array's
                // size to leave out its terminating null.
                mutated.insert(at, 1, kSpecial[random() % (sizeof(kSpecial) - 1)]);
                break;
            case 2:
                mutated.erase(at, 1 + random() % 8);
                break;
            default:
                mutated.resize(at);
                break;
            }
        }
        // Every third round also gets numbers at and past the ends of their range, within the
        // first 40 characters or so. The position is held to the size because inserting past the
        // end throws.
        if (round % 3 == 0)
            mutated.insert(std::min<std::size_t>(mutated.size(), 1 + random() % 40), "\\u-1\\uc99999999\\u99999999999");
        std::wstring before = Text();
        LRESULT read = Load(mutated);
        if (read == 0) {
            // Either it was no RTF or it was empty; an empty document may replace the text.
            std::wstring now = Text();
            EXPECT_TRUE(now == before || now.empty()) << round;
        } else {
            EXPECT_EQ(read, static_cast<LRESULT>(Text().size())) << round;
        }
        // The count is not checked; asking for it has the engine deal with the lines of whatever
        // the round left.
        Send(EM_GETLINECOUNT);
    }
}

}

namespace {

// Builds on the RTF tests' class for its format query and adds streaming in a format the caller
// names.
class TextEnginePlainTextTest : public TextEngineRtfTest {
protected:
    LRESULT LoadAs(WPARAM format, const std::string& bytes)
    {
        MemoryStream in { bytes, 0, 0 };
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&in), 0, ReadFrom };
        return Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    }
    // Unlike Save, this leaves the message's result unchecked.
    std::string SaveAs(WPARAM format)
    {
        MemoryStream out;
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&out), 0, WriteTo };
        Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
        return out.bytes;
    }
};

TEST_F(TextEnginePlainTextTest, PlainTextStreamsInBothEncodings)
{
    struct Case {
        const char* name;
        WPARAM format;
        std::string bytes;
        std::wstring text;
    };
    // RTF marks in a plain stream are ordinary text and come back letter for letter. The byte
    // strings are given a length because they hold zero bytes, at which a plain literal would end.
    const Case cases[] = {
        { "ANSI", SF_TEXT, "caf\xE9 {\\b x}", L"caf\u00E9 {\\b x}" },
        { "UTF-16", SF_TEXT | SF_UNICODE, std::string("h\0i\0\xAC\x20", 6), L"hi\u20AC" },
        { "UTF-16 pair", SF_TEXT | SF_UNICODE, std::string("\x3D\xD8\x00\xDE", 4), L"\U0001F600" },
        { "UTF-16 lone half", SF_TEXT | SF_UNICODE,
            std::string("\x3D\xD8"
                        "a\0",
                4),
            L"\xD83D"
            L"a" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoadAs(c.format, c.bytes), static_cast<LRESULT>(c.text.size())) << c.name;
        EXPECT_EQ(Text(), c.text) << c.name;
        // The two cases with the high half 0xD83D check reading only; the others must also save to
        // the very bytes they came from.
        if (c.text.find(L'\xD83D') == std::wstring::npos) {
            EXPECT_EQ(SaveAs(c.format), c.bytes) << c.name;
        }
    }
}

TEST_F(TextEnginePlainTextTest, PlainTextKeepsNoFormatsAndOtherFormatsAreRefused)
{
    services->TxSetText(L"held");
    CHARFORMAT2W bold {};
    bold.dwMask = CFM_BOLD;
    bold.dwEffects = CFE_BOLD;
    Format(0, 4, bold);
    EXPECT_EQ(SaveAs(SF_TEXT), "held");
    EXPECT_EQ(LoadAs(0x40, "ignored"), 0) << "an unknown format";
    EXPECT_EQ(Text(), L"held");

    // The size is in bytes: room for three characters holds two of the text and the terminator.
    GETTEXTEX whole { 3 * sizeof(wchar_t), 0, CP_UNICODE, nullptr, nullptr };
    // Filled beforehand, so that the comparison shows the terminator was really written after the
    // second character.
    wchar_t buffer[8] = { L'#', L'#', L'#', L'#' };
    EXPECT_EQ(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&whole), reinterpret_cast<LPARAM>(buffer)), 2)
        << "room for two characters and the terminator";
    EXPECT_EQ(std::wstring(buffer), L"he");
    // Only the code page matters here: a request for anything but UTF-16 text, such as 1252, is
    // answered with 0.
    GETTEXTEX ansi { sizeof(buffer), 0, 1252, nullptr, nullptr };
    EXPECT_EQ(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&ansi), reinterpret_cast<LPARAM>(buffer)), 0);
}

}

namespace {

// Hands out a head, then a piece over and over up to length bytes, counting what was given.
struct EndlessStream {
    std::string head;
    std::string piece;
    std::size_t length = 0;
    std::size_t given = 0;

    // Works out a byte from its position instead of storing it. After a head of 7 bytes, position
    // 7 is the first byte of the piece, which then repeats; the piece must not be empty.
    char At(std::size_t i) const { return i < head.size() ? head[i] : piece[(i - head.size()) % piece.size()]; }
};

// Makes the bytes as they are asked for, so a stream of many megabytes takes no memory, and the
// count of bytes given shows how far the engine read.
DWORD ReadEndless(DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done)
{
    auto* stream = reinterpret_cast<EndlessStream*>(cookie);
    auto n = std::min<std::size_t>(static_cast<std::size_t>(count), stream->length - stream->given);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = static_cast<BYTE>(stream->At(stream->given + i));
    stream->given += n;
    *done = static_cast<LONG>(n);
    return 0;
}

TEST_F(TextEnginePlainTextTest, StreamInKeepsToTheTextLimit)
{
    struct Case {
        const char* name;
        WPARAM format;
        std::string bytes;
        std::wstring text;
    };
    // With a limit of 6, "abcde" and a line break would be cut between the break's two halves, so
    // the whole break is left out and 5 characters remain. RTF marks do not count towards the
    // limit: "bold p" is 6 characters of text.
    const Case cases[] = {
        { "plain text is cut", SF_TEXT, "abcdefghij", L"abcdef" },
        { "never half a line break", SF_TEXT, "abcde\r\nfg", L"abcde" },
        { "UTF-16 is cut", SF_TEXT | SF_UNICODE, std::string("a\0b\0c\0d\0e\0f\0g\0h\0", 16), L"abcdef" },
        { "RTF is cut", SF_RTF, "{\\rtf1 {\\b bold} plain\\par next}", L"bold p" },
        { "RTF never half a line break", SF_RTF, "{\\rtf1 abcde\\par fg}", L"abcde" },
        { "a text within the limit is whole", SF_RTF, "{\\rtf1 ab\\par c}", L"ab\r\nc" },
    };
    host.maxLength = 6;
    services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(LoadAs(each.format, each.bytes), static_cast<LRESULT>(each.text.size()));
        EXPECT_EQ(Text(), each.text);
    }
    LoadAs(SF_RTF, "{\\rtf1 {\\b bold} plain}");
    EXPECT_TRUE(FormatOf(0, 4).dwEffects & CFE_BOLD) << "what is kept keeps its formats";
    // Index 5 is the p, the last character kept, which stood outside the bold group.
    EXPECT_FALSE(FormatOf(5, 6).dwEffects & CFE_BOLD);

    // EM_EXLIMITTEXT sets the limit too; 0 stands for 64K characters.
    Send(EM_EXLIMITTEXT, 0, 3);
    EXPECT_EQ(LoadAs(SF_TEXT, "abcdef"), 3);
    Send(EM_EXLIMITTEXT, 0, 0);
    std::string lines;
    while (lines.size() < 70000)
        lines += "abcdefgh\r\n";
    // The text repeats every 10 characters, so the limit of 65536 falls after the sixth letter of
    // a line and not inside a break, and the result is exact.
    EXPECT_EQ(LoadAs(SF_TEXT, lines), 65536);
    Send(WM_CHAR, L'y');
    EXPECT_EQ(Text().size(), 65536u) << "typing keeps to the same limit";
}

TEST_F(TextEnginePlainTextTest, StreamInReadsNoFurtherThanTheLimitNeeds)
{
    host.maxLength = 256;
    services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    struct Case {
        const char* name;
        WPARAM format;
        std::string head;
        std::string piece;
    };
    // The plain and RTF pieces each give 12 characters of text, so 256 falls four letters into a
    // piece and no break is split there.
    const Case cases[] = {
        { "plain text", SF_TEXT, "", "some words\r\n" },
        { "UTF-16", SF_TEXT | SF_UNICODE, "", std::string("w\0o\0r\0d\0", 8) },
        { "RTF", SF_RTF, "{\\rtf1 ", "{\\b some} words\\par\n" },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Fifty megabytes, of which a few hundred characters are kept.
        EndlessStream endless { each.head, each.piece, std::size_t { 50 } << 20, 0 };
        EDITSTREAM stream { reinterpret_cast<DWORD_PTR>(&endless), 0, ReadEndless };
        EXPECT_EQ(Send(EM_STREAMIN, each.format, reinterpret_cast<LPARAM>(&stream)), 256);
        // Stopping early because the text is full is not an error.
        EXPECT_EQ(stream.dwError, 0u);
        // The RTF case needs only about 435 bytes for its 256 characters; the bound of 65536
        // leaves room for the engine to read in larger blocks, yet is far below the 50 megabytes
        // on offer.
        EXPECT_LT(endless.given, std::size_t { 64 } << 10) << "reading stops once the text is full";
    }
}

}

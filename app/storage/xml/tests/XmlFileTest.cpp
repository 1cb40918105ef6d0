/*
 * Runs LoadFile and SaveFile against real files in a folder made for each test. On loading, the
 * bytes pass through mark detection, declared encoding, UTF-8 test and conversion before the text
 * is parsed, and GetResult records these steps as small XML elements. On saving, the flags choose
 * a mark and the declaration chooses the encoding. Flags taken from a loaded document are handed
 * to SaveFile to get the same bytes back. The tests that could block or that lower a process limit
 * do their work in a child process with a deadline.
 */
#include "app/storage/xml/XmlDocument.h"
#include "app/storage/xml/XmlEncodingNames.h"
#include "app/storage/xml/tests/XmlTestPrinters.h"
#include "platform/files/tests/HostileFiles.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const wchar_t* Sample = L"<r a=\"v\">\r\n<k n=\"1\"/>\r\n</r>\r\n";

// Gives every test an empty folder of its own and helpers that take bare file names inside it. The
// folder is removed with its content afterwards, whether or not the test passed.
class XmlFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs that go on at the same time out of each
        // other's files.
        m_folder = std::filesystem::temp_directory_path()
            / ("xml-file-test-" + std::to_string(getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    CString PathOf(const char* name) const { return CString(platform::FromUtf8((m_folder / name).string()).c_str()); }

    CString Write(const char* name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller opens the file. Binary mode keeps the bytes exactly as given.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
        return PathOf(name);
    }

    std::string Read(const char* name) const
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(m_folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_folder;
};

// Returns the units alone, without a mark; callers put the mark in front themselves.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    return platform::EncodeText(bigEndian ? 1201 : 1200, text);
}

struct MarkCase {
    std::string mark;
    int flag;
    bool bigEndian;
    bool utf16;
};

TEST_F(XmlFileTest, MarkedFilesLoadAndSaveBackByteForByte)
{
    // The declaration names no encoding, so on saving only the flag can select UTF-16. The sample
    // has a Latin letter, a Chinese one and a character beyond 16 bits, which UTF-16 stores as a
    // pair.
    std::wstring text = std::wstring(L"<?xml version=\"1.0\"?>\r\n<r a=\"caf\u00e9 \u4e2d \U0001F600\"/>\r\n");
    const MarkCase cases[] = {
        { "\xEF\xBB\xBF", XmlDocument::BomUtf8, false, false },
        { "\xFF\xFE", XmlDocument::BomUtf16LE, false, true },
        { "\xFE\xFF", XmlDocument::BomUtf16BE, true, true },
    };
    for (const auto& c : cases) {
        std::string body = c.utf16 ? Utf16(text, c.bigEndian) : platform::ToUtf8(text);
        std::string bytes = c.mark + body;
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFile(Write("in.xml", bytes))) << doc.GetResult().GetString();
        EXPECT_EQ(doc.GetText(), CString(text.c_str())) << "the mark is not part of the text";
        EXPECT_EQ(doc.GetDocFlags(), c.flag);
        EXPECT_EQ(doc.GetResult().Left(6), CString(L"<bom/>"));
        ASSERT_TRUE(doc.FindElement(L"r"));
        EXPECT_EQ(doc.GetAttribute(L"a"), CString(L"caf\u00e9 \u4e2d \U0001F600"));

        // SaveFile takes the flags by reference, so they are copied to a variable first, and the
        // check below shows that they come back unchanged.
        int flags = doc.GetDocFlags();
        CString result;
        ASSERT_TRUE(XmlDocument::SaveFile(doc.GetText(), result, PathOf("out.xml"), flags));
        EXPECT_EQ(flags, c.flag);
        EXPECT_EQ(Read("out.xml"), bytes) << result.GetString();
    }
}

TEST_F(XmlFileTest, SurrogatePairsInUtf16FilesAreOneCharacterInMemory)
{
    using namespace std::string_literals;
    // A pair for U+1F600, then a lone high and a lone low surrogate.
    std::string bytes = "\xFF\xFE<\0r\0 \0a\0=\0'\0\x3D\xD8\x00\xDE'\0/\0>\0"
                        "\x3D\xD8"
                        "a\0\x00\xDE"
                        "b\0"s;
    XmlDocument doc;
    EXPECT_TRUE(doc.LoadFile(Write("in.xml", bytes))) << doc.GetResult().GetString();
    EXPECT_EQ(doc.GetText(), CString(L"<r a='\U0001F600'/>?a?b"));
    // The emoji counts once: <r a=' is six characters, then one, then '/> makes ten. The lone
    // surrogates after the element have each become '?'.
    EXPECT_EQ(doc.GetElementRecord(1)->length, 10);
}

// A null result means that the row does not compare the log. The text is left uncompared where it
// is empty and the parse is expected to fail.
struct LoadCase {
    const char* label;
    std::string bytes;
    bool parsed;
    std::wstring text;
    const wchar_t* result;
};

TEST_F(XmlFileTest, EncodingDetectionOrder)
{
    using namespace std::string_literals;
    // A mark wins over a declaration, and a declaration over guessing. Without either, a file that
    // starts with '<' is taken as UTF-8 untested, so a stray 0xE9 becomes U+FFFD. Any other start
    // goes through the UTF-8 test, and a failure means the ANSI code page. The read length leaves
    // out the mark and counts bytes, or units for UTF-16: <a>é</a> is 9 bytes and 8 characters.
    // Nulls are counted and removed before parsing.
    const LoadCase cases[] = {
        { "mark, no declaration", "\xEF\xBB\xBF<a>\xC3\xA9</a>", true, L"<a>\u00e9</a>",
            L"<bom/><read encoding=\"UTF-8\" length=\"9\"/><converted_to encoding=\"UTF-16\" length=\"8\"/>" },
        { "mark wins over declaration", "\xEF\xBB\xBF<?xml encoding=\"windows-1252\"?><a>\xC3\xA9</a>", true,
            L"<?xml encoding=\"windows-1252\"?><a>\u00e9</a>", nullptr },
        { "declaration", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80\xE9</a>", true,
            L"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u20ac\u00e9</a>",
            L"<read encoding=\"windows-1252\" length=\"54\"/><converted_to encoding=\"UTF-16\" length=\"54\"/>" },
        { "declaration with capital", "<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\x80</a>", true,
            L"<?xml version=\"1.0\" encoding=\"Windows-1252\"?><a>\u20ac</a>", nullptr },
        { "html meta",
            "<html><head><meta http-equiv='Content-Type' content='text/html; charset=koi8-r'></head>"
            "<body>\xF0\xD2\xC9</body></html>",
            false, L"", nullptr },
        { "'<' first is UTF-8 without the test", "<a>\xE9</a>", true, L"<a>\uFFFD</a>",
            L"<read encoding=\"UTF-8\" length=\"8\"/><converted_to encoding=\"UTF-16\" length=\"8\"/>" },
        { "blank first, passes the test", " <a>\xC3\xA9</a>", true, L" <a>\u00e9</a>",
            L"<read length=\"10\" encoding=\"UTF-8\"/><utf8_detection/>"
            L"<converted_to encoding=\"UTF-16\" length=\"9\"/>" },
        { "blank first, fails the test", " <a>caf\xE9</a>", true, L" <a>caf\u00e9</a>",
            L"<read length=\"12\"/><utf8_detection/><converted_to encoding=\"UTF-16\" length=\"12\"/>" },
        { "declaration after blank is not one", " <?xml version=\"1.0\" encoding=\"koi8-r\"?><a>\xC3\xA9</a>", true,
            L" <?xml version=\"1.0\" encoding=\"koi8-r\"?><a>\u00e9</a>", nullptr },
        { "nulls removed", "<a>\0x\0</a>\0"s, true, L"<a>x</a>",
            L"<read encoding=\"UTF-8\" length=\"11\"/><nulls_removed count=\"3\"/>"
            L"<converted_to encoding=\"UTF-16\" length=\"8\"/>" },
        { "utf-16 mark, nulls removed", "\xFF\xFE<\0a\0/\0>\0\0\0"s, true, L"<a/>",
            L"<bom/><read encoding=\"UTF-16LE\" length=\"5\"/><nulls_removed count=\"1\"/>" },
        { "utf-16 odd byte dropped", "\xFF\xFE<\0a\0/\0>\0x"s, true, L"<a/>", nullptr },
        { "big-endian swapped", "\xFE\xFF\0<\0a\0/\0>"s, true, L"<a/>",
            L"<bom/><read encoding=\"UTF-16BE\" length=\"4\"/><endian_swap/>" },
        { "utf-32 mark reads as utf-16le", "\xFF\xFE\0\0<\0\0\0a\0\0\0/\0\0\0>\0\0\0"s, true, L"<a/>", nullptr },
        { "utf-32 without mark loses its nulls", "<\0\0\0a\0\0\0/\0\0\0>\0\0\0"s, true, L"<a/>", nullptr },
        { "empty file", "", false, L"",
            L"<read length=\"0\" encoding=\"UTF-8\"/><utf8_detection/><converted_to encoding=\"UTF-16\" length=\"0\"/>"
            L"<no_root_element/>" },
        { "truncated utf-8", "<a>\xE4\xB8", false, L"<a>\uFFFD\uFFFD", nullptr },
        { "declared utf-16 without mark", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", false, L"", nullptr },
        { "unknown declared name is ANSI", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><a>\xE9</a>", true,
            L"<?xml version=\"1.0\" encoding=\"x-unknown\"?><a>\u00e9</a>", nullptr },
    };
    for (const auto& c : cases) {
        XmlDocument doc;
        // The return value tells whether the text parsed, not whether it was read: a truncated
        // file returns false but still leaves its converted text.
        EXPECT_EQ(doc.LoadFile(Write("in.xml", c.bytes)), c.parsed) << c.label << ": " << doc.GetResult().GetString();
        if (!c.text.empty() || c.parsed) {
            EXPECT_EQ(doc.GetText(), CString(c.text.c_str())) << c.label;
        }
        if (c.result) {
            EXPECT_EQ(doc.GetResult(), CString(c.result)) << c.label;
        }
    }
}

TEST_F(XmlFileTest, HtmlMetaCharsetChoosesTheCodePage)
{
    XmlDocument doc;
    // The result is not checked, because the unclosed meta makes the parse fail; the converted
    // text is kept all the same.
    doc.LoadFile(Write("in.html",
        "<html><head><meta http-equiv='Content-Type' content='text/html; charset=koi8-r'></head>"
        "<body>\xF0\xD2\xC9</body></html>"));
    EXPECT_NE(doc.GetText().Find(L"<body>\u041f\u0440\u0438</body>"), -1) << doc.GetResult().GetString();
    // The prefix is 38 characters long. The length in it counts the bytes of the file, before
    // conversion.
    EXPECT_EQ(doc.GetResult().Left(38), CString(L"<read encoding=\"koi8-r\" length=\"110\"/>"));
}

TEST_F(XmlFileTest, SaveWritesTheDeclaredEncodingWithoutAMark)
{
    CString declared = CString(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + L"<r a=\"\u00e9\"/>\r\n";
    CString result;
    // With no flag set no mark is written, even for UTF-8. The text has 52 characters and the file
    // 53 bytes because é takes two.
    int flags = 0;
    ASSERT_TRUE(XmlDocument::SaveFile(declared, result, PathOf("plain.xml"), flags));
    EXPECT_EQ(Read("plain.xml"), platform::ToUtf8(declared.Str()));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(result,
        CString(L"<converted_from encoding=\"UTF-16\" length=\"52\"/><write encoding=\"UTF-8\" length=\"53\"/>"));

    flags = XmlDocument::BomUtf8;
    ASSERT_TRUE(XmlDocument::SaveFile(declared, result, PathOf("marked.xml"), flags));
    EXPECT_EQ(Read("marked.xml"), "\xEF\xBB\xBF" + platform::ToUtf8(declared.Str()));
    EXPECT_EQ(flags, XmlDocument::BomUtf8);

    // Two marks cannot both be written. The little-endian one is taken, giving 2 bytes of mark and
    // 8 for the four characters.
    flags = XmlDocument::BomUtf16BE | XmlDocument::BomUtf16LE;
    ASSERT_TRUE(XmlDocument::SaveFile(L"<a/>", result, PathOf("first.xml"), flags));
    EXPECT_EQ(Read("first.xml"), std::string("\xFF\xFE<\0a\0/\0>\0", 10)) << "the first mark of the table";

    flags = 0;
    // With neither mark nor declaration the text is written as UTF-8.
    ASSERT_TRUE(XmlDocument::SaveFile(L"<a>\u00e9</a>", result, PathOf("undeclared.xml"), flags));
    EXPECT_EQ(Read("undeclared.xml"), "<a>\xC3\xA9</a>");

    // Empty text skips the conversion, so the log holds the write alone, and the file is still
    // created.
    ASSERT_TRUE(XmlDocument::SaveFile(L"", result, PathOf("empty.xml"), flags));
    EXPECT_EQ(Read("empty.xml"), "");
    EXPECT_EQ(result, CString(L"<write length=\"0\"/>"));
}

TEST_F(XmlFileTest, SaveRecordsCharactersOutsideTheCodePage)
{
    // The é exists in iso-8859-1 and the Chinese character does not. The save still succeeds with
    // '?' in its place, so a caller learns of the loss only from the result.
    CString text = L"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\u00e9 \u4e2d</a>";
    CString result;
    int flags = 0;
    ASSERT_TRUE(XmlDocument::SaveFile(text, result, PathOf("latin1.xml"), flags));
    EXPECT_EQ(Read("latin1.xml"), "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a>caf\xE9 ?</a>");
    EXPECT_NE(result.Find(L"<conversion_loss/>"), -1);
}

TEST_F(XmlFileTest, Utf32DeclarationWritesLittleEndianUnits)
{
    CString result;
    int flags = 0;
    ASSERT_TRUE(
        XmlDocument::SaveFile(L"<?xml encoding=\"UTF-32\"?><a>\U0001F600</a>", result, PathOf("u32.xml"), flags));
    std::string bytes = Read("u32.xml");
    // The declaration has 25 characters, <a> makes 28, then come the emoji and four for </a>: 33
    // units of 4 bytes, with the emoji at unit 28.
    ASSERT_EQ(bytes.size(), 4u * 33);
    EXPECT_EQ(bytes.substr(0, 8), std::string("<\0\0\0?\0\0\0", 8));
    EXPECT_EQ(bytes.substr(4 * 28, 4), std::string("\x00\xF6\x01\x00", 4));
}

TEST_F(XmlFileTest, FileErrorsAreRecordedAndLeaveTheDocumentEmpty)
{
    XmlDocument doc;
    // The document starts with content, so the checks below show that a failed load clears it and
    // leaves no element to find.
    ASSERT_TRUE(doc.SetText(Sample));
    EXPECT_FALSE(doc.LoadFile(PathOf("missing.xml")));
    EXPECT_TRUE(doc.GetText().IsEmpty());
    // The error carries the Windows number and message: 2 for a missing file, and further down 3
    // for a missing folder.
    EXPECT_EQ(doc.GetResult(), CString(L"<file_error msg=\"The system cannot find the file specified.\" n=\"2\"/>"));
    EXPECT_FALSE(doc.FindElement(L"r"));

    EXPECT_FALSE(doc.LoadFile(CString(m_folder.c_str())));
    EXPECT_NE(doc.GetResult().Find(L"<file_error"), -1);
    EXPECT_FALSE(doc.LoadFile(nullptr));

    CString result;
    int flags = 0;
    EXPECT_FALSE(XmlDocument::SaveFile(Sample, result, PathOf("no/such/folder.xml"), flags));
    EXPECT_EQ(result, CString(L"<file_error msg=\"The system cannot find the path specified.\" n=\"3\"/>"));
}

// A disk that fills up part way fails the save, and the file keeps what it held; a file-size limit stands for the
// full disk (it binds root too), in a process of its own.
TEST_F(XmlFileTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    const std::string old = "<?xml version=\"1.0\"?>\r\n<profile/>\r\n";
    const CString path = Write("profile.xml", old);
    // Over a million characters against a limit of 4096 bytes, so the write must break off part
    // way and not at the first byte.
    const std::wstring large = L"<r>" + std::wstring(1 << 20, L'x') + L"</r>";
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that SaveFile can report.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny { 4096, 4096 };
        // The limit holds for the whole process from here on, which is why this runs in the child
        // and not among the other tests.
        setrlimit(RLIMIT_FSIZE, &tiny);
        CString result;
        int flags = 0;
        // An empty answer means success: the save was refused and a file_error was recorded. Other
        // answers name what went wrong.
        if (XmlDocument::SaveFile(large.c_str(), result, path, flags))
            return std::string("saved");
        return result.Find(L"<file_error") == -1 ? std::string("no file_error") : std::string();
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, "");
    const std::string kept = Read("profile.xml");
    EXPECT_TRUE(kept == old) << "the file holds " << kept.size() << " bytes";
    // Exactly one entry may remain, so a failed save must also clear away any helper file it made
    // in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder), {}), 1) << "nothing else left beside it";
}

// A file a person chose to write may be anything: what is not a regular file is refused without waiting on it or
// writing to it, and stays as it was.
TEST_F(XmlFileTest, OnlyARegularFileIsSavedTo)
{
    const testing_support::HostileFiles hostile(m_folder / "hostile", ".xml");
    ASSERT_TRUE(hostile.Ready());
    // A folder whose name ends like an ordinary document's, so the name alone cannot decide the
    // refusal.
    std::filesystem::create_directories(m_folder / "folder.xml");
    std::vector<std::filesystem::path> refused = { m_folder / "folder.xml" };
    for (const auto& file : hostile.Files()) {
        // The large file is left out because it is a regular file, and its size is no reason to
        // refuse a save.
        if (file.kind != testing_support::HostileFiles::Kind::LargeFile)
            refused.push_back(file.path);
    }
    // Writes to this device fail as if the disk were full, but the refusal has to come earlier, as
    // access denied. Not every system has it.
    if (std::filesystem::exists("/dev/full"))
        refused.push_back("/dev/full");
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        // Failures are gathered as text because expectations that fail inside the child would not
        // reach this process. All paths are tried, so one run names every wrong one.
        std::string wrong;
        for (const std::filesystem::path& path : refused) {
            CString result;
            int flags = 0;
            if (XmlDocument::SaveFile(Sample, result, CString(platform::FromUtf8(path.string()).c_str()), flags)
                || result != CString(L"<file_error msg=\"Access is denied.\" n=\"5\"/>"))
                wrong += path.string() + " is written: " + platform::ToUtf8(result.GetString()) + "\n";
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "a save waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
    // Relies on the first of the hostile files being a named pipe. It must still be one, not
    // replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(hostile.Files()[0].path));
    EXPECT_TRUE(std::filesystem::is_empty(m_folder / "folder.xml"));
}

TEST_F(XmlFileTest, OnlyTheMarkOfTheLastFileCounts)
{
    XmlDocument doc;
    // The length of 10 is passed because the bytes contain nulls, which would otherwise end the
    // string early.
    ASSERT_TRUE(doc.LoadFile(Write("be.xml", std::string("\xFE\xFF\0<\0a\0/\0>", 10))));
    EXPECT_EQ(doc.GetDocFlags(), XmlDocument::BomUtf16BE);
    ASSERT_TRUE(doc.LoadFile(Write("le.xml", std::string("\xFF\xFE<\0b\0/\0>\0", 10))));
    EXPECT_EQ(doc.GetDocFlags(), XmlDocument::BomUtf16LE);
    EXPECT_EQ(doc.GetText(), CString(L"<b/>"));
    ASSERT_TRUE(doc.LoadFile(Write("plain.xml", "<c/>")));
    // The flag must be reset on every load; a stale one would add a mark when this file is saved
    // back.
    EXPECT_EQ(doc.GetDocFlags(), 0);
}

TEST_F(XmlFileTest, FilesOverTheSizeCapAreRefused)
{
    // The tags add 7 bytes to MaxFileSize, so this file is 7 over the cap.
    std::string big = "<a>" + std::string(XmlDocument::MaxFileSize, 'x') + "</a>";
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFile(Write("big.xml", big)));
    EXPECT_TRUE(doc.GetText().IsEmpty());
    EXPECT_EQ(doc.GetResult(),
        CString(L"<file_error msg=\"The file size exceeds the limit allowed and cannot be saved.\" n=\"223\"/>"));

    // Taking the 7 bytes of the tags off gives a file of exactly MaxFileSize, which must still
    // load.
    std::string fits = "<a>" + std::string(XmlDocument::MaxFileSize - 7, 'x') + "</a>";
    EXPECT_TRUE(doc.LoadFile(Write("fits.xml", fits)));
}

// A file a person chose may be anything: what is not a regular file within the limit is refused without
// waiting on it or reading it, and the document stays empty.
TEST_F(XmlFileTest, OnlyARegularFileWithinTheLimitIsLoaded)
{
    const testing_support::HostileFiles hostile(m_folder / "hostile", ".xml");
    ASSERT_TRUE(hostile.Ready());
    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        std::string wrong;
        // The folder itself is tried too, and here the large file stays in the list, since loading
        // has a size limit.
        std::vector<std::filesystem::path> refused = { m_folder };
        for (const auto& file : hostile.Files())
            refused.push_back(file.path);
        for (const std::filesystem::path& path : refused) {
            XmlDocument doc;
            // Content from before must be gone after the refusal; an empty document could not show
            // that.
            doc.SetText(Sample);
            if (doc.LoadFile(CString(platform::FromUtf8(path.string()).c_str())) || !doc.GetText().IsEmpty()
                || doc.GetResult().Find(L"<file_error") != 0)
                wrong += path.string() + " is loaded\n";
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "a load waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

// Every code page of the name table that the system converts, declared in a file without a mark,
// comes back as the same text and is written back as the same bytes.
TEST_F(XmlFileTest, DeclaredEncodingsRoundTripExactly)
{
    // Letters from many scripts and some signs, so that the various code pages can each find some
    // they hold. Each page's sample is filtered from this list below.
    const std::wstring candidates = L"\u00e9\u00fc\u00df\u00c5\u0416\u0436\u03b1\u03a9\u4e2d\u6587\u65e5\u672c"
                                    L"\ud55c\u20ac\u00a3\u0105\u010d\u05d0\u0628\u0e01\u0915\u00f8\u0131";
    std::set<int> unsupported;
    int checked = 0;
    for (const auto& entry : XmlEncodingNameTable()) {
        int codePage = entry.codePage;
        // Without a mark the declaration is found only where the file starts with it in ASCII: not
        // in UTF-16 or UTF-32, not after the designator that ISO-2022-KR writes first, not in UTF-7,
        // which writes '<' in base64.
        if (codePage == 1200 || codePage == 1201 || codePage == 12000 || codePage == 12001 || codePage == 50225
            || codePage == 65000)
            continue;
        std::wstring name(entry.name);
        std::wstring sample;
        for (wchar_t ch : candidates) {
            // Strict conversion refuses what a page cannot hold, and decoding again drops
            // characters that come back changed. The euro sign, for example, stays for
            // windows-1252 and goes for iso-8859-1, so any later difference is the document's
            // doing.
            auto encoded = platform::EncodeTextStrict(static_cast<UINT>(codePage), std::wstring(1, ch));
            if (encoded && platform::DecodeBytesStrict(static_cast<UINT>(codePage), *encoded) == std::wstring(1, ch))
                sample += ch;
        }
        // The sample stands both in an attribute and in element text, and the escaped & checks
        // that it stays escaped in the text but reads as a plain & through GetAttribute.
        std::wstring text = L"<?xml version=\"1.0\" encoding=\"" + name + L"\"?>\r\n<r a=\"" + sample
            + L" &amp; x\">\r\n<k n=\"1\"/>" + sample + L"\r\n</r>\r\n";
        CString result;
        int flags = 0;
        ASSERT_TRUE(XmlDocument::SaveFile(text.c_str(), result, PathOf("out.xml"), flags)) << result.GetString();
        std::string bytes = Read("out.xml");
        XmlDocument doc;
        bool loaded = doc.LoadFile(PathOf("out.xml"));
        // Saving succeeds even for a page that the system does not convert, but loading the result
        // must fail. Such pages are collected and the round trip is skipped.
        if (!IsValidCodePage(static_cast<UINT>(codePage))) {
            EXPECT_FALSE(loaded) << testing::PrintToString(name);
            unsupported.insert(codePage);
            continue;
        }
        ++checked;
        EXPECT_TRUE(loaded) << testing::PrintToString(name) << doc.GetResult().GetString();
        EXPECT_EQ(doc.GetText(), CString(text.c_str())) << testing::PrintToString(name);
        ASSERT_TRUE(doc.FindElement(L"r"));
        EXPECT_EQ(doc.GetAttribute(L"a"), CString((sample + L" & x").c_str())) << testing::PrintToString(name);
        // The flags from the load go into the second save, so a mark wrongly detected would show
        // up as different bytes.
        int again = doc.GetDocFlags();
        ASSERT_TRUE(XmlDocument::SaveFile(doc.GetText(), result, PathOf("again.xml"), again));
        EXPECT_EQ(Read("again.xml"), bytes) << testing::PrintToString(name);
    }
    // Guards against a system that converts few pages, where the loop would skip nearly everything
    // and still pass.
    EXPECT_GT(checked, 250);
    std::string list;
    for (int codePage : unsupported)
        list += std::to_string(codePage) + " ";
    // Puts the skipped pages into the test report without failing the test.
    RecordProperty("UnconvertedCodePages", list);
}

}

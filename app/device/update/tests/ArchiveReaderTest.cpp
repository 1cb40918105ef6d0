// Zip archives written by the test, read into a folder of the test's own.
#include "app/device/update/ArchiveReader.h"
#include "TestArchive.h"
#include "app/device/update/ArchiveEntryName.h"
#include "platform/files/PathFunctions.h"
#include "platform/text/CodePage.h"

#include "UpdateTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using updatetest::TestEntry;
using updatetest::WriteTestArchive;
namespace fs = std::filesystem;
using updatetest::Wide;

constexpr unsigned kRegular = S_IFREG;

// A name of three segments (each within the file system's limit) that is 206 + kLength + 4 characters long.
std::string LongName(size_t kLength)
{
    return std::string(100, 'd') + "/" + std::string(100, 'e') + "/" + std::string(kLength, 'k') + ".txt";
}

class ArchiveReaderTest : public ::testing::Test {
protected:
    ArchiveReaderTest()
    {
        char pattern[] = "/tmp/vextor-archive-XXXXXX";
        m_root = mkdtemp(pattern);
        m_target = m_root + "/temp/inner";
        fs::create_directories(m_target);
        m_archive = m_root + "/package.zip";
        // An archive opened by the test extracts into the current directory: the test's folder, never the checkout.
        m_previousFolder = fs::current_path();
        fs::current_path(m_target);
    }
    ~ArchiveReaderTest() override
    {
        fs::current_path(m_previousFolder);
        fs::remove_all(m_root);
    }

    bool Extract(const std::vector<TestEntry>& entries, std::uint64_t maxBytes = kMaxExtractedBytes)
    {
        EXPECT_TRUE(WriteTestArchive(m_archive, entries));
        m_extracted = {};
        return ExtractArchive(Wide(m_archive), Wide(m_target + "/"), &m_extracted, maxBytes);
    }

    static std::string Contents(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // Every file and folder below root, relative to it.
    static std::vector<std::string> Tree(const std::string& root)
    {
        std::vector<std::string> names;
        for (const auto& item : fs::recursive_directory_iterator(root))
            names.push_back(fs::relative(item.path(), root).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The first path element of each entry written, as ExtractArchive lists them.
    std::vector<std::string> Extracted() const
    {
        std::vector<std::string> names;
        for (const CString& name : m_extracted.topNames)
            names.push_back(platform::ToUtf8(name.GetString()));
        return names;
    }

    ExtractedItems m_extracted;
    std::string m_root;
    std::string m_target;
    std::string m_archive;
    fs::path m_previousFolder;
};

TEST_F(ArchiveReaderTest, ExtractsFilesAndFoldersInsideTheTarget)
{
    TestEntry readOnly { "docs/notice.txt", "keep" };
    readOnly.dosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
    TestEntry script { "bin/setup.sh", "#!/bin/sh\n" };
    script.unixMode = kRegular | 0755;
    TestEntry folder { "empty/", "" };
    folder.dosAttributes = FILE_ATTRIBUTE_DIRECTORY;
    TestEntry unicode { "\xE5\x90\x8D\xE5\x89\x8D.txt", "utf-8 name" };
    unicode.utf8Name = true;
    ASSERT_TRUE(Extract({ { "readme.txt", "hello" }, { "a/b/c.bin", std::string(100000, 'x') }, readOnly, script,
        folder, { "win\\style.txt", "backslashes separate" }, unicode }));

    EXPECT_EQ(Tree(m_target),
        (std::vector<std::string> { "a", "a/b", "a/b/c.bin", "bin", "bin/setup.sh", "docs", "docs/notice.txt", "empty",
            "readme.txt", "win", "win/style.txt", "\xE5\x90\x8D\xE5\x89\x8D.txt" }));
    EXPECT_EQ(Extracted(),
        (std::vector<std::string> {
            "readme.txt", "a", "docs", "bin", "empty", "win", "\xE5\x90\x8D\xE5\x89\x8D.txt" }));
    EXPECT_EQ(Contents(m_target + "/readme.txt"), "hello");
    EXPECT_EQ(Contents(m_target + "/a/b/c.bin"), std::string(100000, 'x'));
    EXPECT_EQ(Contents(m_target + "/win/style.txt"), "backslashes separate");
    // Nothing extracted can be run, and a read-only entry stays read-only.
    constexpr fs::perms kExecute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const auto& item : fs::recursive_directory_iterator(m_target)) {
        if (item.is_regular_file()) {
            EXPECT_EQ(item.status().permissions() & kExecute, fs::perms::none) << item.path();
        }
    }
    EXPECT_EQ(fs::status(m_target + "/docs/notice.txt").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST_F(ArchiveReaderTest, RefusesEntriesThatCouldLeaveTheTargetAndGoesOnWithTheOthers)
{
    std::ofstream(m_root + "/temp/outside.txt") << "untouched";
    TestEntry link { "link", "/etc/passwd" };
    link.unixMode = S_IFLNK | 0777;
    TestEntry pipe { "pipe", "" };
    pipe.unixMode = S_IFIFO | 0644;
    const std::vector<TestEntry> refused = {
        { "/tmp/absolute.txt", "x" },
        { "\\rooted.txt", "x" },
        { "C:\\drive.txt", "x" },
        { "C:drive-relative.txt", "x" },
        { "../outside.txt", "overwritten" },
        { "..\\outside.txt", "overwritten" },
        { "a/../../outside.txt", "overwritten" },
        { "a\\..\\..\\outside.txt", "overwritten" },
        { "./dot.txt", "x" },
        { "a/./dot.txt", "x" },
        { "a//double.txt", "x" },
        { "..", "x" },
        { LongName(54), "too long" },
        link,
        pipe,
    };
    std::vector<TestEntry> entries = refused;
    entries.push_back({ LongName(53), "longest name" });
    entries.push_back({ "kept.txt", "kept" });
    ASSERT_TRUE(Extract(entries));

    const std::string first(100, 'd');
    const std::string second = first + "/" + std::string(100, 'e');
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { first, second, LongName(53), "kept.txt" }));
    EXPECT_EQ(Contents(m_target + "/" + LongName(53)), "longest name");
    EXPECT_EQ(Extracted(), (std::vector<std::string> { first, "kept.txt" }));
    EXPECT_EQ(Contents(m_root + "/temp/outside.txt"), "untouched");
    EXPECT_EQ(Tree(m_root + "/temp").size(), 6u);
    EXPECT_FALSE(fs::exists("/tmp/absolute.txt") && Contents("/tmp/absolute.txt") == "x");

    ArchivePointer archive = OpenArchive(Wide(m_archive));
    ASSERT_TRUE(archive);
    for (int index = 0; index < static_cast<int>(refused.size()); ++index) {
        ArchiveEntry entry;
        EXPECT_EQ(GetArchiveItem(archive.get(), index, entry), kArchiveRefused) << refused[index].name;
        EXPECT_EQ(ExtractArchiveItem(archive.get(), index, L"safe-name.txt"), kArchiveRefused) << refused[index].name;
    }
    // A safe entry under an unsafe target name is refused as well.
    EXPECT_EQ(ExtractArchiveItem(archive.get(), static_cast<int>(refused.size()) + 1, L"../kept.txt"), kArchiveRefused);
}

TEST_F(ArchiveReaderTest, EntryNamesAreCheckedSegmentBySegment)
{
    struct Case {
        const wchar_t* name;
        bool safe;
    };
    const Case cases[] = {
        { L"file.txt", true },
        { L"folder/", true },
        { L"folder\\file", true },
        { L"..file", true },
        { L"file..", true },
        { L"a.b/c..d", true },
        { L"", false },
        { L"/", false },
        { L"..", false },
        { L"a/..", false },
        { L"a\\.", false },
        { L"a/\\b", false },
        { L"x:", false },
        { L"tab\there", false },
    };
    for (const Case& test : cases)
        EXPECT_EQ(IsSafeArchiveName(test.name), test.safe) << platform::ToUtf8(test.name);
}

TEST_F(ArchiveReaderTest, AnArchiveWithoutEntriesIsEmptyAndOneThatIsNoneFails)
{
    ASSERT_TRUE(Extract({}));
    EXPECT_TRUE(Tree(m_target).empty());

    EXPECT_FALSE(ExtractArchive(Wide(m_root + "/missing.zip"), Wide(m_target)));
    std::ofstream(m_root + "/not-a.zip") << "plain text, no central directory";
    EXPECT_FALSE(OpenArchive(Wide(m_root + "/not-a.zip")));
    EXPECT_FALSE(ExtractArchive(Wide(m_root + "/not-a.zip"), Wide(m_target)));
    EXPECT_TRUE(Tree(m_target).empty());
}

TEST_F(ArchiveReaderTest, AnEncryptedOrDamagedEntryLeavesNoFile)
{
    TestEntry locked { "locked.txt", "secret" };
    locked.password = "password";
    ASSERT_TRUE(
        WriteTestArchive(m_archive, { locked, { "damaged.txt", std::string(5000, 'd') }, { "fine.txt", "fine" } }));
    // Spoil the damaged entry's compressed data, which follows its local header.
    std::fstream file(m_archive, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t header = bytes.find("damaged.txt");
    ASSERT_NE(header, std::string::npos);
    file.seekp(static_cast<std::streamoff>(header + std::string("damaged.txt").size() + 3));
    file.put('\x5A');
    file.close();

    ArchivePointer archive = OpenArchive(Wide(m_archive));
    ASSERT_TRUE(archive);
    ASSERT_EQ(ExtractArchive(Wide(m_archive), Wide(m_target)), true);
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "fine.txt" }));
    ArchiveEntry entry;
    EXPECT_EQ(GetArchiveItem(archive.get(), 0, entry), kArchiveOk);
    EXPECT_EQ(ExtractArchiveItem(archive.get(), 0, L"locked.txt"), kArchivePassword);
    EXPECT_EQ(ExtractArchiveItem(archive.get(), 1, L"damaged.txt"), kArchiveInflateFailed);
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "fine.txt" }));
}

TEST_F(ArchiveReaderTest, AnEntryThatEndsBeforeItsDeclaredSizeLeavesNoFile)
{
    struct Case {
        const char* what;
        bool stored;
        std::uint32_t declared;
    };
    // The image entry of a damaged firmware package: 16 bytes where 4,800 are declared; the CRC is that of
    // the 16 bytes, so only the count can tell.
    const Case cases[] = {
        { "a deflate stream that ends early", false, 4800 },
        { "stored data shorter than declared", true, 4800 },
        { "one byte short", true, 17 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestEntry image { "firmware-124.bin", std::string(16, 'Z') };
        image.stored = test.stored;
        image.declaredSize = test.declared;
        TestEntry whole { "whole.bin", std::string(48, '') };
        whole.stored = test.stored;
        whole.declaredSize = 48;
        ASSERT_TRUE(Extract({ image, whole }));
        EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "whole.bin" }));
        EXPECT_EQ(Contents(m_target + "/whole.bin"), std::string(48, ''));

        ArchivePointer archive = OpenArchive(Wide(m_archive));
        ASSERT_TRUE(archive);
        ArchiveEntry entry;
        EXPECT_EQ(GetArchiveItem(archive.get(), 0, entry), kArchiveOk);
        EXPECT_EQ(entry.uncompressedSize, test.declared);
        EXPECT_EQ(ExtractArchiveItem(archive.get(), 0, L"again.bin"), kArchiveInflateFailed);
        EXPECT_FALSE(fs::exists(m_target + "/again.bin"));
        // Emptied, not made anew: the folder stays the current directory.
        for (const fs::directory_entry& item : fs::directory_iterator(m_target))
            fs::remove_all(item.path());
    }
}

TEST_F(ArchiveReaderTest, AnEntryCountPastWhatTheArchiveHoldsOrTheBoundIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::uint64_t claimed;
        size_t dataBytes;
    };
    // One real entry under 64-bit end records that count more; a stored entry makes the file as large as the
    // directory of the count would be.
    const Case cases[] = {
        { "the largest signed count", 0x7FFFFFFF, 16 },
        { "a count past 32 bits", 1ull << 40, 16 },
        { "one past the bound in a file that could list it", kMaxArchiveEntries + 1, (kMaxArchiveEntries + 1) * 46 },
    };
    const auto start = std::chrono::steady_clock::now();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestEntry image { "firmware-124.bin", std::string(test.dataBytes, 'f') };
        image.stored = true;
        ASSERT_TRUE(WriteTestArchive(m_archive, { image }));
        ASSERT_TRUE(updatetest::ClaimEntryCount(m_archive, test.claimed));
        EXPECT_FALSE(OpenArchive(Wide(m_archive)));
        EXPECT_FALSE(ExtractArchive(Wide(m_archive), Wide(m_target)));
        EXPECT_TRUE(Tree(m_target).empty());
    }
    // The same records with the true count are read; with one more than the directory lists, what it lists is
    // extracted and the walk ends at the first entry it cannot find.
    for (const std::uint64_t claimed : { 1, 2 }) {
        ASSERT_TRUE(WriteTestArchive(m_archive, { { "firmware-124.bin", std::string(16, 'f') } }));
        ASSERT_TRUE(updatetest::ClaimEntryCount(m_archive, claimed));
        ASSERT_TRUE(ExtractArchive(Wide(m_archive), Wide(m_target)));
        EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "firmware-124.bin" }));
        EXPECT_EQ(Contents(m_target + "/firmware-124.bin"), std::string(16, 'f'));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(ArchiveReaderTest, AnExtractionListsWhatItWroteAndRemovesJustThat)
{
    fs::create_directories(m_target + "/kept/inside");
    std::ofstream(m_target + "/kept/old.txt") << "from before";
    TestEntry folder { "made/empty/", "" };
    folder.dosAttributes = FILE_ATTRIBUTE_DIRECTORY;
    ASSERT_TRUE(Extract({ { "top.bin", "t" }, { "kept/new.txt", "n" }, { "made/deep/file.txt", "f" }, folder,
        { "../refused.txt", "r" } }));
    std::vector<std::string> paths;
    for (const CString& path : m_extracted.paths)
        paths.push_back(platform::ToUtf8(path.GetString()));
    EXPECT_EQ(paths,
        (std::vector<std::string> {
            "top.bin", "kept/new.txt", "made", "made/deep", "made/deep/file.txt", "made/empty" }));

    RemoveExtracted(Wide(m_target), m_extracted);
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "kept", "kept/inside", "kept/old.txt" }));
}

TEST_F(ArchiveReaderTest, WritesNoMoreThanItsBoundAndGoesOnWithTheEntriesThatFit)
{
    // A few kilobytes that inflate to eight megabytes, between entries that fit.
    ASSERT_TRUE(Extract({ { "first.bin", std::string(600, 'a') }, { "bomb.bin", std::string(8 << 20, '\0') },
                            { "second.bin", std::string(600, 'b') }, { "last.txt", std::string(300, 'c') } },
        1000));
    EXPECT_LT(fs::file_size(m_archive), 64u << 10);
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "first.bin", "last.txt" }));
    EXPECT_EQ(Contents(m_target + "/last.txt"), std::string(300, 'c'));
}

TEST_F(ArchiveReaderTest, EntryRecordsCarryTheirAttributesTimesAndSizes)
{
    TestEntry dos { "dos.txt", "12345" };
    dos.dosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
    TestEntry unixFile { "unix.txt", "abc" };
    unixFile.unixMode = kRegular | 0444;
    unixFile.modified = 1700000000;
    TestEntry unixFolder { "folder/", "" };
    unixFolder.unixMode = S_IFDIR | 0755;
    ASSERT_TRUE(WriteTestArchive(m_archive, { dos, unixFile, unixFolder }));
    ArchivePointer archive = OpenArchive(Wide(m_archive));
    ASSERT_TRUE(archive);

    ArchiveEntry entry;
    EXPECT_EQ(GetArchiveItem(archive.get(), -1, entry), kArchiveOk);
    EXPECT_EQ(entry.index, 3);
    EXPECT_EQ(GetArchiveItem(archive.get(), 0, entry), kArchiveOk);
    EXPECT_EQ(entry.name, CString(L"dos.txt"));
    EXPECT_EQ(entry.attributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(entry.uncompressedSize, 5u);
    EXPECT_EQ(GetArchiveItem(archive.get(), 1, entry), kArchiveOk);
    EXPECT_EQ(entry.attributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(entry.modificationTime.dwHighDateTime) << 32)
        | entry.modificationTime.dwLowDateTime;
    EXPECT_EQ(ticks, (1700000000ull + 11644473600ull) * 10000000ull);
    // The same index again gives the kept record; an earlier one is found again.
    ArchiveEntry again;
    EXPECT_EQ(GetArchiveItem(archive.get(), 1, again), kArchiveOk);
    EXPECT_EQ(again.name, CString(L"unix.txt"));
    EXPECT_EQ(GetArchiveItem(archive.get(), 2, entry), kArchiveOk);
    EXPECT_EQ(entry.attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetArchiveItem(archive.get(), 0, again), kArchiveOk);
    EXPECT_EQ(again.name, CString(L"dos.txt"));

    EXPECT_EQ(GetArchiveItem(archive.get(), 3, entry), kArchiveBadArguments);
    EXPECT_EQ(GetArchiveItem(nullptr, 0, entry), kArchiveBadArguments);
    EXPECT_EQ(CloseArchive(nullptr), kArchiveBadArguments);

    // A target named without its trailing separator gets one; the times come from the record.
    ASSERT_TRUE(ExtractArchive(Wide(m_archive), Wide(m_target)));
    EXPECT_EQ(Tree(m_target), (std::vector<std::string> { "dos.txt", "folder", "unix.txt" }));
    struct stat status { };
    ASSERT_EQ(stat((m_target + "/unix.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, 1700000000);
    EXPECT_EQ(CloseArchive(std::move(archive)), kArchiveOk);
}

}

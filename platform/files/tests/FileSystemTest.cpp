/*
 * Runs the path checks, directory creation and bounded file reading against real files in a
 * temporary folder. The fixture makes a fresh folder for each test and keeps its name twice,
 * narrow for the standard library and wide for the Windows-style calls, so that one side can check
 * what the other did. The reading test prepares its files first, then reads them in a child
 * process that sends its mismatches back as text.
 */
#include "platform/files/FileSystem.h"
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

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-files-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern must be a writable array and
        // not a literal.
        m_root = mkdtemp(pattern);
        m_wideRoot = platform::FromUtf8(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::string m_root;
    std::wstring m_wideRoot;
};

TEST_F(FileSystemTest, CreatesDirectoriesAndReportsExistence)
{
    std::wstring folder = m_wideRoot + L"/db \u00e9";
    EXPECT_FALSE(PathFileExistsW(folder.c_str()));
    EXPECT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_TRUE(PathFileExistsW(folder.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_root + "/db \xC3\xA9"));

    // Cleared first, so that the code read below must come from this second creation.
    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    // Only the last folder of a path is made: a missing parent fails with an error of its own.
    std::wstring orphan = m_wideRoot + L"/missing/child";
    EXPECT_FALSE(CreateDirectoryW(orphan.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(PathFileExistsW(L""));
    EXPECT_FALSE(PathFileExistsW(nullptr));
}

// Only a regular file within the limit is taken, whole; everything else is refused at once with its reason.
TEST_F(FileSystemTest, ARegularFileWithinTheLimitIsReadAndAnythingElseRefusedAtOnce)
{
    constexpr size_t kLimit = 1000;
    const testing_support::HostileFiles hostile(m_root + "/hostile", ".txt");
    ASSERT_TRUE(hostile.Ready());
    std::ofstream(m_root + "/fits", std::ios::binary) << std::string(kLimit, 'f');
    std::ofstream(m_root + "/over", std::ios::binary) << std::string(kLimit + 1, 'o');
    std::ofstream(m_root + "/empty", std::ios::binary);

    const std::optional<std::string> answer = testing_support::RunInChildWithin(testing_support::kRefusalDeadline, [&] {
        struct Case {
            std::string path;
            std::optional<size_t> size;
            DWORD error;
        };
        std::vector<Case> cases = {
            { m_root + "/fits", kLimit, ERROR_SUCCESS },
            { m_root + "/empty", 0, ERROR_SUCCESS },
            { m_root + "/over", std::nullopt, ERROR_FILE_TOO_LARGE },
            { m_root, std::nullopt, ERROR_ACCESS_DENIED },
            { m_root + "/missing", std::nullopt, ERROR_FILE_NOT_FOUND },
            { m_root + "/missing/below", std::nullopt, ERROR_FILE_NOT_FOUND },
            { m_root + "/fits/below", std::nullopt, ERROR_DIRECTORY },
        };
        for (const auto& file : hostile.Files()) {
            // The sparse file is a regular one and falls to the size limit; the FIFO and the link
            // to /dev/zero are refused for their type.
            const bool large = file.kind == testing_support::HostileFiles::Kind::LargeFile;
            cases.push_back({ file.path, std::nullopt, large ? ERROR_FILE_TOO_LARGE : ERROR_ACCESS_DENIED });
        }
        // A failed EXPECT in the child would not reach the parent's results, so each mismatch
        // becomes a line of text instead.
        std::string wrong;
        for (const Case& test : cases) {
            SetLastError(ERROR_SUCCESS);
            const std::optional<std::string> bytes = platform::ReadRegularFile(test.path, kLimit);
            const std::optional<size_t> size = bytes ? std::optional(bytes->size()) : std::nullopt;
            // The error counts only for a refusal. An empty file must give size 0, which differs
            // from nullopt.
            if (size != test.size || (!bytes && GetLastError() != test.error))
                wrong += test.path + ": " + (size ? std::to_string(*size) + " bytes" : "refused") + ", error "
                    + std::to_string(GetLastError()) + "\n";
        }
        return wrong;
    });
    ASSERT_TRUE(answer) << "a read waited or went on past the deadline";
    EXPECT_EQ(*answer, "");
}

}

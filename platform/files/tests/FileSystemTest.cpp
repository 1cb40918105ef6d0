#include "platform/files/FileSystem.h"
#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vextor-files-XXXXXX";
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

    SetLastError(0);
    EXPECT_FALSE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    std::wstring orphan = m_wideRoot + L"/missing/child";
    EXPECT_FALSE(CreateDirectoryW(orphan.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(PathFileExistsW(L""));
    EXPECT_FALSE(PathFileExistsW(nullptr));
}

}

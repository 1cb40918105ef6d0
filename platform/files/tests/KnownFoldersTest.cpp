#include "platform/files/KnownFolders.h"

#include "TemporaryHome.h"
#include "platform/text/CodePage.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(KnownFoldersTest, LocalAppDataIsTheDataHomeBelowHomeAndIsCreated)
{
    TemporaryHome home;
    wchar_t path[MAX_PATH] = L"junk";
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(platform::ToUtf8(path), home.Path() + "/.local/share");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/.local/share"));
}

TEST(KnownFoldersTest, AbsoluteXdgVariablesWinAndRelativeOnesAreIgnored)
{
    TemporaryHome home;
    setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(platform::DataHome(), home.Path() + "/data");
    EXPECT_EQ(platform::ConfigHome(), home.Path() + "/.config");

    wchar_t path[MAX_PATH] {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(platform::ToUtf8(path), home.Path() + "/data");
}

TEST(KnownFoldersTest, FailuresLeaveAnEmptyBuffer)
{
    TemporaryHome home;
    wchar_t path[MAX_PATH] = L"junk";
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
    EXPECT_STREQ(path, L"");

    std::string tooLong = home.Path() + "/" + std::string(150, 'x') + "/" + std::string(150, 'y');
    setenv("XDG_DATA_HOME", tooLong.c_str(), 1);
    wcscpy(path, L"junk");
    EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path)));
    EXPECT_STREQ(path, L"");
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/" + std::string(150, 'x')));
}

}

#include "app/storage/settings/ProgramFolders.h"

#include "SettingsFixture.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

using ProgramFoldersTest = SettingsFixture;

CString Wide(const std::string& path) { return CString(platform::FromUtf8(path).c_str()); }

TEST_F(ProgramFoldersTest, FoldersEndInASeparator)
{
    fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetExeFolder(), Wide(program.parent_path().string() + "/"));
    EXPECT_EQ(GetSkinsFolder(), Wide(program.parent_path().string() + "/skins/theme1/"));
    EXPECT_EQ(GetDataFolder(), Wide(m_home.Path() + "/.local/share/Vextor Mouse Files/"));

    DUI::Manager::SetDeviceName(L"Other");
    EXPECT_EQ(GetDataFolder(), Wide(m_home.Path() + "/.local/share/Other Files/"));
}

// The name comes from the configuration file: whatever it holds, the folder is one below the user's data folder.
TEST_F(ProgramFoldersTest, TheDataFolderNeverLeavesTheUsersDataFolder)
{
    const std::string local = m_home.Path() + "/.local/share";
    const std::pair<const wchar_t*, const char*> cases[] = {
        { L"../../../../tmp/owned", ".._.._.._.._tmp_owned Files" },
        { L"/etc", "_etc Files" },
        { L"a/b", "a_b Files" },
        { L"..", ".. Files" },
        { L"back\\slash", "back\\slash Files" },
    };
    for (const auto& [name, folder] : cases) {
        DUI::Manager::SetDeviceName(name);
        const fs::path data(platform::ToUtf8(GetDataFolder().GetString()));
        EXPECT_EQ(data, fs::path(local + "/" + folder + "/")) << folder;
        EXPECT_EQ(data.lexically_normal().parent_path().parent_path(), fs::path(local)) << folder;
        EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"db"));
        EXPECT_TRUE(fs::is_directory(local + "/" + folder + "/db")) << folder;
    }
}

TEST_F(ProgramFoldersTest, TheConfigurationFolderIsTheProgramsUnlessTheProcessIsGivenAnother)
{
    EXPECT_EQ(GetConfigFolder(), GetExeFolder());
    {
        ScopedEnvironmentVariable given("VEXTOR_CONFIG_DIR", m_home.Path() + "/config");
        EXPECT_EQ(GetConfigFolder(), Wide(m_home.Path() + "/config/"));
    }
    {
        ScopedEnvironmentVariable endsInSeparator("VEXTOR_CONFIG_DIR", m_home.Path() + "/config/");
        EXPECT_EQ(GetConfigFolder(), Wide(m_home.Path() + "/config/"));
    }
    // A relative folder would depend on where the program was started.
    ScopedEnvironmentVariable relative("VEXTOR_CONFIG_DIR", "config");
    EXPECT_EQ(GetConfigFolder(), GetExeFolder());
}

TEST_F(ProgramFoldersTest, FreshUserGetsTheDataFolderTree)
{
    CString database = GetDataFolder() + L"db";
    EXPECT_TRUE(CreateFolderTree(database));
    EXPECT_TRUE(fs::is_directory(m_home.Path() + "/.local/share/Vextor Mouse Files/db"));
    EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"temp/"));
    EXPECT_TRUE(fs::is_directory(m_home.Path() + "/.local/share/Vextor Mouse Files/temp"));
}

TEST_F(ProgramFoldersTest, CreateFolderTreeCases)
{
    std::string root = m_home.Path();
    EXPECT_TRUE(CreateFolderTree(Wide(root)));

    EXPECT_TRUE(CreateFolderTree(Wide(root + "/one/two/three")));
    EXPECT_TRUE(fs::is_directory(root + "/one/two/three"));
    EXPECT_TRUE(CreateFolderTree(Wide(root + "/one/two/three")));
    EXPECT_TRUE(CreateFolderTree(Wide(root + "/a/b/c/")));
    EXPECT_TRUE(fs::is_directory(root + "/a/b/c"));

    std::ofstream(root + "/file") << "x";
    EXPECT_FALSE(CreateFolderTree(Wide(root + "/file/below")));
    // A file in the folder's place is not a folder, though creating it reports "already exists".
    EXPECT_FALSE(CreateFolderTree(Wide(root + "/file")));
}

TEST_F(ProgramFoldersTest, ReadIniStringGivesAtMost259Characters)
{
    std::string file = m_home.Path() + "/test.lan";
    std::ofstream(file) << "[LAN]\n1=short\n2=" << std::string(400, 'x') << "\n";
    EXPECT_EQ(ReadIniString(L"LAN", L"1", Wide(file)), L"short");
    EXPECT_EQ(ReadIniString(L"LAN", L"2", Wide(file)).GetLength(), 259);
    EXPECT_EQ(ReadIniString(L"LAN", L"3", Wide(file)), L"");
    EXPECT_EQ(ReadIniString(L"OTHER", L"1", Wide(file)), L"");
    EXPECT_EQ(ReadIniString(L"LAN", L"1", Wide(file + ".missing")), L"");
}

}

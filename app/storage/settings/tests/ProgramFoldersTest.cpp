/*
 * Checks where the program looks for its own files, its configuration and the user's data, and how
 * folder trees are made there. The folder functions return paths ending in a separator, so callers
 * append a name directly, as the tests do before they call CreateFolderTree. The results depend on
 * the device name, on XDG_DATA_HOME and VEXTOR_CONFIG_DIR, and for the reason of a failure on
 * CurrentLcid, so the tests change these and ask again.
 */
#include "app/storage/settings/ProgramFolders.h"

#include "SettingsFixture.h"
#include "platform/base/WinError.h"
#include "platform/base/tests/ScopedEnvironmentVariable.h"
#include "platform/files/tests/DeepProgramCopy.h"
#include "platform/files/tests/UnwritableFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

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

    // The data folder takes its name from the device name at each call, so the change shows
    // without a restart.
    DUI::Manager::SetDeviceName(L"Other");
    EXPECT_EQ(GetDataFolder(), Wide(m_home.Path() + "/.local/share/Other Files/"));
}

// The name comes from the configuration file: whatever it holds, the folder is one below the user's data folder.
TEST_F(ProgramFoldersTest, TheDataFolderNeverLeavesTheUsersDataFolder)
{
    const std::string local = m_home.Path() + "/.local/share";
    // A slash becomes an underscore, so no name can add a level. The name ".." needs no change,
    // since with " Files" after it, it is an ordinary folder name. A backslash separates nothing
    // on this system and is kept.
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
        // The path ends in a separator, so the first parent_path takes off just that and the
        // second takes off the folder. Normalising first would bring out any ".." that leads
        // elsewhere.
        EXPECT_EQ(data.lexically_normal().parent_path().parent_path(), fs::path(local)) << folder;
        EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"db"));
        EXPECT_TRUE(fs::is_directory(local + "/" + folder + "/db")) << folder;
    }
}

// A program laid deeper than a path buffer of 260 characters finds its files where they are.
TEST_F(ProgramFoldersTest, AProgramInADeepFolderHasItsFolderWhole)
{
    const std::optional<testing_support::DeepRun> run = testing_support::RunFromDeepFolder(
        m_home.Path(), "ProgramFoldersTest.FoldersEndInASeparator", std::chrono::seconds(60));
    ASSERT_TRUE(run) << "the copy in the deep folder could not be made, or did not end within a minute";
    EXPECT_EQ(run->exitCode, 0) << run->output;
    // A test program whose filter matches no test also exits with 0, so the output must show that
    // the test did run.
    EXPECT_NE(run->output.find("[       OK ] ProgramFoldersTest.FoldersEndInASeparator"), std::string::npos)
        << run->output;
}

// The user's data folder comes back whole however long it is; one that cannot be made gives no folder, never another
// place, and names itself with the system's reason in the language shown.
TEST_F(ProgramFoldersTest, TheDataFolderIsWholeOrNoneWithItsReason)
{
    // Each name keeps within the 255 bytes a file system allows for one name, while the two
    // together pass 260 characters.
    const std::string deep = m_home.Path() + "/" + std::string(150, 'x') + "/" + std::string(150, 'y');
    {
        ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", deep);
        const DataFolderLookup lookup = FindDataFolder();
        EXPECT_TRUE(lookup.Found());
        ASSERT_EQ(lookup.folder, Wide(deep + "/Vextor Mouse Files/"));
        EXPECT_EQ(GetDataFolder(), lookup.folder);
        EXPECT_TRUE(CreateFolderTree(lookup.folder + L"db"));
        EXPECT_TRUE(fs::is_directory(deep + "/Vextor Mouse Files/db"));
    }

    std::ofstream(m_home.Path() + "/file") << "x";
    // The first path is itself a file, the second lies below one; both must end in the same
    // reason.
    const std::string cannotBeMade[] = { m_home.Path() + "/file", m_home.Path() + "/file/data" };
    for (const std::string& dataHome : cannotBeMade) {
        ScopedEnvironmentVariable given("XDG_DATA_HOME", dataHome);
        const DataFolderLookup lookup = FindDataFolder();
        EXPECT_FALSE(lookup.Found()) << dataHome;
        EXPECT_EQ(lookup.folder, L"") << dataHome;
        EXPECT_EQ(GetDataFolder(), L"") << dataHome;
        // The place that was tried is given even when no folder is, so a message can name it.
        EXPECT_EQ(lookup.home, Wide(dataHome));
        for (const auto& [language, reason] :
            { std::pair { 1033, L"The directory name is invalid" }, std::pair { 2052, L"文件夹名称无效" } }) {
            CurrentLcid = language;
            // The reason is worded at the lookup, so a new lookup is needed after each change of
            // language.
            EXPECT_EQ(FindDataFolder().reason, reason) << dataHome;
        }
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
        // A separator already there is not doubled.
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
    // A separator at the end makes no difference to the folder made.
    EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"temp/"));
    EXPECT_TRUE(fs::is_directory(m_home.Path() + "/.local/share/Vextor Mouse Files/temp"));
}

TEST_F(ProgramFoldersTest, CreateFolderTreeCases)
{
    std::string root = m_home.Path();
    // A folder that already exists counts as made, so the program can call this at every start.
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

// A tree that cannot be made tells why its first folder that could not be made was not, not that the folders below
// it are missing.
TEST_F(ProgramFoldersTest, ATreeThatCannotBeMadeTellsTheFirstReason)
{
    const std::string root = m_home.Path();
    // Made before the guard below, which needs the folder to be there and then keeps new ones out
    // of it.
    fs::create_directories(root + "/kept");
    std::ofstream(root + "/file") << "x";
    const struct {
        const char* what;
        std::string path;
        DWORD error;
    } cases[] = {
        { "a folder that may not be written", root + "/kept/data/db", ERROR_ACCESS_DENIED },
        { "a file in the place of a folder", root + "/file/data/db", ERROR_DIRECTORY },
        { "a file in the place of the last folder", root + "/file", ERROR_DIRECTORY },
    };
    const testing_support::UnwritableFolder unwritable(root + "/kept");
    ASSERT_TRUE(unwritable.Holds());
    for (const auto& test : cases) {
        // Cleared so that an error left by the case before cannot pass for this one's.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CreateFolderTree(Wide(test.path))) << test.what;
        EXPECT_EQ(GetLastError(), test.error) << test.what;
    }
}

TEST_F(ProgramFoldersTest, ReadIniStringGivesAtMost259Characters)
{
    std::string file = m_home.Path() + "/test.lan";
    std::ofstream(file) << "[LAN]\n1=short\n2=" << std::string(400, 'x') << "\n";
    EXPECT_EQ(ReadIniString(L"LAN", L"1", Wide(file)), L"short");
    // The 400 characters stored are cut to 259, and the reading does not fail for it.
    EXPECT_EQ(ReadIniString(L"LAN", L"2", Wide(file)).GetLength(), 259);
    // A missing key, section or file gives the same empty text, so a caller cannot tell them apart
    // by the result.
    EXPECT_EQ(ReadIniString(L"LAN", L"3", Wide(file)), L"");
    EXPECT_EQ(ReadIniString(L"OTHER", L"1", Wide(file)), L"");
    EXPECT_EQ(ReadIniString(L"LAN", L"1", Wide(file + ".missing")), L"");
}

}

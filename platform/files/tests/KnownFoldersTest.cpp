/*
 * Checks where the user's data and configuration folders are looked up and that the data folder is
 * made on the way. Each test starts with a TemporaryHome, below which the results are expected,
 * and then sets the XDG variables it needs. SHGetFolderPathW has to fit its answer into a MAX_PATH
 * buffer and empties it on failure, while MakeDataHome returns the full path together with the
 * system's error.
 */
#include "platform/files/KnownFolders.h"

#include "HostileFiles.h"
#include "TemporaryHome.h"
#include "UnwritableFolder.h"
#include "platform/text/CodePage.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

TEST(KnownFoldersTest, LocalAppDataIsTheDataHomeBelowHomeAndIsCreated)
{
    TemporaryHome home;
    // Filled beforehand, so that a call that reports success without writing a path is noticed.
    wchar_t path[MAX_PATH] = L"junk";
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    EXPECT_EQ(platform::ToUtf8(path), home.Path() + "/.local/share");
    EXPECT_TRUE(std::filesystem::is_directory(home.Path() + "/.local/share"));
}

TEST(KnownFoldersTest, AbsoluteXdgVariablesWinAndRelativeOnesAreIgnored)
{
    TemporaryHome home;
    setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    // A relative value counts as unset, so the default .config below the home is expected.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(platform::DataHome(), home.Path() + "/data");
    EXPECT_EQ(platform::ConfigHome(), home.Path() + "/.config");

    wchar_t path[MAX_PATH] {};
    // The create flag is combined with the folder number and must not change which folder is
    // found.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(platform::ToUtf8(path), home.Path() + "/data");
}

TEST(KnownFoldersTest, FailuresLeaveAnEmptyBuffer)
{
    TemporaryHome home;
    wchar_t path[MAX_PATH] = L"junk";
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005, nullptr, 0, path), E_INVALIDARG);
    EXPECT_STREQ(path, L"");

    // Each name of 150 characters is valid on its own, but the two with their slashes take 302
    // characters after the home, more than MAX_PATH holds.
    std::string tooLong = home.Path() + "/" + std::string(150, 'x') + "/" + std::string(150, 'y');
    setenv("XDG_DATA_HOME", tooLong.c_str(), 1);
    wcscpy(path, L"junk");
    EXPECT_TRUE(FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path)));
    EXPECT_STREQ(path, L"");
    // Not even the upper folder may be left behind when the path does not fit the buffer.
    EXPECT_FALSE(std::filesystem::exists(home.Path() + "/" + std::string(150, 'x')));
}

// The data home comes back whole however long it is, and one that cannot be made is named with the system's reason,
// never replaced by another folder.
TEST(KnownFoldersTest, TheDataHomeIsMadeWholeOrNamedWithWhyItCannotBe)
{
    TemporaryHome home;
    const std::string deep = home.Path() + "/" + std::string(200, 'x') + "/" + std::string(200, 'y');
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    platform::FolderLookup lookup = platform::MakeDataHome();
    EXPECT_FALSE(lookup.error) << lookup.error.message();
    EXPECT_EQ(lookup.path, deep);
    EXPECT_TRUE(std::filesystem::is_directory(deep));

    std::ofstream(home.Path() + "/file") << "x";
    std::filesystem::create_directory(home.Path() + "/closed");
    struct Case {
        const char* name;
        std::string dataHome;
        std::errc error;
    };
    const Case cases[] = {
        { "a file in its place", home.Path() + "/file", std::errc::not_a_directory },
        { "a file above it", home.Path() + "/file/data", std::errc::not_a_directory },
        { "a folder that cannot be written above it", home.Path() + "/closed/data", std::errc::permission_denied },
        { "a name longer than the system allows", home.Path() + "/" + std::string(300, 'z'),
            std::errc::filename_too_long },
    };
    for (const Case& test : cases) {
        setenv("XDG_DATA_HOME", test.dataHome.c_str(), 1);
        // Set only for the permission case and destroyed at the end of each round, before the
        // closed folder is looked into after the loop.
        std::optional<testing_support::UnwritableFolder> closed;
        if (test.error == std::errc::permission_denied) {
            closed.emplace(home.Path() + "/closed");
            ASSERT_TRUE(closed->Holds());
        }
        lookup = platform::MakeDataHome();
        EXPECT_EQ(lookup.path, test.dataHome) << test.name;
        // Comparing with std::errc goes by the meaning of the error, not by its category and
        // number alone.
        EXPECT_TRUE(lookup.error == test.error) << test.name << ": " << lookup.error.message();
        // Without an error_code argument, is_directory would throw for the name of 300 characters.
        std::error_code missing;
        EXPECT_FALSE(std::filesystem::is_directory(test.dataHome, missing)) << test.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.Path() + "/closed"));

    // No home at all, for a user the system does not know: the folder is named as a person knows it.
    if (geteuid() != 0)
        return;
    // Giving up root with setuid cannot be undone, and the environment changes too, so this runs
    // in a child process.
    const std::optional<std::string> answer = testing_support::RunInChildWithin(std::chrono::seconds(10), [] {
        constexpr uid_t kUnknownUser = 4000000;
        unsetenv("XDG_DATA_HOME");
        unsetenv("HOME");
        if (setuid(kUnknownUser) != 0 || getpwuid(kUnknownUser))
            return std::string("the user is known");
        const platform::FolderLookup lookup = platform::MakeDataHome();
        // Both must hold, the readable name and an error; otherwise the answer shows what came
        // back.
        return lookup.path == "~/.local/share" && lookup.error ? std::string()
                                                               : lookup.path + ": " + lookup.error.message();
    });
    ASSERT_TRUE(answer) << "the lookup did not end";
    EXPECT_EQ(*answer, "");
}

}

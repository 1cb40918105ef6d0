/*
 * Plays a first start and a restart through the language, folder and option functions, which meet
 * in the settings store and CurrentLcid. The order matters: what the first run stores is what the
 * second must find.
 */
#include "SettingsFixture.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"

#include <filesystem>

namespace {

using FreshUserTest = SettingsFixture;

// The start-up steps of the program on an empty home folder, then a second start.
TEST_F(FreshUserTest, GetsFoldersAndDefaultOptionsThatSurviveARestart)
{
    setenv("LANG", "zh_CN.UTF-8", 1);
    SupportedLanguages = { { 2052, 1 }, { 1033, 1 } };

    InitLanguageId();
    EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"db"));

    EXPECT_EQ(CurrentLcid, 2052);
    EXPECT_EQ(StoredText(L"LCID"), L"2052");
    EXPECT_TRUE(std::filesystem::is_directory(m_home.Path() + "/.local/share/Vextor Mouse Files/db"));
    EXPECT_EQ(ReadDeviceType(), 0);
    for (const wchar_t* option : { L"showDPITips", L"exit_mode", L"autorun_minimize" })
        EXPECT_EQ(ReadSettingInt(option), 0) << option;

    WriteDeviceType(101);
    WriteSettingString(L"exit_mode", L"1");
    WriteLanguageId(1033);

    Restart();
    // LANG still asks for Chinese and this sets Chinese too, so 1033 afterwards can come only from
    // the stored value.
    CurrentLcid = 2052;
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 1033);
    EXPECT_EQ(ReadDeviceType(), 101);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
    EXPECT_TRUE(CreateFolderTree(GetDataFolder() + L"db"));
}

}

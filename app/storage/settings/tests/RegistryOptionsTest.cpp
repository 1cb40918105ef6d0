#include "app/storage/settings/RegistryOptions.h"

#include "SettingsFixture.h"
#include "platform/base/WinError.h"
#include "platform/files/tests/UnwritableFolder.h"
#include "platform/registry/RegistryStore.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using RegistryOptionsTest = SettingsFixture;

TEST_F(RegistryOptionsTest, FirstStartCreatesAnEmptyApplicationKeyWhenReadingAnOptionAndAWriterMakesIt)
{
    EXPECT_EQ(ReadDeviceType(), 0);
    EXPECT_FALSE(ApplicationKeyExists());
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
    EXPECT_TRUE(ApplicationKeyExists());
    EXPECT_EQ(StoredText(L"exit_mode"), L"<missing>");

    // A start that could not make the key leaves none: a later change of an option makes it.
    TemporaryHome later;
    EXPECT_FALSE(ApplicationKeyExists());
    EXPECT_EQ(WriteSettingString(L"exit_mode", L"1"), ERROR_SUCCESS);
    EXPECT_EQ(StoredText(L"exit_mode"), L"1");
}

// A first start whose settings file cannot be made, in a folder it may not write in or with a link at its lock's
// place, takes the desktop's language, and an option written then tells why the file cannot be made, not that the
// key is missing.
TEST_F(RegistryOptionsTest, AFirstStartThatCannotMakeTheSettingsFileTakesTheDesktopsLanguageAndTellsWhy)
{
    setenv("LANG", "en_US.UTF-8", 1);
    SupportedLanguages = { { 2052, 1 }, { 1033, 1 } };
    const std::filesystem::path config = std::filesystem::path(m_home.Path()) / ".config";
    const auto firstStart = [&] {
        CurrentLcid = 2052;
        InitLanguageId();
        EXPECT_EQ(CurrentLcid, 1033) << "the desktop's language";
        EXPECT_FALSE(ApplicationKeyExists());
        const LONG written = WriteDeviceType(101);
        EXPECT_EQ(written, ERROR_ACCESS_DENIED) << written;
        EXPECT_NE(OptionsWriteProblem(written).Find(L"(Access is denied)"), -1);
    };
    {
        SCOPED_TRACE("a folder it may not write in");
        std::filesystem::create_directories(config);
        const testing_support::UnwritableFolder unwritable(config);
        ASSERT_TRUE(unwritable.Holds());
        firstStart();
    }
    {
        SCOPED_TRACE("a link at the lock's place");
        std::filesystem::create_directories(config / "vextor-mouse");
        std::filesystem::create_symlink(config / "elsewhere", config / "vextor-mouse" / "registry.lock");
        firstStart();
        EXPECT_FALSE(std::filesystem::exists(config / "elsewhere")) << "the link is not followed";
    }
}

struct NumberCase {
    const wchar_t* stored;
    int expected;
};

TEST_F(RegistryOptionsTest, NumbersAreReadWithRuntimeRules)
{
    ReadSettingInt(L"showDPITips");
    const NumberCase cases[] = {
        { L"1", 1 },
        { L"12abc", 12 },
        { L"abc", 0 },
        { L"", 0 },
        { L" -3", -3 },
        { L"0101", 101 },
    };
    for (const auto& c : cases) {
        WriteSettingString(L"showDPITips", c.stored);
        EXPECT_EQ(StoredText(L"showDPITips"), c.stored);
        EXPECT_EQ(ReadSettingInt(L"showDPITips"), c.expected) << c.stored;
    }
    EXPECT_EQ(ReadSettingInt(L"autorun_minimize"), 0);

    // 126 characters and the NUL fill the 255-byte query; one more does not fit.
    WriteSettingString(L"long", CString(L'7', 126));
    EXPECT_EQ(ReadSettingInt(L"long"), 2147483647);
    WriteSettingString(L"long", CString(L'7', 127));
    EXPECT_EQ(ReadSettingInt(L"long"), 0);
}

TEST_F(RegistryOptionsTest, OptionsAreDecimalTextAndSurviveARestart)
{
    ReadSettingInt(L"exit_mode");
    WriteDeviceType(101);
    WriteLanguageId(1033);
    WriteSettingString(L"exit_mode", L"1");
    WriteSettingString(L"showDPITips", L"0");
    EXPECT_EQ(StoredText(L"DeviceType"), L"101");
    EXPECT_EQ(StoredText(L"LCID"), L"1033");

    Restart();
    EXPECT_EQ(ReadDeviceType(), 101);
    EXPECT_EQ(ReadSettingInt(L"LCID"), 1033);
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
    EXPECT_EQ(ReadSettingInt(L"showDPITips"), 0);

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Vextor Mouse", 0, KEY_READ, &key), 0);
    DWORD type = 0;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, L"DeviceType", nullptr, &type, nullptr, &size), 0);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 8u);
    RegCloseKey(key);
}

// A text value reads back as written, also after a restart, and is gone once deleted; a value that is not there reads
// empty and deletes without a failure. A delete the file does not take leaves the value gone for the run.
TEST_F(RegistryOptionsTest, TextValuesReadBackAndGoWhenDeleted)
{
    EXPECT_EQ(ReadSettingString(L"note"), CString());
    EXPECT_EQ(DeleteSetting(L"note"), ERROR_SUCCESS) << "none there";
    EXPECT_EQ(WriteSettingString(L"note", L"Custom 1"), ERROR_SUCCESS);
    Restart();
    EXPECT_EQ(ReadSettingString(L"note"), CString(L"Custom 1"));
    EXPECT_EQ(DeleteSetting(L"note"), ERROR_SUCCESS);
    EXPECT_EQ(ReadSettingString(L"note"), CString());
    Restart();
    EXPECT_EQ(ReadSettingString(L"note"), CString()) << "deleted in the file";

    EXPECT_EQ(WriteSettingString(L"note", L"Custom 2"), ERROR_SUCCESS);
    const std::filesystem::path folder
        = std::filesystem::path(platform::registry::RegistryStore::FilePath()).parent_path();
    const testing_support::UnwritableFolder unwritable(folder);
    ASSERT_TRUE(unwritable.Holds());
    EXPECT_NE(DeleteSetting(L"note"), ERROR_SUCCESS);
    EXPECT_EQ(ReadSettingString(L"note"), CString()) << "gone for the run";
}

TEST_F(RegistryOptionsTest, TheKeyFollowsTheDeviceName)
{
    ReadSettingInt(L"exit_mode");
    WriteSettingString(L"exit_mode", L"1");
    DUI::Manager::SetDeviceName(L"Other Mouse");
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
    WriteSettingString(L"exit_mode", L"0");
    DUI::Manager::SetDeviceName(L"Vextor Mouse");
    EXPECT_EQ(ReadSettingInt(L"exit_mode"), 1);
}

// Each option the program writes holds for the run when the settings file does not take it: it reads back as it was
// written, nothing is stored, and every write tells the same reason, the one notice the person gets. Once the folder
// takes changes, the start's language and the options written then are stored.
TEST_F(RegistryOptionsTest, OptionsTheFileDoesNotTakeHoldForTheRunAndTellOneReason)
{
    struct Option {
        const wchar_t* name;
        std::function<LONG()> write;
        int expected;
    };
    const Option options[] = {
        { L"DeviceType", [] { return WriteDeviceType(101); }, 101 },
        { L"showDPITips", [] { return WriteSettingString(L"showDPITips", L"1"); }, 1 },
        { L"exit_mode", [] { return WriteSettingString(L"exit_mode", L"1"); }, 1 },
        { L"autorun_minimize", [] { return WriteSettingString(L"autorun_minimize", L"1"); }, 1 },
        { L"DeviceType", [] { return WriteDeviceType(102); }, 102 },
        { L"LCID", [] { return WriteLanguageId(2052); }, 2052 },
        { L"exit_mode", [] { return WriteSettingString(L"exit_mode", L"0"); }, 0 },
    };
    const auto readBack = [](const Option& option) {
        return std::wstring(option.name) == L"DeviceType" ? ReadDeviceType() : ReadSettingInt(option.name);
    };
    setenv("LANG", "en_US.UTF-8", 1);
    SupportedLanguages = { { 2052, 1 }, { 1033, 1 } };
    const std::filesystem::path config = std::filesystem::path(m_home.Path()) / ".config";
    std::filesystem::create_directories(config);
    const auto refusedRun = [&] {
        CurrentLcid = 2052;
        InitLanguageId();
        EXPECT_EQ(CurrentLcid, 1033);
        EXPECT_EQ(ReadSettingInt(L"LCID"), 1033) << "the start's language";
        const LONG first = options[0].write();
        EXPECT_NE(first, ERROR_SUCCESS);
        for (const Option& option : options) {
            SCOPED_TRACE(option.name);
            const LONG written = option.write();
            EXPECT_EQ(written, first);
            EXPECT_EQ(OptionsWriteProblem(written), OptionsWriteProblem(first));
            EXPECT_EQ(readBack(option), option.expected);
        }
        EXPECT_EQ(ReadDeviceType(), 102);
        EXPECT_EQ(ReadSettingInt(L"exit_mode"), 0);
        EXPECT_FALSE(ApplicationKeyExists());
        EXPECT_FALSE(std::filesystem::exists(platform::registry::RegistryStore::FilePath()));
    };
    {
        SCOPED_TRACE("a folder it may not write in");
        const testing_support::UnwritableFolder unwritable(config);
        ASSERT_TRUE(unwritable.Holds());
        refusedRun();
    }
    CurrentLcid = 2052;
    InitLanguageId();
    EXPECT_EQ(CurrentLcid, 1033);
    EXPECT_EQ(StoredText(L"LCID"), L"1033");
    EXPECT_EQ(WriteDeviceType(103), ERROR_SUCCESS);
    EXPECT_EQ(StoredText(L"DeviceType"), L"103");
    EXPECT_EQ(ReadDeviceType(), 103);
    {
        SCOPED_TRACE("a file where the folder belongs");
        std::ofstream(m_home.Path() + "/blocker") << "x";
        setenv("XDG_CONFIG_HOME", (m_home.Path() + "/blocker/config").c_str(), 1);
        refusedRun();
    }
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ReadDeviceType(), 103) << "what one file did not take is not read from another";
}

}

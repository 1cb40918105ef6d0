/*
 * Takes the autostart entry from the command line it holds to the words shown when it cannot be
 * changed. The registration calls write and remove one desktop file below the fixture's home
 * folder, and EntryText reads that file raw, so the tests can compare what IsAutorunRegistered
 * answers with what is on disk. The problem texts depend on CurrentLcid as well, which has to be
 * set before they are asked for.
 */
#include "app/storage/settings/AutorunEntry.h"
#include "app/storage/settings/RegistryOptions.h"
#include "app/storage/settings/tests/SettingsFixture.h"
#include "platform/base/WinError.h"
#include "platform/files/tests/UnwritableFolder.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/RegistryStore.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class AutorunEntryTest : public SettingsFixture {
protected:
    // A file that cannot be opened gives an empty string, so a missing entry shows up as a failed
    // search in the caller and not as an error here.
    std::string EntryText()
    {
        std::ifstream file(m_home.Path() + "/.config/autostart/Vextor Mouse.desktop");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// The command line as the Run value holds it, and the Exec line of the desktop's entry that it becomes.
TEST_F(AutorunEntryTest, TheCommandLineQuotesTheProgramAndAsksForTheStartItWants)
{
    struct Case {
        const wchar_t* path;
        bool minimised;
        const wchar_t* commandLine;
        const char* exec;
    };
    // The command line quotes the program in each case, while Exec quotes it only where a
    // character needs it: the first path stays bare, the space in the second brings the quotes. In
    // the third, % is doubled because a single one starts a field code, and $ gets two backslashes
    // in the file: one escapes it inside the quotes, and the string rules of desktop files double
    // that one.
    const Case cases[] = {
        { L"/usr/lib/vextor-mouse/vextor-mouse", false, L"\"/usr/lib/vextor-mouse/vextor-mouse\" -autorun",
            "/usr/lib/vextor-mouse/vextor-mouse -autorun" },
        { L"/opt/Vextor Mouse/vextor-mouse", true, L"\"/opt/Vextor Mouse/vextor-mouse\" -autorun -hide",
            "\"/opt/Vextor Mouse/vextor-mouse\" -autorun -hide" },
        { L"/home/a/100%/$HOME/m", false, L"\"/home/a/100%/$HOME/m\" -autorun",
            "\"/home/a/100%%/\\\\$HOME/m\" -autorun" },
    };
    for (const Case& test : cases) {
        const CString line = AutorunCommandLine(test.path, test.minimised);
        EXPECT_EQ(std::wstring(line.GetString()), test.commandLine);
        // The line is split back into arguments before Exec is built, so this also shows that the
        // quotes around a path with a space are undone as they were made.
        EXPECT_EQ(
            platform::registry::DesktopExecValue(platform::registry::SplitCommandLine(line.GetString())), test.exec);
    }
}

TEST_F(AutorunEntryTest, TheEntryIsWrittenForTheRunningProgramAndRemoved)
{
    EXPECT_FALSE(IsAutorunRegistered());
    ASSERT_EQ(RegisterAutorun(true), ERROR_SUCCESS);
    EXPECT_TRUE(IsAutorunRegistered());
    // The kernel's link to the running program gives the expected path without regard to how the
    // test was started.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(std::string(platform::ToUtf8(RunningProgramPath().GetString())), program);
    EXPECT_NE(EntryText().find("X-Vextor-Command=\"" + program + "\" -autorun -hide\n"), std::string::npos)
        << EntryText();
    ASSERT_EQ(RegisterAutorun(false), ERROR_SUCCESS);
    // The newline straight after -autorun cannot match the line of the first registration, which
    // went on with -hide.
    EXPECT_NE(EntryText().find("\" -autorun\n"), std::string::npos) << "rewritten whole";
    EXPECT_EQ(UnregisterAutorun(), ERROR_SUCCESS);
    EXPECT_FALSE(IsAutorunRegistered());
    EXPECT_EQ(UnregisterAutorun(), ERROR_SUCCESS) << "no entry is no error";
    EXPECT_FALSE(std::filesystem::exists(m_home.Path() + "/.config/autostart/Vextor Mouse.desktop"));
}

// An entry its folder keeps (for root too) is still there, and the removal says why.
TEST_F(AutorunEntryTest, ARemovalTheFolderRefusesSaysWhy)
{
    ASSERT_EQ(RegisterAutorun(true), ERROR_SUCCESS);
    {
        // The folder refuses changes just inside this block, so the same removal can succeed after
        // it.
        testing_support::UnwritableFolder refusing(m_home.Path() + "/.config/autostart");
        ASSERT_TRUE(refusing.Holds());
        EXPECT_EQ(UnregisterAutorun(), ERROR_ACCESS_DENIED);
    }
    EXPECT_TRUE(IsAutorunRegistered());
    EXPECT_EQ(UnregisterAutorun(), ERROR_SUCCESS);
    EXPECT_FALSE(IsAutorunRegistered());
}

// A value the program would not have written, longer than the reading takes, counts as none.
TEST_F(AutorunEntryTest, AnOverlongValueCountsAsNoEntry)
{
    HKEY run = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0, KEY_ALL_ACCESS, &run),
        0);
    // The value comes to 312 characters: 2 before the name, 300 in it and 10 after it.
    const std::wstring line = L"\"/" + std::wstring(300, L'x') + L"\" -autorun";
    ASSERT_EQ(RegSetValueExW(run, L"Vextor Mouse", 0, REG_SZ, reinterpret_cast<const BYTE*>(line.c_str()),
                  static_cast<DWORD>((line.size() + 1) * 2)),
        0);
    RegCloseKey(run);
    EXPECT_FALSE(IsAutorunRegistered());
}

// What the person is told of an autostart entry that could not be written, rewritten or removed, or a settings file
// that could not be written: the file and the system's reason, both in the current language; a language without its
// file gets the English words.
TEST_F(AutorunEntryTest, EntryAndSettingsProblemsAreToldInTheCurrentLanguage)
{
    const std::wstring entry = platform::FromUtf8(m_home.Path() + "/.config/autostart/Vextor Mouse.desktop");
    const std::wstring options = platform::FromUtf8(platform::registry::RegistryStore::FilePath());
    const std::wstring englishEntry = L"The autostart entry " + entry
        + L" could not be written (Access is denied). The program will not start with the desktop.";
    const std::wstring englishChange = L"The autostart entry " + entry
        + L" could not be changed (Access is denied). The program still starts with the desktop as before.";
    const std::wstring englishRemoval = L"The autostart entry " + entry
        + L" could not be removed (Access is denied). The program will still start with the desktop.";
    const std::wstring englishOptions = L"The settings file " + options
        + L" could not be written (Access is denied). Changes of the program's options will not be kept.";
    struct Case {
        const char* what;
        int language;
        std::wstring autorun;
        std::wstring change;
        std::wstring removal;
        std::wstring options;
    };
    // No language file exists for 1041, so its row expects the same words as the English one.
    const Case cases[] = {
        { "English", 1033, englishEntry, englishChange, englishRemoval, englishOptions },
        { "Chinese", 2052, L"无法写入自启动项 " + entry + L"（拒绝访问）。程序将不会随桌面启动。",
            L"无法更改自启动项 " + entry + L"（拒绝访问）。程序仍按原样随桌面启动。",
            L"无法删除自启动项 " + entry + L"（拒绝访问）。程序仍将随桌面启动。",
            L"无法写入设置文件 " + options + L"（拒绝访问）。程序选项的更改将无法保存。" },
        { "a language without its file", 1041, englishEntry, englishChange, englishRemoval, englishOptions },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // The messages are made in the language current at the call, so this comes first.
        CurrentLcid = test.language;
        EXPECT_EQ(std::wstring(AutorunWriteProblem(ERROR_ACCESS_DENIED).GetString()), test.autorun);
        EXPECT_EQ(std::wstring(AutorunChangeProblem(ERROR_ACCESS_DENIED).GetString()), test.change);
        EXPECT_EQ(std::wstring(AutorunRemoveProblem(ERROR_ACCESS_DENIED).GetString()), test.removal);
        EXPECT_EQ(std::wstring(OptionsWriteProblem(ERROR_ACCESS_DENIED).GetString()), test.options);
        // Success gives no words, so an empty text means there is nothing to tell.
        EXPECT_TRUE(AutorunWriteProblem(ERROR_SUCCESS).IsEmpty());
        EXPECT_TRUE(AutorunChangeProblem(ERROR_SUCCESS).IsEmpty());
        EXPECT_TRUE(AutorunRemoveProblem(ERROR_SUCCESS).IsEmpty());
        EXPECT_TRUE(OptionsWriteProblem(ERROR_SUCCESS).IsEmpty());
    }
}

}

// What scripts/run.sh does for the device rule a real mouse needs: as root it installs the rule and has udev
// apply it, as another user it prints the command the program shows, and it never fails the start. The test
// reads what it runs: `id` and `udevadm` are stand-ins, the rules folder a temporary one.
#include "app/window/DeviceRuleCommand.h"
#include "platform/shell/tests/FakePrograms.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace windowtest::devicerule {

using testing_support::FakePrograms;

constexpr const char* kRuleText = "KERNEL==\"hidraw*\", TAG+=\"uaccess\"\n";
// udevadm's calls as it records them, one a line.
constexpr const char* kReloaded = "control --reload-rules\ntrigger --subsystem-match=hidraw\n";

struct ScriptRun {
    int exitCode = -1;
    std::string output;
};

class DeviceRuleScriptTest : public ::testing::Test {
protected:
    DeviceRuleScriptTest()
        : m_programs(false)
    {
        // A rule file beside a program in a folder whose name the shell would split or end a quote at.
        m_folder = std::filesystem::path(m_programs.Folder()) / "it's a build";
        std::filesystem::create_directories(m_folder / "bin");
        m_rule = m_folder / "bin/70-vextor-mouse.rules";
        std::ofstream(m_rule) << kRuleText;
        m_rulesFolder = m_folder / "rules.d";
    }

    // `id -u` answers the user id; `udevadm` records its arguments and exits with the code given.
    void Stand(int userId, int udevadmExitCode = 0)
    {
        m_programs.Add("id", "echo " + std::to_string(userId));
        m_programs.Add("udevadm", "echo \"$*\" >> '" + UdevadmCalls() + "'\nexit " + std::to_string(udevadmExitCode));
    }

    ScriptRun Run()
    {
        const std::string command = "'" VEXTOR_SOURCE_DIR "/scripts/install-device-rule.sh' \"$RULE\" 2>&1";
        setenv("RULE", m_rule.c_str(), 1);
        setenv("UDEV_RULES_DIR", m_rulesFolder.c_str(), 1);
        ScriptRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        char buffer[512];
        for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.output.append(buffer, count);
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        unsetenv("RULE");
        unsetenv("UDEV_RULES_DIR");
        return run;
    }

    std::string UdevadmCalls() const { return m_programs.PathOf("udevadm.calls"); }
    std::string Installed() const { return FakePrograms::ReadFile((m_rulesFolder / m_rule.filename()).string()); }

    FakePrograms m_programs;
    std::filesystem::path m_folder;
    std::filesystem::path m_rule;
    std::filesystem::path m_rulesFolder;
};

TEST_F(DeviceRuleScriptTest, AnotherUserIsToldTheCommandTheProgramShowsWhichInstallsTheRule)
{
    Stand(1000);
    std::filesystem::create_directory(m_rulesFolder);
    const ScriptRun run = Run();
    EXPECT_EQ(run.exitCode, 0);
    const CString shown = DeviceRuleCommand(
        platform::FromUtf8(m_rule.string()).c_str(), platform::FromUtf8(m_rulesFolder.string()).c_str());
    const std::string command = platform::ToUtf8(shown.GetString());
    EXPECT_NE(run.output.find("  " + command + "\n"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(m_rulesFolder));
    EXPECT_FALSE(std::filesystem::exists(UdevadmCalls()));

    // The command, pasted as it stands, installs the rule and has udev apply it.
    m_programs.Add("sudo", "\"$@\"");
    const std::string pasted = m_programs.PathOf("pasted");
    std::ofstream(pasted) << command << "\n";
    EXPECT_EQ(std::system(("sh '" + pasted + "'").c_str()), 0);
    EXPECT_EQ(Installed(), kRuleText);
    EXPECT_EQ(FakePrograms::ReadFile(UdevadmCalls()), kReloaded);
}

TEST_F(DeviceRuleScriptTest, RootInstallsTheRuleOnceAndNeverFailsTheStart)
{
    struct Case {
        const char* name;
        bool rulesFolder;
        bool installedAlready;
        int udevadmExitCode;
        bool installed;
        const char* udevadmCalls;
        const char* told;
    };
    const Case cases[] = {
        { "installs and reloads", true, false, 0, true, kReloaded, "Installed the device rule" },
        { "no udev running", true, false, 1, true, "control --reload-rules\n", "udev did not reload its rules" },
        { "installed already", true, true, 0, true, "", "" },
        { "container without udev", false, false, 0, false, "", "no udev rules folder" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::filesystem::remove_all(m_rulesFolder);
        std::filesystem::remove(UdevadmCalls());
        Stand(0, test.udevadmExitCode);
        if (test.rulesFolder)
            std::filesystem::create_directory(m_rulesFolder);
        if (test.installedAlready)
            std::filesystem::copy_file(m_rule, m_rulesFolder / m_rule.filename());
        const ScriptRun run = Run();
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (*test.told) {
            EXPECT_NE(run.output.find(test.told), std::string::npos) << run.output;
        } else {
            EXPECT_EQ(run.output, "") << "nothing to say";
        }
        EXPECT_EQ(Installed(), test.installed ? kRuleText : "");
        if (test.installed && !test.installedAlready) {
            struct stat status { };
            ASSERT_EQ(stat((m_rulesFolder / m_rule.filename()).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0644u);
        }
        EXPECT_EQ(FakePrograms::ReadFile(UdevadmCalls()), test.udevadmCalls);
    }
}

}

/*
 * Checks which settings program OpenDesktopMouseSettings starts for a given XDG_CURRENT_DESKTOP,
 * and with which arguments. CurrentDesktop sets the variable for one scope, while fake programs
 * write their arguments to a file that the test waits for and compares. The second test covers the
 * values and the missing program for which nothing may start.
 */
#include "FakePrograms.h"

#include "platform/shell/DesktopMouseSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using platform::MouseSettingsResult;
using testing_support::FakePrograms;

namespace {

// Sets XDG_CURRENT_DESKTOP for the life of the object, or removes it.
class CurrentDesktop {
public:
    explicit CurrentDesktop(const char* value)
    {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // that getenv returned.
        if (const char* saved = std::getenv("XDG_CURRENT_DESKTOP"))
            m_saved = saved;
        if (value)
            setenv("XDG_CURRENT_DESKTOP", value, 1);
        else
            unsetenv("XDG_CURRENT_DESKTOP");
    }
    ~CurrentDesktop()
    {
        if (m_saved)
            setenv("XDG_CURRENT_DESKTOP", m_saved->c_str(), 1);
        else
            unsetenv("XDG_CURRENT_DESKTOP");
    }

private:
    // Empty when the variable was not set before, in which case the destructor removes it instead
    // of setting it to an empty string.
    std::optional<std::string> m_saved;
};

// A settings program that records its arguments, one per line.
void AddRecorder(FakePrograms& fakes, const std::string& program)
{
    // The arguments go to args.tmp first and are then renamed, so a test waiting for the .args
    // file never reads a half-written one. Without arguments the loop writes nothing and the file
    // stays empty, as the XFCE case expects.
    fakes.Add(program,
        "for argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" + fakes.PathOf("args.tmp") + "\"\n"
            + "/bin/mv \"" + fakes.PathOf("args.tmp") + "\" \"" + fakes.PathOf(program) + ".args\"");
}

TEST(DesktopMouseSettingsTest, EachKnownDesktopStartsItsOwnSettingsWithFixedArguments)
{
    const struct {
        const char* desktop;
        const char* program;
        const char* arguments;
    } cases[] = {
        { "GNOME", "gnome-control-center", "mouse\n" },
        { "ubuntu:GNOME", "gnome-control-center", "mouse\n" },
        { "KDE", "systemsettings", "kcm_mouse\n" },
        { "Unity:kde", "systemsettings", "kcm_mouse\n" },
        { "XFCE", "xfce4-mouse-settings", "" },
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.desktop);
        CurrentDesktop desktop(item.desktop);
        FakePrograms fakes;
        for (const char* program : { "gnome-control-center", "systemsettings", "xfce4-mouse-settings" })
            AddRecorder(fakes, program);
        EXPECT_EQ(platform::OpenDesktopMouseSettings(), MouseSettingsResult::Started);
        const std::string recorded = fakes.PathOf(std::string(item.program) + ".args");
        // The started program runs beside the test, so its record has to appear before it can be
        // read.
        ASSERT_TRUE(FakePrograms::WaitForFile(recorded));
        EXPECT_EQ(FakePrograms::ReadFile(recorded), item.arguments);
    }
}

TEST(DesktopMouseSettingsTest, AnUnknownDesktopOrAMissingProgramStartsNothing)
{
    FakePrograms fakes;
    AddRecorder(fakes, "gnome-control-center");
    // A name that merely begins with a known one must not match: GNOME-Flashback-like gives
    // UnknownDesktop even though gnome-control-center is there to be started.
    for (const char* unknown : { "", "LXQt", "X-Cinnamon", "GNOME-Flashback-like" }) {
        CurrentDesktop desktop(unknown);
        EXPECT_EQ(platform::OpenDesktopMouseSettings(), MouseSettingsResult::UnknownDesktop) << unknown;
    }
    {
        CurrentDesktop desktop(nullptr);
        EXPECT_EQ(platform::OpenDesktopMouseSettings(), MouseSettingsResult::UnknownDesktop);
    }
    EXPECT_FALSE(std::filesystem::exists(fakes.PathOf("gnome-control-center.args")));
    CurrentDesktop desktop("XFCE");
    EXPECT_EQ(platform::OpenDesktopMouseSettings(), MouseSettingsResult::NotStarted) << "no xfce4-mouse-settings";
}

}

// The window keeps what the person set: maximised and put away, by the program's own minimise button, by the window
// manager's or to the notification area, it comes back maximised; and the profile list, a pop-up of the window, goes
// with it when Alt+F4 hides the window to the notification area.
#include "app/e2e/tests/DesktopTest.h"

#include <functional>
#include <string>

namespace e2etest::windowstate {

using e2e::ProgramRun;
using e2e::WaitUntil;

class WindowStateEndToEndTest : public DesktopTest {
protected:
    // The close button hides the window to the notification area, chosen on the software settings.
    static bool ChooseHidingToTheNotificationArea(ProgramRun& program)
    {
        return OpenSettings(program) && program.Click(kHideRadio)
            && WaitUntil([&] { return program.Setting(L"exit_mode") == L"1"; }) && program.Click(kReturnButton)
            && program.WaitUntilVisible(kSoftwareSettings, false);
    }

    // Shown, maximised and as large as the work area: the screen but the desktop's panel.
    bool ShownMaximised(ProgramRun& program)
    {
        return WaitUntil([&] {
            const auto state = program.Window();
            return state && state->shown && state->maximized && !state->minimized && state->width == m_desktop->Width()
                && state->height == m_desktop->Height() - e2e::TrayHost::kIconSize
                && m_desktop->IsMapped(state->xwindow);
        });
    }

    // Asks the window manager to bring the window back, as a click on its taskbar entry does.
    bool ActivateFromTaskbar(ProgramRun& program)
    {
        const auto state = program.Window();
        return state && m_desktop->RequestActivate(state->xwindow);
    }

    bool Minimised(ProgramRun& program)
    {
        return WaitUntil([&] {
            const auto state = program.Window();
            return state && state->minimized;
        });
    }
};

TEST_F(WindowStateEndToEndTest, AMaximisedWindowPutAwayComesBackMaximised)
{
    struct Way {
        const char* name;
        std::function<bool(ProgramRun&)> putAway;
        std::function<bool(ProgramRun&)> bringBack;
    };
    const Way ways[] = {
        { "the program's minimise button, then the taskbar",
            [&](ProgramRun& program) { return program.Click(kMinimizeButton) && Minimised(program); },
            [&](ProgramRun& program) { return ActivateFromTaskbar(program); } },
        { "the window manager's minimise, then the taskbar",
            [&](ProgramRun& program) {
                const auto state = program.Window();
                return state && m_desktop->RequestMinimized(state->xwindow) && Minimised(program);
            },
            [&](ProgramRun& program) { return ActivateFromTaskbar(program); } },
        { "the close button to the notification area, then its icon",
            [&](ProgramRun& program) {
                return program.Click(kCloseButton) && WaitUntil([&] { return Hidden(program); });
            },
            [&](ProgramRun&) { return ClickTrayIcon(kLeftButton); } },
    };

    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(m_tray->WaitForIcons(1));
    ASSERT_TRUE(ChooseHidingToTheNotificationArea(program));
    ASSERT_TRUE(program.Click(kMaximizeButton));
    ASSERT_TRUE(ShownMaximised(program));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(Settled(program));
        ASSERT_TRUE(way.putAway(program));
        ASSERT_TRUE(way.bringBack(program));
        EXPECT_TRUE(ShownMaximised(program)) << "the window comes back maximised";
        EXPECT_TRUE(program.WaitUntilVisible(kKeyPage)) << "on the page it showed";
    }
    EXPECT_FALSE(program.Screenshot("e2e_maximised_again").empty());
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

TEST_F(WindowStateEndToEndTest, TheProfileListGoesWithTheWindowAltF4HidesToTheNotificationArea)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(m_tray->WaitForIcons(1));
    ASSERT_TRUE(ChooseHidingToTheNotificationArea(program));
    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenProfileList(program));

    // At a person's pace, letting go of Alt first: the window manager holds the keyboard from F4's press to its
    // release.
    constexpr unsigned long kKeyGapMs = 80;
    m_desktop->KeyTransition("Alt_L", true);
    m_desktop->KeyTransition("F4", true, kKeyGapMs);
    m_desktop->KeyTransition("Alt_L", false, kKeyGapMs);
    m_desktop->KeyTransition("F4", false, kKeyGapMs);
    ASSERT_TRUE(WaitUntil([&] { return Hidden(program); })) << "Alt+F4 hides the window as its close button does";
    EXPECT_TRUE(WaitUntil([&] { return !program.Window(kProfileList); })) << "the profile list goes with its window";
    EXPECT_EQ(ActiveProfile(program), "1") << "closing the list chose no profile";

    ASSERT_TRUE(ClickTrayIcon(kLeftButton));
    EXPECT_TRUE(WaitUntil([&] { return Shown(program); })) << "the icon brings the window back";
    EXPECT_FALSE(Shown(program, kProfileList)) << "without the list";
    EXPECT_TRUE(OpenProfileList(program)) << "which opens again from its button";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

// The window on a laptop's screen, smaller than the window's design size: it opens fitted to the screen,
// with every title button and the status bar on it, the maximise button maximises and restores where it
// shows, and a dialog it opens lies inside the screen.
#include "app/e2e/tests/DesktopTest.h"

#include <ostream>
#include <string>

namespace e2e {

inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

}

namespace e2etest::smallscreen {

using e2e::ProgramRun;
using e2e::WaitUntil;

inline const std::string kStatusBar = "33";
// 125 Hz to 8000 Hz: the simulated wired mouse offers them all.
constexpr int kReportRateCount = 7;

class SmallScreenEndToEndTest : public DesktopTest, public ::testing::WithParamInterface<e2e::Size> {
protected:
    e2e::Size ScreenSize() const override { return GetParam(); }

    std::string SizeName() const { return std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height); }

    ::testing::AssertionResult OnScreen(const std::string& what, e2e::Point topLeft, e2e::Point bottomRight) const
    {
        if (topLeft.x < 0 || topLeft.y < 0 || bottomRight.x > m_desktop->Width() || bottomRight.y > m_desktop->Height())
            return ::testing::AssertionFailure()
                << what << " lies from " << topLeft.x << "," << topLeft.y << " to " << bottomRight.x << ","
                << bottomRight.y << " on a screen of " << SizeName();
        return ::testing::AssertionSuccess();
    }

    // The main window's control is shown and lies wholly on the screen.
    ::testing::AssertionResult ControlOnScreen(ProgramRun& program, const std::string& path) const
    {
        const auto place = program.Control(path);
        if (!place || !place->visible)
            return ::testing::AssertionFailure() << path << " is not shown";
        const auto topLeft = program.ToScreen({ place->rect.left, place->rect.top });
        const auto bottomRight = program.ToScreen({ place->rect.right, place->rect.bottom });
        if (!topLeft || !bottomRight)
            return ::testing::AssertionFailure() << "no window";
        return OnScreen(path, *topLeft, *bottomRight);
    }

    ::testing::AssertionResult FrameOnScreen(ProgramRun& program) const
    {
        for (const std::string& path :
            { kCloseButton, kMaximizeButton, kMinimizeButton, kSettingsButton, kStatusBar }) {
            if (auto shown = ControlOnScreen(program, path); !shown)
                return shown;
        }
        return ::testing::AssertionSuccess();
    }

    bool Maximized(ProgramRun& program, bool maximized)
    {
        return WaitUntil([&] {
            const auto state = program.Window();
            return state && state->maximized == maximized;
        });
    }
};

TEST_P(SmallScreenEndToEndTest, TheWindowFitsTheScreenAndEveryTitleButtonWorksWhereItShows)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(WaitUntil([&] {
        const auto shown = program.Window();
        return shown && shown->shown;
    })) << program.Log();
    const auto state = program.Window();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->maximized);
    EXPECT_LE(state->width, m_desktop->Width());
    EXPECT_LE(state->height, m_desktop->Height());
    EXPECT_TRUE(FrameOnScreen(program));
    // The server shows a window's picture only while the whole window is on the screen.
    ASSERT_TRUE(program.WaitForWindow());
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(program.WaitUntilVisible(kKeyPage));
    EXPECT_TRUE(ControlOnScreen(program, kProfileButton));
    program.StillPicture();
    EXPECT_FALSE(e2e::SavePng(m_desktop->CaptureScreen(), "e2e_small_screen_" + SizeName()).empty());

    // Every report rate the mouse offers, up to its 8000 Hz, is a whole button inside the rates' row.
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(WaitUntil([&] {
        const auto fastest = program.Item(kReportRates, kReportRateCount - 1);
        return fastest && fastest->visible;
    })) << "the mouse offers 8000 Hz";
    program.StillPicture();
    const auto rates = program.Control(kReportRates);
    ASSERT_TRUE(rates);
    for (int rate = 0; rate < kReportRateCount; ++rate) {
        const auto button = program.Item(kReportRates, rate);
        ASSERT_TRUE(button) << rate;
        EXPECT_TRUE(button->rect.left >= rates->rect.left && button->rect.right <= rates->rect.right)
            << "rate " << rate << " from " << button->rect.left << " to " << button->rect.right << " in a row from "
            << rates->rect.left << " to " << rates->rect.right;
    }
    EXPECT_FALSE(e2e::SavePng(program.StillPicture(), "e2e_small_screen_rates_" + SizeName()).empty());
    ASSERT_TRUE(OpenTab(program, kKeyTab));

    // A click where the maximise button shows maximises the window, and a second one restores it.
    ASSERT_TRUE(program.Click(kMaximizeButton));
    EXPECT_TRUE(Maximized(program, true));
    const auto settings = program.Control(kSoftwareSettings);
    EXPECT_TRUE(settings && !settings->visible) << "the click did not reach the settings button";
    EXPECT_TRUE(FrameOnScreen(program));
    ASSERT_TRUE(program.Click(kMaximizeButton));
    EXPECT_TRUE(Maximized(program, false));
    EXPECT_TRUE(FrameOnScreen(program));
    EXPECT_TRUE(ControlOnScreen(program, kProfileButton));

    // The profile list opens above the profile button, at the screen's bottom right.
    ASSERT_TRUE(Settled(program));
    ASSERT_TRUE(OpenProfileList(program));
    const auto list = program.Window(kProfileList);
    ASSERT_TRUE(list);
    const e2e::Point topLeft = m_desktop->ToScreen(list->xwindow, { 0, 0 });
    EXPECT_TRUE(OnScreen(kProfileList, topLeft, { topLeft.x + list->width, topLeft.y + list->height }));
    EXPECT_FALSE(e2e::SavePng(m_desktop->CaptureScreen(), "e2e_small_screen_profiles_" + SizeName()).empty());
}

INSTANTIATE_TEST_SUITE_P(LaptopScreens, SmallScreenEndToEndTest,
    ::testing::Values(e2e::Size { 1366, 768 }, e2e::Size { 1280, 720 }),
    [](const ::testing::TestParamInfo<e2e::Size>& screen) {
        return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
    });

}

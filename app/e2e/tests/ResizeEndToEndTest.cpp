// The window maximised and restored through the window manager as a person does it, while a page or the
// software settings show: every page is laid out as a fresh start at the size it ends at, the settings show
// nothing of another page through them and their back arrow still works. Asked for a size below the one its
// pages fit at, the window keeps that size.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdint>
#include <string>

namespace e2etest::resize {

using e2e::ProgramRun;
using e2e::WaitUntil;

// What a page shows that the layout decides: the DPI slider's thumb and the settings page's picture.
struct Laid {
    e2e::Rect thumb;
    e2e::Image settings;
};

// The device page's title band and the accent tick at its start, a few pixels right of the page's left edge, which
// moves with the pages' scale.
constexpr int kPageLeft = 230;
constexpr int kPageTop = 80;
constexpr int kTitleBand = 40;
constexpr int kTitleMarkInset = 4;
constexpr int kTitleMarkHeight = 18;
constexpr std::uint32_t kAccent = 0xFF4B00;
// The tick's rounded ends are drawn in blends of the accent.
constexpr int kMarkEnds = 2;
constexpr double kDesignHeight = 788.0;
constexpr int kCaptionRow = 25;
// The least size a person can size the window to, which the window keeps to.
constexpr int kLeastWidth = 1250;
constexpr int kLeastHeight = 712;

class ResizeEndToEndTest : public DesktopTest {
protected:
    // The window as it shows with the pointer resting on its caption, where no control lights up.
    e2e::Image Resting(ProgramRun& program)
    {
        const auto state = program.Window();
        if (state)
            m_desktop->MoveTo(*program.ToScreen({ state->width / 2, kCaptionRow }));
        return program.StillPicture();
    }

    // The slider's thumb on the DPI page, and the settings page as it shows, then back to the DPI page.
    Laid LaidOut(ProgramRun& program)
    {
        Laid laid;
        EXPECT_TRUE(OpenTab(program, kDpiTab));
        EXPECT_TRUE(WaitUntil([&] {
            const auto thumb = program.Item(kSlider, 0);
            return thumb && thumb->visible;
        }));
        laid.thumb = program.Item(kSlider, 0).value_or(e2e::Placement {}).rect;
        EXPECT_TRUE(OpenSettings(program));
        laid.settings = Resting(program);
        EXPECT_TRUE(program.Click(kReturnButton) && program.WaitUntilVisible(kSoftwareSettings, false))
            << "the back arrow works";
        return laid;
    }

    // The accent tick's height on the device page's title band.
    int TitleMarkHeight(ProgramRun& program)
    {
        EXPECT_TRUE(OpenTab(program, kDeviceTab));
        const e2e::Image picture = program.StillPicture();
        const auto state = program.Window();
        if (picture.Empty() || !state)
            return 0;
        const int band = static_cast<int>(kTitleBand * state->height / kDesignHeight);
        const int column = static_cast<int>(kPageLeft * state->height / kDesignHeight) + kTitleMarkInset;
        int height = 0;
        for (int y = kPageTop; y < kPageTop + band && y < picture.height; ++y)
            height += picture.At(column, y) == kAccent ? 1 : 0;
        return height;
    }
};

TEST_F(ResizeEndToEndTest, AfterAMaximiseAndARestoreEveryPageIsLaidOutAsAFreshStart)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const Laid fresh = LaidOut(program);
    EXPECT_NEAR(TitleMarkHeight(program), kTitleMarkHeight, kMarkEnds);

    // Maximised and restored while the settings show, then while the DPI page shows.
    ASSERT_TRUE(OpenSettings(program));
    ASSERT_TRUE(program.SetMaximized(true));
    const e2e::Image settingsMaximised = Resting(program);
    ASSERT_TRUE(program.SetMaximized(false));
    EXPECT_TRUE(Resting(program) == fresh.settings) << e2e::SavePng(program.Capture(), "e2e_resize_settings");
    ASSERT_TRUE(program.Click(kReturnButton) && program.WaitUntilVisible(kSoftwareSettings, false))
        << "the back arrow works after a restore";
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ASSERT_TRUE(program.SetMaximized(true));
    const Laid maximised = LaidOut(program);
    EXPECT_TRUE(maximised.settings == settingsMaximised) << e2e::SavePng(maximised.settings, "e2e_resize_maximised");
    const auto state = program.Window();
    ASSERT_TRUE(state);
    const int scaledMark = static_cast<int>(kTitleMarkHeight * state->height / kDesignHeight);
    EXPECT_NEAR(TitleMarkHeight(program), scaledMark, kMarkEnds) << "the title's accent tick grows with its title";
    ASSERT_TRUE(program.SetMaximized(false));
    const Laid restored = LaidOut(program);
    EXPECT_EQ(restored.thumb, fresh.thumb) << "the thumb where a fresh start puts it";
    EXPECT_TRUE(restored.settings == fresh.settings) << e2e::SavePng(restored.settings, "e2e_resize_restored");
    EXPECT_NEAR(TitleMarkHeight(program), kTitleMarkHeight, kMarkEnds);

    // Asked for a window well smaller than its pages fit: the window manager keeps it at the least.
    const auto restoredState = program.Window();
    ASSERT_TRUE(restoredState);
    ASSERT_TRUE(m_desktop->RequestSize(restoredState->xwindow, 900, 600));
    EXPECT_TRUE(WaitUntil([&] {
        const auto shown = program.Window();
        return shown && shown->width == kLeastWidth && shown->height == kLeastHeight;
    })) << "the window went below the size its pages fit at";
    EXPECT_FALSE(program.Screenshot("e2e_resize_least").empty());
    EXPECT_EQ(program.Stop(), 0);

    // The next start, maximised from the first: as the maximise before.
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(program.SetMaximized(true));
    ASSERT_TRUE(OpenMouse(program));
    ASSERT_TRUE(Settled(program));
    const Laid freshMaximised = LaidOut(program);
    EXPECT_EQ(maximised.thumb, freshMaximised.thumb) << "the thumb where a fresh start maximised puts it";
    EXPECT_TRUE(maximised.settings == freshMaximised.settings);
    EXPECT_NEAR(TitleMarkHeight(program), scaledMark, kMarkEnds);
    EXPECT_EQ(program.Stop(), 0);
}

}

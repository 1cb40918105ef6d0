/*
 * Checks the loading window by the pixels it shows on a headless display. The suite first writes a
 * skin whose images have plain, distinct colours, so that one pixel tells which frame or picture
 * is drawn. The fixture then opens the window under a parent that counts close notices, and the
 * tests step the clock, move the mouse or load other images before looking again. Time passes just
 * when a test calls Ticks, which makes the frame sequence exact.
 */
#include "ui/core/LoadingWnd.h"

#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/tests/TestImages.h"
#include "platform/window/Messages.h"
#include "ui/core/MHandlerWindow.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/LayeredTestSupport.h"
#include "ui/core/tests/TipWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

using DUI::LoadingWnd;

// The animation: frame i of 12 is black with one red column at i, so the column shows the frame.
constexpr int AnimationFrames = 12;
// The close strip: 64 x 16, four frames of 16 pixels.
constexpr DWORD CloseColours[4] = { 0xFF204080, 0xFF20A040, 0xFFC03020, 0xFF808080 };
// Differs from the close button's colours, the plate and the animation, so a matching pixel can be
// nothing but the logo.
constexpr DWORD LogoColour = 0xFFC000C0;

// Index 0 fills the row and index 1 marks the one column. The column must be below the width, as
// it is used as an index unchecked.
testimages::GifFrame ColumnFrame(int column, int width)
{
    std::vector<GifPixelType> indices(static_cast<size_t>(width), 0);
    indices[static_cast<size_t>(column)] = 1;
    return { 0, 0, width, 1, indices, 4 };
}

testimages::Pixels Solid(int width, int height, DWORD colour)
{
    return { width, height, std::vector<std::uint32_t>(static_cast<size_t>(width * height), colour) };
}

// Has to run before a window is created, because the window is expected to show these images from
// the start. still.gif has a single frame on purpose, and no missing.gif is written, as a test
// needs it absent.
void WriteLoadingSkin()
{
    std::vector<testimages::GifFrame> frames;
    for (int i = 0; i < AnimationFrames; ++i)
        frames.push_back(ColumnFrame(i, AnimationFrames));
    tiptest::WriteSkinFile("loading/loading.gif", testimages::Gif(AnimationFrames, 1, frames));
    tiptest::WriteSkinFile("loading/still.gif", testimages::Gif(4, 1, { ColumnFrame(0, 4) }));
    tiptest::WriteSkinFile("logo/logo_loading.png", testimages::Png(Solid(20, 10, LogoColour)));
    testimages::Pixels close { 64, 16, std::vector<std::uint32_t>(64 * 16) };
    // x / 16 picks the frame: columns 0 to 15 get the first colour and 48 to 63 the last.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
            close.argb[static_cast<size_t>(y * 64 + x)] = CloseColours[x / 16];
    tiptest::WriteSkinFile("img_sys_close.png", testimages::Png(close));
}

// Records what the loading window posts to it.
class ParentWindow : public DUI::MWindow {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted here and still passed on, so the parent otherwise behaves like any MWindow.
        if (message == LoadingWnd::CloseClicked)
            ++closeClicks;
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    int closeClicks = 0;
};

class LoadingWndTest : public ::testing::Test {
protected:
    static constexpr int Width = 300;
    static constexpr int Height = 200;
    static constexpr POINT Origin { 200, 150 };

    // Once for the suite is enough, since the files stay in place between tests.
    static void SetUpTestSuite() { WriteLoadingSkin(); }
    void SetUp() override
    {
        // The display must be installed before windows are made, and GDI+ started before the
        // loading window uses its images. The closing Pump handles the messages queued during
        // creation before a test looks at the screen.
        auto display = std::make_unique<platform::HeadlessDisplay>();
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        DUI::Manager::InitGdiplus();
        m_parent.Create(nullptr, L"Parent", WS_POPUP | WS_VISIBLE, 0, CRect(0, 0, 100, 100));
        m_window = m_loading.CreateDlg(
            m_parent.GetSafeHwnd(), CRect(Origin.x, Origin.y, Origin.x + Width, Origin.y + Height));
        ASSERT_NE(m_window, nullptr);
        Pump();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the windows go and their last messages are handled while GDI+ is
        // still running.
        m_loading.DestroyWindow();
        m_parent.DestroyWindow();
        Pump();
        DUI::Manager::UnInitGdiplus();
    }
    void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // One tick of the window's 18 ms timer at a time, as the system delivers them.
    void Ticks(int count)
    {
        // The clock moves one period at a time because timer messages that are due together are
        // merged into one. A single jump of 36 ms could count as one tick.
        for (int i = 0; i < count; ++i) {
            m_display->AdvanceClock(18);
            Pump();
        }
    }
    DWORD Pixel(int x, int y) { return m_display->PixelAt(m_window, x, y); }
    // The frame whose red column shows (the scaled image blends neighbouring columns), or -1.
    int ShownFrame()
    {
        int shown = -1;
        DWORD reddest = 0x80;
        for (int i = 0; i < AnimationFrames; ++i) {
            // The middle of column i in the image, which is 232 pixels wide and starts at x 34.
            // Frame 0 is looked for at x 43 and frame 11 at x 256.
            const int x = (Width - 232) / 2 + (2 * i + 1) * 232 / (2 * AnimationFrames);
            const DWORD pixel = Pixel(x, Height / 2);
            const DWORD red = (pixel >> 16) & 0xFF;
            // Low blue rules out the white plate, whose red is just as strong. Of the columns that
            // pass, the reddest wins, because scaling spreads some red into the neighbours.
            if (red > reddest && (pixel & 0xFF) < 0x40) {
                reddest = red;
                shown = i;
            }
        }
        return shown;
    }
    // The display takes mouse positions on the screen, while Pixel counts from the window's
    // corner.
    POINT Screen(int x, int y) { return { Origin.x + x, Origin.y + y }; }

    platform::HeadlessDisplay* m_display = nullptr;
    ParentWindow m_parent;
    LoadingWnd m_loading;
    HWND m_window = nullptr;
};

TEST_F(LoadingWndTest, IsALayeredToolWindowWithLogoAnimationAndCloseButtonOnAWhitePlate)
{
    EXPECT_TRUE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    EXPECT_TRUE(m_display->LayeringOf(m_window).perPixelAlpha);
    SaveWindowPng(*m_display, m_window, "loading_window");

    // Without a background image: white at alpha 240 wherever nothing else is drawn.
    for (POINT plate : { POINT { 20, 180 }, POINT { 150, 20 }, POINT { 280, 150 } }) {
        const DWORD pixel = Pixel(plate.x, plate.y);
        EXPECT_EQ(pixel >> 24, 0xF0u) << plate.x << "," << plate.y;
        // White multiplied by alpha 240 is 0xF0, and 0xEF allows for rounding.
        EXPECT_GE(pixel & 0xFF, 0xEFu);
    }
    // The logo centred 20 pixels above the animation, which is 232 x 58 in the middle.
    EXPECT_EQ(Pixel(150, (Height - 58) / 2 - 20 - 5), LogoColour);
    EXPECT_EQ(Pixel(140, 41), LogoColour);
    EXPECT_NE(Pixel(139, 41), LogoColour);
    EXPECT_EQ(Pixel((Width - 232) / 2 + 100, (Height - 58) / 2 + 1) >> 24, 0xFFu);
    EXPECT_EQ(Pixel((Width - 232) / 2 - 1, Height / 2) >> 24, 0xF0u);
    EXPECT_EQ(ShownFrame(), 0);
    // A 64-pixel close strip gives 16-pixel frames, placed 39 pixels from the right edge at y 10.
    EXPECT_EQ(Pixel(261, 10), CloseColours[0]);
    EXPECT_EQ(Pixel(276, 25), CloseColours[0]);
    EXPECT_NE(Pixel(277, 10), CloseColours[0]);
    EXPECT_NE(Pixel(260, 10), CloseColours[0]);
}

// After tick n the frame is n / 2 rounded down, modulo 12: tick 1 still shows frame 0, tick 2
// shows frame 1, tick 23 shows frame 11 and tick 24 is back at 0. The 26 ticks go one step past
// the wrap.
TEST_F(LoadingWndTest, AnimationStepsEveryTwoTicksAndWrapsAfterItsLastFrame)
{
    std::vector<int> shown;
    for (int step = 0; step < 2 * AnimationFrames + 2; ++step) {
        Ticks(1);
        shown.push_back(ShownFrame());
    }
    std::vector<int> expected;
    for (int step = 1; step <= 2 * AnimationFrames + 2; ++step)
        expected.push_back((step / 2) % AnimationFrames);
    EXPECT_EQ(shown, expected);

    // Closed windows stop animating: a close only stops the ticks, the parent destroys the window.
    SendMessageW(m_window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(LoadingWndTest, SingleFrameOrMissingAnimationIsNotDrawn)
{
    for (const wchar_t* file : { L"loading/still.gif", L"loading/missing.gif" }) {
        // Each load returns 0 and must also take away the animation shown before, so the middle
        // goes back to the bare plate.
        EXPECT_EQ(m_loading.LoadGifImage(file), 0);
        Ticks(2);
        EXPECT_EQ(Pixel(Width / 2, Height / 2) >> 24, 0xF0u) << file;
        EXPECT_EQ(ShownFrame(), -1) << file;
    }
}

TEST_F(LoadingWndTest, CloseButtonShowsHoverAndPressAndNotifiesTheParentOnce)
{
    // A point inside the button. The colours that follow show the strip's order: frame 0 is
    // normal, 1 hover and 2 pressed.
    const POINT onClose = Screen(268, 17);
    m_display->MoveMouse(onClose);
    Ticks(2);
    EXPECT_EQ(Pixel(268, 17), CloseColours[1]);

    m_display->PressButton(platform::MouseButton::Left, onClose);
    Ticks(2);
    EXPECT_EQ(Pixel(268, 17), CloseColours[2]);
    m_display->ReleaseButton(platform::MouseButton::Left, onClose);
    Ticks(2);
    // The pointer is still on the button after the release, so it returns to hover and not to
    // normal.
    EXPECT_EQ(Pixel(268, 17), CloseColours[1]);
    EXPECT_EQ(m_parent.closeClicks, 1);

    // Released elsewhere: back to normal and no notice. The window stays open either way.
    m_display->PressButton(platform::MouseButton::Left, onClose);
    m_display->ReleaseButton(platform::MouseButton::Left, Screen(100, 150));
    Ticks(2);
    EXPECT_EQ(Pixel(268, 17), CloseColours[0]);
    EXPECT_EQ(m_parent.closeClicks, 1);
    EXPECT_TRUE(IsWindow(m_window));

    // Leaving the window drops the hover.
    m_display->MoveMouse(onClose);
    Ticks(2);
    // These are screen coordinates outside the loading window, so it gets no further move and must
    // notice the leave itself.
    m_display->MoveMouse({ 5, 5 });
    Ticks(2);
    EXPECT_EQ(Pixel(268, 17), CloseColours[0]);
}

TEST_F(LoadingWndTest, CloseRequestIsAnsweredButLeavesTheWindowOpen)
{
    // The answer 1 means that the request was handled. Neither it nor CloseWindow may destroy or
    // hide the window.
    EXPECT_EQ(SendMessageW(m_window, DUI::WM_USERCLOSEWINDOW, 1, 0), 1);
    m_loading.CloseWindow();
    Pump();
    EXPECT_TRUE(IsWindow(m_window));
    EXPECT_TRUE(IsWindowVisible(m_window));
}

TEST_F(LoadingWndTest, BackgroundImagesAndAnimateSlotsLoadOnlyWhatExists)
{
    tiptest::WriteSkinFile("loading/background.png", testimages::Png(Solid(30, 30, 0xFF3060A0)));
    EXPECT_EQ(m_loading.LoadBKImage(L"loading/background.png"), 1);
    Ticks(2);
    // The image is 30 by 30, yet it shows at (20, 180), so it has to fill the window and not just
    // its corner.
    EXPECT_EQ(Pixel(20, 180), 0xFF3060A0u);
    // A failed load also drops the background that was there, and the translucent plate returns.
    EXPECT_EQ(m_loading.LoadBKImage(L"loading/none.png"), 0);
    Ticks(2);
    EXPECT_EQ(Pixel(20, 180) >> 24, 0xF0u);

    struct Case {
        const wchar_t* file;
        int slot;
        int loaded;
    };
    // Slots 0 to 18 exist, and the numbers on either side, -1 and 19, are refused. The last row
    // shows that a valid slot still reports 0 when its file is missing.
    const Case cases[] = {
        { L"loading/background.png", 0, 1 },
        { L"loading/background.png", 18, 1 },
        { L"loading/background.png", 19, 0 },
        { L"loading/background.png", -1, 0 },
        { L"loading/none.png", 3, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_loading.LoadAnimateImage(c.file, c.slot), c.loaded) << c.slot;
}

}

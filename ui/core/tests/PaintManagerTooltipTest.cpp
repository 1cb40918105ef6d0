/*
 * Checks when the manager's tooltip window appears, how it looks and what takes it away. Each test
 * works on one dialog with a single probe, 5, that carries a tip. The pointer is moved on the
 * headless display and the manager sees it once messages are pumped; the display's clock then
 * supplies the delays. Because the tests move that clock only through Advance, a tip that vanishes
 * without such a call was hidden by the input or the removal itself.
 */
#include "platform/window/CommCtrl.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;

class PaintManagerTooltipTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window = dialog.Open(CRect(100, 100, 500, 400));
        probe = new Probe(&dialog, 5, CRect(10, 10, 110, 60), RGB(200, 0, 0));
        probe->SetTooltip(L"Resolution");
        dialog.manager.AddControl(1, probe);
        Pump(&dialog);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        CoreWindowTest::TearDown();
    }
    void MoveTo(int x, int y)
    {
        display_->MoveMouse(Screen(window, x, y));
        Pump(&dialog);
    }
    void Advance(DWORD milliseconds)
    {
        display_->AdvanceClock(milliseconds);
        Pump(&dialog);
    }
    bool TipShown()
    {
        // The window is created only when first needed, so null is a normal answer here and has to
        // stop the chain before the two queries.
        HWND tip = dialog.manager.GetTooltipWindow();
        return tip && IsWindowVisible(tip) && display_->IsShown(tip);
    }

    TestDialog dialog;
    HWND window = nullptr;
    Probe* probe = nullptr;
};

TEST_F(PaintManagerTooltipTest, EmptyTextCreatesNoTooltipWindow)
{
    dialog.manager.SetTooltip(L"", CRect());
    dialog.manager.SetTooltip(nullptr, CRect());
    EXPECT_EQ(dialog.manager.GetTooltipWindow(), nullptr);
}

TEST_F(PaintManagerTooltipTest, ShowsAfterTheMouseRestsAndHidesOnTheClockAndOnLeaving)
{
    MoveTo(20, 20);
    HWND tip = dialog.manager.GetTooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 5);
    wchar_t className[32] {};
    GetClassNameW(tip, className, 32);
    EXPECT_STREQ(className, L"tooltips_class32");
    EXPECT_EQ(GetWindow(tip, GW_OWNER), window);
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 256);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0), 0xF5F5F5);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

    MoveTo(25, 22);
    // Ten short of the double-click time shows nothing, and the next 20 carry the clock 10 past
    // it.
    Advance(GetDoubleClickTime() - 10);
    EXPECT_FALSE(TipShown()) << "not before the initial delay";
    Advance(20);
    ASSERT_TRUE(TipShown());
    // The client origin is at screen 100, 100, so the pointer is at 125, 122 and the tip's corner
    // at 125, 142.
    RECT bounds = display_->BoundsOf(tip);
    POINT pointer = Screen(window, 25, 22);
    EXPECT_EQ(bounds.left, pointer.x);
    EXPECT_EQ(bounds.top, pointer.y + 20);
    EXPECT_GT(bounds.right - bounds.left, 30);
    EXPECT_EQ(display_->PixelAt(tip, 0, 0) & 0x00FFFFFF, 0x767676u) << "frame";
    EXPECT_EQ(display_->PixelAt(tip, 2, 2) & 0x00FFFFFF, 0xF5F5F5u) << "back colour";
    int dark = 0;
    for (int x = 0; x < bounds.right - bounds.left; ++x)
        for (int y = 0; y < bounds.bottom - bounds.top; ++y)
            dark += (display_->PixelAt(tip, x, y) & 0xFF) < 0x80;
    EXPECT_GT(dark, 10) << "the text is drawn";
    auto framebuffer = display_->FramebufferOf(tip);
    // Cairo borrows the tip's pixels here and doesn't copy them, so the surface is destroyed while
    // the framebuffer still exists. No check reads the picture written.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_ARGB32, framebuffer.width, framebuffer.height, framebuffer.stride);
    auto saved = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tooltip-headless.png";
    cairo_surface_write_to_png(surface, saved.c_str());
    cairo_surface_destroy(surface);

    Advance(GetDoubleClickTime() * 10);
    EXPECT_FALSE(TipShown()) << "it goes by itself";

    MoveTo(30, 25);
    Advance(GetDoubleClickTime() + 10);
    ASSERT_TRUE(TipShown());
    // Outside probe's rectangle, which ends at 110, 60.
    MoveTo(300, 200);
    EXPECT_FALSE(TipShown()) << "leaving the control clears it";
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0);
}

TEST_F(PaintManagerTooltipTest, APressHidesTheTip)
{
    MoveTo(20, 20);
    MoveTo(25, 22);
    Advance(GetDoubleClickTime() + 10);
    ASSERT_TRUE(TipShown());
    display_->PressButton(platform::MouseButton::Left, Screen(window, 25, 22));
    Pump(&dialog);
    EXPECT_FALSE(TipShown());
    display_->ReleaseButton(platform::MouseButton::Left, Screen(window, 25, 22));
}

TEST_F(PaintManagerTooltipTest, RemovingTheControlClearsItsTip)
{
    MoveTo(20, 20);
    MoveTo(25, 22);
    Advance(GetDoubleClickTime() + 10);
    ASSERT_TRUE(TipShown());
    // The pointer stays where it was, so only the removal can hide the tip.
    dialog.manager.RemoveControl(probe);
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0);
}

}

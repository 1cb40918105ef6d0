// The library end to end: a skinned dialog with a scrolling panel of 200 factory-made controls,
// tooltips and a balloon tip, on the headless display and on a private X server.
#include "ui/controls/tests/ShowcaseDialog.h"

#include "platform/base/tests/WaitDeadline.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MAirBladder.h"
#include "ui/core/MScroll.h"
#include "ui/core/tests/LayeredTestSupport.h"
#include "ui/core/tests/TipWindowTestSupport.h"

// After the window core's names: the X headers' macros clash with them.
#include "ui/controls/tests/XvfbControlSupport.h"

#include <X11/extensions/XTest.h>

namespace {

using controltest::ShowcaseDialog;

// The panel reaches down to the dialog's bottom edge: a panel does not clip the controls it holds.
const CRect ShowcaseRect { 100, 100, 500, 400 };

// A dark nine-slice background with a lighter two-pixel frame.
testimages::Pixels ShowcaseBackground()
{
    testimages::Pixels pixels { 40, 40, std::vector<std::uint32_t>(40 * 40) };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool frame = x < 2 || y < 2 || x >= 38 || y >= 38;
            pixels.argb[static_cast<size_t>(y * 40 + x)] = frame ? 0xFF5A6A80 : 0xFF1E2430;
        }
    return pixels;
}

// The control under a client point of the panel, given how far its content is scrolled.
UINT ControlAt(CPoint point, int offset)
{
    for (int i = 0; i < ShowcaseDialog::ControlCount; ++i) {
        if (ShowcaseDialog::Cell(i).PtInRect(CPoint(point.x, point.y + offset)))
            return ShowcaseDialog::FirstControlId + static_cast<UINT>(i);
    }
    return 0;
}

template <typename Fixture> class ShowcaseFixture : public Fixture {
protected:
    void OpenShowcase()
    {
        ShowWindow(this->window, SW_HIDE);
        this->WriteSkin(backgroundName, testimages::Png(ShowcaseBackground()));
        // Shared by the tests that run side by side: written whole, and left in place.
        tiptest::WriteSkinFile("img_tip_bk.png", testimages::Png(ShowcaseBackground()));
        showcase = std::make_unique<ShowcaseDialog>(backgroundName, this->StripName, this->CheckStripName);
        shown = showcase->Create(nullptr, L"Showcase", WS_POPUP | WS_VISIBLE, 0, ShowcaseRect);
        ASSERT_NE(shown, nullptr);
        // The library's default face, as the program registers it.
        showcase->GetPaintManager().AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        PumpShowcase();
    }
    void CloseShowcase()
    {
        if (showcase)
            showcase->DestroyWindow();
        PumpShowcase();
        showcase.reset();
    }
    void PumpShowcase()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        for (int i = 0; i < 4000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (showcase && showcase->PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DUI::MScroll* Bar() { return static_cast<DUI::MScroll*>(showcase->panel->GetScrollVertical()); }
    POINT ScreenOf(CPoint client) { return { ShowcaseRect.left + client.x, ShowcaseRect.top + client.y }; }
    // The panel's factory made every control, and the panel reaches further than it shows.
    void ExpectAFullPanel()
    {
        ASSERT_NE(showcase->panel, nullptr);
        EXPECT_EQ(showcase->panel->GetControls()->size(), 2u + ShowcaseDialog::ControlCount);
        for (UINT id : { 100u, 101u, 103u, 299u })
            EXPECT_NE(showcase->panel->GetControl(id), nullptr) << id;
        EXPECT_GT(showcase->panel->GetVirtualHeight(), 1400);
        EXPECT_TRUE(Bar()->IsVisible());
    }
    // A point of the panel between two columns of controls.
    static CPoint Gap() { return CPoint(ShowcaseDialog::Cell(0).right + 5, ShowcaseDialog::Cell(8).CenterPoint().y); }
    UINT LastNotified() { return showcase->notifications.empty() ? 0 : showcase->notifications.back().id; }

    const std::wstring backgroundName = L"showcase_bk_" + std::to_wstring(getpid()) + L".png";
    std::unique_ptr<ShowcaseDialog> showcase;
    HWND shown = nullptr;
};

class SkinnedDialogTest : public ShowcaseFixture<controltest::ControlWindowTest> {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        OpenShowcase();
    }
    void TearDown() override
    {
        CloseShowcase();
        ControlWindowTest::TearDown();
    }
    void Advance(DWORD milliseconds)
    {
        display_->AdvanceClock(milliseconds);
        PumpShowcase();
    }
    void ClickAt(CPoint client)
    {
        display_->Click(platform::MouseButton::Left, ScreenOf(client));
        PumpShowcase();
    }
};

TEST_F(SkinnedDialogTest, PanelOfTwoHundredControlsScrollsAndReportsClicks)
{
    ExpectAFullPanel();
    const CPoint firstButton = ShowcaseDialog::Cell(0).CenterPoint();
    ClickAt(firstButton);
    EXPECT_EQ(LastNotified(), 100u) << "a click inside the panel reaches the dialog with the control's id";

    // The wheel turns over the panel's own background: a control under the pointer takes the wheel.
    const POINT over = ScreenOf(Gap());
    display_->MoveMouse(over);
    for (int notch = 0; notch < 15; ++notch)
        display_->Wheel(over, -120);
    PumpShowcase();
    EXPECT_EQ(Bar()->GetScrollCurrentPos(), 150);
    const int offset = showcase->panel->VerticalOffset();
    EXPECT_GT(offset, ShowcaseDialog::RowHeight);
    const UINT below = ControlAt(firstButton, offset);
    ASSERT_NE(below, 0u);
    ClickAt(firstButton);
    EXPECT_EQ(LastNotified(), below) << "the click lands on the control scrolled under the pointer";

    InvalidateRect(shown, nullptr, FALSE);
    UpdateWindow(shown);
    PumpShowcase();
    ::SaveWindowPng(*display_, shown, "skinned_dialog");
    // The content is drawn where the clicks land: down a column of untouched buttons, each pixel
    // is a button's normal frame exactly where a control lies, and the background elsewhere.
    const int x = ShowcaseDialog::Cell(2).left + 3;
    for (int y = ShowcaseDialog::PanelRect.top; y < ShowcaseDialog::PanelRect.bottom; ++y) {
        const bool onControl = ControlAt(CPoint(x, y), offset) != 0;
        EXPECT_EQ(display_->PixelAt(shown, x, y) & 0xFFFFFF, onControl ? 0xC80000u : 0x1E2430u) << y;
    }
    // The skin's frame at the corner, its dark centre beside the panel.
    EXPECT_EQ(display_->PixelAt(shown, 0, 0) & 0xFFFFFF, 0x5A6A80u);
    EXPECT_EQ(display_->PixelAt(shown, 390, 200) & 0xFFFFFF, 0x1E2430u);
}

TEST_F(SkinnedDialogTest, TooltipOfAPanelControlAndABalloonShow)
{
    const CPoint onItem = ShowcaseDialog::Cell(5).CenterPoint();
    display_->MoveMouse(ScreenOf(onItem));
    PumpShowcase();
    display_->MoveMouse(ScreenOf(onItem + CPoint(1, 0)));
    PumpShowcase();
    Advance(GetDoubleClickTime() + 10);
    HWND tip = showcase->GetPaintManager().GetTooltipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(showcase->GetPaintManager().GetTooltipCtrlID(), 105);

    EXPECT_EQ(showcase->SetAirBladderMsg(L"Balloon over the panel", ScreenOf(CPoint(200, 60)), 1), 1);
    PumpShowcase();
    DUI::MAirBladder* balloon = showcase->GetPaintManager().GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(IsWindowVisible(balloon->GetSafeHwnd()));
    EXPECT_TRUE(display_->LayeringOf(balloon->GetSafeHwnd()).perPixelAlpha);
    ::SaveWindowPng(*display_, balloon->GetSafeHwnd(), "skinned_dialog_balloon");
}

class SkinnedDialogXvfbTest : public ShowcaseFixture<controltest::XvfbControlTest> {
protected:
    void SetUp() override
    {
        XvfbControlTest::SetUp();
        if (!x11 || HasFatalFailure())
            return;
        OpenShowcase();
    }
    void TearDown() override
    {
        CloseShowcase();
        XvfbControlTest::TearDown();
    }
    bool PumpShowcaseUntil(const std::function<bool()>& done, int milliseconds = 3000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            PumpShowcase();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Input as a user gives it, through the X server.
    void MovePointer(CPoint client)
    {
        const POINT screen = ScreenOf(client);
        XTestFakeMotionEvent(probe, DefaultScreen(probe), screen.x, screen.y, CurrentTime);
        XSync(probe, False);
    }
    void PressAndRelease(unsigned button)
    {
        XTestFakeButtonEvent(probe, button, True, CurrentTime);
        XTestFakeButtonEvent(probe, button, False, CurrentTime);
        XSync(probe, False);
    }
};

TEST_F(SkinnedDialogXvfbTest, ScrollingPanelTooltipAndBalloonOnAnXServer)
{
    ExpectAFullPanel();
    ASSERT_TRUE(PumpShowcaseUntil([&] { return Viewable(shown); }));
    InvalidateRect(shown, nullptr, FALSE);
    UpdateWindow(shown);
    ASSERT_TRUE(PumpShowcaseUntil([&] { return ScreenPixel(100, 100) == 0x5A6A80u; }));

    const CPoint firstButton = ShowcaseDialog::Cell(0).CenterPoint();
    MovePointer(firstButton);
    PressAndRelease(1);
    EXPECT_TRUE(PumpShowcaseUntil([&] { return LastNotified() == 100u; }));

    // Wheel buttons 4 and 5 scroll the panel: five notches down, over its own background.
    MovePointer(this->Gap());
    for (int notch = 0; notch < 5; ++notch)
        PressAndRelease(5);
    EXPECT_TRUE(PumpShowcaseUntil([&] { return this->Bar()->GetScrollCurrentPos() == 50; }));

    // Resting on a control, where scrolling has moved it, shows its tooltip.
    const CPoint onItem = ShowcaseDialog::Cell(10).CenterPoint() + CPoint(0, -showcase->panel->VerticalOffset());
    ASSERT_EQ(ControlAt(onItem, showcase->panel->VerticalOffset()), 110u);
    MovePointer(onItem);
    MovePointer(onItem + CPoint(1, 0));
    EXPECT_TRUE(PumpShowcaseUntil([&] {
        HWND tip = showcase->GetPaintManager().GetTooltipWindow();
        return tip && IsWindowVisible(tip) && Viewable(tip);
    }));
    EXPECT_EQ(showcase->GetPaintManager().GetTooltipCtrlID(), 110);

    EXPECT_EQ(showcase->SetAirBladderMsg(L"Balloon over the panel", ScreenOf(CPoint(300, 40)), 1), 1);
    DUI::MAirBladder* balloon = showcase->GetPaintManager().GetAirBladder();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(PumpShowcaseUntil([&] { return Viewable(balloon->GetSafeHwnd()); }));
    PumpShowcaseUntil([] { return false; }, 100);
    SaveScreenPng("skinned_dialog_xvfb.png", RECT { 60, 60, 580, 440 });
}

}

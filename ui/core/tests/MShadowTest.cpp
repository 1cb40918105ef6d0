/*
 * Checks the shadow window that follows another window, on a headless display whose bounds,
 * pixels, stacking and present counts can be read back. The settings tests need no window and call
 * the setters directly. The others share a fixture that installs a display and opens a 100 by 80
 * window at 200,200; most attach a shadow with Follow, change the window or a setting, and read
 * the outcome from the display. Where an effect waits for messages, Pump has to run before the
 * check.
 */
#include "ui/core/MShadow.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "ui/core/PaintManager.h"
#include "ui/core/tests/LayeredTestSupport.h"
#include "ui/core/tests/ShadowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using shadowtest::TestShadow;

// A setter answers 1 when it takes a value and 0 when it refuses it. Offsets go from -35 to 35,
// and one bad part is enough to refuse a position or a set of corners.
TEST(MShadowSettingsTest, SettersRefuseValuesOutOfRange)
{
    TestShadow shadow;
    EXPECT_EQ(shadow.SetSize(36), 0);
    EXPECT_EQ(shadow.SetSize(-36), 0);
    EXPECT_EQ(shadow.SetSize(-35), 1);
    EXPECT_EQ(shadow.SetSharpness(36), 0);
    EXPECT_EQ(shadow.SetSharpness(35), 1);
    EXPECT_EQ(shadow.SetDarkness(256), 0);
    EXPECT_EQ(shadow.SetDarkness(255), 1);
    EXPECT_EQ(shadow.SetPosition(36, 0), 0);
    EXPECT_EQ(shadow.SetPosition(0, -36), 0);
    EXPECT_EQ(shadow.SetPosition(-35, 35), 1);
    EXPECT_EQ(shadow.SetShadowCorner({ 0, -1, 0, 0 }), 0);
    EXPECT_EQ(shadow.SetShadowCorner({ 1, 2, 3, 4 }), 1);
    EXPECT_EQ(shadow.SetImage(static_cast<const wchar_t*>(nullptr)), 0);

    // Premultiplying keeps each byte where the colour has it.
    EXPECT_EQ(TestShadow::PreMultiply(0xFF8040, 128), 0x804020u);
    // Each byte is scaled by alpha / 255: above, 0x80 at alpha 128 gives 128 * 128 / 255 = 64, or
    // 0x40. So alpha 0 clears the colour and 255 leaves it unchanged.
    EXPECT_EQ(TestShadow::PreMultiply(0xFFFFFF, 0), 0u);
    EXPECT_EQ(TestShadow::PreMultiply(0x123456, 255), 0x123456u);
}

TEST(MShadowSettingsTest, CopyGivesTheTargetTheLookAndTheShowFlag)
{
    TestShadow source;
    source.SetSize(7);
    source.SetSharpness(3);
    source.SetDarkness(99);
    source.SetColor(RGB(1, 2, 3));
    source.SetPosition(-2, 4);
    source.ShowShadow(1);
    TestShadow target;
    EXPECT_EQ(source.CopyShadow(&target), 1);
    EXPECT_EQ(target.IsShowShadow(), 1);
}

// A shadow local to a test is destroyed before TearDown runs. Unless the test destroyed the window
// itself, the shadow therefore goes first and has to let go of a window that is still alive.
class MShadowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // The raw pointer is taken before the move gives up ownership; the tests read the
        // display's state through it.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        TestShadow::Initialize(nullptr, true);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ShadowedTestWindow";
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, L"ShadowedTestWindow", L"", WS_POPUP | WS_VISIBLE, 200, 200, 100, 80, nullptr,
            nullptr, nullptr, nullptr);
        // After a successful call the system owns the region, so it is not deleted here.
        SetWindowRgn(m_window, CreateRectRgn(0, 0, 100, 80), FALSE);
    }
    void TearDown() override
    {
        // Some tests destroy the window themselves, so the handle may be dead by now.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
        Pump();
    }
    void Pump()
    {
        // A message that never comes back (a modal loop nobody ends) ends the test program with this place.
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Makes all settings before attaching, so that the first shadow already has the values the
    // tests calculate with. The returned window still belongs to the shadow.
    HWND Follow(TestShadow& shadow)
    {
        shadow.SetSize(10);
        shadow.SetSharpness(5);
        shadow.SetDarkness(150);
        shadow.SetPosition(5, 5);
        shadow.SetColor(RGB(255, 0, 0));
        shadow.ShowShadow(1);
        shadow.CreateFor(m_window);
        Pump();
        return shadow.GetShadowHwnd();
    }
    RECT Bounds(HWND window) { return m_display->BoundsOf(window); }

    platform::HeadlessDisplay* m_display = nullptr;
    HWND m_window = nullptr;
};

TEST_F(MShadowTest, ComputedShadowSurroundsTheWindowInItsOwnColour)
{
    TestShadow shadow;
    HWND shadowWindow = Follow(shadow);
    ASSERT_NE(shadowWindow, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(shadowWindow, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT),
        static_cast<LONG_PTR>(WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_TRUE(m_display->IsShown(shadowWindow));
    // Position plus offset minus size gives 200 + 5 - 10 = 195. The size is added on both sides:
    // 100 + 2 * 10 = 120 and 80 + 2 * 10 = 100.
    RECT bounds = Bounds(shadowWindow);
    EXPECT_EQ(bounds.left, 195);
    EXPECT_EQ(bounds.top, 195);
    EXPECT_EQ(bounds.right - bounds.left, 120);
    EXPECT_EQ(bounds.bottom - bounds.top, 100);
    SaveWindowPng(*m_display, shadowWindow, "shadow");

    // Red stays red; the alpha and the colour are premultiplied.
    struct Case {
        // Relative to the shadow window, in which the followed window covers x 5 to 104 and y 5 to
        // 84.
        int x, y;
        DWORD argb;
    };
    // Darkness 150 is 0x96, so at full darkness the alpha is 0x96 and the premultiplied red 255 *
    // 150 / 255 is 0x96 too.
    const Case cases[] = {
        { 107, 50, 0x96960000 }, // right of the window: full darkness
        { 50, 50, 0 }, // under the window: cut out
        { 50, 87, 0x96960000 }, // below the window
        { 112, 50, 0x96960000 }, // inside the blur's full-darkness centre
        { 119, 50, 0x18180000 }, // the blur's rim: about 1/6 of the darkness
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_display->PixelAt(shadowWindow, c.x, c.y), c.argb) << c.x << "," << c.y;
    // The shadow window lets clicks through to what lies under it.
    EXPECT_EQ(WindowFromPoint({ 310, 260 }), nullptr);
    // The point above is inside the shadow's rectangle, which ends at x 315, but outside the
    // window, which ends at x 300. This one is inside both.
    EXPECT_EQ(WindowFromPoint({ 250, 250 }), m_window);
}

TEST_F(MShadowTest, CreateShadowsThePaintManagersWindowWhenShown)
{
    DUI::PaintManager manager;
    manager.Init(m_window, nullptr);
    // Without ShowShadow(1), Create makes no shadow window at all.
    TestShadow hidden;
    hidden.SetSize(4);
    hidden.Create(&manager);
    EXPECT_EQ(hidden.GetShadowHwnd(), nullptr);

    TestShadow shadow;
    shadow.SetSize(4);
    shadow.ShowShadow(1);
    shadow.Create(&manager);
    ASSERT_NE(shadow.GetShadowHwnd(), nullptr);
    EXPECT_EQ(GetWindow(shadow.GetShadowHwnd(), GW_OWNER), m_window);
    EXPECT_EQ(TestShadow::GetShadowMap().at(m_window), &shadow);
    // A second Create leaves the window's procedure chain as it is.
    shadow.Create(&manager);
    SetWindowPos(m_window, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // 20 + 5 - 4 = 21. The offset of 5 was not set in this test, so it is the default.
    EXPECT_EQ(Bounds(shadow.GetShadowHwnd()).left, 21);
    DestroyWindow(m_window);
    manager.DestroyData();
}

TEST_F(MShadowTest, ShadowFollowsItsWindow)
{
    TestShadow shadow;
    HWND shadowWindow = Follow(shadow);
    SetWindowPos(m_window, nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(Bounds(shadowWindow).left, 295);
    EXPECT_EQ(Bounds(shadowWindow).top, 245);
    m_display->MoveByUser(m_window, { 500, 400 });
    Pump();
    EXPECT_EQ(Bounds(shadowWindow).left, 495);
    EXPECT_EQ(Bounds(shadowWindow).top, 395);
    // Right behind its window.
    auto stacking = m_display->Stacking();
    auto window = std::find(stacking.begin(), stacking.end(), m_window);
    ASSERT_NE(window, stacking.end());
    // The list runs from front to back, so the next entry is the window directly behind. It must
    // exist before it is read below.
    ASSERT_NE(window + 1, stacking.end());
    EXPECT_EQ(*(window + 1), shadowWindow);

    // Hiding and minimizing take the shadow away at once, while its return is checked only after a
    // Pump.
    ShowWindow(m_window, SW_HIDE);
    EXPECT_FALSE(m_display->IsShown(shadowWindow));
    ShowWindow(m_window, SW_SHOWNOACTIVATE);
    Pump();
    EXPECT_TRUE(m_display->IsShown(shadowWindow));
    ShowWindow(m_window, SW_MINIMIZE);
    EXPECT_FALSE(m_display->IsShown(shadowWindow));
    ShowWindow(m_window, SW_RESTORE);
    Pump();
    EXPECT_TRUE(m_display->IsShown(shadowWindow));

    // Growing defers the new shadow to the next paint; it then fits the new size.
    SetWindowPos(m_window, nullptr, 0, 0, 140, 90, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The region has to grow with the window, or it would still clip to 100 by 80. The expected
    // width is 140 + 2 * 10 = 160.
    SetWindowRgn(m_window, CreateRectRgn(0, 0, 140, 90), TRUE);
    Pump();
    EXPECT_EQ(Bounds(shadowWindow).right - Bounds(shadowWindow).left, 160);

    DestroyWindow(m_window);
    EXPECT_FALSE(IsWindow(shadowWindow));
    EXPECT_EQ(TestShadow::GetShadowMap().count(m_window), 0u);
}

TEST_F(MShadowTest, SizeSetsHowFarTheShadowReachesBeyondTheWindow)
{
    TestShadow shadow;
    HWND shadowWindow = Follow(shadow);
    struct Case {
        int size;
        int width;
        int height;
    };
    // The width is 100 + 2 * size and the height 80 + 2 * size, applied at once to the living
    // shadow. At -35 this leaves 30 by 10, with the left edge at 200 + 5 + 35 = 240.
    for (const Case& c : { Case { 1, 102, 82 }, Case { 35, 170, 150 }, Case { -3, 94, 74 }, Case { -35, 30, 10 } }) {
        ASSERT_EQ(shadow.SetSize(c.size), 1);
        RECT bounds = Bounds(shadowWindow);
        EXPECT_EQ(bounds.right - bounds.left, c.width) << c.size;
        EXPECT_EQ(bounds.bottom - bounds.top, c.height) << c.size;
        EXPECT_EQ(bounds.left, 200 + 5 - c.size) << c.size;
    }
}

TEST_F(MShadowTest, NothingIsCastWithoutSizeOrFromAnImageThatFailedToLoad)
{
    TestShadow shadow;
    HWND shadowWindow = Follow(shadow);
    // Follow has already presented the shadow, so an unchanged count means that nothing new was
    // drawn.
    int presents = m_display->PresentCount(shadowWindow);
    shadow.SetSize(0);
    EXPECT_EQ(m_display->PresentCount(shadowWindow), presents);
    // The setter accepts the name and returns 1 although no image can be loaded; the failure shows
    // only in the missing present.
    EXPECT_EQ(shadow.SetImage(L"no-such-shadow.png"), 1);
    EXPECT_EQ(shadow.SetShadowCorner({ 4, 4, 4, 4 }), 1);
    EXPECT_EQ(m_display->PresentCount(shadowWindow), presents);
    // Disabling hides the shadow window but keeps it: the same handle is shown again after
    // enabling.
    shadow.DisableShadow(1);
    EXPECT_FALSE(m_display->IsShown(shadowWindow));
    shadow.DisableShadow(0);
    Pump();
    EXPECT_TRUE(m_display->IsShown(shadowWindow));
}

TEST_F(MShadowTest, AWindowThatOutlivesItsShadowGoesBackToItsProcedure)
{
    auto* shadow = new TestShadow;
    Follow(*shadow);
    // While attached, the shadow has its own procedure on the window. Its destructor must put the
    // old one back, or later messages would reach a deleted object; the move at the end sends
    // some.
    EXPECT_NE(GetWindowLongPtrW(m_window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    delete shadow;
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    SetWindowPos(m_window, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}

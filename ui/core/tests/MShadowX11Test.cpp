// The shadow on a real X server: a private Xvfb, looked at through a second connection.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "ui/core/MShadow.h"
#include "ui/core/tests/ShadowTestSupport.h"

#include <gtest/gtest.h>

// After the X headers' macros
#include "platform/display/x11/tests/X11TestSupport.h"

#include <X11/extensions/shape.h>

namespace {

using shadowtest::TestShadow;
using testing_support::Pump;

// Positions, shapes and pixels are asked of the server through probe_, so the tests see what the
// server holds and not what the window core believes. The core's requests may take effect later,
// which is why position and visibility are awaited with PumpUntil.
class MShadowX11Test : public testing_support::X11DisplayTest {
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that call, so it has to be looked
        // for here before the display is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        TestShadow::Initialize(nullptr, true);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ShadowedX11TestWindow";
        RegisterClassExW(&windowClass);
    }
    void TearDown() override
    {
        // The handle is still null if SetUp stopped early. The window must go while the display is
        // up, so before the base TearDown.
        if (m_window && IsWindow(m_window))
            DestroyWindow(m_window);
        X11DisplayTest::TearDown();
    }
    // Translates the window's own 0,0 to root coordinates. The call demands child as an output; it
    // is not used.
    POINT ScreenOrigin(HWND window)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(probe_, XWindowOf(window), DefaultRootWindow(probe_), 0, 0, &x, &y, &child);
        return { x, y };
    }

    HWND m_window = nullptr;
};

TEST_F(MShadowX11Test, ShadowFollowsItsWindowAndLetsThePointerThrough)
{
    m_window = CreateWindowExW(0, L"ShadowedX11TestWindow", L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
        nullptr, nullptr, nullptr);
    ASSERT_NE(m_window, nullptr);
    SetWindowRgn(m_window, CreateRectRgn(0, 0, 200, 150), FALSE);
    TestShadow shadow;
    shadow.SetSize(10);
    shadow.SetPosition(5, 5);
    shadow.SetColor(RGB(255, 0, 0));
    shadow.ShowShadow(1);
    shadow.CreateFor(m_window);
    HWND shadowWindow = shadow.GetShadowHwnd();
    ASSERT_NE(shadowWindow, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(shadowWindow); }));
    // 100 + 5 - 10 = 95 on both axes.
    EXPECT_TRUE(PumpUntil([&] { return ScreenOrigin(shadowWindow).x == 95 && ScreenOrigin(shadowWindow).y == 95; }));

    SetWindowPos(m_window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenOrigin(shadowWindow).x == 295 && ScreenOrigin(shadowWindow).y == 195; }));

    // No input region: clicks reach what lies under the shadow.
    int count = -1;
    // The count starts at -1 so that a query that never wrote it cannot pass for an empty region.
    int ordering = 0;
    XRectangle* input = XShapeGetRectangles(probe_, XWindowOf(shadowWindow), ShapeInput, &count, &ordering);
    EXPECT_EQ(count, 0);
    if (input)
        XFree(input);

    // The shadow's right edge shows red, not blue.
    XImage* image = XGetImage(probe_, XWindowOf(shadowWindow), 212, 60, 1, 1, AllPlanes, ZPixmap);
    // The shadow window is 220 wide and the followed window covers x 5 to 204 of it, so x 212 lies
    // in the strip to the right.
    ASSERT_NE(image, nullptr);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Red is in bits 16 to 23 and blue in the lowest byte. Darkness and sharpness keep their
    // defaults here, so red gets a lower bound instead of an exact value.
    EXPECT_GT((pixel >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(pixel & 0xFF, 0u);

    ShowWindow(m_window, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(shadowWindow); }));
}

}

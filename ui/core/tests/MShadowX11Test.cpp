// The shadow on a real X server: a private Xvfb, looked at through a second connection.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/core/MShadow.h"
#include "ui/core/tests/ShadowTestSupport.h"

#include <gtest/gtest.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using testing_support::XvfbServer;

using shadowtest::TestShadow;

class MShadowX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new XvfbServer(800, 600); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(s_server->Running());
        auto display = platform::x11::X11Display::Open(s_server->Name().c_str());
        ASSERT_TRUE(display);
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        m_probe = XOpenDisplay(s_server->Name().c_str());
        ASSERT_NE(m_probe, nullptr);
        TestShadow::Initialize(nullptr, true);
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"ShadowedX11TestWindow";
        RegisterClassExW(&windowClass);
    }
    void TearDown() override
    {
        if (m_window && IsWindow(m_window))
            DestroyWindow(m_window);
        testing_support::DestroyThreadWindows();
        Pump();
        if (m_display)
            EXPECT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
        if (m_probe)
            XCloseDisplay(m_probe);
    }
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    static bool PumpUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        for (;;) {
            Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Window XWindowOf(HWND window) { return m_display->XWindowOf(m_display->NativeOf(window)); }
    POINT ScreenOrigin(HWND window)
    {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(m_probe, XWindowOf(window), DefaultRootWindow(m_probe), 0, 0, &x, &y, &child);
        return { x, y };
    }
    bool Viewable(HWND window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_probe, XWindowOf(window), &attributes) && attributes.map_state == IsViewable;
    }

    static XvfbServer* s_server;
    platform::x11::X11Display* m_display = nullptr;
    ::Display* m_probe = nullptr;
    HWND m_window = nullptr;
};

XvfbServer* MShadowX11Test::s_server = nullptr;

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
    EXPECT_TRUE(PumpUntil([&] { return ScreenOrigin(shadowWindow).x == 95 && ScreenOrigin(shadowWindow).y == 95; }));

    SetWindowPos(m_window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return ScreenOrigin(shadowWindow).x == 295 && ScreenOrigin(shadowWindow).y == 195; }));

    // No input region: clicks reach what lies under the shadow.
    int count = -1;
    int ordering = 0;
    XRectangle* input = XShapeGetRectangles(m_probe, XWindowOf(shadowWindow), ShapeInput, &count, &ordering);
    EXPECT_EQ(count, 0);
    if (input)
        XFree(input);

    // The shadow's right edge shows red, not blue.
    XImage* image = XGetImage(m_probe, XWindowOf(shadowWindow), 212, 60, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    EXPECT_GT((pixel >> 16) & 0xFF, 0x40u);
    EXPECT_EQ(pixel & 0xFF, 0u);

    ShowWindow(m_window, SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return !Viewable(shadowWindow); }));
}

}

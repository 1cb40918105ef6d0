// The loading window and the key tip on a real X server without a compositor: their per-pixel
// alpha becomes the window's shape, and the server shows what they drew.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Messages.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/core/CKeyboardTips.h"
#include "ui/core/LoadingWnd.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/TipWindowTestSupport.h"

#include "platform/gdi/tests/TestImages.h"

#include <gtest/gtest.h>

#include <cairo.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using testing_support::XvfbServer;

// One server serves the whole suite, while each test opens two connections to it: m_display, which
// the windows draw through, and m_probe, a separate client that asks the server what it really
// holds. What the checks see has therefore passed through the server and is not the library's own
// idea of it.
class TipWindowsX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new XvfbServer(800, 600); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
        // calls TearDown, which therefore has to cope with a half-finished SetUp.
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(s_server->Running());
        auto display = platform::x11::X11Display::Open(s_server->Name().c_str());
        ASSERT_TRUE(display);
        // The raw pointer is taken before the display is moved away, because NativeOf and
        // XWindowOf are needed later through the X11 type. The fixture does not own it.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        m_probe = XOpenDisplay(s_server->Name().c_str());
        ASSERT_NE(m_probe, nullptr);
        DUI::Manager::InitGdiplus();
    }
    void TearDown() override
    {
        // Null means that SetUp stopped before installing a display, so there is nothing to undo.
        if (!m_display)
            return;
        // The two windows are members and outlive TearDown, so they are closed by hand while the
        // X11 display and GDI+ are still up. Pumping afterwards drains what their destruction has
        // queued.
        m_loading.DestroyWindow();
        m_tips.DestroyWindow();
        testing_support::DestroyThreadWindows();
        Pump();
        DUI::Manager::UnInitGdiplus();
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
        // The condition is tested after each pump and before the deadline, so it is tried at least
        // once even on a slow machine.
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
    bool Viewable(HWND window)
    {
        XWindowAttributes attributes;
        // IsViewable means that the window and all its ancestors are mapped; a window that is
        // mapped under an unmapped parent does not count.
        return XGetWindowAttributes(m_probe, XWindowOf(window), &attributes) && attributes.map_state == IsViewable;
    }
    // Whether a point of a window lies inside its bounding shape.
    bool InShape(HWND window, int x, int y)
    {
        int count = 0;
        int ordering = 0;
        // The shape comes as a list of rectangles in the window's own coordinates. If the call
        // gives none, count stays 0 and the point counts as outside.
        XRectangle* rectangles = XShapeGetRectangles(m_probe, XWindowOf(window), ShapeBounding, &count, &ordering);
        bool inside = false;
        for (int i = 0; i < count; ++i) {
            const XRectangle& r = rectangles[i];
            // Right and bottom edges are exclusive: a rectangle with x 0 and width 6 holds 0 to 5.
            inside |= x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        }
        if (rectangles)
            XFree(rectangles);
        return inside;
    }
    DWORD ScreenPixel(int x, int y)
    {
        // Reading the root window returns what is visible there, including the windows above it.
        XImage* image = XGetImage(m_probe, DefaultRootWindow(m_probe), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        // The mask keeps 24 colour bits, so a real pixel can never equal the 0xFFFFFFFF returned
        // on failure.
        const auto pixel = static_cast<DWORD>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }
    void SaveScreen(const char* name, int width, int height)
    {
        XImage* image = XGetImage(m_probe, DefaultRootWindow(m_probe), 0, 0, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        // XGetPixel hides the server image's own row layout and byte order, so the copy goes pixel
        // by pixel into cairo's 32-bit rows.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(surface))[x]
                    = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        // Cairo must be told that its memory was written directly before it uses the surface
        // again.
        cairo_surface_mark_dirty(surface);
        // The picture lands beside the test program, whatever the working directory is.
        const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
        cairo_surface_write_to_png(surface, path.c_str());
        cairo_surface_destroy(surface);
        XDestroyImage(image);
    }

    static XvfbServer* s_server;
    platform::x11::X11Display* m_display = nullptr;
    ::Display* m_probe = nullptr;
    DUI::LoadingWnd m_loading;
    DUI::CKeyboardTips m_tips;
};

XvfbServer* TipWindowsX11Test::s_server = nullptr;

// A background whose top-left corner is transparent: it becomes a notch in the window's shape.
testimages::Pixels NotchedBackground()
{
    testimages::Pixels pixels { 30, 30, std::vector<std::uint32_t>(30 * 30, 0xFF2060A0) };
    // Clears x and y from 0 to 5; the last cleared pixel is (5, 5), index 5 * 30 + 5 = 155.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            pixels.argb[static_cast<size_t>(y * 30 + x)] = 0;
    return pixels;
}

TEST_F(TipWindowsX11Test, LoadingWindowAndKeyTipAreShapedByTheirOutline)
{
    tiptest::WriteSkinFile("loading/notched.png", testimages::Png(NotchedBackground()));
    HWND loading = m_loading.CreateDlg(nullptr, CRect(40, 40, 340, 240));
    ASSERT_NE(loading, nullptr);
    ASSERT_EQ(m_loading.LoadBKImage(L"loading/notched.png"), 1);
    HWND tips = m_tips.Create(nullptr, L"Keyboard Tips", 0x86000080, 0, CRect());
    ASSERT_NE(tips, nullptr);
    m_tips.SetAirBladderMsg(L"Ctrl+Alt+K", L"Key tip", L"On an X server", { 500, 400 });
    m_tips.ShowWindow(SW_SHOW);
    // Mapping takes a round trip through the server, so both windows are awaited before any pixel
    // is read.
    ASSERT_TRUE(PumpUntil([&] { return Viewable(loading) && Viewable(tips); }));
    // The loading window's skin and the tip's dark plate with its grey edge.
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(40 + 20, 40 + 180) == 0x2060A0u; }));
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(405 + 5, 300 + 30) == 0x141414u; }));
    // Read once without waiting, since the line above has already seen this window's plate on the
    // screen.
    EXPECT_EQ(ScreenPixel(405, 350), 0x505050u);

    // Without a compositor the transparent corner is cut out of the loading window's shape.
    EXPECT_TRUE(PumpUntil([&] { return !InShape(loading, 2, 2); }));
    // (8, 8) lies just past the 6 × 6 notch, and (150, 100) is the middle of the 300 × 200 window,
    // so only the corner may be missing.
    EXPECT_TRUE(InShape(loading, 8, 8));
    EXPECT_TRUE(InShape(loading, 150, 100));
    EXPECT_TRUE(InShape(tips, 95, 50));
    SaveScreen("tip_windows_xvfb.png", 800, 600);
}

}

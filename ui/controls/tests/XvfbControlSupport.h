#pragma once

// The controls' test window on a private Xvfb instead of the headless display, with a second X
// connection that reads what the server shows and saves it as a PNG in the build folder.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "ui/controls/tests/ControlTestSupport.h"

#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/X11Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <functional>
#include <thread>

namespace controltest {

class XvfbControlTest : public ControlWindowTest {
protected:
    static void SetUpTestSuite() { s_server = new testing_support::XvfbServer(1280, 1024); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NO_FATAL_FAILURE(testing_support::AttachX11(*s_server, x11, &probe));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
        OpenWindow();
        ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
    }
    void TearDown() override
    {
        if (!x11)
            return;
        ControlWindowTest::TearDown();
        testing_support::DetachX11(x11, &probe);
    }
    // Dispatches the dialog's messages until the condition holds; false after the time-out.
    bool PumpUntil(const std::function<bool()>& done, int milliseconds = 3000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            Pump(&dialog);
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Window XWindowOf(HWND shown) { return x11->XWindowOf(x11->NativeOf(shown)); }
    bool Viewable(HWND shown)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(probe, XWindowOf(shown), &attributes) && attributes.map_state == IsViewable;
    }
    // What the server shows at a screen point, as 0x00RRGGBB; through another connection for another thread.
    DWORD ScreenPixel(int x, int y, ::Display* from = nullptr)
    {
        ::Display* connection = from ? from : probe;
        XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        const auto pixel = static_cast<DWORD>(XGetPixel(image, 0, 0) & 0xFFFFFF);
        XDestroyImage(image);
        return pixel;
    }
    // Saves a rectangle of the screen, with every window that lies on it, beside the program.
    void SaveScreenPng(const char* name, RECT area, ::Display* from = nullptr)
    {
        ::Display* connection = from ? from : probe;
        XSync(connection, False);
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        XImage* image = XGetImage(
            connection, DefaultRootWindow(connection), area.left, area.top, width, height, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < width; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        cairo_surface_mark_dirty(surface);
        cairo_surface_write_to_png(surface, BesideTheProgram(name).c_str());
        cairo_surface_destroy(surface);
        XDestroyImage(image);
    }

    static inline testing_support::XvfbServer* s_server = nullptr;
    platform::x11::X11Display* x11 = nullptr;
    ::Display* probe = nullptr;
};

}

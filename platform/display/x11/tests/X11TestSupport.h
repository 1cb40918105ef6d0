#pragma once

// Windows of the core on an X11 display backed by a private Xvfb, with a second connection
// that looks at the screen and injects input through XTest, as a user would.
// The window-core support comes first: the X headers' macros (None, Bool, CursorShape) clash
// with names in it and in GoogleTest.
#include "platform/window/tests/ThreadWindows.h"
#include "platform/window/tests/WindowTestSupport.h"

#include "X11Session.h"
#include "platform/window/WindowDC.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace testing_support {

// A pixel as 0xAARRGGBB, the way the framebuffer's BGRA bytes read on a little-endian machine.
inline DWORD PatternAt(int x, int y)
{
    return 0xFF000000u | ((x * 7) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x + y) & 0xFF);
}

// Paints a window's client area through BeginPaint, pixel by pixel from the given function.
inline void PaintWith(HWND window, const std::function<DWORD(int, int)>& pixel)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    platform::WindowDCInfo info;
    if (platform::QueryWindowDC(dc, &info)) {
        RECT client;
        GetClientRect(window, &client);
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                int sx = info.origin.x + x, sy = info.origin.y + y;
                if (sx < 0 || sy < 0 || sx >= info.surface.width || sy >= info.surface.height)
                    continue;
                auto* target = reinterpret_cast<DWORD*>(info.surface.pixels + sy * info.surface.stride) + sx;
                *target = pixel(x, y);
            }
        }
    }
    EndPaint(window, &paint);
}

class X11DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new XvfbServer(1024, 768); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NO_FATAL_FAILURE(AttachX11(*server_, display_, &probe_));
        Pump();
    }

    void TearDown() override
    {
        testing_support::DestroyThreadWindows();
        Pump();
        DetachX11(display_, &probe_);
    }

    // Dispatches messages until the condition holds; false after the time-out, a bound for a hang: two cores shared
    // with other test programs can keep the X server from a request for seconds.
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 20000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
        for (;;) {
            Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    Window XWindowOf(HWND window) { return display_->XWindowOf(display_->NativeOf(window)); }

    bool Viewable(HWND window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(probe_, XWindowOf(window), &attributes) && attributes.map_state == IsViewable;
    }

    Window FocusedXWindow()
    {
        Window focus;
        int revert;
        XGetInputFocus(probe_, &focus, &revert);
        return focus;
    }

    // The atoms a window's property holds, as the server has them.
    std::vector<Atom> AtomsOf(HWND window, const char* property)
    {
        std::vector<Atom> atoms;
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(probe_, XWindowOf(window), XInternAtom(probe_, property, False), 0, 16, False, XA_ATOM,
                &type, &format, &count, &remaining, &data)
                == Success
            && data) {
            atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
            XFree(data);
        }
        return atoms;
    }

    // A shown pop-up window at a screen rectangle, painted by the given function, once it is on screen.
    HWND ShowPainted(Recorder& recorder, RECT rect, std::function<DWORD(int, int)> pixel, DWORD exStyle = 0)
    {
        recorder.handler = [pixel](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            PaintWith(window, pixel);
            return 0;
        };
        HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, rect, nullptr, exStyle);
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(PumpUntil([&] { return Viewable(window); }));
        UpdateWindow(window);
        Pump();
        return window;
    }

    // The screen pixels of a window as 0xAARRGGBB (alpha only where the window has it).
    std::vector<DWORD> ReadWindow(HWND window, int width, int height)
    {
        std::vector<DWORD> pixels;
        XImage* image = XGetImage(probe_, XWindowOf(window), 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                pixels.push_back(static_cast<DWORD>(XGetPixel(image, x, y)));
        }
        XDestroyImage(image);
        return pixels;
    }

    bool ShowsPattern(HWND window, int width, int height, DWORD mask = 0xFFFFFF)
    {
        auto pixels = ReadWindow(window, width, height);
        if (pixels.size() != static_cast<size_t>(width * height))
            return false;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((pixels[y * width + x] & mask) != (PatternAt(x, y) & mask))
                    return false;
            }
        }
        return true;
    }

    // Input as a user gives it, through XTest on the probe connection.
    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(probe_, DefaultScreen(probe_), x, y, CurrentTime);
        XSync(probe_, False);
    }
    void Button(unsigned button, bool down)
    {
        XTestFakeButtonEvent(probe_, button, down, CurrentTime);
        XSync(probe_, False);
    }
    void Key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(probe_, XKeysymToKeycode(probe_, keysym), down, CurrentTime);
        XSync(probe_, False);
    }
    void Tap(KeySym keysym)
    {
        Key(keysym, true);
        Key(keysym, false);
    }

    static XvfbServer* server_;
    // Outlives the windows, which TearDown destroys.
    Recorder recorder_;
    Recorder spare_;
    platform::x11::X11Display* display_ = nullptr;
    ::Display* probe_ = nullptr;
};

inline XvfbServer* X11DisplayTest::server_ = nullptr;

}

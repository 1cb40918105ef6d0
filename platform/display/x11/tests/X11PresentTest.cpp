// How pixels reach the X server: through shared memory or the connection, only what changed, and
// nothing the program did not draw.
#include "X11TestSupport.h"

#include <X11/Xatom.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace testing_support;

namespace {

class X11PresentTest : public X11DisplayTest {
protected:
    // Replaces the fixture's display by one that does or does not share its pixels' memory.
    void UseSharedMemory(bool shared)
    {
        auto display = platform::x11::X11Display::Open(server_->Name().c_str(), shared);
        ASSERT_TRUE(display);
        display_ = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
    }

    DWORD RootPixelColour() { return 0x203040; }

    // Gives the root window a colour of its own, so that what a window shows before it is painted
    // can be told apart from black.
    void ColourRoot()
    {
        Window root = DefaultRootWindow(probe_);
        XSetWindowBackground(probe_, root, RootPixelColour());
        XClearWindow(probe_, root);
        XSync(probe_, False);
    }

    // Has the server repaint the whole window from what the display keeps, as after an overlap.
    void ExposeWhole(HWND window)
    {
        XClearArea(probe_, XWindowOf(window), 0, 0, 0, 0, True);
        XSync(probe_, False);
    }

    // Waits until every pixel of the window's rectangle satisfies the check.
    bool PumpUntilPixels(HWND window, int width, int height, const std::function<bool(int, int, DWORD)>& check)
    {
        return PumpUntil([&] {
            auto pixels = ReadWindow(window, width, height);
            if (pixels.size() != static_cast<size_t>(width * height))
                return false;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    if (!check(x, y, pixels[y * width + x] & 0xFFFFFF))
                        return false;
                }
            }
            return true;
        });
    }
};

DWORD OtherPatternAt(int x, int y) { return 0xFF000000u | (~PatternAt(x, y) & 0xFFFFFF); }

TEST_F(X11PresentTest, PresentsExactlyTheDamagedPixelsWithAndWithoutSharedMemory)
{
    for (bool shared : { true, false }) {
        SCOPED_TRACE(shared ? "shared memory" : "core protocol");
        UseSharedMemory(shared);
        bool second = false;
        recorder_.handler = [&second](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_PAINT)
                return std::nullopt;
            // Draws the whole client area whatever the update area: only that area may reach the screen.
            PaintWith(window, second ? OtherPatternAt : PatternAt);
            return 0;
        };
        HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 20, 20, 100, 70 });
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
        UpdateWindow(window);
        EXPECT_EQ(display_->SharesPixels(display_->NativeOf(window)), shared);
        EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 80, 50); }));

        second = true;
        RECT damaged { 10, 5, 30, 25 };
        InvalidateRect(window, &damaged, FALSE);
        UpdateWindow(window);
        auto inDamage = [&](int x, int y) { return x >= 10 && x < 30 && y >= 5 && y < 25; };
        EXPECT_TRUE(PumpUntilPixels(window, 80, 50, [&](int x, int y, DWORD pixel) {
            return pixel == ((inDamage(x, y) ? OtherPatternAt(x, y) : PatternAt(x, y)) & 0xFFFFFF);
        }));
        // Exposes repair from the server's copy of what was presented, not from the framebuffer.
        ExposeWhole(window);
        Pump();
        EXPECT_TRUE(PumpUntilPixels(window, 80, 50, [&](int x, int y, DWORD pixel) {
            return pixel == ((inDamage(x, y) ? OtherPatternAt(x, y) : PatternAt(x, y)) & 0xFFFFFF);
        }));
        recorder_.handler = nullptr;
        DestroyWindow(window);
        Pump();
    }
}

TEST_F(X11PresentTest, NoUnpaintedFrameReachesTheScreenOnShowOrResize)
{
    ColourRoot();
    bool paint = false;
    recorder_.handler = [&paint](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        if (paint) {
            PaintWith(window, PatternAt);
        } else {
            // A program that is not ready to draw yet.
            ValidateRect(window, nullptr);
        }
        return 0;
    };
    HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 40, 40, 100, 80 });
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(window); }));
    ExposeWhole(window);
    Pump();
    XSync(probe_, False);
    auto rootOnly = [&](int, int, DWORD pixel) { return pixel == RootPixelColour(); };
    EXPECT_TRUE(PumpUntilPixels(window, 60, 40, rootOnly)) << "the window showed pixels it never drew";

    paint = true;
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 60, 40); }));

    // Larger, and not repainted yet: an expose still shows the last frame where it was.
    paint = false;
    SetWindowPos(window, nullptr, 0, 0, 90, 60, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    ExposeWhole(window);
    Pump();
    EXPECT_TRUE(PumpUntil([&] { return ShowsPattern(window, 60, 40); })) << "a resize lost the last frame";
    recorder_.handler = nullptr;
    XSetWindowBackgroundPixmap(probe_, DefaultRootWindow(probe_), None);
    XClearWindow(probe_, DefaultRootWindow(probe_));
    XSync(probe_, False);
}

}

namespace {

bool IconNameIs(Display* probe, Window window, const char* utf8)
{
    XTextProperty icon {};
    if (!XGetWMIconName(probe, window, &icon))
        return false;
    bool same = icon.nitems == 0 && !*utf8;
    if (*utf8) {
        char** list = nullptr;
        int count = 0;
        same = Xutf8TextPropertyToTextList(probe, &icon, &list, &count) >= Success && count == 1
            && std::strcmp(list[0], utf8) == 0;
        if (list)
            XFreeStringList(list);
    }
    XFree(icon.value);
    return same;
}

// Titles are set without Xlib's locale tables where they can be: Latin-1 as STRING, the rest as
// compound text, and always as UTF-8 in _NET_WM_NAME.
TEST_F(X11DisplayTest, TitlesReachBothNameProperties)
{
    HWND window = MakeWindow(&recorder_, WS_POPUP | WS_VISIBLE, { 0, 0, 20, 20 });
    ASSERT_NE(window, nullptr);
    struct Case {
        const wchar_t* title;
        const char* utf8;
        Atom encoding;
    };
    const Case cases[] = {
        { L"Vextor Mouse", "Vextor Mouse", XA_STRING },
        { L"Gr\u00FC\u00DFe",
            "Gr\xC3\xBC\xC3\x9F"
            "e",
            XA_STRING },
        { L"Maus \u2713", "Maus \xE2\x9C\x93", XInternAtom(probe_, "COMPOUND_TEXT", False) },
        { L"", "", XA_STRING },
    };
    Atom netWmName = XInternAtom(probe_, "_NET_WM_NAME", False);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.utf8);
        ASSERT_TRUE(SetWindowTextW(window, test.title));
        Pump();
        // The server orders requests per connection only: wait until the last property the display
        // set (the icon name) has arrived before reading the others.
        for (int tries = 0; tries < 200 && !IconNameIs(probe_, XWindowOf(window), test.utf8); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XTextProperty name {};
        ASSERT_TRUE(XGetWMName(probe_, XWindowOf(window), &name));
        EXPECT_EQ(name.encoding, test.encoding);
        if (*test.utf8) {
            char** list = nullptr;
            int count = 0;
            ASSERT_GE(Xutf8TextPropertyToTextList(probe_, &name, &list, &count), Success);
            ASSERT_EQ(count, 1);
            EXPECT_STREQ(list[0], test.utf8);
            XFreeStringList(list);
        } else {
            EXPECT_EQ(name.nitems, 0u);
        }
        XFree(name.value);

        Atom type;
        int format;
        unsigned long items, remaining;
        unsigned char* data = nullptr;
        ASSERT_EQ(XGetWindowProperty(probe_, XWindowOf(window), netWmName, 0, 256, False, AnyPropertyType, &type,
                      &format, &items, &remaining, &data),
            Success);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), items), test.utf8);
        XFree(data);
    }
}

}

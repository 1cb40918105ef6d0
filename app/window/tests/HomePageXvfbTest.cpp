// The program started as a user would, against the simulated mouse, on a private X server; the home page
// it shows is saved as home_page_xvfb.png beside the test program.
// GoogleTest comes before Xlib, whose macros clash with its names.
#include <gtest/gtest.h>

#include "platform/base/tests/HelperProcess.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Runs the built program in a child process and judges it only from outside, through a second X
// connection that finds its window and reads its pixels. The fixture owns the X server, that
// connection, a throwaway home directory and the child's pid. The window is recognised by its size
// alone, so these two constants must match what the program opens; captures, the saved picture and
// the test's pixel positions use them too.
constexpr int kWidth = 1400;
constexpr int kHeight = 788;

class HomePageXvfbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion here leaves out the test body but still runs TearDown,
        // which must therefore cope with members that were never set.
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_server = std::make_unique<testing_support::XvfbServer>(1920, 1080);
        ASSERT_TRUE(m_server->Running());
        m_probe = XOpenDisplay(m_server->Name().c_str());
        ASSERT_NE(m_probe, nullptr);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/vextor-xvfb-XXXXXX";
        m_home = mkdtemp(pattern);
    }

    void TearDown() override
    {
        // The program is ended first, while its display and home directory still exist.
        testing_support::EndHelper(m_pid);
        if (m_probe)
            XCloseDisplay(m_probe);
        m_server.reset();
        if (!m_home.empty())
            std::filesystem::remove_all(m_home);
    }

    void StartProgram()
    {
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::string program = (folder / "vextor-mouse").string();
        m_pid = testing_support::ForkHelper();
        if (m_pid == 0) {
            // Settings and runtime files land in the throwaway home; with the XDG variables below
            // unset, their standard defaults lie under HOME too.
            setenv("HOME", m_home.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", m_home.c_str(), 1);
            unsetenv("XDG_DATA_HOME");
            unsetenv("XDG_CONFIG_HOME");
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            setenv("DISPLAY", m_server->Name().c_str(), 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            execl(program.c_str(), program.c_str(), "--simulated-mouse", static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit keeps the child from carrying on as a second
            // copy of the test.
            _exit(127);
        }
    }

    static bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
    {
        // The limit is checked only after a failed try, so the condition runs at least once and a
        // slow one can overrun the limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // The program's main window: a viewable top-level window of the design size.
    Window FindMainWindow()
    {
        Window root = DefaultRootWindow(m_probe);
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // Lists direct children of the root only: a window that a window manager had put inside a
        // frame would not be found.
        if (!XQueryTree(m_probe, root, &root, &parent, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(m_probe, children[i], &attributes) && attributes.map_state == IsViewable
                && attributes.width == kWidth && attributes.height == kHeight)
                found = children[i];
        }
        if (children)
            XFree(children);
        return found;
    }

    // What the server shows of the window, as 0x00RRGGBB rows.
    std::vector<std::uint32_t> Capture(Window window)
    {
        XSync(m_probe, False);
        std::vector<std::uint32_t> pixels;
        XImage* image = XGetImage(m_probe, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image)
            return pixels;
        // The result is either empty, when no image was had, or exactly 1400 * 788 = 1103200
        // pixels.
        pixels.reserve(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        }
        XDestroyImage(image);
        return pixels;
    }

    static void SavePng(const std::vector<std::uint32_t>& pixels, const std::string& name)
    {
        // RGB24 keeps a pixel in 32 bits with the top byte unused, which is the layout Capture
        // returns. Rows are copied singly because cairo chooses the stride.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(
                &pixels[static_cast<size_t>(y) * kWidth], kWidth, reinterpret_cast<std::uint32_t*>(data + y * stride));
        cairo_surface_mark_dirty(surface);
        const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        cairo_surface_write_to_png(surface, (folder / (name + ".png")).c_str());
        cairo_surface_destroy(surface);
    }

    std::unique_ptr<testing_support::XvfbServer> m_server;
    ::Display* m_probe = nullptr;
    std::string m_home;
    pid_t m_pid = -1;
};

TEST_F(HomePageXvfbTest, TheProgramShowsTheHomePageWithTheSimulatedMice)
{
    StartProgram();
    Window window = 0;
    ASSERT_TRUE(WaitFor([&] { return (window = FindMainWindow()) != 0; }, std::chrono::seconds(60)))
        << "no main window was shown";
    // Painted and settled: two captures a second apart show the same, and the title bar is drawn.
    std::vector<std::uint32_t> shown;
    // The emptiness test must come before the indexing. Index 25 * 1400 + 300 = 35300 is the pixel
    // at (300, 25); black there counts as not yet drawn.
    ASSERT_TRUE(WaitFor(
        [&] {
            std::vector<std::uint32_t> previous = Capture(window);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            shown = Capture(window);
            return !shown.empty() && shown == previous && shown[25 * kWidth + 300] != 0;
        },
        std::chrono::seconds(60)));
    // Saved before the checks below, so the picture is there to look at when one fails.
    SavePng(shown, "home_page_xvfb");

    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * kWidth + x]; };
    EXPECT_NE(at(300, 25), at(300, 100)) << "the title bar stands out from the window background";
    EXPECT_NE(at(300, 770), at(300, 100)) << "so does the status bar";
    // The wired mouse's card in the device list (60, 160)-(1340, 688); with a cable in, the receiver's
    // model is not read.
    const std::uint32_t background = at(30, 400);
    // Samples every fourth pixel along the list's middle row, (160 + 688) / 2 = 424: 320 samples,
    // of which more than 150 must differ from the background left of the list.
    int cardColumns = 0;
    for (int x = 60; x < 1340; x += 4)
        cardColumns += at(x, 424) != background ? 1 : 0;
    EXPECT_GT(cardColumns, 150) << "the card is drawn";
    // With WNOHANG, waitpid gives 0 while the child is running and its pid once it has ended.
    EXPECT_EQ(waitpid(m_pid, nullptr, WNOHANG), 0) << "the program still runs";
}

}

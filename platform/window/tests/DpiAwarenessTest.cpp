/*
 * Checks what a program learns about the display's scale from two sources: the per-monitor query
 * of the shell scaling library and the device caps of its drawing contexts. The tests set the
 * scale on the display and read it back through the calls. The monitor query follows the scale at
 * once, while the device caps stay at 96 until the process has declared itself aware.
 */
#include "platform/window/DpiAwareness.h"

#include "platform/gdi/Gdi.h"
#include "platform/module/Module.h"
#include "platform/window/ShellScaling.h"
#include "platform/window/tests/WindowTestSupport.h"

using namespace testing_support;

namespace {

// A 1920 x 1080 screen and a second one beside it, both at the display's one scale.
class DpiAwarenessTest : public WindowTest {
protected:
    // The second screen starts at x = 1920, where the first ends, so the points 1,1 and 2000,10
    // fall on different monitors.
    std::vector<platform::MonitorDescription> Monitors() override
    {
        return { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, true },
            { { 1920, 0, 3200, 1024 }, { 1920, 0, 3200, 1024 }, false } };
    }
};

using MonitorDpiQuery = decltype(&GetDpiForMonitor);

TEST_F(DpiAwarenessTest, ShellScalingLibraryAnswersTheDisplayScaleForEveryMonitor)
{
    HMODULE library = LoadLibraryW(L"Shcore.dll");
    ASSERT_NE(library, nullptr);
    // Looked up by name, as a program does that cannot count on the library being there; decltype
    // keeps the pointer's type in step with the declared function.
    auto query = reinterpret_cast<MonitorDpiQuery>(GetProcAddress(library, "GetDpiForMonitor"));
    ASSERT_NE(query, nullptr);

    UINT dpiX = 0;
    UINT dpiY = 0;
    HMONITOR primary = MonitorFromPoint({ 1, 1 }, MONITOR_DEFAULTTONEAREST);
    ASSERT_EQ(query(primary, MDT_EFFECTIVE_DPI, &dpiX, &dpiY), S_OK);
    EXPECT_EQ(dpiX, 96u);
    EXPECT_EQ(dpiY, 96u);

    // The effective DPI does not wait for the process to be aware: programs choose awareness from it.
    display_->SetDpi(144);
    for (POINT point : { POINT { 1, 1 }, POINT { 2000, 10 } }) {
        // With this flag a point outside the monitors gives null instead of the nearest one, so
        // the check below proves that the point was on a monitor.
        HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONULL);
        ASSERT_NE(monitor, nullptr);
        ASSERT_EQ(query(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY), S_OK);
        EXPECT_EQ(dpiX, 144u);
        EXPECT_EQ(dpiY, 144u);
    }
}

TEST_F(DpiAwarenessTest, MonitorDpiQueryRefusesWhatItCannotAnswer)
{
    // A scale other than the default, so that the refusals are tested while a real answer exists.
    display_->SetDpi(168);
    HMONITOR primary = MonitorFromPoint({ 1, 1 }, MONITOR_DEFAULTTONEAREST);
    // Shared by the cases as their output. It has to stay 0, which shows that a refused query
    // writes nothing, not even to the one output that is valid.
    UINT dpi = 0;
    struct Case {
        const char* name;
        HMONITOR monitor;
        MONITOR_DPI_TYPE type;
        UINT* dpiX;
        UINT* dpiY;
    };
    const Case cases[] = {
        { "no monitor", nullptr, MDT_EFFECTIVE_DPI, &dpi, &dpi },
        { "unknown monitor", reinterpret_cast<HMONITOR>(UINT_PTR { 3 }), MDT_EFFECTIVE_DPI, &dpi, &dpi },
        { "angular", primary, MDT_ANGULAR_DPI, &dpi, &dpi },
        { "raw", primary, MDT_RAW_DPI, &dpi, &dpi },
        { "no horizontal output", primary, MDT_EFFECTIVE_DPI, nullptr, &dpi },
        { "no vertical output", primary, MDT_EFFECTIVE_DPI, &dpi, nullptr },
    };
    for (const Case& test : cases) {
        EXPECT_EQ(GetDpiForMonitor(test.monitor, test.type, test.dpiX, test.dpiY), E_INVALIDARG) << test.name;
        EXPECT_EQ(dpi, 0u) << test.name;
    }
}

// Awareness cannot be taken back, so one test walks the process from unaware to aware.
TEST_F(DpiAwarenessTest, DeviceCapsTellTheDisplayDpiOnlyOnceTheProcessIsAware)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 10, 10, 110, 110 });
    HDC screen = GetDC(nullptr);
    HDC windowDC = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    // A screen, a window and a memory context, because each kind has to report the same DPI.
    const HDC contexts[] = { screen, windowDC, memory };
    auto expectDpi = [&](int dpi, const char* when) {
        for (HDC dc : contexts) {
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), dpi) << when;
            EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), dpi) << when;
        }
    };

    // The scale is raised before awareness is declared: the caps must still say 96 although the
    // display is at 144.
    display_->SetDpi(144);
    ASSERT_FALSE(IsProcessDPIAware());
    expectDpi(96, "unaware");

    EXPECT_TRUE(SetProcessDPIAware());
    EXPECT_TRUE(IsProcessDPIAware());
    expectDpi(144, "aware");

    // The contexts were obtained before this change, so the caps have to be worked out when asked
    // and not when the context is made.
    display_->SetDpi(192);
    expectDpi(192, "after the scale changed");

    // A created context is deleted, while those from GetDC are released, each with the window it
    // was asked for.
    DeleteDC(memory);
    ReleaseDC(window, windowDC);
    ReleaseDC(nullptr, screen);
}

}

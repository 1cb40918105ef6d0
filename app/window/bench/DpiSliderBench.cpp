// The DPI page of the program's window over the simulated wired mouse, on the headless display: the slider's
// thumb dragged 100 steps, each step storing the stage's value as the page does. For each step: the window area
// it leaves to repaint (the rectangles of the window's update region), and the time from the pointer's move to the
// painted window; medians of several drags, beside the area of the slider and of the stage card it changes.
#include "app/device/hid/HidDeviceManager.h"
#include "app/device/sim/Bus.h"
#include "app/device/sim/SimulatedHidBackend.h"
#include "app/device/sim/VendorDevice.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/window/DeviceMainDlg.h"
#include "app/window/ProgramFonts.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/files/tests/TemporaryHome.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/WinUser.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/core/Manager.h"
#include "ui/device/DPIControl.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kVendorId = 0x1209;
constexpr std::uint16_t kWiredProductId = 0x0001;
constexpr int kDpiTab = 2;
constexpr int kDrags = 7;
constexpr int kSteps = 100;
// With 100 steps, a drag moves the pointer 500 pixels to the right.
constexpr int kStepPixels = 5;
// The thumb hangs below the track: a press there takes it along.
constexpr int kThumbRow = 56;
// The place of the press as a share of the slider's width: on a slider 1000 pixels wide the drag
// would run from 150 to 650.
constexpr double kDragStart = 0.15;
constexpr std::chrono::milliseconds kReplyWindow { 300 };
const CRect kWindowRect(0, 0, 1400, 788);

// Sorts its own copy, so the caller's figures keep their order. There must be at least one value;
// for an even count it is the upper of the two middle ones, so 700 values give the one at index
// 350.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Right and bottom lie just outside the rectangle, so 1400 by 788 gives 1103200. The cast widens
// the width first, so that the product is computed in long long.
long long Area(const RECT& rect) { return static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top); }

// The pixels of the window's update region, and the box around them.
long long WaitingArea(HWND window, RECT& bounds)
{
    // GetUpdateRgn writes into a region that must already exist. FALSE asks for no erasing, and
    // the call leaves the region waiting, so the later UpdateWindow still has it to paint.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(window, region, FALSE);
    // The first call, without a buffer, gives the size needed; the second fills a buffer of that
    // size with a header and the rectangles behind it.
    std::vector<BYTE> bytes(GetRegionData(region, 0, nullptr));
    GetRegionData(region, static_cast<DWORD>(bytes.size()), reinterpret_cast<RGNDATA*>(bytes.data()));
    GetRgnBox(region, &bounds);
    DeleteObject(region);
    const auto* data = reinterpret_cast<const RGNDATA*>(bytes.data());
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    // The rectangles of a region do not overlap, so their areas add up to its pixels without
    // counting one twice.
    long long area = 0;
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        area += Area(rects[i]);
    return area;
}

// Handles what is queued, including messages posted meanwhile, and returns when nothing is left;
// it does not wait for new ones.
void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The window as the last drag left it, beside the program, to be looked at.
void SaveWindow(platform::HeadlessDisplay& display, HWND window)
{
    const platform::Framebuffer frame = display.FramebufferOf(window);
    // The surface uses the frame's pixels without copying them, so they must stay valid until it
    // is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
    // Taken from the program's own path, so the picture lands beside the program whatever the
    // working directory is.
    const std::string path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dpi-page-after-drag.png";
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// Tests the condition before each round of messages and gives up after 20 seconds. It has to keep
// pumping, since the window's work runs on this thread.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Pump();
    }
    return true;
}

// Shared by all drags of a run: seven drags of 100 steps leave 700 entries in each list, while
// lastDirty keeps the last step's box.
struct StepFigures {
    std::vector<double> areas;
    std::vector<double> milliseconds;
    RECT lastDirty {};
};

// One drag: press on the track, kSteps moves to the right, release; the worker has sent the value afterwards.
bool Drag(DeviceMainDlg& window, platform::HeadlessDisplay& display, StepFigures& figures)
{
    HWND handle = window.GetSafeHwnd();
    const CRect track = window.m_dpi_slider->GetRect();
    POINT point { track.left + static_cast<LONG>(track.Width() * kDragStart), track.top + kThumbRow };
    // The slider's rectangle is in the window's client coordinates, but the pointer is given in
    // screen coordinates.
    ClientToScreen(handle, &point);
    display.MoveMouse(point);
    display.PressButton(platform::MouseButton::Left, point);
    // The press is handled before the first move, so that the moves count as a drag and the
    // press's repaint stays out of the first step.
    Pump();
    for (int step = 0; step < kSteps; ++step) {
        point.x += kStepPixels;
        // The clock runs from before the move until the paint and the remaining messages are done;
        // reading the update region falls within that time.
        const auto start = std::chrono::steady_clock::now();
        display.MoveMouse(point);
        MSG message;
        // The move's own messages first; what they left to repaint is read before the paint.
        while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RECT dirty {};
        const long long waiting = WaitingArea(handle, dirty);
        // Paints at once instead of waiting for the paint message; the pump then handles what the
        // move and the paint left queued.
        UpdateWindow(handle);
        Pump();
        figures.milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        figures.areas.push_back(static_cast<double>(waiting));
        figures.lastDirty = dirty;
    }
    display.ReleaseButton(platform::MouseButton::Left, point);
    return PumpUntil([&] { return window.m_task_queue.Empty(); });
}

}

// Returns 0 when the figures were printed after complete drags, 1 when the mouse was not read or a
// drag timed out, and 2 when the display, GDI+ or the window could not be set up.
int main()
{
    auto headless = std::make_unique<platform::HeadlessDisplay>();
    // Taken before the pointer is moved away; the display object itself stays at its address.
    platform::HeadlessDisplay& display = *headless;
    if (!platform::InstallDisplay(std::move(headless)))
        return 2;
    TemporaryHome home;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    LoadProgramFonts();
    DUI::Manager::SetDeviceName(L"Vextor Mouse");
    CurrentLcid = 1033;
    CreateFolderTree(GetDataFolder() + L"db");
    hidsim::Bus& bus = hidsim::Bus::Instance();
    bus.Plug(std::make_shared<hidsim::WiredMouse>(kVendorId, kWiredProductId, hidsim::MouseInfo {}));
    int result = 0;
    {
        // Locals of this block go in reverse order: the window first, then the database and the
        // device manager it refers to, and all of them before the bus is reset and GDI+ shuts
        // down.
        HidDeviceManager hid { hidsim::SimulatedHidBackend::Instance() };
        // Waits of the device manager advance the simulated bus by the same number of
        // milliseconds.
        hid.SetSleepFunction([&bus](DWORD milliseconds) { bus.Advance(milliseconds); });
        hid.SetReplyWindow(kReplyWindow);
        ProfileDatabase database;
        DeviceMainDlg window(hid, database);
        // The worker's pauses advance the bus too; the false result tells of a stop request on the
        // queue.
        window.SetTaskPause([&](DWORD milliseconds) {
            bus.Advance(milliseconds);
            return !window.m_task_queue.StopRequested();
        });
        if (!window.Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, kWindowRect))
            return 2;
        window.ShowWindow(SW_SHOWNORMAL);
        // Waits until the first read is done and the queue is empty, so that this work does not
        // mix with the measured steps.
        if (!PumpUntil([&] { return window.m_first_read_done == 1 && window.m_task_queue.Empty(); })) {
            std::printf("the simulated mouse was not read\n");
            result = 1;
        } else {
            window.m_tab_strip->SetSelectItem(kDpiTab);
            // Paints the newly chosen page before the first drag, or its first step would be
            // charged with the whole page.
            UpdateWindow(window.GetSafeHwnd());
            Pump();
            StepFigures figures;
            for (int drag = 0; drag < kDrags && result == 0; ++drag) {
                if (!Drag(window, display, figures))
                    result = 1;
            }
            // Saved after a failed drag as well, showing the window as it then stood.
            SaveWindow(display, window.GetSafeHwnd());
            const int stage = window.m_dpi_control->GetSelectItem();
            CRect card = window.m_dpi_control->GetCardRect(stage);
            // The card's rectangle is relative to the control; the shift puts it in the same
            // coordinates as the slider's.
            card.OffsetRect(window.m_dpi_control->GetRect().TopLeft());
            const CRect slider = window.m_dpi_slider->GetRect();
            const RECT& dirty = figures.lastDirty;
            std::printf("DPI slider dragged %d steps of %d px, %d drags, window %dx%d\n", kSteps, kStepPixels, kDrags,
                kWindowRect.Width(), kWindowRect.Height());
            std::printf("per step: %.0f px repainted (median), bounding (%d, %d, %d, %d); %.3f ms (median), "
                        "%.3f ms (worst)\n",
                Median(figures.areas), dirty.left, dirty.top, dirty.right, dirty.bottom, Median(figures.milliseconds),
                *std::max_element(figures.milliseconds.begin(), figures.milliseconds.end()));
            CRect both;
            // The union also covers the gap between the two: rectangles of 100 by 10 pixels
            // stacked 20 apart have 2000 pixels together, but 4000 in the one around both.
            both.UnionRect(&slider, &card);
            std::printf("the slider %dx%d px and the stage card %dx%d px: %lld px together, %lld px in the one "
                        "rectangle around both\n",
                slider.Width(), slider.Height(), card.Width(), card.Height(), Area(slider) + Area(card), Area(both));
        }
        // The window goes, and its last messages are handled, before the device handles are
        // closed.
        window.DestroyWindow();
        Pump();
        hid.ClearCurrentHandle();
        hid.CloseAll();
    }
    bus.Reset();
    Gdiplus::GdiplusShutdown(token);
    return result;
}

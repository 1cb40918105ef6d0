#pragma once

// The frame tests' fixture: the main window as the program builds it, over the simulated mouse on the
// headless display, with its pictures saved as PNG beside the test program.
#include "app/window/tests/MainWindowFixture.h"

#include "app/window/ProgramFonts.h"
#include "platform/gdiplus/Gdiplus.h"

#include <cairo.h>

#include <filesystem>
#include <source_location>
#include <string>

namespace windowtest {

// The main window as the program builds it, recording the notifications that reach it.
class RecordingMainDlg : public DeviceMainDlg {
public:
    using DeviceMainDlg::DeviceMainDlg;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        notifications.push_back({ id, code });
        return DeviceMainDlg::OnMessage(id, code, wParam, lParam);
    }
    // The end of the process is recorded instead.
    void EndProcess(UINT exitCode) override { exitCodes.push_back(exitCode); }
    std::vector<std::pair<UINT, UINT>> notifications;
    std::vector<UINT> exitCodes;
};

// The main window of class Frame as the program builds it, opened at the program's size and torn down with
// the test.
template <class Frame> class ProgramFrameTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        LoadProgramFonts();
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr);
    }

    void TearDown() override
    {
        const testing_support::WaitDeadline stuck("the end of the frame and its worker", testing_support::kStuckLimit);
        if (m_frame) {
            m_frame->DestroyWindow();
            m_frame.reset();
        }
        MainWindowTest::TearDown();
        Gdiplus::GdiplusShutdown(m_gdiplus);
    }

    void OpenFrame()
    {
        m_frame = std::make_unique<Frame>(m_hid, m_database);
        m_frame->SetTaskPause([this](DWORD milliseconds) {
            hidsim::Bus::Instance().Advance(milliseconds);
            return !m_frame->m_task_queue.StopRequested();
        });
        ASSERT_NE(m_frame->Create(nullptr, L"Vextor Mouse", WS_POPUP, 0, CRect(0, 0, 1400, 788)), nullptr);
        m_frame->ShowWindow(SW_SHOWNORMAL);
    }

    // Opens the window over the mice plugged in; true once it has read them.
    bool OpenFrameAndRead()
    {
        OpenFrame();
        return !HasFatalFailure() && PumpUntil([this] { return m_frame->m_first_read_done == 1; });
    }

    // Runs the tasks queued so far; the step of the last one has ended once a marker behind it was taken.
    bool RunTasks(std::source_location where = std::source_location::current())
    {
        const auto idle = [this] { return m_frame->m_task_queue.Empty(); };
        if (!PumpUntil(idle, where))
            return false;
        m_frame->QueueTask(TaskCode::NoAction15);
        return PumpUntil(idle, where);
    }

    // The window's own loop: the window sees each message first.
    void PumpAsTheWindow()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (m_frame->PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Lets the window paint what changed.
    void Paint(std::source_location where = std::source_location::current())
    {
        UpdateWindow(m_frame->GetSafeHwnd());
        PumpUntil([] { return true; }, where);
    }

    platform::HeadlessDisplay& Screen() { return static_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay()); }

    DWORD Pixel(int x, int y) { return Screen().PixelAt(m_frame->GetSafeHwnd(), x, y) & 0xFFFFFF; }
    DWORD Pixel(CPoint point) { return Pixel(point.x, point.y); }

    void SavePng(const std::string& name)
    {
        platform::Framebuffer framebuffer = Screen().FramebufferOf(m_frame->GetSafeHwnd());
        ASSERT_NE(framebuffer.pixels, nullptr);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            framebuffer.pixels, CAIRO_FORMAT_ARGB32, framebuffer.width, framebuffer.height, framebuffer.stride);
        cairo_surface_write_to_png(
            surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".png")).c_str());
        cairo_surface_destroy(surface);
    }

    static CString Text(int id) { return GetLanguageString(L"LAN", id); }

    std::unique_ptr<Frame> m_frame;
    ULONG_PTR m_gdiplus = 0;
};

using MainFrameTest = ProgramFrameTest<RecordingMainDlg>;

}

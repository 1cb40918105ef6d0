// A window built only from the core classes, run modally and driven by input: on the headless
// display and on a private X server. Both save what the window showed beside the test program.
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/CommCtrl.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/X11Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using coretest::Probe;
using coretest::TestDialog;

// The control ids double as the ids that ModalDialog::OnBaseMessage switches on.
constexpr UINT ColourId = 1;
constexpr UINT CloseId = 2;
constexpr COLORREF Before = RGB(200, 30, 30);
constexpr COLORREF After = RGB(30, 200, 30);

std::filesystem::path BesideTheProgram(const char* name)
{
    // Resolving the running binary makes the pictures land beside it whatever the working
    // directory is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

void SavePng(const BYTE* pixels, int width, int height, int stride, const char* name)
{
    // The surface borrows the pixels instead of copying them, so they must stay valid until it is
    // destroyed. Cairo asks for a writable pointer, but writing the PNG only reads, which is why
    // the cast is acceptable. The stride is in bytes.
    cairo_surface_t* surface
        = cairo_image_surface_create_for_data(const_cast<BYTE*>(pixels), CAIRO_FORMAT_ARGB32, width, height, stride);
    cairo_surface_write_to_png(surface, BesideTheProgram(name).c_str());
    cairo_surface_destroy(surface);
}

// A click control that notifies its owner on release; the colour one turns green.
class ClickProbe : public Probe {
public:
    using Probe::Probe;
    int OnControlLButtonUp(UINT flags, CPoint point) override
    {
        // The base class handles the release first, also for one outside the control. Such a
        // release sends no notification and returns 0, as when a user slides off a button to
        // cancel the click.
        Probe::OnControlLButtonUp(flags, point);
        if (!m_rect.PtInRect(point))
            return 0;
        // This is a send and not a post, so the dialog has handled the notification before the
        // release returns.
        SendMessageW(DUI::NotifyActionDone, 0, 0);
        return 1;
    }
};

class ModalDialog : public TestDialog {
public:
    std::function<void()> beforeClose;
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        // The base class runs first so that the notification is on record for the tests, whichever
        // branch follows.
        TestDialog::OnBaseMessage(id, code, wParam, lParam);
        if (id == ColourId) {
            colour->color = After;
            colour->UpdateControl(DUI::RepaintContent, 0);
        } else if (id == CloseId) {
            // Paints at once what the colour change left invalid. Without this, beforeClose could
            // look at the window while the old colour is still showing.
            UpdateWindow(m_hWnd);
            if (beforeClose)
                beforeClose();
            // The close is posted, so this handler and the click that led to it finish before the
            // window goes. The 7 in wParam is what the tests expect back from ShowModal.
            PostMessageW(WM_CLOSE, 7, 0);
        }
        return 0;
    }
    // Both modal tests call this after Open and before ShowModal. The strip goes on layer 0 and
    // the two click controls on layer 1.
    void Build()
    {
        // The caption covers the same 320 x 30 area as the strip, so the click controls, which
        // start at y = 50, stay clear of it.
        manager.SetCaptionRect(CRect(0, 0, 320, 30));
        colour = new ClickProbe(this, ColourId, CRect(20, 50, 150, 110), Before);
        closer = new ClickProbe(this, CloseId, CRect(170, 50, 300, 110), RGB(40, 40, 160));
        auto* strip = new Probe(this, 3, CRect(0, 0, 320, 30), RGB(60, 60, 60));
        manager.AddControl(0, strip);
        manager.AddControl(1, colour);
        manager.AddControl(1, closer);
    }
    ClickProbe* colour = nullptr;
    ClickProbe* closer = nullptr;
};

class ModalWindowTest : public coretest::CoreWindowTest { };

TEST_F(ModalWindowTest, RunsModallyOnTheHeadlessDisplayDrivenByInput)
{
    ModalDialog dialog;
    HWND window = dialog.Open(CRect(200, 200, 520, 340));
    dialog.Build();
    UpdateWindow(window);
    DWORD colourSeen = 0;
    dialog.beforeClose = [&] {
        // Client point (60, 80) lies inside the colour control, which spans 20 to 150 across and
        // 50 to 110 down.
        colourSeen = display_->PixelAt(window, 60, 80);
        auto framebuffer = display_->FramebufferOf(window);
        SavePng(
            framebuffer.pixels, framebuffer.width, framebuffer.height, framebuffer.stride, "modal-window-headless.png");
    };
    // The input waits in the queue until the modal loop takes it.
    for (POINT point : { POINT { 280, 280 }, POINT { 420, 280 } }) {
        // The window starts at (200, 200), so screen point (280, 280) is client (80, 80) on the
        // colour control, and (420, 280) is client (220, 80) on the closing one. The order
        // matters: colour first, then close.
        display_->MoveMouse(point);
        display_->Click(platform::MouseButton::Left, point);
    }
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), 7u);
    // RGB(30, 200, 30) is 1E, C8, 1E. Red and blue are equal, so the number reads the same in
    // COLORREF order and in the display's ARGB order.
    EXPECT_EQ(colourSeen, 0xFF000000u | 0x1EC81Eu);
    EXPECT_FALSE(IsWindow(window));
    ASSERT_EQ(dialog.notifications.size(), 2u);
    EXPECT_EQ(dialog.notifications[0].id, ColourId);
    EXPECT_EQ(dialog.notifications[1].code, static_cast<UINT>(DUI::NotifyActionDone));
    EXPECT_EQ(dialog.manager.GetControl(ColourId), dialog.colour) << "controls outlive the window";
}

class ModalWindowX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before anything is created. TearDown still runs afterwards and finds x11
        // null and token 0.
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<testing_support::XvfbServer>(800, 600);
        // A fatal failure inside a helper returns only from the helper, so the macro is needed to
        // stop SetUp as well.
        ASSERT_NO_FATAL_FAILURE(testing_support::AttachX11(*server, x11, nullptr));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    void TearDown() override
    {
        // Windows are destroyed while their display is still attached, and GDI+ is shut down last,
        // after the painting is over.
        testing_support::DestroyThreadWindows();
        testing_support::DetachX11(x11, nullptr);
        // The token stays 0 when SetUp stopped before starting GDI+, and then there is nothing to
        // shut down.
        if (token)
            Gdiplus::GdiplusShutdown(token);
    }

    std::unique_ptr<testing_support::XvfbServer> server;
    platform::x11::X11Display* x11 = nullptr;
    ULONG_PTR token = 0;
    // A member, so that its window goes in TearDown also when a test stops early.
    ModalDialog dialog;
};

TEST_F(ModalWindowX11Test, RunsModallyUnderXvfbDrivenByInput)
{
    HWND window = dialog.Open(CRect(200, 200, 520, 340));
    dialog.Build();
    ::Display* probe = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(probe, nullptr);
    unsigned long colourSeen = 0;
    // X window ids hold for the whole server, so an id obtained from the display's connection can
    // be used on the probe's connection too.
    Window xWindow = x11->XWindowOf(x11->NativeOf(window));
    // Written on the dialog's thread and polled by the clicking thread, hence atomic.
    std::atomic<bool> closing { false };
    dialog.beforeClose = [&] {
        closing = true;
        // The picture travels on the display's own connection: read until the new colour is there.
        XImage* image = nullptr;
        // At most 300 tries with 10 ms between them give the picture about three seconds to
        // arrive. Each round frees the image of the round before, so only the last one is left to
        // save.
        for (int tries = 0; tries < 300 && colourSeen != 0x1EC81Eu; ++tries) {
            if (image)
                XDestroyImage(image);
            if (tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            XSync(probe, False);
            image = XGetImage(probe, xWindow, 0, 0, 320, 140, AllPlanes, ZPixmap);
            if (!image)
                return;
            // Only the low 24 bits carry colour, so the mask removes the rest before the
            // comparison.
            colourSeen = XGetPixel(image, 60, 80) & 0xFFFFFF;
        }
        SavePng(reinterpret_cast<BYTE*>(image->data), 320, 140, image->bytes_per_line, "modal-window-xvfb.png");
        XDestroyImage(image);
    };
    // The user clicks once the dialog is on the screen; a dialog that never closes is closed for
    // them, so that the test fails instead of waiting forever.
    std::thread hand([name = server->Name(), xWindow, window, &closing] {
        ::Display* input = XOpenDisplay(name.c_str());
        // The thread works on its own connection, so no Xlib Display is shared between threads.
        if (!input)
            return;
        // One deadline covers both waits, the one for the window to appear and the one for the
        // dialog to close.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        XWindowAttributes attributes {};
        // XGetWindowAttributes returns 0 on failure, which counts as not yet visible. Clicking
        // earlier would send the input to whatever lies under the pointer.
        while ((!XGetWindowAttributes(input, xWindow, &attributes) || attributes.map_state != IsViewable)
            && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (int x : { 280, 420 }) {
            // The coordinates belong to the screen: with the window at (200, 200) they hit client
            // (80, 80) and then (220, 80), the same points as in the headless test.
            XTestFakeMotionEvent(input, 0, x, 280, CurrentTime);
            XTestFakeButtonEvent(input, Button1, True, CurrentTime);
            XTestFakeButtonEvent(input, Button1, False, CurrentTime);
            XSync(input, False);
        }
        XCloseDisplay(input);
        while (!closing && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Posting works from a foreign thread. The wParam is 0 and not 7, so this forced close can
        // be told from the closing control's own.
        if (!closing)
            PostMessageW(window, WM_CLOSE, 0, 0);
    });
    UINT result = dialog.ShowModal(SW_SHOW);
    // The thread refers to the local flag, so it must have ended before the test returns.
    hand.join();
    XCloseDisplay(probe);
    EXPECT_EQ(result, 7u);
    EXPECT_EQ(colourSeen, 0x1EC81Eu);
    EXPECT_EQ(dialog.notifications.size(), 2u);
}

}

namespace {

TEST_F(ModalWindowX11Test, TooltipIsATopLevelXWindowShownAfterTheDelay)
{
    HWND window = dialog.Open(CRect(100, 100, 400, 300));
    dialog.manager.SetTooltip(L"Resolution", CRect());
    HWND tip = dialog.manager.GetTooltipWindow();
    ASSERT_NE(tip, nullptr);
    ::Display* probe = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(probe, nullptr);
    Window xTip = x11->XWindowOf(x11->NativeOf(tip));
    ASSERT_NE(xTip, 0u);
    // The same point given twice: client (20, 30) in lParam and, with the window at (100, 100),
    // screen (120, 130) in pt.
    MSG move { window, WM_MOUSEMOVE, 0, MAKELPARAM(20, 30), 0, { 120, 130 } };
    // The tooltip learns of the mouse through relayed messages; this one starts its delay.
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    // Asks the X server through a second connection, so the answer is what is really mapped and
    // not what the toolkit believes.
    auto viewable = [&] {
        XWindowAttributes attributes {};
        return XGetWindowAttributes(probe, xTip, &attributes) && attributes.map_state == IsViewable;
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    MSG message;
    while (!viewable() && std::chrono::steady_clock::now() < deadline) {
        // Messages have to be dispatched while waiting, since the tooltip's delay runs on this
        // thread. A plain sleep would never let it appear.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(viewable());
    // The window can be mapped before it is painted, so painting is forced before the pixel is
    // read.
    UpdateWindow(tip);
    XSync(probe, False);
    XImage* image = XGetImage(probe, xTip, 3, 3, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, 0xF5F5F5u);
    XDestroyImage(image);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(probe, xTip, &root, &parent, &children, &count);
    // XQueryTree allocates the list of children, which the caller has to free even though only the
    // parent is of interest here.
    if (children)
        XFree(children);
    EXPECT_EQ(parent, root) << "a top-level window of the screen";
    dialog.manager.ClearTooltip();
    // The unmap travels on the display's own connection: wait until the server has it.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (viewable() && std::chrono::steady_clock::now() < deadline) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop above also ends at its deadline, so the state is asked once more to tell success
    // from a timeout.
    EXPECT_FALSE(viewable());
    XCloseDisplay(probe);
    dialog.DestroyWindow();
}

}

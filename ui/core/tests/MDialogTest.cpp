// The skinned dialog base on the headless display: close paths and their result codes, the order of
// InitUI and UISize, message dispatch, notifications, focus, balloon anchors and window drag.
#include "ui/core/MDialog.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using coretest::Probe;
using DUI::MControl;
using DUI::MDialog;
using platform::MouseButton;

// Records layout calls as text and control notifications as values, so tests can compare their
// order and contents. The single probe, id 17, is created in InitUI and therefore exists only
// after that call.
class LoggingDialog : public MDialog {
public:
    std::vector<std::string> calls;
    std::vector<coretest::Notification> messages;
    Probe* probe = nullptr;
    // Set to false before Open when a control would get in the way, for example of a drag in the
    // bare client area.
    bool buildControls = true;

    void InitUI(CRect client) override
    {
        calls.push_back("InitUI " + std::to_string(client.Width()) + "x" + std::to_string(client.Height()));
        if (buildControls) {
            // The test of background modes looks for this colour at (20, 30), inside this
            // rectangle.
            probe = new Probe(this, 17, CRect(10, 20, 31, 40), RGB(20, 120, 220));
            m_paintManager.AddControl(1, probe);
        }
    }
    void UISize(CRect client) override
    {
        // Lays out what exists: before InitUI there is nothing yet.
        if (MControl* control = GetControl(17))
            control->SetControlRect(CRect(client.right - 40, 20, client.right - 10, 40));
        calls.push_back("UISize " + std::to_string(client.Width()) + "x" + std::to_string(client.Height())
            + (GetControl(17) ? " with controls" : " empty"));
    }
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({ id, code, wParam, lParam });
        // An arbitrary value that lets a test see the handler's result travel back to the control
        // that sent the message.
        return 5;
    }
    HWND Open(CRect rect) { return Create(nullptr, L"dialog test", WS_POPUP | WS_VISIBLE, 0, rect); }
    // Called before Open, so that the values are in place when the window is created.
    void Use(int opacity, COLORREF key)
    {
        m_opacity = opacity;
        m_colorKey = key;
    }
};

// Resolves the running binary through /proc, so the result does not depend on the working
// directory.
std::filesystem::path BesideTheProgram(const char* name)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

class MDialogTest : public coretest::CoreWindowTest {
protected:
    // The dialog sees each message first, and one it consumes must not be dispatched a second
    // time. The count is tested before PeekMessageW, so reaching the limit of 2000 does not remove
    // and lose another message.
    void PumpDialog(MDialog& dialog)
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (dialog.PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
};

TEST_F(MDialogTest, EveryClosePathEndsShowModalWithItsCode)
{
    struct Case {
        const char* name;
        std::function<void(MDialog&)> close;
        UINT expected;
    };
    // The buttons give the Win32 codes IDOK 1, IDCANCEL 2, IDYES 6 and IDNO 7. A plain WM_CLOSE
    // ends with 0, while the private message carries the result in its wParam. The last row calls
    // DoYes from a second thread that is joined before ShowModal, so the call cannot depend on the
    // modal loop already running.
    const Case cases[] = {
        { "ok", [](MDialog& d) { d.DoOK(); }, 1 },
        { "cancel", [](MDialog& d) { d.DoCancel(); }, 2 },
        { "close", [](MDialog& d) { d.DoClose(); }, 2 },
        { "yes", [](MDialog& d) { d.DoYes(); }, 6 },
        { "no", [](MDialog& d) { d.DoNo(); }, 7 },
        { "WM_CLOSE", [](MDialog& d) { d.PostMessageW(WM_CLOSE, 0, 0); }, 0 },
        { "private message", [](MDialog& d) { d.PostMessageW(DUI::WM_USERCLOSEWINDOW, 42, 0); }, 42 },
        { "other thread", [](MDialog& d) { testing_support::HelperThread("presses Yes", [&d] { d.DoYes(); }).Join(); },
            6 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        LoggingDialog dialog;
        HWND window = dialog.Open(CRect(50, 50, 250, 200));
        ASSERT_NE(window, nullptr);
        // The close is requested before ShowModal starts, so the request has to be kept until the
        // modal loop picks it up.
        test.close(dialog);
        EXPECT_EQ(dialog.ShowModal(SW_SHOW), test.expected);
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(MDialogTest, ClosingWithoutAWindowDoesNothing)
{
    LoggingDialog dialog;
    dialog.DoOK();
    dialog.DoNo();
    // Without a window there is no modal loop to run, and ShowModal returns at once with -1, which
    // no close path in the table above yields.
    EXPECT_EQ(dialog.ShowModal(SW_SHOW), static_cast<UINT>(-1));
    EXPECT_TRUE(dialog.calls.empty());
}

TEST_F(MDialogTest, InitUIRunsOnceAndUISizeCopesWithNoControls)
{
    LoggingDialog dialog;
    HWND window = dialog.Open(CRect(0, 0, 300, 200));
    PumpDialog(dialog);
    ASSERT_FALSE(dialog.calls.empty());
    EXPECT_EQ(std::count(dialog.calls.begin(), dialog.calls.end(), "InitUI 300x200"), 1);
    auto init = std::find(dialog.calls.begin(), dialog.calls.end(), "InitUI 300x200");
    // Layout calls before InitUI are allowed, in whatever number, but they must find no controls.
    for (auto it = dialog.calls.begin(); it != init; ++it)
        EXPECT_EQ(*it, "UISize 300x200 empty");

    dialog.calls.clear();
    SetWindowPos(window, nullptr, 0, 0, 400, 250, SWP_NOMOVE | SWP_NOZORDER);
    PumpDialog(dialog);
    ASSERT_FALSE(dialog.calls.empty());
    EXPECT_EQ(dialog.calls.back(), "UISize 400x250 with controls");
    // 400 - 40 = 360 and 400 - 10 = 390, as computed by UISize.
    EXPECT_EQ(dialog.probe->GetRect(), CRect(360, 20, 390, 40));
    CRect caption;
    dialog.GetPaintManager().GetCaptionRect(caption);
    // The caption rectangle covers the whole client area and follows its size.
    EXPECT_EQ(caption, CRect(0, 0, 400, 250));

    // A collapsed client area lays nothing out and keeps the caption.
    dialog.calls.clear();
    SetWindowPos(window, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    PumpDialog(dialog);
    EXPECT_TRUE(dialog.calls.empty());
    dialog.GetPaintManager().GetCaptionRect(caption);
    EXPECT_EQ(caption, CRect(0, 0, 400, 250));
    dialog.DestroyWindow();
}

TEST_F(MDialogTest, DispatchEndsEraseAndThePrivateCloseMessageAtTheDialog)
{
    // Replaces the handler that would close the dialog, so the window is still there after the
    // message has been handled.
    struct Recorder : LoggingDialog {
        std::vector<WPARAM> closes;
        LRESULT OnUserCloseWindow(WPARAM wParam, LPARAM) override
        {
            closes.push_back(wParam);
            return 9;
        }
    } dialog;
    HWND window = dialog.Open(CRect(0, 0, 200, 100));
    // A result of 1 tells Windows that the background is already erased, so no default erase takes
    // place.
    EXPECT_EQ(SendMessageW(window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageW(window, DUI::WM_USERCLOSEWINDOW, 3, 0), 9);
    EXPECT_EQ(dialog.closes, std::vector<WPARAM> { 3 });
    PumpDialog(dialog);
    EXPECT_TRUE(IsWindow(window));
    // The style the skin needs: no caption or sizing frame, clipping on.
    DWORD style = dialog.GetStyle();
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0u);
    EXPECT_EQ(style & 0x06000008u, 0x06000008u);
    dialog.DestroyWindow();
}

TEST_F(MDialogTest, ControlNotificationsReachOnMessageUnchanged)
{
    LoggingDialog dialog;
    dialog.Open(CRect(0, 0, 200, 100));
    EXPECT_EQ(dialog.probe->SendMessageW(2, 11, 22), 5);
    ASSERT_EQ(dialog.messages.size(), 1u);
    // The sender passes only the code and two parameters; its id 17 is added on the way to
    // OnMessage.
    EXPECT_EQ(dialog.messages[0].id, 17u);
    EXPECT_EQ(dialog.messages[0].code, 2u);
    EXPECT_EQ(dialog.messages[0].wParam, 11u);
    EXPECT_EQ(dialog.messages[0].lParam, 22);
    EXPECT_STREQ(dialog.GetClassNameW(), L"MDialog");
    dialog.DestroyWindow();
}

TEST_F(MDialogTest, FactoryRefusesUnknownNamesAndFocusMovesOnce)
{
    LoggingDialog dialog;
    dialog.Open(CRect(0, 0, 200, 100));
    // Unknown, empty and null class names all yield a null pointer, so callers have to check the
    // result before using it.
    EXPECT_EQ(dialog.CreateControl(L"NoSuchControl", 5, CRect(0, 0, 10, 10), L"", 0, 0), nullptr);
    EXPECT_EQ(dialog.CreateArea(L"", 5, CRect(0, 0, 10, 10), L"", 0, 0), nullptr);
    EXPECT_EQ(dialog.CreateControl(nullptr, 5, CRect(0, 0, 10, 10), L"", 0, 0), nullptr);

    auto* other = new Probe(&dialog, 18, CRect(50, 20, 80, 40), RGB(1, 2, 3));
    dialog.GetPaintManager().AddControl(1, other);
    // The second call for the same control must add no event. Moving on to the other control blurs
    // the first, and the final null blurs the other, which leaves exactly one focus and one blur
    // for each.
    dialog.SetFocusControl(dialog.probe);
    dialog.SetFocusControl(dialog.probe);
    dialog.SetFocusControl(other);
    dialog.SetFocusControl(nullptr);
    EXPECT_EQ(dialog.probe->events, (std::vector<std::string> { "focus", "blur" }));
    EXPECT_EQ(other->events, (std::vector<std::string> { "focus", "blur" }));
    EXPECT_EQ(dialog.GetPaintManager().GetFocusControl(), nullptr);
    dialog.DestroyWindow();
}

TEST_F(MDialogTest, BalloonAnchorsBelowTheControl)
{
    LoggingDialog dialog;
    dialog.buildControls = false;
    HWND window = dialog.Open(CRect(100, 50, 300, 150));
    // Lives on the stack and is never added to the dialog: only its rectangle matters for the
    // anchor.
    Probe control(&dialog, 3, CRect(10, 20, 31, 40), 0);
    // Type 1 takes the centre, (10 + 31) / 2 = 20 after dropping the half, and type 2 the right
    // edge, 31. Other types fall back to the left edge, 10. The y is the control's bottom, 40, in
    // each case.
    const struct {
        UINT type;
        int x;
    } cases[] = { { 1, 20 }, { 2, 31 }, { 0, 10 }, { 7, 10 } };
    for (const auto& test : cases) {
        POINT expected = Screen(window, test.x, 40);
        POINT point = dialog.GetAirBladderPoint(&control, test.type);
        EXPECT_EQ(point.x, expected.x) << test.type;
        EXPECT_EQ(point.y, expected.y) << test.type;
    }
    POINT none = dialog.GetAirBladderPoint(nullptr, 1);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    // One zero coordinate is enough to refuse the message, so the (0, 0) returned for a null
    // control does not lead to a balloon either.
    EXPECT_EQ(dialog.SetAirBladderMsg(L"tip", POINT { 0, 80 }, 1), 0);
    EXPECT_EQ(dialog.SetAirBladderMsg(L"tip", POINT { 80, 0 }, 1), 0);
    dialog.DestroyWindow();
}

TEST_F(MDialogTest, TranslucencyFollowsOpacityThenColourKey)
{
    const struct {
        int opacity;
        COLORREF key;
        bool layered;
    } cases[] = { { 255, 0xFFFFFF, false }, { 200, 0xFFFFFF, true }, { 255, RGB(255, 0, 255), true } };
    // Opacity 255 together with key 0xFFFFFF means no translucency. Lowering the opacity or
    // choosing another key is enough by itself to make the window layered.
    for (const auto& test : cases) {
        LoggingDialog dialog;
        dialog.Use(test.opacity, test.key);
        dialog.Open(CRect(0, 0, 120, 80));
        PumpDialog(dialog);
        EXPECT_EQ((dialog.GetExStyle() & WS_EX_LAYERED) != 0, test.layered) << test.opacity;
        dialog.DestroyWindow();
    }
}

TEST_F(MDialogTest, DragInTheClientAreaMovesTheWindowWhenEnabled)
{
    LoggingDialog dialog;
    dialog.buildControls = false;
    HWND window = dialog.Open(CRect(100, 100, 400, 300));
    dialog.EnableWndDrag(1);
    PumpDialog(dialog);
    display_->MoveMouse(POINT { 200, 200 });
    PumpDialog(dialog);
    display_->PressButton(MouseButton::Left, POINT { 200, 200 });
    // The pointer travels 30 right and 20 down, so the window's corner goes from (100, 100) to
    // (130, 120).
    display_->MoveMouse(POINT { 230, 220 });
    display_->ReleaseButton(MouseButton::Left, POINT { 230, 220 });
    PumpDialog(dialog);
    RECT moved = display_->BoundsOf(window);
    EXPECT_EQ(moved.left, 130);
    EXPECT_EQ(moved.top, 120);

    dialog.EnableWndDrag(0);
    // The press lies inside the moved window, so with dragging switched off the unchanged left
    // edge cannot be due to a miss.
    display_->PressButton(MouseButton::Left, POINT { 230, 220 });
    display_->MoveMouse(POINT { 300, 300 });
    display_->ReleaseButton(MouseButton::Left, POINT { 300, 300 });
    PumpDialog(dialog);
    EXPECT_EQ(display_->BoundsOf(window).left, 130);
    dialog.DestroyWindow();
}

// A 20 x 20 skin image: a 4-pixel red frame around blue.
std::filesystem::path WriteFrameImage()
{
    auto path = std::filesystem::path(DUI::GetSkinDirectory().GetString()) / "mdialog_frame.png";
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    // 4 + 12 + 4 = 20, so painting the square over the red leaves an equal frame on all four
    // sides.
    cairo_rectangle(cr, 4, 4, 12, 12);
    cairo_fill(cr);
    // The context is released before the surface is written, and the surface only after that,
    // since the file is made from its pixels.
    cairo_destroy(cr);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return path;
}

TEST_F(MDialogTest, BackgroundModesDrawTheSkinImage)
{
    auto image = WriteFrameImage();
    const struct {
        DUI::enumBackMode mode;
        DWORD centre;
        DWORD corner;
    } cases[] = { { DUI::BackModeFrame, 0x0000FF, 0xFF0000 }, { DUI::BackModeImage, 0x0000FF, 0xFF0000 } };
    for (const auto& test : cases) {
        LoggingDialog dialog;
        dialog.buildControls = test.mode == DUI::BackModeFrame;
        HWND window = dialog.Open(CRect(0, 0, 240, 160));
        ASSERT_EQ(dialog.LoadBKImage(CString(L"mdialog_frame.png")), 1);
        dialog.SetBackMode(test.mode, 4);
        // The image was loaded after the window was created, so a repaint is forced; UpdateWindow
        // has it done without waiting for the queue.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        PumpDialog(dialog);
        EXPECT_EQ(display_->PixelAt(window, 1, 1) & 0xFFFFFF, test.corner);
        if (test.mode == DUI::BackModeFrame) {
            // Stretched over the client area: the frame stays 4 pixels, the centre fills the rest.
            EXPECT_EQ(display_->PixelAt(window, 120, 100) & 0xFFFFFF, test.centre);
            // One pixel in from the far corner of the 240 by 160 client area, inside the 4-pixel
            // frame.
            EXPECT_EQ(display_->PixelAt(window, 238, 158) & 0xFFFFFF, test.corner);
            // RGB(20, 120, 220) reads back as 0x1478DC. The point lies in the rectangle set by
            // InitUI; a later UISize would have moved the probe to 200 to 230.
            EXPECT_EQ(display_->PixelAt(window, 20, 30) & 0xFFFFFF, 0x1478DCu) << "controls draw over it";
            auto frame = display_->FramebufferOf(window);
            // The surface uses the frame's pixels without copying them, so the frame has to
            // outlive it. Cairo takes a non-const pointer, though the pixels are only read here.
            cairo_surface_t* surface = cairo_image_surface_create_for_data(
                const_cast<BYTE*>(&frame.pixels[0]), CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
            cairo_surface_write_to_png(surface, BesideTheProgram("mdialog.png").c_str());
            cairo_surface_destroy(surface);
        } else {
            // Blue here shows that the image is not scaled: stretched to 240 by 160 its frame
            // would be 48 pixels wide and 32 high, and this point would be red.
            EXPECT_EQ(display_->PixelAt(window, 10, 10) & 0xFFFFFF, test.centre);
        }
        dialog.DestroyWindow();
    }
    // Removed only after the loop, because each dialog loads the image by name.
    std::filesystem::remove(image);
}

}

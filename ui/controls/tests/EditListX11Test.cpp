// The gallery's band of edits and list boxes on a private X server: a user clicks into each edit
// and types, and the window is saved beside the test program as edits-xvfb.png.
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/controls/tests/EditListGallery.h"

#include <cairo.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/X11Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

class EditListX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        server = std::make_unique<testing_support::XvfbServer>(1200, 900);
        ASSERT_NO_FATAL_FAILURE(testing_support::AttachX11(*server, x11, &hand));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    // Also after a failed assertion: the windows go before the dialog object, the display and
    // the server they live on.
    void TearDown() override
    {
        dialog.DestroyWindow();
        testing_support::DestroyThreadWindows();
        testing_support::DetachX11(x11, &hand);
        if (token)
            Gdiplus::GdiplusShutdown(token);
    }
    void PumpFor(std::chrono::milliseconds duration)
    {
        auto deadline = std::chrono::steady_clock::now() + duration;
        PumpUntil([&] { return std::chrono::steady_clock::now() >= deadline; });
    }
    // Dispatches what arrives until the condition holds or ten seconds have passed (a loaded X server is slow).
    bool PumpUntil(const std::function<bool()>& done)
    {
        const testing_support::WaitDeadline stuck;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG message;
        do {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (!dialog.PreTranslateMessage(&message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < deadline);
        return done();
    }
    void ClickAt(CPoint point)
    {
        XTestFakeMotionEvent(hand, 0, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent(hand, Button1, True, CurrentTime);
        XTestFakeButtonEvent(hand, Button1, False, CurrentTime);
        XSync(hand, False);
    }
    void TypeKey(KeySym symbol)
    {
        KeyCode code = XKeysymToKeycode(hand, symbol);
        XTestFakeKeyEvent(hand, code, True, CurrentTime);
        XTestFakeKeyEvent(hand, code, False, CurrentTime);
        XSync(hand, False);
    }
    // The native edit a typed control shows while it has the focus.
    static HWND NativeOf(DUI::MControl* control)
    {
        if (auto* edit = dynamic_cast<DUI::MEdit*>(control))
            return edit->GetEditWindow() ? edit->GetEditWindow()->GetSafeHwnd() : nullptr;
        if (auto* field = dynamic_cast<DUI::NumberEditBase*>(control))
            return field->GetEditWindow() ? field->GetEditWindow()->GetSafeHwnd() : nullptr;
        return nullptr;
    }
    static CString TextOf(DUI::MControl* control)
    {
        if (auto* edit = dynamic_cast<DUI::MEdit*>(control))
            return edit->GetEditText();
        if (auto* field = dynamic_cast<DUI::NumberEditBase*>(control))
            return field->GetEditText();
        return CString();
    }

    std::unique_ptr<testing_support::XvfbServer> server;
    platform::x11::X11Display* x11 = nullptr;
    ULONG_PTR token = 0;
    ::Display* hand = nullptr;
    coretest::TestDialog dialog;
};

TEST_F(EditListX11Test, TypingIntoEachEditOfTheGalleryBand)
{
    HWND window = dialog.Open(CRect(0, 0, 1200, 900));
    ASSERT_NE(window, nullptr);
    dialog.manager.AddTempFont(
        DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
    PumpFor(std::chrono::milliseconds(200));
    controltest::EditListBand band = controltest::AddEditAndListBand(dialog, [&] {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    });

    struct Typing {
        std::vector<KeySym> keys;
        const wchar_t* result;
    };
    const Typing typing[] = {
        { { XK_space, XK_2 }, L"Office 2" },
        { { XK_f, XK_i, XK_r, XK_e }, L"fire" },
        { { XK_x }, L"secretx" },
        { { XK_BackSpace, XK_7 }, L"17" },
        { { XK_9 }, L"59" },
    };
    ASSERT_EQ(band.typed.size(), std::size(typing));
    for (std::size_t i = 0; i < band.typed.size(); ++i) {
        DUI::MControl* control = band.typed[i];
        ClickAt(control->GetRect().CenterPoint());
        ASSERT_TRUE(PumpUntil([&] { return NativeOf(control) && GetFocus() == NativeOf(control); })) << i;
        for (KeySym key : typing[i].keys)
            TypeKey(key);
        EXPECT_TRUE(PumpUntil([&] { return TextOf(control) == typing[i].result; }))
            << i << ": " << std::wstring(TextOf(control).GetString());
    }
    // Back in the first edit, which keeps its native edit open with the caret after the text; the
    // edit is drawn over the window's own paint.
    DUI::MControl* first = band.typed.front();
    ClickAt(CPoint(first->GetRect().right - 10, first->GetRect().CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return NativeOf(first) && GetFocus() == NativeOf(first); }));
    UpdateWindow(window);
    PumpFor(std::chrono::milliseconds(300));
    HWND open = NativeOf(first);
    ASSERT_TRUE(IsWindowVisible(open));
    InvalidateRect(open, nullptr, TRUE);
    UpdateWindow(open);
    PumpFor(std::chrono::milliseconds(100));

    ::Display* probe = XOpenDisplay(server->Name().c_str());
    ASSERT_NE(probe, nullptr);
    Window xWindow = x11->XWindowOf(x11->NativeOf(window));
    // The picture reaches the server on the display's own connection: wait until the band is there.
    XImage* image = nullptr;
    for (int tries = 0; tries < 100; ++tries) {
        if (image)
            XDestroyImage(image);
        XSync(probe, False);
        image = XGetImage(probe, xWindow, 0, 0, 1200, 900, AllPlanes, ZPixmap);
        if (!image || XGetPixel(image, 1020, 400 + 36 + 10) != XGetPixel(image, 1195, 895))
            break;
        PumpFor(std::chrono::milliseconds(100));
    }
    ASSERT_NE(image, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image->data), CAIRO_FORMAT_RGB24, 1200, 900, image->bytes_per_line);
    cairo_surface_write_to_png(surface, controltest::BesideTheProgram("edits-xvfb.png").c_str());
    cairo_surface_destroy(surface);
    // The band is drawn: the list's selected row differs from the window's empty corner.
    EXPECT_NE(XGetPixel(image, 1020, 400 + 36 + 10), XGetPixel(image, 1195, 895));
    XDestroyImage(image);
    XCloseDisplay(probe);
    dialog.DestroyWindow();
}

}

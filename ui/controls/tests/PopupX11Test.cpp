// The combo drop-down and the menu on a real X server: a private Xvfb, driven through XTest.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Messages.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/controls/CComboBoxList.h"
#include "ui/controls/CComboBoxWnd.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MenuWnd.h"
#include "ui/controls/tests/ChooserGallery.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/X11Session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::XvfbServer;

constexpr int ScreenWidth = 800;
constexpr int ScreenHeight = 600;
constexpr UINT MenuMessage = 1709;

// One X server serves the whole suite, while each test gets its own connections, dialog and skin
// files. Input goes in through m_probe and comes back to the program as real server events, so a
// test has to pump messages between an action and its check; MovePointer, Click and PressKey do so
// by ending in Settle.
class PopupX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new XvfbServer(ScreenWidth, ScreenHeight); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        // A fatal failure inside a helper only returns from that helper, so this wrapper is what
        // stops SetUp from going on without a display.
        ASSERT_NO_FATAL_FAILURE(testing_support::AttachX11(*s_server, m_display, &m_probe));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        m_skins = std::filesystem::path(DUI::GetSkinDirectory().GetString());
        std::filesystem::create_directories(m_skins);
        m_window = m_dialog.Open(CRect(60, 60, 460, 360));
        ASSERT_NE(m_window, nullptr);
        m_dialog.manager.AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        // Mapping a window is asynchronous on X. Until the server reports it viewable, a synthetic
        // click at its position would not reach it.
        ASSERT_TRUE(PumpUntil([&] { return Viewable(m_window); }));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp skipped or failed half way, hence the guards
        // here and on m_token. The order matters too: windows go first and their last messages are
        // pumped while GDI+ and the display still exist.
        if (m_window && IsWindow(m_window))
            m_dialog.DestroyWindow();
        testing_support::DestroyThreadWindows();
        Pump();
        for (const std::filesystem::path& name : m_written)
            std::filesystem::remove(m_skins / name);
        if (m_token)
            Gdiplus::GdiplusShutdown(m_token);
        testing_support::DetachX11(m_display, &m_probe);
    }
    void WriteSkin(const std::wstring& name, const testimages::Bytes& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a control loads it.
        std::ofstream(m_skins / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        m_written.push_back(name);
    }
    void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The menu posts its choice to the dialog's window. It is taken out here instead of
            // being dispatched, and lParam, the chosen item's id, is kept for the test to compare.
            if (message.hwnd == m_window && message.message == MenuMessage) {
                m_chosen.push_back(message.lParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Pumps before each look at the condition and tests the condition before the time, so work
    // that finishes just at the limit still counts. Returns false after about five seconds.
    bool PumpUntil(const std::function<bool()>& done)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Lets the display's reader deliver what the server reported, then handles it.
    void Settle()
    {
        // XSync returns once the server has processed the faked input, so the 150 ms below are
        // spent only on the events' way back to the program. A fixed wait is used because there is
        // no condition to poll when nothing is expected to happen.
        XSync(m_probe, False);
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Window XWindowOf(HWND window) { return m_display->XWindowOf(m_display->NativeOf(window)); }
    bool Viewable(HWND window)
    {
        Window xwindow = XWindowOf(window);
        XWindowAttributes attributes;
        // A zero X window means there is nothing to ask the server about. IsViewable is stricter
        // than mapped: the ancestors must be mapped as well.
        return xwindow && XGetWindowAttributes(m_probe, xwindow, &attributes) && attributes.map_state == IsViewable;
    }
    bool OverrideRedirect(HWND window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_probe, XWindowOf(window), &attributes) && attributes.override_redirect;
    }
    // X has no query for a grab, so this tries to take one. AlreadyGrabbed is the answer when
    // another client holds the pointer, which works because m_probe is a different connection from
    // the one that grabs for the popups. A grab that succeeds shows the pointer was free and must
    // be given back at once, or the probe itself would swallow later clicks.
    bool PointerGrabbedByUs()
    {
        int status = XGrabPointer(m_probe, DefaultRootWindow(m_probe), False, ButtonPressMask, GrabModeAsync,
            GrabModeAsync, None, None, CurrentTime);
        if (status == GrabSuccess)
            XUngrabPointer(m_probe, CurrentTime);
        XSync(m_probe, False);
        return status == AlreadyGrabbed;
    }
    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(m_probe, -1, x, y, CurrentTime);
        Settle();
    }
    void Click(int x, int y)
    {
        // A button event carries no position of its own; it happens wherever the pointer is, so
        // the motion has to come first.
        XTestFakeMotionEvent(m_probe, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_probe, Button1, True, CurrentTime);
        XTestFakeButtonEvent(m_probe, Button1, False, CurrentTime);
        Settle();
    }
    void PressKey(KeySym symbol)
    {
        // XTest sends key codes, which depend on the server's keyboard map, so the symbol is
        // translated first.
        KeyCode code = XKeysymToKeycode(m_probe, symbol);
        XTestFakeKeyEvent(m_probe, code, True, CurrentTime);
        XTestFakeKeyEvent(m_probe, code, False, CurrentTime);
        Settle();
    }
    // The whole screen as the server shows it, opaque.
    cairo_surface_t* Screenshot()
    {
        // Reading the root window includes the windows on top of it, popups too, as they are
        // visible on the screen.
        XImage* image
            = XGetImage(m_probe, DefaultRootWindow(m_probe), 0, 0, ScreenWidth, ScreenHeight, AllPlanes, ZPixmap);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ScreenWidth, ScreenHeight);
        // Without an image the caller still gets a surface of the right size, black, which it can
        // paint from and destroy as usual.
        if (!image)
            return surface;
        // Cairo requires a flush before its pixels are written directly and a mark_dirty
        // afterwards; otherwise it may work from stale contents. Rows are found by the stride,
        // which is in bytes.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < ScreenHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < ScreenWidth; ++x)
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        }
        cairo_surface_mark_dirty(surface);
        XDestroyImage(image);
        return surface;
    }
    static std::filesystem::path BesideTheProgram(const char* name)
    {
        // Follows the link to the running binary, so the picture lands in the same place whatever
        // the working directory is.
        return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
    }
    DUI::MComboBox* AddCombo()
    {
        // The process id in the file names keeps test processes running at the same time from
        // overwriting or removing each other's skins.
        const std::wstring face = L"x11_combo_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(face, gallery::ComboFaceStrip());
        auto* combo = new DUI::MComboBox(&m_dialog, 7, CRect(20, 20, 200, 50), 1, 1);
        m_dialog.manager.AddControl(1, combo);
        combo->SetImage(face.c_str(), 4);
        combo->SetTextColorEx(Gdiplus::Color(0xFFF0F0F0), Gdiplus::Color(0xFF191919));
        for (const wchar_t* title : { L"125 Hz", L"250 Hz", L"500 Hz", L"1000 Hz" })
            combo->AddItem(title, 0, nullptr, Gdiplus::Color(0));
        // Starts on index 3, "1000 Hz", so that a choice of another row can be told from no
        // choice.
        combo->SetCurSel(3);
        const std::wstring back = L"x11_dropdown_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(back, testimages::Png(testimages::Pixels { 20, 20, std::vector<std::uint32_t>(400, 0xFF23282D) }));
        combo->SetBackImage(back.c_str());
        InvalidateRect(m_window, nullptr, FALSE);
        return combo;
    }
    // The program's fonts are found beside it; here the drop-down is given the test's face.
    void Dress(DUI::CComboBoxWnd* dropDown)
    {
        const std::wstring rows = L"x11_rows_" + std::to_wstring(getpid()) + L".png";
        WriteSkin(rows, testimages::Png(testimages::Pixels { 20, 10, std::vector<std::uint32_t>(200, 0xFF3D5350) }));
        dropDown->GetPaintManager().AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        dropDown->GetList()->SetImage(rows.c_str(), 2);
        InvalidateRect(dropDown->GetSafeHwnd(), nullptr, FALSE);
    }
    // Builds a menu of 180 pixels at screen position 300, 120 and hands back both window handles.
    // The test deletes the menu only when Create failed. *subWindow is written only if the
    // sub-menu could be made.
    DUI::MenuWnd* OpenMenu(HWND* menuWindow, HWND* subWindow)
    {
        auto* menu = new DUI::MenuWnd(&m_dialog);
        menu->SetMenuFont(DUI::Manager::GetFontName(), 14, 0);
        if (!menu->Create(m_window, CPoint(300, 120), MenuMessage, 180)) {
            delete menu;
            return nullptr;
        }
        menu->GetPaintManager().AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        menu->AddMenu(L"Open", 101, L"", 0, -1);
        menu->AddCheckMenu(L"Start hidden", 102, 1);
        menu->AddSeparator(103, L"");
        DUI::MenuWnd* insert = menu->AddPopupMenu(L"Insert", 104);
        if (insert) {
            insert->GetPaintManager().AddTempFont(
                DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
            insert->AddMenu(L"Left button", 111, L"", 0, -1);
            insert->AddMenu(L"Right button", 112, L"", 0, -1);
            *subWindow = insert->GetSafeHwnd();
        }
        menu->AddMenu(L"Delete", 105, L"", 0, -1);
        *menuWindow = menu->GetSafeHwnd();
        menu->ShowWindow(SW_SHOW);
        return menu;
    }

    static XvfbServer* s_server;
    platform::x11::X11Display* m_display = nullptr;
    ::Display* m_probe = nullptr;
    ULONG_PTR m_token = 0;
    coretest::TestDialog m_dialog;
    HWND m_window = nullptr;
    std::filesystem::path m_skins;
    std::vector<std::filesystem::path> m_written;
    std::vector<LPARAM> m_chosen;
};

XvfbServer* PopupX11Test::s_server = nullptr;

TEST_F(PopupX11Test, DropDownAndMenuArePopupsThatCloseOnAClickOutside)
{
    DUI::MComboBox* combo = AddCombo();
    Settle();

    // The drop-down: an unmanaged window below the combo, the pointer grabbed for it.
    Click(60 + 110, 60 + 35);
    // GetDropDown is null until the click has been handled, so it is tested before its window is
    // asked for.
    ASSERT_TRUE(PumpUntil([&] { return combo->GetDropDown() && Viewable(combo->GetDropDown()->GetSafeHwnd()); }));
    HWND dropDown = combo->GetDropDown()->GetSafeHwnd();
    EXPECT_TRUE(OverrideRedirect(dropDown));
    EXPECT_TRUE(PointerGrabbedByUs());
    EXPECT_EQ(GetActiveWindow(), dropDown);
    Dress(combo->GetDropDown());
    // In the dialog, whose origin is 60, 60, the combo ends at y 50. From the list's start the 30
    // skips one row and the 15 reaches the middle of the next, so the pointer rests on row 1.
    MovePointer(60 + 60, 60 + 52 + 6 + 30 + 15);
    Settle();
    cairo_surface_t* comboShot = Screenshot();

    // A press on the empty screen reaches the program through the grab and closes it.
    Click(700, 550);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dropDown); }));
    EXPECT_FALSE(PointerGrabbedByUs());
    EXPECT_EQ(combo->GetCurSel(), 3) << "nothing was chosen";

    // Chosen by a click on a row.
    Click(60 + 110, 60 + 35);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetDropDown() && Viewable(combo->GetDropDown()->GetSafeHwnd()); }));
    // The first drop-down's window was destroyed, so its handle has to be fetched anew.
    dropDown = combo->GetDropDown()->GetSafeHwnd();
    Click(60 + 60, 60 + 52 + 6 + 30 + 15);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dropDown); }));
    EXPECT_EQ(combo->GetCurSel(), 1);

    // The menu with its sub-menu open.
    HWND menuWindow = nullptr;
    HWND subWindow = nullptr;
    ASSERT_NE(OpenMenu(&menuWindow, &subWindow), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(menuWindow); }));
    EXPECT_TRUE(OverrideRedirect(menuWindow));
    EXPECT_TRUE(PointerGrabbedByUs());
    // The y is 192: two rows of 25, the separator's 4, then half a row, which is "Insert". Resting
    // the pointer there opens the sub-menu without a click.
    MovePointer(300 + 60, 120 + 6 + 25 + 25 + 4 + 12);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(subWindow); }));
    MovePointer(300 + 178 + 60, 120 + 6 + 25 + 25 + 4 + 12);
    Settle();
    cairo_surface_t* menuShot = Screenshot();

    cairo_surface_t* both = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2 * ScreenWidth, ScreenHeight);
    cairo_t* cr = cairo_create(both);
    cairo_set_source_surface(cr, comboShot, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, menuShot, ScreenWidth, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Both screenshots side by side, for looking at; the test checks only that the file could be
    // written.
    EXPECT_EQ(cairo_surface_write_to_png(both, BesideTheProgram("popups_x11.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(both);
    cairo_surface_destroy(comboShot);
    cairo_surface_destroy(menuShot);

    // One row of 25 below the "Insert" line, at y 217, is the sub-menu's second item, "Right
    // button" with id 112. Choosing it must close both windows.
    Click(300 + 178 + 60, 120 + 6 + 25 + 25 + 4 + 12 + 25);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menuWindow) && !IsWindow(subWindow); }));
    ASSERT_EQ(m_chosen.size(), 1u);
    EXPECT_EQ(m_chosen[0], 112);

    // Escape closes a menu; a press outside closes the next.
    ASSERT_NE(OpenMenu(&menuWindow, &subWindow), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(menuWindow); }));
    PressKey(XK_Escape);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menuWindow); }));
    ASSERT_NE(OpenMenu(&menuWindow, &subWindow), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(menuWindow); }));
    Click(20, 580);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(menuWindow); }));
    // Still only the earlier choice: neither Escape nor the outside press sent a MenuMessage.
    EXPECT_EQ(m_chosen.size(), 1u);
}

}

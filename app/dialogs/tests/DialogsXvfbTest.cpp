// The dialogs on a real X server, a private Xvfb: where the desktop shows them and what it shows of them.
// Each picture is saved beside the test program as xvfb-<dialog>.png.
// The window core's and GoogleTest's names come first: the X headers' macros clash with them.
#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/DPIMsgDlg.h"
#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/MousePaletteDlg.h"
#include "app/dialogs/ProfileDlg.h"
#include "app/dialogs/RecordEditDlg.h"
#include "app/dialogs/SaveWaitDlg.h"
#include "app/dialogs/TaskWait.h"
#include "app/dialogs/UpdateTipDlg.h"
#include "app/dialogs/tests/DialogTestSupport.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/database/tests/StoreReads.h"
#include "platform/base/tests/WaitDeadline.h"

#include <gtest/gtest.h>

// After the X headers' macros
#include "platform/display/x11/X11Display.h"
#include "platform/display/x11/tests/X11Session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testing_support::XvfbServer;

// The rectangles the tests expect are worked out from this screen size, so a change here means new
// numbers there.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The work area a task bar 40 pixels high leaves.
constexpr long kWorkArea[] = { 0, 0, kScreenWidth, kScreenHeight - 40 };

// Runs the dialogs against the X server and checks them from outside: the dialogs draw through
// m_display, while the checks read place, pixels and properties through the plain X connection
// m_probe. Nothing is taken from the program's own idea of what it drew.
class DialogsXvfbTest : public ::testing::Test {
protected:
    // One server serves the whole suite; each test attaches to it in SetUp and detaches in
    // TearDown, so no window outlives its test.
    static void SetUpTestSuite() { s_server = new XvfbServer(kScreenWidth, kScreenHeight); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        // A skip returns from SetUp at once, but GoogleTest still runs TearDown, which therefore
        // has to cope with members that were never set.
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_NO_FATAL_FAILURE(testing_support::AttachX11(*s_server, m_display, &m_probe));
        // Xlib takes format 32 data as an array of long, whatever the size of long, which is why
        // kWorkArea is declared with that type.
        XChangeProperty(m_probe, DefaultRootWindow(m_probe), XInternAtom(m_probe, "_NET_WORKAREA", False), XA_CARDINAL,
            32, PropModeReplace, reinterpret_cast<const unsigned char*>(kWorkArea), 4);
        // The server must have the work area before the program, on its own connection, opens and
        // places windows.
        XSync(m_probe, False);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        DUI::Manager::SetFontName(L"Open Sans Semibold");
        CurrentLcid = dialogtest::kEnglish;
        // The owner fills the work area, 1280 by 760, so its centre is (640, 380). The centred
        // dialogs below are expected around that point.
        m_owner = m_ownerDialog.Open(CRect(0, 0, kScreenWidth, kScreenHeight - 40));
        ASSERT_NE(m_owner, nullptr);
        m_step = std::make_unique<dialogtest::StepWindow>();
    }
    // Windows go first, then their last messages are served, then GDI+ ends and the display is
    // detached, since windows and drawing need both of them until then.
    void TearDown() override
    {
        m_step.reset();
        // Null when SetUp stopped before the owner was opened.
        if (m_owner)
            m_ownerDialog.DestroyWindow();
        testing_support::DestroyThreadWindows();
        Pump();
        if (m_token)
            Gdiplus::GdiplusShutdown(m_token);
        testing_support::DetachX11(m_display, &m_probe);
    }
    // Serves what is queued now and returns when the queue is empty; it does not wait for messages
    // still to come. PumpUntil adds the waiting.
    static void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Tests the condition after each round of messages, at least once, and gives up after ten
    // seconds. The condition may run many times, so it must bear repeating.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            Pump();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // The server works in another process, so the short sleep gives it time without
            // keeping the processor busy.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Window XWindowOf(HWND window) { return m_display->XWindowOf(m_display->NativeOf(window)); }
    // Where the server shows the window: its place on the root once it is mapped, or nothing.
    std::optional<CRect> ShownAt(HWND window)
    {
        XWindowAttributes attributes;
        // IsViewable means that the window and all its ancestors are mapped; a window that is
        // mapped under an unmapped parent does not count as shown.
        if (!XGetWindowAttributes(m_probe, XWindowOf(window), &attributes) || attributes.map_state != IsViewable)
            return std::nullopt;
        int x = 0;
        int y = 0;
        Window child;
        // The attributes give a position relative to the parent window. Translating the window's
        // own origin to the root gives the place on the screen in either case, whether the parent
        // is the root or not.
        XTranslateCoordinates(m_probe, XWindowOf(window), DefaultRootWindow(m_probe), 0, 0, &x, &y, &child);
        return CRect(x, y, x + attributes.width, y + attributes.height);
    }
    // The screen over the window's place, as 0x00RRGGBB rows, saved as a picture beside the program.
    std::vector<std::uint32_t> Capture(CRect place, const std::string& name)
    {
        XSync(m_probe, False);
        std::vector<std::uint32_t> pixels;
        // Reading the root window gives what is really on the screen, other windows over or under
        // the dialog included. The place must lie wholly on the screen.
        XImage* image = XGetImage(m_probe, DefaultRootWindow(m_probe), place.left, place.top, place.Width(),
            place.Height(), AllPlanes, ZPixmap);
        // An empty result tells the caller that there is no picture; ExpectDrawn then tries again.
        if (!image)
            return pixels;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, place.Width(), place.Height());
        unsigned char* data = cairo_image_surface_get_data(surface);
        // The stride is in bytes and may exceed four times the width, so rows are addressed
        // through it and not through the width.
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < place.Height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (int x = 0; x < place.Width(); ++x) {
                // The mask drops the unused top byte, so that pixels compare by colour alone.
                row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
                pixels.push_back(row[x]);
            }
        }
        // Cairo has to be told that the pixels were written directly, before it uses the surface
        // again.
        cairo_surface_mark_dirty(surface);
        XDestroyImage(image);
        const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        cairo_surface_write_to_png(surface, (folder / ("xvfb-" + name + ".png")).c_str());
        cairo_surface_destroy(surface);
        return pixels;
    }
    // Shows what the dialog's window looks like once the server has it, with at least `colours`
    // different colours on it (a blank window has one).
    void ExpectDrawn(HWND window, CRect expected, const std::string& name, size_t colours = 4)
    {
        // A fatal failure in here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(PumpUntil([&] { return ShownAt(window).has_value(); })) << name;
        EXPECT_EQ(*ShownAt(window), expected) << name;
        // Has any outstanding paint done now, before the first picture is taken.
        UpdateWindow(window);
        std::vector<std::uint32_t> pixels;
        // The drawing may reach the screen after the window is mapped, so pictures are taken until
        // one has enough colours. Each try overwrites the saved file, which leaves the last one
        // for a person to look at.
        EXPECT_TRUE(PumpUntil([&] {
            pixels = Capture(expected, name);
            std::vector<std::uint32_t> seen;
            for (std::uint32_t pixel : pixels) {
                if (std::find(seen.begin(), seen.end(), pixel) == seen.end())
                    seen.push_back(pixel);
                // Stopping here keeps the list of seen colours no longer than the number asked
                // for, so the linear search stays cheap.
                if (seen.size() >= colours)
                    return true;
            }
            return false;
        })) << name
            << " is drawn";
    }

    static inline XvfbServer* s_server = nullptr;
    platform::x11::X11Display* m_display = nullptr;
    ::Display* m_probe = nullptr;
    ULONG_PTR m_token = 0;
    coretest::TestDialog m_ownerDialog;
    HWND m_owner = nullptr;
    std::unique_ptr<dialogtest::StepWindow> m_step;
};

TEST_F(DialogsXvfbTest, SaveNoticeSitsOverItsOwner)
{
    SaveWaitDlg notice;
    HWND window = notice.Create(m_owner, SaveWaitDlg::kWindowName, kDialogStyle, WS_EX_TOOLWINDOW,
        CRect(0, 0, SaveWaitDlg::kWidth, SaveWaitDlg::kHeight));
    ASSERT_NE(window, nullptr);
    // Held open for the picture once it says "saved".
    notice.KillTimer(SaveWaitDlg::kCloseTimer);
    notice.CenterWindow(nullptr);
    // The progress passing 100 marks the end of the saving, so the picture shows the final state
    // and not a bar on its way.
    ASSERT_TRUE(PumpUntil([&] { return notice.GetProgressValue() > 100; }));
    // The notice is 500 by 200: half of that around (640, 380) gives 390 to 890 across and 280 to
    // 480 down.
    ExpectDrawn(window, CRect(390, 280, 890, 480), "save-notice");
    notice.DestroyWindow();
}

TEST_F(DialogsXvfbTest, WaitSpinnerCoversTheMiddleOfItsOwner)
{
    TaskWait wait;
    wait.Run(m_owner, TaskCode::FactoryReset, [&] {
        // Run keeps its own modal loop, so the check is queued to happen inside it. The task is
        // ended last, after the spinner has been looked at.
        m_step->Queue([&] {
            ExpectDrawn(wait.Spinner()->GetSafeHwnd(), CRect(589, 329, 691, 431), "wait-spinner");
            wait.TaskEnded(TaskCode::FactoryReset);
        });
    });
    EXPECT_EQ(wait.Spinner()->GetSafeHwnd(), nullptr);
}

TEST_F(DialogsXvfbTest, DpiPopUpIsANoticeInTheWorkAreasCorner)
{
    DPIMsgDlg popup;
    ASSERT_NE(popup.CreateHidden(m_owner), nullptr);
    popup.ShowDpi(1600);
    // The pop-up is 300 by 130 and stays 2 pixels clear of the work area's right and bottom edges:
    // (978, 628) to (1278, 758).
    const CRect corner(kScreenWidth - 302, kScreenHeight - 40 - 132, kScreenWidth - 2, kScreenHeight - 40 - 2);
    ExpectDrawn(popup.GetSafeHwnd(), corner, "dpi-popup");
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(m_probe, XWindowOf(popup.GetSafeHwnd()), &attributes));
    // A window manager leaves an override-redirect window alone: it neither places it nor frames
    // it.
    EXPECT_TRUE(attributes.override_redirect);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Asks for one item only, so this checks the first type the window names. Xlib hands format 32
    // items back as longs, which fits the cast to Atom below.
    XGetWindowProperty(m_probe, XWindowOf(popup.GetSafeHwnd()), XInternAtom(m_probe, "_NET_WM_WINDOW_TYPE", False), 0,
        1, False, XA_ATOM, &type, &format, &count, &remaining, &data);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*reinterpret_cast<Atom*>(data), XInternAtom(m_probe, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False));
    XFree(data);
    popup.DestroyWindow();
}

// Each dialog drawn on a rounded skin, opened over its owner filled with one colour: the screen shows the owner at
// the dialog's four corners, never a black square, and the dialog itself in its middle.
TEST_F(DialogsXvfbTest, RoundedDialogsShowTheirOwnerBeneathTheirCorners)
{
    m_ownerDialog.manager.SetBackColor(RGB(0x30, 0x60, 0xC0), RGB(0x30, 0x60, 0xC0));
    InvalidateRect(m_owner, nullptr, FALSE);
    UpdateWindow(m_owner);
    // The fill is all but opaque: the screen shows it a shade darker.
    const auto nearFill = [](std::uint32_t pixel) {
        // Captured pixels are 0x00RRGGBB, while RGB() puts red in the lowest byte, so the fill is
        // spelled out again in the order of the capture.
        const std::uint32_t fill = 0x3060C0;
        for (int shift : { 0, 8, 16 }) {
            // Each channel may be off by 2: for red, 0x2E to 0x32 pass.
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((fill >> shift) & 0xFF)) > 2)
                return false;
        }
        return true;
    };
    std::uint32_t owner = 0;
    // Waits until the new fill is on the screen and keeps the shade found there. The corners are
    // later compared with this exact value, so the tolerance applies only here.
    ASSERT_TRUE(PumpUntil([&] {
        owner = Capture(CRect(600, 400, 601, 401), "owner").at(0);
        return nearFill(owner);
    }));

    // Each entry creates its dialog over the owner, puts it in place and hands it over with its
    // window open.
    struct Rounded {
        const char* name;
        std::function<std::unique_ptr<DUI::MDialog>(HWND owner)> open;
    };
    const Rounded dialogs[] = {
        { "event-editor",
            [](HWND owner) {
                auto editor = std::make_unique<RecordEditDlg>();
                editor->Create(owner, RecordEditDlg::kWindowName, kDialogStyle, 0,
                    CRect(0, 0, RecordEditDlg::kWidth, RecordEditDlg::kHeight));
                editor->CenterWindow(nullptr);
                return editor;
            } },
        { "message-box",
            [](HWND owner) {
                auto box = std::make_unique<CUIMessageBox>(L"Continue?", L"Restore factory settings");
                box->CreateMessageBox(owner, CUIMessageBox::kTwoButtons);
                box->CenterWindow(nullptr);
                return box;
            } },
        { "save-notice",
            [](HWND owner) {
                auto notice = std::make_unique<SaveWaitDlg>();
                notice->Create(owner, SaveWaitDlg::kWindowName, kDialogStyle, WS_EX_TOOLWINDOW,
                    CRect(0, 0, SaveWaitDlg::kWidth, SaveWaitDlg::kHeight));
                notice->KillTimer(SaveWaitDlg::kCloseTimer);
                notice->CenterWindow(nullptr);
                return notice;
            } },
        { "dpi-popup",
            [](HWND owner) {
                auto popup = std::make_unique<DPIMsgDlg>();
                popup->CreateHidden(owner);
                popup->ShowDpi(1600);
                return popup;
            } },
        { "update-notice",
            [](HWND owner) {
                auto notice = std::make_unique<UpdateTipDlg>();
                notice->CreateNotice(owner);
                return notice;
            } },
    };
    for (const Rounded& rounded : dialogs) {
        SCOPED_TRACE(rounded.name);
        std::unique_ptr<DUI::MDialog> dialog = rounded.open(m_owner);
        HWND window = dialog->GetSafeHwnd();
        ASSERT_NE(window, nullptr);
        CRect place;
        // The place comes from the program, so ExpectDrawn checks here that the server shows the
        // window where the program believes it to be.
        GetWindowRect(window, &place);
        ExpectDrawn(window, place, std::string("rounded-") + rounded.name);
        const std::vector<std::uint32_t> shown = Capture(place, std::string("rounded-") + rounded.name);
        // Guards the indexing below: a failed capture is empty and must not be read.
        ASSERT_EQ(shown.size(), static_cast<size_t>(place.Width() * place.Height()));
        const auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * place.Width() + x]; };
        // Every skin rounds its corners by 10 pixels or more: the outermost two by two lie outside.
        const int right = place.Width() - 2;
        // With a height of 200 this is row 198, so the square at the bottom covers rows 198 and
        // 199, the last ones.
        const int bottom = place.Height() - 2;
        for (const CPoint& corner : { CPoint(0, 0), CPoint(right, 0), CPoint(0, bottom), CPoint(right, bottom) }) {
            for (int y = corner.y; y < corner.y + 2; ++y) {
                for (int x = corner.x; x < corner.x + 2; ++x)
                    EXPECT_EQ(at(x, y), owner) << "at " << x << "," << y;
            }
        }
        EXPECT_NE(at(place.Width() / 2, place.Height() / 2), owner) << "the dialog shows";
        // The window must be off the screen before the next dialog opens, or it could show at that
        // one's corners.
        dialog->DestroyWindow();
        Pump();
    }
}

TEST_F(DialogsXvfbTest, ProfileListOpensAboveTheProfileButton)
{
    // mkdtemp writes the unique name into this array, so it has to be writable and not a literal.
    char pattern[] = "/tmp/vextor-profile-xvfb-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    std::filesystem::create_directory(folder + "/db");
    {
        // The inner scope closes the list and the database before their folder is removed.
        ProfileDatabase database;
        ASSERT_TRUE(database.Open(CString(platform::FromUtf8(folder + "/").c_str()), L"v1"));
        for (const wchar_t* name : { L"Profile 1", L"Profile 2", L"Profile 3", L"Profile 4" }) {
            ProfileRow row;
            row.name = name;
            EXPECT_GT(database.AddProfile(row), 0);
        }
        // The callback runs the store at once and passes its result back, so no wait or worker
        // comes into the test.
        ProfileDlg list(
            2, m_owner, database, databasetest::Profiles(database), [](const std::function<bool()>& store) { return store(); });
        const CRect button(1100, 724, 1250, 750);
        HWND window = list.Create(m_owner, ProfileDlg::kWindowName, kDialogStyle, 0, ProfileDlg::RectAbove(button));
        ASSERT_NE(window, nullptr);
        // The list takes the button's left and right edges and ends 5 pixels above its top: 724 -
        // 5 = 719. It is 205 pixels high with the four profiles.
        ExpectDrawn(window, CRect(1100, 514, 1250, 719), "profile-list");
        list.DestroyWindow();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(DialogsXvfbTest, ColourDialogIsCentredOverItsOwner)
{
    MousePaletteDlg dialog(0x00C8FF);
    HWND window = dialog.Create(m_owner, MousePaletteDlg::kWindowName, kDialogStyle, 0,
        CRect(0, 0, MousePaletteDlg::kWidth, MousePaletteDlg::kHeight));
    ASSERT_NE(window, nullptr);
    dialog.CenterWindow(nullptr);
    // The dialog is 330 by 320, so around (640, 380) it spans 475 to 805 and 220 to 540. Sixteen
    // colours are asked for instead of the default four, so a nearly plain window does not pass.
    ExpectDrawn(window, CRect(475, 220, 805, 540), "colour-dialog", 16);
    dialog.DestroyWindow();
}

}

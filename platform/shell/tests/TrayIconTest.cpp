// The layer's headers come first: GLib's TRUE and FALSE macros would spoil its constants.
#include "platform/base/WinError.h"
#include "platform/gdi/Gdi.h"
#include "platform/shell/ShellApi.h"
#include "platform/window/Messages.h"

#include "FakeStatusNotifierWatcher.h"
#include "TestIcon.h"
#include "WindowThread.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <thread>

// Last: Xlib's None and Bool macros would spoil the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using testing_support::FakeStatusNotifierWatcher;
using testing_support::ReceivedMessage;
using testing_support::WindowThread;

namespace {

// Above WM_USER (1024), so WindowThread::Dispatch records it instead of giving it to
// DefWindowProcW.
constexpr UINT kTrayNotify = 1690;
constexpr UINT kTrayId = 109;

// The program's icon: its callback message, its id, its icon and the device name as the tip.
NOTIFYICONDATAW ProgramIcon(HWND window, HICON icon, const wchar_t* tip)
{
    NOTIFYICONDATAW data {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayId;
    // The flags say which fields count; tests without an icon pass a null handle and then set the
    // flags again without NIF_ICON.
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayNotify;
    data.hIcon = icon;
    // Copies at most one character less than the array holds; the last one stays zero from the
    // initialiser, so a long tip is cut but still terminated.
    std::wcsncpy(data.szTip, tip, std::size(data.szTip) - 1);
    return data;
}

// Runs with the given $DISPLAY (or none) and puts the old one back.
class DisplayVariable {
public:
    // The environment belongs to the whole process, so the object has to be made before the
    // Shell_NotifyIconW call that it is to affect and kept until the test ends.
    explicit DisplayVariable(const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv("DISPLAY"))
            m_saved = old;
        if (value)
            setenv("DISPLAY", value->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ~DisplayVariable()
    {
        if (m_saved)
            setenv("DISPLAY", m_saved->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

private:
    // Empty when DISPLAY was not set, which is not the same as set to an empty string: the
    // destructor then unsets it again.
    std::optional<std::string> m_saved;
};

// Reduces the callbacks to their lParam, the mouse message, and checks on the way that each one
// carries the icon's callback number and id.
std::vector<LPARAM> MouseMessages(const std::vector<ReceivedMessage>& received)
{
    std::vector<LPARAM> messages;
    for (const auto& message : received) {
        EXPECT_EQ(message.message, kTrayNotify);
        EXPECT_EQ(message.wParam, kTrayId);
        messages.push_back(message.lParam);
    }
    return messages;
}

// Takes over the caller's reference and drops it. Null or a value that is not a string gives an
// empty text.
std::string TextOf(GVariant* value)
{
    // The pointer from g_variant_get_string belongs to the variant, so the text is copied before
    // the unref below.
    std::string text
        = value && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
    if (value)
        g_variant_unref(value);
    return text;
}

// Follows one icon through its life on the session bus: added, read back through its properties,
// clicked, renamed and deleted.
TEST(TrayIconTest, TheWatcherSeesTheItemWithItsTipAndIconAndItsClicksReachTheWindow)
{
    // Without DISPLAY no X tray can be reached, so an icon that appears has come over the bus.
    DisplayVariable noDisplay(std::nullopt);
    FakeStatusNotifierWatcher watcher(true);
    ASSERT_TRUE(watcher.Exported());
    WindowThread window;
    HICON icon = testing_support::LoadTestIcon();
    ASSERT_NE(icon, nullptr);
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), icon, L"Vextor M\u00f6use");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));

    auto items = watcher.Items();
    ASSERT_EQ(items.size(), 1u);
    const std::string& item = items[0];
    EXPECT_EQ(item.rfind("org.kde.StatusNotifierItem-", 0), 0u) << item;
    EXPECT_EQ(TextOf(watcher.ItemProperty(item, "Title")), "Vextor M\xc3\xb6use");
    EXPECT_EQ(TextOf(watcher.ItemProperty(item, "Status")), "Active");

    GVariant* tooltip = watcher.ItemProperty(item, "ToolTip");
    ASSERT_NE(tooltip, nullptr);
    const gchar* tooltipTitle = nullptr;
    // The title is the third member of the tuple. The & in the format borrows the string, so the
    // tooltip may be released only after the comparison.
    g_variant_get_child(tooltip, 2, "&s", &tooltipTitle);
    EXPECT_STREQ(tooltipTitle, "Vextor M\xc3\xb6use");
    g_variant_unref(tooltip);

    GVariant* pixmaps = watcher.ItemProperty(item, "IconPixmap");
    ASSERT_NE(pixmaps, nullptr);
    ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
    gint32 width = 0, height = 0;
    GVariant* bytes = nullptr;
    // The @ takes the byte array out as a variant of its own, with a reference that is dropped
    // below.
    g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    gsize size = 0;
    auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
    // 4 x 4 pixels of 4 bytes each.
    ASSERT_EQ(size, 64u);
    // Each pixel comes as the bytes A, R, G, B: the first one, FF FF 00 00, makes 0xFFFF0000.
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint32_t pixel
            = (std::uint32_t(argb[4 * i]) << 24) | (argb[4 * i + 1] << 16) | (argb[4 * i + 2] << 8) | argb[4 * i + 3];
        std::uint32_t expected = testing_support::TestIconPixels()[i];
        // The colour of a fully transparent pixel cannot be seen, so only its alpha is compared;
        // this is the fourth pixel of the table.
        if ((expected >> 24) == 0) {
            EXPECT_EQ(pixel >> 24, 0u) << i;
        } else {
            EXPECT_EQ(pixel, expected) << "pixel " << i << " in network byte order, straight alpha";
        }
    }
    g_variant_unref(bytes);
    g_variant_unref(pixmaps);

    // Each of the two calls must reach the window as a press and a release: Activate as the left
    // button, ContextMenu as the right one. That makes the four messages waited for.
    ASSERT_TRUE(watcher.CallItem(item, "Activate", g_variant_new("(ii)", 10, 10)));
    ASSERT_TRUE(watcher.CallItem(item, "ContextMenu", g_variant_new("(ii)", 10, 10)));
    EXPECT_EQ(MouseMessages(window.WaitFor(4)),
        (std::vector<LPARAM> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP }));

    // The window and the id name the icon to change. With NIF_TIP alone, the null icon handle in
    // this structure does not count.
    NOTIFYICONDATAW change = ProgramIcon(window.Window(), nullptr, L"Renamed");
    change.uFlags = NIF_TIP;
    EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &change));
    EXPECT_EQ(TextOf(watcher.ItemProperty(item, "Title")), "Renamed");

    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    EXPECT_EQ(watcher.ItemProperty(item, "Title"), nullptr) << "the item left the bus";
    // The first delete removed the icon, so the same call now has nothing to act on.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
    DestroyIcon(icon);
}

// The icon is added once, under the first watcher, and never again by the test; the second watcher
// can learn of it only from the item itself.
TEST(TrayIconTest, TheItemRegistersAgainWithAWatcherThatRestarts)
{
    DisplayVariable noDisplay(std::nullopt);
    WindowThread window;
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), nullptr, L"Vextor");
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    // Declared outside the block, so that the name outlives the first watcher and can be compared
    // with what the second one sees.
    std::string first;
    {
        FakeStatusNotifierWatcher watcher(true);
        ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
        ASSERT_EQ(watcher.Items().size(), 1u);
        first = watcher.Items()[0];
    }
    FakeStatusNotifierWatcher restarted(true);
    ASSERT_TRUE(restarted.Exported());
    // The item hears of the new watcher through the bus, on its own thread: wait (in real time) for it.
    for (int attempt = 0; attempt < 500 && restarted.Items().empty(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The same name as before and just one entry: the item is registered again, not replaced by a
    // new one or listed twice.
    EXPECT_EQ(restarted.Items(), std::vector<std::string> { first });
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// The rows with a changed copy differ from a good call in one field, and each refusal must set
// ERROR_INVALID_PARAMETER.
TEST(TrayIconTest, RefusesMalformedCallsAndUnknownIcons)
{
    DisplayVariable noDisplay(std::nullopt);
    FakeStatusNotifierWatcher watcher(true);
    WindowThread window;
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), nullptr, L"Vextor");
    data.uFlags = NIF_MESSAGE | NIF_TIP;

    NOTIFYICONDATAW shortSize = data;
    shortSize.cbSize = 956 - 4;
    NOTIFYICONDATAW noWindow = data;
    // A made-up number that belongs to no window, as 0x4343 below belongs to no icon.
    noWindow.hWnd = reinterpret_cast<HWND>(0x4242);
    NOTIFYICONDATAW badIcon = data;
    // NIF_ICON is needed here, since it is what makes the bad handle part of the call.
    badIcon.uFlags |= NIF_ICON;
    badIcon.hIcon = reinterpret_cast<HICON>(0x4343);
    const struct {
        DWORD message;
        NOTIFYICONDATAW* data;
    } refused[] = {
        { NIM_ADD, nullptr },
        { NIM_ADD, &shortSize },
        { NIM_ADD, &noWindow },
        { NIM_ADD, &badIcon },
        { NIM_MODIFY, &data },
        { NIM_DELETE, &data },
        { 7, &data },
    };
    // The modify and delete rows use good data and are refused because no icon has been added yet;
    // message 7 is none of the three used in these tests.
    for (const auto& call : refused) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(Shell_NotifyIconW(call.message, call.data)) << call.message;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    // No refused add may leave an item behind.
    EXPECT_TRUE(watcher.Items().empty());

    // The unchanged data is accepted, which shows that the refusals above came from the changed
    // fields and not from the setting.
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "one icon per window and id";
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// Takes two degrees of absence in turn: no watcher on the bus at all, then a watcher that reports
// no host. The add must fail in both.
TEST(TrayIconTest, WithoutItemHostOrTrayTheCallFailsCleanly)
{
    DisplayVariable noDisplay(std::nullopt);
    WindowThread window;
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), nullptr, L"Vextor");
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "no watcher";
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    {
        FakeStatusNotifierWatcher watcherWithoutHost(false);
        EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "a watcher but no panel to show items";
        EXPECT_TRUE(watcherWithoutHost.Items().empty());
    }
    // The failed adds must leave no icon behind, so there is nothing to delete.
    EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// Whether the window heard that a notification area came, as after a taskbar's start.
bool HeardOfTrayArea(WindowThread& window)
{
    // Registering the same name gives the same number, so it can be compared with what the window
    // received.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // The wait ends with the first recorded message or after ten seconds, so false means that
    // nothing came or only something else.
    for (const ReceivedMessage& message : window.WaitFor(1)) {
        if (message.message == taskbarCreated)
            return true;
    }
    return false;
}

// The order matters: the add has to fail while no host is there, then the host comes, the window
// is told, and the same data is added with success.
TEST(TrayIconTest, AnItemHostThatComesLaterIsToldToTheWindowsWhichThenAddTheirIcon)
{
    DisplayVariable noDisplay(std::nullopt);
    WindowThread window;
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), nullptr, L"Vextor");
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    ASSERT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "no area yet";
    // Read without waiting: the window must not have been told of an area before there is one.
    EXPECT_TRUE(window.Received().empty());
    FakeStatusNotifierWatcher watcher(true);
    ASSERT_TRUE(watcher.Exported());
    EXPECT_TRUE(HeardOfTrayArea(window));
    EXPECT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_EQ(watcher.Items().size(), 1u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// A tray manager as an XEmbed system tray is one: the owner of _NET_SYSTEM_TRAY_S0.
class FakeXEmbedTray {
public:
    explicit FakeXEmbedTray(const std::string& displayName)
        : m_display(XOpenDisplay(displayName.c_str()))
    {
        // Without a connection m_window stays 0 as well; tests check Connection() before they use
        // the tray.
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 24, 0, 0, 0);
        const Atom selection = XInternAtom(m_display, "_NET_SYSTEM_TRAY_S0", False);
        // Ownership is taken before the announcement below, so that a client that hears of the
        // manager finds the owner in place.
        XSetSelectionOwner(m_display, selection, m_window, CurrentTime);
        // As a manager announces itself: MANAGER to the root window.
        XEvent manager {};
        manager.xclient.type = ClientMessage;
        manager.xclient.window = DefaultRootWindow(m_display);
        manager.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
        manager.xclient.format = 32;
        manager.xclient.data.l[0] = CurrentTime;
        manager.xclient.data.l[1] = static_cast<long>(selection);
        manager.xclient.data.l[2] = static_cast<long>(m_window);
        XSendEvent(m_display, DefaultRootWindow(m_display), False, StructureNotifyMask, &manager);
        // Waits until the server has handled all of this. Other connections, such as the one the
        // icon is docked from, then see the owner as soon as the constructor returns.
        XSync(m_display, False);
    }
    // Closing the connection also destroys the window and gives up the selection. Tests declare
    // the server before the tray, so it is still running at this point.
    ~FakeXEmbedTray()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    Display* Connection() const { return m_display; }

    // The icon window of the next dock request.
    Window WaitForDockRequest()
    {
        Atom opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
        // Blocks until a request comes and drops other events on the way, so call it after an add
        // that succeeded.
        for (;;) {
            XEvent event;
            XNextEvent(m_display, &event);
            // In a tray message data.l[1] is the opcode, 0 for a dock request, and data.l[2] the
            // window to dock.
            if (event.type == ClientMessage && event.xclient.message_type == opcode && event.xclient.data.l[1] == 0)
                return static_cast<Window>(event.xclient.data.l[2]);
        }
    }

    // Maps the icon at a size, as the tray does when it embeds it, and reads what the icon painted.
    std::vector<std::uint32_t> Show(Window icon, int size)
    {
        XMapWindow(m_display, icon);
        XResizeWindow(m_display, icon, size, size);
        // The server must have mapped and resized the window before its picture is asked for at
        // that size.
        XSync(m_display, False);
        std::vector<std::uint32_t> pixels;
        // The icon paints on its own thread after the expose; wait (briefly, in real time) for its first pixel.
        for (int attempt = 0; attempt < 500; ++attempt) {
            XImage* image = XGetImage(m_display, icon, 0, 0, size, size, AllPlanes, ZPixmap);
            if (image) {
                // Each attempt starts afresh, so the result is one picture: 16 values for size 4.
                pixels.clear();
                for (int y = 0; y < size; ++y) {
                    for (int x = 0; x < size; ++x)
                        pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
                }
                XDestroyImage(image);
                // The top-left pixel is red, or a scaled shade of it.
                if ((pixels[0] >> 16) > 0x40 && (pixels[0] & 0xFFFF) < 0x2020)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // After 500 attempts, five seconds or more, the last picture is returned even if the red
        // never showed; the caller's comparison then fails.
        return pixels;
    }

    // Embeds the icon as a panel's tray does: in a row as high as the panel, as wide as the icon's
    // normal hints ask (its minimum, else its base size), a single pixel without them.
    void Embed(Window icon, int panelHeight)
    {
        // Height always comes from the panel and only the width from the hints: a minimum width of
        // 22 in a 24-pixel panel gives 22 x 24.
        XSizeHints hints {};
        long supplied = 0;
        int width = 1;
        if (XGetWMNormalHints(m_display, icon, &hints, &supplied)) {
            if (hints.flags & PMinSize)
                width = std::max(1, hints.min_width);
            else if (hints.flags & PBaseSize)
                width = std::max(1, hints.base_width);
        }
        // The tray's window is mapped too, since a child is viewable only when its parents are,
        // and PaintedAt waits for that.
        XMapWindow(m_display, m_window);
        XReparentWindow(m_display, icon, m_window, 0, 0);
        XResizeWindow(m_display, icon, static_cast<unsigned>(width), static_cast<unsigned>(panelHeight));
        XMapWindow(m_display, icon);
        XSync(m_display, False);
    }

    // Within what smoothing the scaled picture leaves of a colour.
    static bool Near(std::uint32_t painted, std::uint32_t colour)
    {
        // Each channel is compared by itself and may be off by 24: 0x70 is near 0x88 but not near
        // 0x89.
        for (int shift : { 0, 8, 16 }) {
            int difference = static_cast<int>((painted >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
            if (std::abs(difference) > 0x18)
                return false;
        }
        return true;
    }

    // The icon's pixels as 0xRRGGBB once it has the given size and shows about the colour at a
    // point; nothing when it never does.
    std::vector<std::uint32_t> PaintedAt(Window icon, int width, int height, int x, int y, std::uint32_t colour)
    {
        for (int attempt = 0; attempt < 500; ++attempt) {
            XWindowAttributes attributes;
            // Size and visibility are checked first, because X answers with an error when asked
            // for the picture of a window that is not viewable or for an area outside it.
            if (XGetWindowAttributes(m_display, icon, &attributes) && attributes.width == width
                && attributes.height == height && attributes.map_state == IsViewable) {
                if (XImage* image = XGetImage(m_display, icon, 0, 0, width, height, AllPlanes, ZPixmap)) {
                    std::vector<std::uint32_t> pixels;
                    for (int row = 0; row < height; ++row) {
                        for (int column = 0; column < width; ++column)
                            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, row)) & 0xFFFFFF);
                    }
                    XDestroyImage(image);
                    // The pixel is found row by row: point 2, 14 at width 22 is index 14 * 22 + 2
                    // = 310.
                    if (Near(pixels[static_cast<std::size_t>(y * width + x)], colour))
                        return pixels;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Five seconds or more have passed without a match; callers take the empty vector as the
        // failure.
        return {};
    }

    // Sends a press and then a release straight to the icon window, without moving a pointer.
    void Click(Window icon, unsigned button)
    {
        for (int type : { ButtonPress, ButtonRelease }) {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.window = icon;
            event.xbutton.button = button;
            event.xbutton.same_screen = True;
            // The mask has to fit the type: the event goes to the clients that asked for presses,
            // or for releases, on this window.
            XSendEvent(m_display, icon, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        // Only sends the requests off; the test waits for their effect through the messages of its
        // own window.
        XFlush(m_display);
    }

private:
    Display* m_display;
    // Owns the tray selection and becomes the parent of an icon in Embed; 0 without a connection.
    Window m_window = 0;
};

// The bus has no watcher in this test, so the add has to go to the X tray, which already owns the
// selection by then.
TEST(TrayIconTest, WithoutItemHostTheIconDocksInTheXEmbedTray)
{
    testing_support::XvfbServer server(640, 480);
    if (!server.Running())
        GTEST_SKIP() << "Xvfb is not available";
    WindowThread window;
    FakeXEmbedTray tray(server.Name());
    ASSERT_NE(tray.Connection(), nullptr);
    DisplayVariable display(server.Name());
    HICON icon = testing_support::LoadTestIcon();
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), icon, L"Vextor");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));

    Window docked = tray.WaitForDockRequest();
    ASSERT_NE(docked, 0u);
    Atom xembedInfo = XInternAtom(tray.Connection(), "_XEMBED_INFO", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* info = nullptr;
    // Asks for up to two 32-bit values from the start of the property, and only if its type is
    // _XEMBED_INFO too.
    ASSERT_EQ(XGetWindowProperty(tray.Connection(), docked, xembedInfo, 0, 2, False, xembedInfo, &type, &format, &count,
                  &remaining, &info),
        Success);
    EXPECT_EQ(count, 2u) << "the icon window announces its XEmbed version and mapped flag";
    if (info)
        XFree(info);

    // At 4 x 4 the icon is shown without scaling, so its pixels can be compared exactly.
    auto painted = tray.Show(docked, 4);
    ASSERT_EQ(painted.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        std::uint32_t expected = testing_support::TestIconPixels()[i];
        // Pixels that are not opaque mix with whatever lies behind them and are left out: four of
        // the sixteen, so twelve are compared.
        if ((expected >> 24) == 0xFF) {
            EXPECT_EQ(painted[i], expected & 0xFFFFFF) << "pixel " << i;
        }
    }
    testing_support::WritePng("tray-icon-xembed.png", tray.Show(docked, 22), 22, 22);

    // Button 1 is the left and button 3 the right one. The window must get the same four messages
    // as from an item on the bus.
    tray.Click(docked, Button1);
    tray.Click(docked, Button3);
    EXPECT_EQ(MouseMessages(window.WaitFor(4)),
        (std::vector<LPARAM> { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP }));
    // The icon is taken from the tray before its handle is destroyed.
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    DestroyIcon(icon);
}

// The counterpart on X of the test with the late item host: the add fails, the tray's constructor
// announces it with MANAGER, the window is told, and the second add docks.
TEST(TrayIconTest, AnXEmbedTrayThatComesLaterIsToldToTheWindowsWhichThenDockTheirIcon)
{
    testing_support::XvfbServer server(640, 480);
    if (!server.Running())
        GTEST_SKIP() << "Xvfb is not available";
    DisplayVariable display(server.Name());
    WindowThread window;
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), nullptr, L"Vextor");
    data.uFlags = NIF_MESSAGE | NIF_TIP;
    ASSERT_FALSE(Shell_NotifyIconW(NIM_ADD, &data)) << "no tray yet";
    FakeXEmbedTray tray(server.Name());
    ASSERT_NE(tray.Connection(), nullptr);
    EXPECT_TRUE(HeardOfTrayArea(window));
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    EXPECT_NE(tray.WaitForDockRequest(), 0u);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
}

// Embeds the icon as a panel does and checks by colours at both ends of a row that the picture
// fills the width it asked for.
TEST(TrayIconTest, TheXEmbedIconTakesTheSizeItsTrayGivesIt)
{
    testing_support::XvfbServer server(640, 480);
    if (!server.Running())
        GTEST_SKIP() << "Xvfb is not available";
    WindowThread window;
    FakeXEmbedTray tray(server.Name());
    ASSERT_NE(tray.Connection(), nullptr);
    DisplayVariable display(server.Name());
    HICON icon = testing_support::LoadTestIcon();
    NOTIFYICONDATAW data = ProgramIcon(window.Window(), icon, L"Vextor");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    Window docked = tray.WaitForDockRequest();
    ASSERT_NE(docked, 0u);

    // A 24-pixel panel: the icon asks for a square of its own, and is drawn centred in what it gets.
    constexpr int PanelHeight = 24;
    tray.Embed(docked, PanelHeight);
    const std::uint32_t leftOfThirdRow = testing_support::TestIconPixels()[8] & 0xFFFFFF;
    // A 22-pixel square centred in 24 rows starts at row 1, and each table pixel covers 5.5
    // pixels. Row 14 gives 13 / 5.5 = 2.4, the third table row, and column 2 gives 0.4, its first
    // pixel, which is index 8.
    auto painted = tray.PaintedAt(docked, 22, PanelHeight, 2, 14, leftOfThirdRow);
    ASSERT_FALSE(painted.empty()) << "the icon is not 22 pixels wide, or not drawn across its width";
    const std::uint32_t rightOfThirdRow = testing_support::TestIconPixels()[11] & 0xFFFFFF;
    // Column 19 gives 19 / 5.5 = 3.5, the last pixel of that row, index 11. A picture drawn
    // narrower than the window would miss it.
    EXPECT_TRUE(FakeXEmbedTray::Near(painted[14 * 22 + 19], rightOfThirdRow)) << std::hex << painted[14 * 22 + 19];
    testing_support::WritePng("tray-icon-xembed-panel.png", painted, 22, PanelHeight);
    EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
    DestroyIcon(icon);
}

}

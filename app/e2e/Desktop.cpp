/*
 * Gives the end-to-end tests a private X screen: it starts Xvfb and Openbox, injects mouse and
 * keyboard input through XTest, asks for window changes by client messages, and reads back
 * windows, focus and pixels. Callers must check Ready first, because the other methods use the
 * connection unchecked. Input goes to screen coordinates, for which ToScreen converts a window's
 * own. The input methods end by syncing with the server, which means the server has taken the
 * input, not that the program has reacted to it. The same holds for window requests: their result
 * says only that they were sent.
 */
#include "app/e2e/Desktop.h"

#include "app/e2e/Waiting.h"

#include "platform/display/x11/tests/OpenboxSession.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <limits>

namespace e2e {

namespace {

    // Steps of a drag, so that the program sees the pointer travel and not jump.
    constexpr int kDragSteps = 8;
    // X reports a wheel notch as a press and release of button 4 for up or button 5 for down.
    constexpr int kWheelUp = 4;
    constexpr int kWheelDown = 5;
    // The buttons the pointer's state tells: 1 to 5.
    constexpr int kLastMaskedButton = 5;
    // An upper limit for a slow machine; the wait ends as soon as the button is seen released.
    constexpr std::chrono::milliseconds kReleaseWait { 20000 };
    constexpr std::chrono::milliseconds kReleasePoll { 1 };
    constexpr long kNetWmStateAdd = 1;
    constexpr long kNetWmStateRemove = 0;
    // Messages from pagers and taskbars, which stand for the user.
    constexpr long kSourceIndication = 2;

    // Windows come and go while a test looks at them: their errors are not the test's.
    int IgnoreError(::Display*, XErrorEvent*) { return 0; }
}

// Each early return leaves m_windowManager empty, so Ready answers false and the caller learns of
// the failure there.
Desktop::Desktop(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_server(std::make_unique<testing_support::XvfbServer>(width, height))
{
    if (!m_server->Running())
        return;
    // Xlib's default handler ends the process on an error, for example when a window vanishes
    // between two calls. The handler is shared by all connections of the process.
    XSetErrorHandler(IgnoreError);
    m_connection = XOpenDisplay(m_server->Name().c_str());
    if (!m_connection)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(m_connection, &event, &error, &major, &minor)) {
        XCloseDisplay(m_connection);
        // Cleared so that the destructor does not close the connection a second time.
        m_connection = nullptr;
        return;
    }
    // The desktop serves test after test: the screen never blanks, however long no input comes.
    XSetScreenSaver(m_connection, 0, 0, DontPreferBlanking, DefaultExposures);
    m_windowManager = std::make_unique<testing_support::OpenboxSession>(m_server->Name());
}

Desktop::~Desktop()
{
    // The window manager goes first, while its display still runs. The connection follows, and
    // m_server goes last, as a member destroyed after this body.
    m_windowManager.reset();
    if (m_connection)
        XCloseDisplay(m_connection);
}

bool Desktop::Ready() const { return m_connection && m_windowManager && m_windowManager->Running(); }

const std::string& Desktop::DisplayName() const { return m_server->Name(); }

// Sends what Xlib has buffered and waits until the server has processed it. False keeps events
// that have already arrived.
void Desktop::Sync() const { XSync(m_connection, False); }

// Lets go of whatever an earlier test left pressed, so that a held button or modifier does not
// change the next test's input, and then puts the pointer in the middle of the screen.
void Desktop::StartAfresh()
{
    Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_connection, DefaultRootWindow(m_connection), &root, &child, &x, &y, &windowX, &windowY, &mask);
    for (int button = 1; button <= kLastMaskedButton; ++button) {
        // The masks of buttons 1 to 5 are neighbouring bits, so button 3 is Button1Mask shifted by
        // 2.
        if (mask & (Button1Mask << (button - 1)))
            XTestFakeButtonEvent(m_connection, static_cast<unsigned int>(button), False, CurrentTime);
    }
    char keys[32] = {};
    XQueryKeymap(m_connection, keys);
    // The 32 bytes hold one bit for each of 256 key codes: code 50 is bit 2 of byte 6.
    for (unsigned int code = 0; code < 8 * sizeof keys; ++code) {
        if (keys[code / 8] & (1 << (code % 8)))
            XTestFakeKeyEvent(m_connection, code, False, CurrentTime);
    }
    // Also sends the releases above, since MoveTo ends with Sync.
    MoveTo({ m_width / 2, m_height / 2 });
}

void Desktop::MoveTo(Point screen)
{
    // The last argument of the XTest calls is a delay in milliseconds; CurrentTime is 0, so the
    // event comes at once.
    XTestFakeMotionEvent(m_connection, DefaultScreen(m_connection), screen.x, screen.y, CurrentTime);
    Sync();
}

void Desktop::Press(int button)
{
    XTestFakeButtonEvent(m_connection, static_cast<unsigned int>(button), True, CurrentTime);
    Sync();
}

void Desktop::Release(int button)
{
    XTestFakeButtonEvent(m_connection, static_cast<unsigned int>(button), False, CurrentTime);
    Sync();
    // Without this wait, a following MoveTo could carry the pointer away before the release is
    // delivered.
    WaitUntilReleased(button);
}

void Desktop::Click(Point screen, int button)
{
    MoveTo(screen);
    Press(button);
    Release(button);
}

void Desktop::DoubleClick(Point screen)
{
    MoveTo(screen);
    // One request for the four, which the server stamps a moment apart as a person's quick double click,
    // however long the test waits for the processor between them.
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(m_connection, Button1, True, CurrentTime);
        XTestFakeButtonEvent(m_connection, Button1, False, CurrentTime);
    }
    Sync();
    WaitUntilReleased(Button1);
}

// Eight equal steps with the button held. Multiplying before dividing makes the last step land
// exactly on the target: from 100 to 130 the first step gives 100 + 30 / 8 = 103 and the eighth
// 100 + 240 / 8 = 130.
void Desktop::Drag(Point from, Point to)
{
    MoveTo(from);
    Press();
    for (int step = 1; step <= kDragSteps; ++step)
        MoveTo({ from.x + (to.x - from.x) * step / kDragSteps, from.y + (to.y - from.y) * step / kDragSteps });
    Release();
}

// Positive counts turn the wheel up and negative ones down; 0 only moves the pointer.
void Desktop::Wheel(Point screen, int clicks)
{
    MoveTo(screen);
    const int button = clicks < 0 ? kWheelDown : kWheelUp;
    for (int i = 0; i < std::abs(clicks); ++i) {
        Press(button);
        Release(button);
    }
}

// Takes X key names such as "Shift_L". The result is 0 for an unknown name and for a key that the
// current keyboard layout lacks.
unsigned int Desktop::KeyCodeOf(const std::string& name) const
{
    const KeySym symbol = XStringToKeysym(name.c_str());
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(m_connection, symbol);
}

void Desktop::PressKey(const std::string& key, const std::vector<std::string>& modifiers)
{
    for (const std::string& modifier : modifiers)
        XTestFakeKeyEvent(m_connection, KeyCodeOf(modifier), True, CurrentTime);
    const unsigned int code = KeyCodeOf(key);
    XTestFakeKeyEvent(m_connection, code, True, CurrentTime);
    XTestFakeKeyEvent(m_connection, code, False, CurrentTime);
    // Released in reverse order, as fingers leave a chord: with Control_L and Shift_L held,
    // Shift_L goes up first.
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(m_connection, KeyCodeOf(*modifier), False, CurrentTime);
    Sync();
}

// Sends one half of a key press, so the caller must send the other half too. The server holds the
// event back for delayMs, which keeps the gap between transitions independent of how fast the test
// runs.
void Desktop::KeyTransition(const std::string& key, bool down, unsigned long delayMs)
{
    XTestFakeKeyEvent(m_connection, KeyCodeOf(key), down ? True : False, delayMs);
    Sync();
}

void Desktop::Type(const std::string& text)
{
    const unsigned int shift = KeyCodeOf("Shift_L");
    for (char character : text) {
        // Printable ASCII characters are their own key symbols.
        const KeySym symbol = static_cast<unsigned char>(character);
        const ::KeyCode code = XKeysymToKeycode(m_connection, symbol);
        // A character without a key on this layout is left out and the rest is still typed.
        if (!code)
            continue;
        // Compares with what the key gives unshifted: for 'A' that is 'a', so Shift is held; for
        // 'a' it is the same symbol, so it is not.
        const bool shifted = XkbKeycodeToKeysym(m_connection, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(m_connection, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_connection, code, True, CurrentTime);
        XTestFakeKeyEvent(m_connection, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_connection, shift, False, CurrentTime);
    }
    Sync();
}

// A window manager that takes a click to focus holds the pointer from the press until it hands the press on; the
// release waits meanwhile and reaches the program with wherever the pointer is by then. Nothing moves the pointer
// before the server has taken the release.
void Desktop::WaitUntilReleased(int button) const
{
    // Other buttons have no bit in the pointer's state, so there is nothing to wait for.
    if (button < 1 || button > kLastMaskedButton)
        return;
    const unsigned int released = Button1Mask << (button - 1);
    WaitUntil(
        [&] {
            Window root = None, child = None;
            int x = 0, y = 0, windowX = 0, windowY = 0;
            unsigned int mask = 0;
            // A failed query counts as released, so the wait does not run to its limit for
            // nothing. When the limit is reached the method just returns.
            return !XQueryPointer(
                       m_connection, DefaultRootWindow(m_connection), &root, &child, &x, &y, &windowX, &windowY, &mask)
                || !(mask & released);
        },
        kReleaseWait, kReleasePoll);
}

Point Desktop::PointerPosition() const
{
    Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_connection, DefaultRootWindow(m_connection), &root, &child, &x, &y, &windowX, &windowY, &mask);
    return { x, y };
}

Point Desktop::ToScreen(XWindow window, Point client) const
{
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates(m_connection, window, DefaultRootWindow(m_connection), client.x, client.y, &x, &y, &child);
    return { x, y };
}

bool Desktop::IsMapped(XWindow window) const
{
    XWindowAttributes attributes;
    // IsViewable is stricter than mapped: the window's ancestors must be mapped too. A window of 0
    // or one that is gone gives false.
    return window && XGetWindowAttributes(m_connection, window, &attributes) && attributes.map_state == IsViewable;
}

// Walks the whole window tree from the root, because a window manager puts programs' windows
// inside its own frames, so they need not be direct children of the root. Windows are matched by
// the process number they carry in _NET_WM_PID; one without that property is not found.
std::vector<XWindow> Desktop::ShownWindowsOf(long pid) const
{
    const Atom pidAtom = XInternAtom(m_connection, "_NET_WM_PID", False);
    std::vector<XWindow> shown;
    std::vector<Window> pending { DefaultRootWindow(m_connection) };
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        // Fails for a window that vanished since it was listed; its children are then skipped and
        // the walk goes on.
        if (XQueryTree(m_connection, window, &root, &parent, &children, &count)) {
            pending.insert(pending.end(), children, children + count);
            if (children)
                XFree(children);
        }
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                m_connection, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &remaining, &data)
                == Success
            && data) {
            // Xlib hands out 32-bit properties as an array of long, even where long has 64 bits,
            // hence the cast. The window must also be viewable, which leaves out a program's
            // hidden helper windows.
            if (format == 32 && items == 1 && *reinterpret_cast<long*>(data) == pid && IsMapped(window))
                shown.push_back(window);
            XFree(data);
        }
    }
    return shown;
}

XWindow Desktop::KeyboardFocus() const
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(m_connection, &focus, &revert);
    // With PointerRoot or the root window no particular window has the focus, so both become 0,
    // the value None has as well.
    return focus == PointerRoot || focus == DefaultRootWindow(m_connection) ? 0 : focus;
}

// Sends a client message to the root window with the two substructure masks, which is how a window
// manager receives such requests. The message holds five longs, so data must not have more; those
// not given stay 0.
bool Desktop::AskWindowManager(XWindow window, const char* request, std::initializer_list<long> data)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_connection, request, False);
    event.xclient.format = 32;
    std::copy(data.begin(), data.end(), event.xclient.data.l);
    const Status sent = XSendEvent(m_connection, DefaultRootWindow(m_connection), False,
        SubstructureRedirectMask | SubstructureNotifyMask, &event);
    Sync();
    return sent != 0;
}

bool Desktop::RequestMaximized(XWindow window, bool maximized)
{
    // Both directions go in one message, so the window manager can change them together.
    return AskWindowManager(window, "_NET_WM_STATE",
        { maximized ? kNetWmStateAdd : kNetWmStateRemove,
            static_cast<long>(XInternAtom(m_connection, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
            static_cast<long>(XInternAtom(m_connection, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), kSourceIndication });
}

bool Desktop::RequestMinimized(XWindow window) { return AskWindowManager(window, "WM_CHANGE_STATE", { IconicState }); }

bool Desktop::RequestActivate(XWindow window)
{
    return AskWindowManager(window, "_NET_ACTIVE_WINDOW", { kSourceIndication, CurrentTime });
}

// The window manager may step in and choose another size, so callers should wait for the size they
// need instead of relying on the result.
bool Desktop::RequestSize(XWindow window, int width, int height)
{
    const int sent = XResizeWindow(m_connection, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    Sync();
    return sent != 0;
}

// Goes to the window itself and not to the root, as the window manager's close button does. It is
// a request: the program decides whether to close, and its connection is not cut.
bool Desktop::RequestClose(XWindow window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(m_connection, window, False, NoEventMask, &event);
    Sync();
    return sent != 0;
}

Image Desktop::Capture(XWindow window) const
{
    // Far beyond any window, so the clipping in the other overload cuts it down to the window's
    // real size.
    constexpr int kEverything = std::numeric_limits<int>::max();
    return Capture(window, { 0, 0, kEverything, kEverything });
}

// Area is in the window's own coordinates and is clipped to it: {-5, 10, 50, 40} on a 40 by 30
// window becomes {0, 10, 40, 30}, an image of 40 by 20. An empty image comes back when the window
// is not viewable, nothing is left after clipping, or the server gives no picture.
Image Desktop::Capture(XWindow window, const Rect& area) const
{
    Image image;
    XWindowAttributes attributes;
    Sync();
    if (!window || !XGetWindowAttributes(m_connection, window, &attributes) || attributes.map_state != IsViewable)
        return image;
    const Rect inside { std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, attributes.width),
        std::min(area.bottom, attributes.height) };
    if (inside.Empty())
        return image;
    XImage* shown = XGetImage(m_connection, window, inside.left, inside.top, static_cast<unsigned int>(inside.Width()),
        static_cast<unsigned int>(inside.Height()), AllPlanes, ZPixmap);
    if (!shown)
        return image;
    image.width = inside.Width();
    image.height = inside.Height();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Xvfb's 24-bit screens keep a pixel in 32 bits, 0x00RRGGBB in the host's order: rows copy as they are.
    const bool direct = shown->bits_per_pixel == 32 && shown->byte_order == LSBFirst && shown->red_mask == 0xFF0000
        && shown->green_mask == 0xFF00 && shown->blue_mask == 0xFF;
    std::uint32_t* out = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        // Rows are found through bytes_per_line because the server may pad them; the result is
        // packed without gaps.
        const auto* row
            = reinterpret_cast<const std::uint32_t*>(shown->data + static_cast<ptrdiff_t>(y) * shown->bytes_per_line);
        for (int x = 0; x < image.width; ++x, ++out)
            *out = static_cast<std::uint32_t>((direct ? row[x] : XGetPixel(shown, x, y)) & 0xFFFFFF);
    }
    XDestroyImage(shown);
    return image;
}

Image Desktop::CaptureScreen() const { return Capture(DefaultRootWindow(m_connection)); }

}

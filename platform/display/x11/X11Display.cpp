/*
 * Implements windows with Windows semantics on one X connection, which the calling threads share
 * with an event-reading thread under a single mutex. Each native window pairs a framebuffer in
 * this process with a server-side pixmap: Present puts changed pixels into the pixmap and copies
 * them from there to the window, so that a lost area can be shown again without a new frame.
 * Public methods take the lock, mostly through a Section, and look the window up by id; the
 * helpers ending in Locked rely on that lock. Visual, shape, hints and pointer grab are derived
 * from the window's stored state and worked out again when it changes.
 */
#include "platform/display/x11/X11Display.h"

#include "platform/display/x11/AlphaShape.h"
#include "platform/display/x11/ResourceDpi.h"
#include "platform/display/x11/WindowPixels.h"
#include "platform/display/x11/X11Keyboard.h"
#include "platform/display/x11/X11RawKeyboard.h"
#include "platform/text/CodePage.h"
#include "platform/window/KeyboardKeys.h"
#include "platform/window/WinUser.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform::x11 {

namespace {

    // Races with windows that another client or the server just destroyed are expected; the
    // default handler would end the process.
    int IgnoreError(::Display*, XErrorEvent*) { return 0; }

    // These masks put blue, green and red in that order in memory when a pixel is stored low byte
    // first, the layout in which WindowPixels sends its images. Framebuffer bytes can then go to
    // the server without conversion.
    bool IsBgrVisual(const Visual* visual)
    {
        return visual && visual->c_class == TrueColor && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00
            && visual->blue_mask == 0xFF;
    }

    Visual* FindVisual(::Display* display, int screen, int depth)
    {
        // The match covers depth and class only; a visual with its colour channels in another
        // order is turned down as if there were none.
        XVisualInfo info;
        if (!XMatchVisualInfo(display, screen, depth, TrueColor, &info) || !IsBgrVisual(info.visual))
            return nullptr;
        return info.visual;
    }

    // Menus, drop-down lists and tooltips: owned windows that are not pop-up dialogs (an owned
    // tool window is a drop-down, not a dialog), and windows that never take the activation.
    bool IsUnmanaged(const NativeWindowParams& params)
    {
        if (params.exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE))
            return true;
        return params.owner && (!(params.style & WS_POPUP) || (params.exStyle & WS_EX_TOOLWINDOW));
    }

    // Menus and drop-down lists close on a click outside them, even on another client's window or
    // on the desktop, which only a pointer grab lets this program see.
    bool GrabsPointer(const NativeWindowParams& params)
    {
        // IsUnmanaged is also true for topmost and non-activating windows, which must not take the
        // pointer from others, so they are excluded again. An owned window without WS_POPUP grabs;
        // the same window with WS_EX_NOACTIVATE is unmanaged too but does not.
        return params.owner && IsUnmanaged(params) && !(params.exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE));
    }

    // Pairs a Windows system cursor id with a glyph of the X cursor font. CursorLocked searches
    // the table and falls back to the arrow for an id that is not in it.
    struct StandardCursor {
        UINT_PTR id;
        unsigned shape;
    };

    constexpr StandardCursor StandardCursors[] = {
        { 32512, XC_left_ptr }, // IDC_ARROW
        { 32513, XC_xterm }, // IDC_IBEAM
        { 32514, XC_watch }, // IDC_WAIT
        { 32515, XC_crosshair }, // IDC_CROSS
        { 32516, XC_center_ptr }, // IDC_UPARROW
        { 32642, XC_bottom_right_corner }, // IDC_SIZENWSE
        { 32643, XC_bottom_left_corner }, // IDC_SIZENESW
        { 32644, XC_sb_h_double_arrow }, // IDC_SIZEWE
        { 32645, XC_sb_v_double_arrow }, // IDC_SIZENS
        { 32646, XC_fleur }, // IDC_SIZEALL
        { 32648, XC_X_cursor }, // IDC_NO
        { 32649, XC_hand2 }, // IDC_HAND
        { 32650, XC_watch }, // IDC_APPSTARTING
        { 32651, XC_question_arrow }, // IDC_HELP
    };

}

X11Display::Section::Section(X11Display& display)
    : m_display(display)
    , m_lock(display.m_mutex)
{
}

// Runs before the member lock is released, so the queue is examined while no other thread holds
// the connection. With an empty queue QueuedAfterFlush also sends the buffered requests, which is
// why methods that use a Section need no XFlush of their own.
X11Display::Section::~Section()
{
    // A round trip may have left events in Xlib's queue or in the buffers below it.
    if (XEventsQueued(m_display.m_x, QueuedAfterFlush) > 0)
        m_display.Wake();
}

std::unique_ptr<X11Display> X11Display::Open(const char* name, bool sharedMemory)
{
    // Has to come before the other Xlib calls, because the reader thread and the callers' threads
    // use the same connection.
    XInitThreads();
    ::Display* connection = XOpenDisplay(name);
    if (!connection)
        return nullptr;
    int screen = DefaultScreen(connection);
    // The constructor depends on this test: if the default visual does not fit, it takes the
    // 24-bit one without checking it for null.
    if (!IsBgrVisual(DefaultVisual(connection, screen)) && !FindVisual(connection, screen, 24)) {
        XCloseDisplay(connection);
        return nullptr;
    }
    int wake[2];
    // Non-blocking, so that Wake cannot stall on a full pipe while its caller holds the mutex;
    // close-on-exec, so that child programs do not inherit the ends.
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(connection);
        return nullptr;
    }
    // The handler is global to the process, not to this connection. Failed requests therefore go
    // unreported, and code that needs to know an outcome has to ask the server for it.
    XSetErrorHandler(IgnoreError);
    return std::unique_ptr<X11Display>(new X11Display(connection, wake[0], wake[1], sharedMemory));
}

X11Display::X11Display(::Display* connection, int wakeRead, int wakeWrite, bool sharedMemory)
    : m_x(connection)
    , m_screen(DefaultScreen(connection))
    , m_root(RootWindow(connection, m_screen))
    , m_atoms(InternAtoms(connection))
    , m_wakeRead(wakeRead)
    , m_wakeWrite(wakeWrite)
{
    Visual* defaultVisual = DefaultVisual(m_x, m_screen);
    if (IsBgrVisual(defaultVisual)) {
        m_visual = defaultVisual;
        m_depth = DefaultDepth(m_x, m_screen);
    } else {
        m_visual = FindVisual(m_x, m_screen, 24);
        m_depth = 24;
        // A window whose visual is not its parent's needs a colormap made for that visual. When
        // m_colormap stays None the default one is inherited, which CreateXWindowLocked uses to
        // tell the two cases apart.
        m_colormap = XCreateColormap(m_x, m_root, m_visual, AllocNone);
    }
    m_argbVisual = FindVisual(m_x, m_screen, 32);
    if (m_argbVisual)
        m_argbColormap = XCreateColormap(m_x, m_root, m_argbVisual, AllocNone);
    int shapeEvent, shapeError;
    m_hasShape = XShapeQueryExtension(m_x, &shapeEvent, &shapeError);
    // Having the extension does not prove that the server can attach this process's memory;
    // ResizeLocked finds that out with the first buffer that is not empty.
    m_sharedMemory = sharedMemory && XShmQueryExtension(m_x);
    m_rawKeyboard = std::make_unique<X11RawKeyboard>(m_x, m_root);

    XSetWindowAttributes attributes {};
    attributes.event_mask = PropertyChangeMask;
    // Never mapped: it exists to own the clipboard selection and to receive converted text as a
    // property. InputOnly windows have no depth of their own, hence the zero.
    m_utilityWindow = XCreateWindow(
        m_x, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask, &attributes);
    XFlush(m_x);
    // Started last, since the thread may use the members set up above as soon as it runs.
    m_reader = std::thread([this] { ReadEvents(); });
}

X11Display::~X11Display()
{
    {
        // The scope ends before the join: a reader waiting for the mutex while this thread waits
        // for the reader would never finish.
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    Wake();
    m_reader.join();
    // From here on no other thread handles events, so the windows are torn down without the lock.
    // They go before the colormaps they use, and the connection is closed after the last request.
    for (auto& [id, native] : m_natives)
        DestroyXWindowLocked(native);
    m_natives.clear();
    for (auto& [id, cursor] : m_cursors)
        XFreeCursor(m_x, cursor);
    for (Colormap colormap : { m_colormap, m_argbColormap }) {
        if (colormap != None)
            XFreeColormap(m_x, colormap);
    }
    XDestroyWindow(m_x, m_utilityWindow);
    XCloseDisplay(m_x);
    close(m_wakeRead);
    close(m_wakeWrite);
}

void X11Display::Wake()
{
    char byte = 1;
    // A failed write is ignored on purpose: if the pipe is full, the bytes already in it are
    // enough to wake the reader.
    [[maybe_unused]] auto written = write(m_wakeWrite, &byte, 1);
}

void X11Display::Attach(DisplaySink* sink)
{
    std::lock_guard guard(m_mutex);
    m_sink = sink;
}

// The result points into m_natives, so it is good only while the lock is held and the entry has
// not been erased. Null stands for an id that is unknown or already destroyed.
X11Display::Native* X11Display::FindLocked(NativeWindowId id)
{
    auto found = m_natives.find(id);
    return found == m_natives.end() ? nullptr : &found->second;
}

X11Display::Native* X11Display::FindByXWindowLocked(Window window)
{
    for (auto& [id, native] : m_natives) {
        if (native.xwindow == window)
            return &native;
    }
    return nullptr;
}

// Replaces the framebuffer, even when only part of the size changed; the new one starts zeroed and
// the old pixels are not carried over. The server-side pixmap is left to the caller, who follows
// up with CreateXWindowLocked or ReplacePixmapLocked. Inverted bounds count as size 0.
void X11Display::ResizeLocked(Native& native, const RECT& bounds)
{
    native.bounds = bounds;
    native.width = std::max<int>(0, bounds.right - bounds.left);
    native.height = std::max<int>(0, bounds.bottom - bounds.top);
    using Sharing = WindowPixels::Sharing;
    // The first buffer that is not empty pays a round trip to learn whether sharing works. If it
    // does, later buffers are attached without waiting; if not, they are ordinary memory. An empty
    // buffer makes no attempt and so must not decide the matter.
    Sharing sharing = !m_sharedMemory ? Sharing::Unshared
        : m_sharedMemoryAttached      ? Sharing::Trusted
                                      : Sharing::Checked;
    native.pixels = std::make_shared<WindowPixels>(m_x, native.width, native.height, sharing);
    // A server that cannot attach our memory (another machine or namespace) never will.
    if (native.width > 0 && native.height > 0 && sharing == Sharing::Checked) {
        m_sharedMemory = native.pixels->Shared();
        m_sharedMemoryAttached = m_sharedMemory;
    }
    // The stored outline belonged to the old pixels; without it the next comparison in
    // UpdateShapeLocked cannot mistake new runs for ones already sent.
    native.shape.clear();
}

bool X11Display::WantsAlphaVisualLocked(const Native& native)
{
    // Without a compositor nothing blends the alpha channel of a 32-bit window, so such a window
    // then gets an ordinary visual and WantsOutlineLocked cuts it out instead.
    return native.layering.layered && native.layering.perPixelAlpha && m_argbVisual && CompositorRunning(m_x, m_screen);
}

bool X11Display::WantsOutlineLocked(const Native& native) const
{
    const NativeLayering& layering = native.layering;
    // An outline is hard-edged, pixel in or pixel out. It stands in for per-pixel alpha only where
    // the window has no alpha visual, but a colour key needs it on either visual.
    return layering.layered && ((layering.perPixelAlpha && !native.argb) || layering.colorKeyed);
}

bool X11Display::WantsShapeLocked(const Native& native) const
{
    return m_hasShape && (WantsOutlineLocked(native) || !native.region.empty());
}

// Builds the server side of a window from the state already in native, so it serves both for a new
// window and for replacing one of another visual. Bounds, framebuffer, layering and argb have to
// be set beforehand. The window is left unmapped. False means there is no X window; nothing else
// has been allocated then.
bool X11Display::CreateXWindowLocked(Native& native)
{
    XSetWindowAttributes attributes {};
    unsigned long mask = CWEventMask | CWBackPixmap | CWOverrideRedirect | CWBitGravity;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask
        | KeyPressMask | KeyReleaseMask | FocusChangeMask | KeymapStateMask | StructureNotifyMask | PropertyChangeMask;
    // No background: the server leaves exposed areas alone instead of clearing them first, which
    // would flicker. The north-west gravity below likewise keeps the old contents in place during
    // a resize.
    attributes.background_pixmap = None;
    attributes.override_redirect = native.unmanaged;
    attributes.bit_gravity = NorthWestGravity;
    Visual* visual = m_visual;
    native.depth = m_depth;
    if (native.argb) {
        visual = m_argbVisual;
        native.depth = 32;
        attributes.colormap = m_argbColormap;
        // Colormap and border pixel are both required when the depth or visual differs from the
        // parent's; the defaults are taken from the parent, and the server would answer with
        // BadMatch.
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    } else if (m_colormap != None) {
        attributes.colormap = m_colormap;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBorderPixel;
    }
    // X does not allow windows of size 0, so an empty native window becomes one pixel here while
    // native.width and native.height keep the 0.
    native.xwindow = XCreateWindow(m_x, m_root, native.bounds.left, native.bounds.top,
        static_cast<unsigned>(std::max(1, native.width)), static_cast<unsigned>(std::max(1, native.height)), 0,
        native.depth, InputOutput, visual, mask, &attributes);
    if (native.xwindow == None)
        return false;
    XGCValues values {};
    values.graphics_exposures = False; // copies from the pixmap need no exposure events
    native.gc = XCreateGC(m_x, native.xwindow, GCGraphicsExposures, &values);
    ReplacePixmapLocked(native, None);
    native.shaped = false;
    native.shape.clear();
    SetHintsLocked(native);
    SetTitleLocked(native);
    SetOpacityLocked(native);
    if (m_cursorShape)
        XDefineCursor(m_x, native.xwindow, CursorLocked(m_cursorShape));
    UpdateShapeLocked(native, true);
    // An empty input shape lets the pointer events through to whatever lies beneath, while the
    // bounding shape keeps the window visible.
    if (native.clickThrough && m_hasShape)
        XShapeCombineRectangles(m_x, native.xwindow, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    return true;
}

// Gives the window a pixmap of its current size and carries over what has been presented. The
// caller still owns old and frees it afterwards; None means there is no pixmap of the same depth
// to copy from.
void X11Display::ReplacePixmapLocked(Native& native, Pixmap old)
{
    native.pixmap = XCreatePixmap(m_x, native.xwindow, static_cast<unsigned>(std::max(1, native.width)),
        static_cast<unsigned>(std::max(1, native.height)), static_cast<unsigned>(native.depth));
    RECT size { 0, 0, native.width, native.height };
    // A new pixmap has undefined contents, so presented must not reach beyond what is copied.
    // After a change from 800x600 to 640x700 a fully presented window keeps 640x600, and the strip
    // below stays unshown until it is presented.
    IntersectRect(&native.presented, &native.presented, &size);
    if (IsRectEmpty(&native.presented))
        return;
    // Exposes before the next frame show the last one: copied within the server, or, for a
    // window of another depth, sent again from the framebuffer that still holds it.
    const RECT& kept = native.presented;
    int width = kept.right - kept.left, height = kept.bottom - kept.top;
    if (old != None)
        XCopyArea(m_x, old, native.pixmap, native.gc, kept.left, kept.top, static_cast<unsigned>(width),
            static_cast<unsigned>(height), kept.left, kept.top);
    else
        native.pixels->Put(native.pixmap, native.gc, native.depth, kept.left, kept.top, width, height);
}

void X11Display::DestroyXWindowLocked(Native& native)
{
    if (native.pixmap != None)
        XFreePixmap(m_x, native.pixmap);
    native.pixmap = None;
    if (native.gc)
        XFreeGC(m_x, native.gc);
    if (native.xwindow != None) {
        // Told while the id still names this window, before the server is asked to destroy it.
        m_rawKeyboard->OnWindowGone(native.xwindow);
        XDestroyWindow(m_x, native.xwindow);
    }
    // Clearing the handles makes a second call harmless and keeps lookups by X window from
    // matching a dead id.
    native.gc = nullptr;
    native.xwindow = None;
}

NativeWindowId X11Display::CreateNativeWindow(const NativeWindowParams& params)
{
    Section section(*this);
    Native native;
    native.window = params.window;
    native.unmanaged = IsUnmanaged(params);
    native.grabsPointer = GrabsPointer(params);
    native.clickThrough = (params.exStyle & WS_EX_LAYERED) && (params.exStyle & WS_EX_TRANSPARENT);
    // The owner is found by its HWND before the new window enters the map. If it has no native
    // window here, the new one is treated as unowned by SetHintsLocked.
    for (auto& [id, other] : m_natives) {
        if (other.window == params.owner)
            native.owner = id;
    }
    // The core starts a layered window with per-pixel alpha until it says otherwise.
    native.layering.layered = params.exStyle & WS_EX_LAYERED;
    native.layering.perPixelAlpha = native.layering.layered;
    // The order matters: the visual follows from the layering, and CreateXWindowLocked needs both
    // the visual choice and the framebuffer that ResizeLocked makes.
    native.argb = WantsAlphaVisualLocked(native);
    ResizeLocked(native, params.bounds);
    // The creation request carries these bounds, so a later SetNativeWindowBounds with the same
    // rectangle has nothing to ask of the server.
    native.placed = params.bounds;
    if (!CreateXWindowLocked(native))
        return 0;
    NativeWindowId id = m_nextId++;
    m_natives.emplace(id, std::move(native));
    return id;
}

void X11Display::SetHintsLocked(Native& native)
{
    Window window = native.xwindow;
    SetNormalHintsLocked(native,
        RECT { native.bounds.left, native.bounds.top, native.bounds.left + native.width,
            native.bounds.top + native.height });
    XWMHints wm {};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(m_x, window, &wm);
    XClassHint classHint { const_cast<char*>("velora"), const_cast<char*>(WindowClass) };
    XSetClassHint(m_x, window, &classHint);
    // With this protocol the window manager sends a message when the user closes the window,
    // instead of cutting the program's connection.
    XSetWMProtocols(m_x, window, &m_atoms.wmDeleteWindow, 1);
    // The machine that _NET_WM_PID belongs to.
    char host[256] {};
    if (gethostname(host, sizeof host - 1) == 0) {
        char* hostList[] = { host };
        XTextProperty machine {};
        if (XStringListToTextProperty(hostList, 1, &machine)) {
            XSetWMClientMachine(m_x, window, &machine);
            XFree(machine.value);
        }
    }
    // Xlib takes format-32 property data as an array of long, even where long has 64 bits; an int
    // here would make it read past the variable.
    long pid = getpid();
    XChangeProperty(
        m_x, window, m_atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
    Native* owner = FindLocked(native.owner);
    // The first match wins: a notification stays one even with an owner, and an unmanaged window
    // is a menu if it is owned and a tooltip if not. Only managed windows become dialogs or normal
    // windows.
    Atom type = native.notification ? m_atoms.netWmWindowTypeNotification
        : native.unmanaged          ? (owner ? m_atoms.netWmWindowTypePopupMenu : m_atoms.netWmWindowTypeTooltip)
        : owner                     ? m_atoms.netWmWindowTypeDialog
                                    : m_atoms.netWmWindowTypeNormal;
    XChangeProperty(
        m_x, window, m_atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);
    if (native.notification)
        ChangeNetWmState(m_x, m_atoms, window, false, true, m_atoms.netWmStateAbove);
    if (owner)
        XSetTransientForHint(m_x, window, owner->xwindow);
    // An owned window is its owner's: only the owner stands in the desktop's list of windows.
    if (owner && !native.unmanaged && !native.notification)
        ChangeNetWmState(m_x, m_atoms, window, false, true, m_atoms.netWmStateSkipTaskbar);
    if (!native.unmanaged)
        RemoveDecorations(m_x, m_atoms, window);
}

// Writes the complete size hints, since each call replaces the whole property. The USPosition and
// USSize flags ask the window manager to respect the given place instead of choosing its own.
void X11Display::SetNormalHintsLocked(const Native& native, const RECT& place)
{
    XSizeHints size {};
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = place.left;
    size.y = place.top;
    size.width = std::max<int>(1, place.right - place.left);
    size.height = std::max<int>(1, place.bottom - place.top);
    // One limited dimension is enough to set the flag; the other then falls back to 1. A minimum
    // of 300x0 is sent as 300x1.
    if (native.minimum.cx > 0 || native.minimum.cy > 0) {
        size.flags |= PMinSize;
        size.min_width = std::max<int>(1, native.minimum.cx);
        size.min_height = std::max<int>(1, native.minimum.cy);
    }
    XSetWMNormalHints(m_x, native.xwindow, &size);
}

void X11Display::SetTitleLocked(Native& native)
{
    std::string text = ToUtf8(native.title);
    XChangeProperty(m_x, native.xwindow, m_atoms.netWmName, m_atoms.utf8String, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // WM_NAME for window managers without _NET_WM_NAME. Latin-1 text is a STRING as it stands;
    // only other text needs compound text, whose conversion loads Xlib's locale tables.
    std::string latin1;
    // Latin-1 code points equal the first 256 of Unicode, so the cast below loses nothing: "é" is
    // 0xE9 in both, while "€" (0x20AC) sends the title down the other branch.
    bool isLatin1 = std::all_of(native.title.begin(), native.title.end(), [](wchar_t c) { return c < 0x100; });
    XTextProperty name {};
    if (isLatin1) {
        for (wchar_t c : native.title)
            latin1.push_back(static_cast<char>(c));
        name.value = reinterpret_cast<unsigned char*>(latin1.data());
        name.encoding = XA_STRING;
        name.format = 8;
        name.nitems = latin1.size();
    } else {
        char* list[] = { text.data() };
        // Negative results are failures, and the window then goes without an updated WM_NAME. A
        // positive one counts characters that could not be converted, with the rest still usable.
        if (Xutf8TextListToTextProperty(m_x, list, 1, XCompoundTextStyle, &name) < Success)
            return;
    }
    XSetWMName(m_x, native.xwindow, &name);
    XSetWMIconName(m_x, native.xwindow, &name);
    // Only the converted text was allocated by Xlib; in the other case value points into the local
    // string latin1.
    if (!isLatin1)
        XFree(name.value);
}

// A constant opacity is the compositor's business (_NET_WM_WINDOW_OPACITY); without one the
// window stays opaque.
void X11Display::SetOpacityLocked(Native& native)
{
    const NativeLayering& layering = native.layering;
    // Removing the property is how a window becomes opaque again after having had a constant
    // alpha.
    if (!layering.layered || layering.perPixelAlpha || layering.alpha == 255) {
        XDeleteProperty(m_x, native.xwindow, m_atoms.netWmWindowOpacity);
        return;
    }
    // Stretches 8 bits to 32 by repeating the byte, so that 255 would give exactly the full
    // 0xFFFFFFFF; an alpha of 128 (0x80) gives 0x80808080.
    unsigned long opacity = layering.alpha * 0x01010101ul;
    XChangeProperty(m_x, native.xwindow, m_atoms.netWmWindowOpacity, XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(&opacity), 1);
}

void X11Display::DestroyNativeWindow(NativeWindowId id)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    DestroyXWindowLocked(*native);
    m_natives.erase(id);
    // Comes after the erase, so that the search for a new grab holder cannot find the destroyed
    // window.
    UpdatePointerGrabLocked();
}

void X11Display::ShowNativeWindow(NativeWindowId id, bool visible)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || native->visible == visible)
        return;
    native->visible = visible;
    if (!visible) {
        XUnmapWindow(m_x, native->xwindow);
        // A withdrawn window tells the window manager so (ICCCM 4.1.4).
        if (!native->unmanaged) {
            XEvent event {};
            event.xunmap.type = UnmapNotify;
            event.xunmap.event = m_root;
            event.xunmap.window = native->xwindow;
            XSendEvent(m_x, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            // Remembers whether the window manager still holds the window. Until it lets go,
            // ShowNativeWindow and SetNativeWindowMinimized record what is wanted without mapping
            // anything.
            native->withdrawing = ReadManaged(m_x, m_atoms, native->xwindow);
        }
        UpdatePointerGrabLocked();
        return;
    }
    // UpdatePointerGrabLocked uses this number to find the window shown last.
    native->shownOrder = ++m_showCount;
    // Shown again once the window manager has let it go (ICCCM 4.1.4): a state given before would be dropped with it.
    if (native->withdrawing && WindowManagerRunning(m_x, m_atoms) && ReadManaged(m_x, m_atoms, native->xwindow))
        return;
    native->withdrawing = false;
    MapShownLocked(*native);
}

void X11Display::MapShownLocked(Native& native)
{
    // The window manager dropped the state of the withdrawn window: a maximised one is mapped maximised again.
    if (!native.unmanaged)
        ChangeNetWmState(m_x, m_atoms, native.xwindow, false, native.maximized, m_atoms.netWmStateMaximizedVert,
            m_atoms.netWmStateMaximizedHorz);
    // A minimised window counts as visible but stays unmapped; SetNativeWindowMinimized maps it
    // when it is restored.
    if (!native.minimized)
        XMapRaised(m_x, native.xwindow);
    UpdatePointerGrabLocked();
}

// Gives the grab to the visible candidate that was shown last and releases it when there is none.
// With a menu and its submenu open the submenu holds it; once that is hidden, the same search
// returns the grab to the menu. Called after each change to visibility or to the set of candidates
// here, always with the new state already stored.
void X11Display::UpdatePointerGrabLocked()
{
    const Native* latest = nullptr;
    for (const auto& [id, native] : m_natives) {
        if (native.grabsPointer && native.visible && !native.minimized && native.xwindow != None
            && (!latest || native.shownOrder > latest->shownOrder))
            latest = &native;
    }
    if (!latest) {
        if (m_pointerGrab != None)
            XUngrabPointer(m_x, CurrentTime);
        m_pointerGrab = None;
        return;
    }
    if (latest->xwindow == m_pointerGrab)
        return;
    // Owner events: the program's own windows still get their pointer events as usual.
    int status = XGrabPointer(m_x, latest->xwindow, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
        GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    // A refused grab, for example because another client holds the pointer, is recorded as None,
    // so the next call tries again instead of returning early above.
    m_pointerGrab = status == GrabSuccess ? latest->xwindow : None;
}

void X11Display::SetNativeWindowBounds(NativeWindowId id, const RECT& screen)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    int width = std::max<int>(0, screen.right - screen.left);
    int height = std::max<int>(0, screen.bottom - screen.top);
    // A plain move keeps the framebuffer and its contents; only a new size pays for new pixels and
    // a new pixmap.
    if (width == native->width && height == native->height) {
        native->bounds = screen;
    } else {
        ResizeLocked(*native, screen);
        Pixmap old = native->pixmap;
        // The old pixmap has to live until this call has copied the presented part out of it.
        ReplacePixmapLocked(*native, old);
        XFreePixmap(m_x, old);
    }
    if (WantsShapeLocked(*native))
        UpdateShapeLocked(*native);
    // The window manager put it there itself: asking again could undo a newer change of its own.
    if (EqualRect(&screen, &native->placed))
        return;
    native->placed = screen;
    // The serial of the XMoveResizeWindow that follows, by which events older than this request
    // can be told from its results. No other request may come between the two lines.
    native->configureSerial = NextRequest(m_x);
    XMoveResizeWindow(m_x, native->xwindow, screen.left, screen.top, static_cast<unsigned>(std::max(1, width)),
        static_cast<unsigned>(std::max(1, height)));
    SetNormalHintsLocked(*native, screen);
}

void X11Display::RestackNativeWindows(const std::vector<NativeWindowId>& topmostFirst)
{
    Section section(*this);
    // Raising from the bottom up leaves the first one on top, with or without a window manager.
    for (auto it = topmostFirst.rbegin(); it != topmostFirst.rend(); ++it) {
        Native* native = FindLocked(*it);
        if (native && native->visible && !native->minimized)
            XRaiseWindow(m_x, native->xwindow);
    }
}

void X11Display::SetNativeWindowTitle(NativeWindowId id, const wchar_t* title)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    // A null title is stored as an empty one, since a std::wstring cannot be built from null.
    native->title = title ? title : L"";
    SetTitleLocked(*native);
}

void X11Display::SetNativeWindowMinimized(NativeWindowId id, bool minimized)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || native->minimized == minimized)
        return;
    native->minimized = minimized;
    // A window still being let go is mapped, or left unmapped, as it is then.
    if (!native->visible || native->withdrawing)
        return;
    // Iconifying is a message to the window manager. Without one, or for a window it does not
    // manage, nobody would act on it, so the window is simply unmapped.
    bool managed = !native->unmanaged && WindowManagerRunning(m_x, m_atoms);
    if (minimized) {
        if (managed)
            XIconifyWindow(m_x, native->xwindow, m_screen);
        else
            XUnmapWindow(m_x, native->xwindow);
        return;
    }
    XMapRaised(m_x, native->xwindow);
    if (managed)
        ActivateWindow(m_x, m_atoms, native->xwindow);
}

void X11Display::SetNativeWindowLayering(NativeWindowId id, const NativeLayering& layering)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    native->layering = layering;
    // The wish can change with the new layering, but also because a compositor has started or
    // stopped since the last call.
    if (WantsAlphaVisualLocked(*native) != native->argb) {
        // The visual of an X window is fixed: a window of the other kind takes its place.
        Native replacement = *native;
        // The copy shares the framebuffer, from which CreateXWindowLocked refills the new pixmap
        // with the last frame. The pixmap and graphics context still belong to the old window and
        // must not be taken along.
        replacement.argb = !native->argb;
        replacement.pixmap = None;
        replacement.gc = nullptr;
        // A new window: the manager never had it.
        replacement.withdrawing = false;
        if (CreateXWindowLocked(replacement)) {
            // The old window goes only after its successor exists, so a failure leaves it in use.
            // It has to go before the assignment, which overwrites the handles needed to free it.
            DestroyXWindowLocked(*native);
            *native = std::move(replacement);
            if (native->visible && !native->minimized)
                XMapRaised(m_x, native->xwindow);
        }
    }
    SetOpacityLocked(*native);
    // Forced, because a new colour key or alpha mode has to reach the server even where the
    // visible runs happen to be the same.
    UpdateShapeLocked(*native, true);
}

bool X11Display::MarkNativeWindowAsNotification(NativeWindowId id)
{
    Section section(*this);
    Native* native = FindLocked(id);
    // A managed window that is already on screen is refused: override-redirect takes effect when a
    // window is mapped, so the window manager would keep hold of it.
    if (!native || (!native->unmanaged && native->visible))
        return false;
    // As the convention asks of notices: out of the window manager's hands, so that they stay where placed.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    XChangeWindowAttributes(m_x, native->xwindow, CWOverrideRedirect, &attributes);
    native->unmanaged = true;
    native->notification = true;
    native->grabsPointer = false;
    // Written again because the window type depends on the two flags just set.
    SetHintsLocked(*native);
    UpdatePointerGrabLocked();
    if (native->visible && !native->minimized)
        XRaiseWindow(m_x, native->xwindow);
    return true;
}

void X11Display::SetNativeWindowShape(NativeWindowId id, const std::vector<RECT>& shape)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    native->region = shape;
    UpdateShapeLocked(*native, true);
}

void X11Display::SetNativeWindowMaximized(NativeWindowId id, bool maximized)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || native->unmanaged)
        return;
    native->maximized = maximized;
    XWindowAttributes attributes;
    // Under the EWMH the state of a mapped window is changed by asking the window manager, that of
    // an unmapped one by writing the property, so the server is asked which case this is.
    bool mapped = XGetWindowAttributes(m_x, native->xwindow, &attributes) && attributes.map_state != IsUnmapped;
    ChangeNetWmState(m_x, m_atoms, native->xwindow, mapped, maximized, m_atoms.netWmStateMaximizedVert,
        m_atoms.netWmStateMaximizedHorz);
}

void X11Display::SetNativeWindowMinimumSize(NativeWindowId id, SIZE minimum)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || (native->minimum.cx == minimum.cx && native->minimum.cy == minimum.cy))
        return;
    native->minimum = minimum;
    // The hints are written as a whole, so the place last asked for goes along with the new
    // minimum.
    SetNormalHintsLocked(*native, native->placed);
}

bool X11Display::BeginMoveDrag(NativeWindowId id, POINT screen)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || native->unmanaged)
        return false;
    // The qualifier is needed: inside this method the plain name would find the member, not the
    // free function.
    native->moveHandedOver = x11::BeginMoveDrag(m_x, m_atoms, native->xwindow, screen.x, screen.y, Button1);
    return native->moveHandedOver;
}

Framebuffer X11Display::GetFramebuffer(NativeWindowId id)
{
    // A bare lock is enough, as no request is made that could leave events behind. The returned
    // pointer belongs to the current framebuffer and has to be fetched again after a size change.
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(id);
    if (!native || !native->pixels->Data())
        return {};
    return { native->pixels->Data(), native->width, native->height, native->pixels->Stride() };
}

void X11Display::ShowPixelsLocked(Native& native, int x, int y, int width, int height)
{
    RECT area { x, y, x + width, y + height };
    // Outside presented the pixmap has undefined contents, which must not reach the screen.
    IntersectRect(&area, &area, &native.presented);
    if (!native.visible || native.minimized || IsRectEmpty(&area))
        return;
    x = area.left;
    y = area.top;
    width = area.right - area.left;
    height = area.bottom - area.top;
    XCopyArea(m_x, native.pixmap, native.xwindow, native.gc, x, y, static_cast<unsigned>(width),
        static_cast<unsigned>(height), x, y);
}

// Sends the bounding shape: the region set by the program, the outline of the visible pixels, or
// the overlap of both. Because reading the pixels happens per frame, the runs are compared with
// those sent last and an unchanged outline costs no request. Callers pass force when something
// other than the runs may have changed, such as the region, which the comparison does not see.
void X11Display::UpdateShapeLocked(Native& native, bool force)
{
    if (!WantsShapeLocked(native)) {
        // Combining with a mask of None restores the plain rectangle. It is skipped for a window
        // that never had a shape.
        if (native.shaped && m_hasShape)
            XShapeCombineMask(m_x, native.xwindow, ShapeBounding, 0, 0, None, ShapeSet);
        native.shaped = false;
        native.shape.clear();
        return;
    }
    std::vector<XRectangle> runs;
    if (WantsOutlineLocked(native)) {
        Framebuffer framebuffer { native.pixels->Data(), native.width, native.height, native.pixels->Stride() };
        const NativeLayering& layering = native.layering;
        ShapeRule rule { layering.perPixelAlpha && !native.argb, layering.colorKeyed, layering.colorKey };
        runs = VisibleRuns(framebuffer, rule);
    }
    bool same = native.shaped && runs.size() == native.shape.size()
        && std::equal(runs.begin(), runs.end(), native.shape.begin(), [](const XRectangle& a, const XRectangle& b) {
               return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
           });
    if (same && !force)
        return;
    if (native.region.empty()) {
        XShapeCombineRectangles(
            m_x, native.xwindow, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet, YXBanded);
    } else {
        std::vector<XRectangle> region;
        for (const RECT& rect : native.region) {
            // Empty rectangles are dropped. If no other is left, the window is shaped to nothing,
            // unlike an empty region list, which means no region at all.
            if (rect.right > rect.left && rect.bottom > rect.top) {
                region.push_back({ static_cast<short>(rect.left), static_cast<short>(rect.top),
                    static_cast<unsigned short>(rect.right - rect.left),
                    static_cast<unsigned short>(rect.bottom - rect.top) });
            }
        }
        // The region may list its rectangles in any order, so the server is not promised one; the
        // runs are declared as banded rows.
        XShapeCombineRectangles(m_x, native.xwindow, ShapeBounding, 0, 0, region.data(),
            static_cast<int>(region.size()), ShapeSet, Unsorted);
        if (WantsOutlineLocked(native)) {
            XShapeCombineRectangles(m_x, native.xwindow, ShapeBounding, 0, 0, runs.data(),
                static_cast<int>(runs.size()), ShapeIntersect, YXBanded);
        }
    }
    native.shape = std::move(runs);
    native.shaped = true;
}

void X11Display::PresentLocked(Native& native, const RECT& dirty)
{
    // The outline is renewed before the pixels are copied, so that the new frame is not shown
    // within the old one.
    if (WantsShapeLocked(native))
        UpdateShapeLocked(native);
    // A dirty rectangle may stick out of the window: (-5, 10, 120, 50) on one of 100x80 becomes
    // (0, 10, 100, 50), which is 100x40 pixels.
    RECT area { std::max<LONG>(0, dirty.left), std::max<LONG>(0, dirty.top), std::min<LONG>(native.width, dirty.right),
        std::min<LONG>(native.height, dirty.bottom) };
    int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return;
    // Put even when the window is hidden or minimised. ShowPixelsLocked then copies nothing, but
    // the pixmap has the frame ready for when the window appears.
    native.pixels->Put(native.pixmap, native.gc, native.depth, area.left, area.top, width, height);
    UnionRect(&native.presented, &native.presented, &area);
    ShowPixelsLocked(native, area.left, area.top, width, height);
}

void X11Display::Present(NativeWindowId id, const RECT& dirty)
{
    Section section(*this);
    if (Native* native = FindLocked(id))
        PresentLocked(*native, dirty);
}

void X11Display::WriteAndPresent(NativeWindowId id, const std::function<RECT(const Framebuffer&)>& write)
{
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native || !native->pixels->Data())
        return;
    // The callback draws under the lock, so no resize can exchange the buffer between drawing and
    // presenting. The rectangle it returns is what gets sent.
    PresentLocked(*native, write({ native->pixels->Data(), native->width, native->height, native->pixels->Stride() }));
}

NativeWindowId X11Display::NativeOf(HWND window)
{
    std::lock_guard guard(m_mutex);
    for (auto& [id, native] : m_natives) {
        if (native.window == window)
            return id;
    }
    return 0;
}

Window X11Display::XWindowOf(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(id);
    return native ? native->xwindow : None;
}

bool X11Display::HasAlphaVisual(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(id);
    return native && native->argb;
}

bool X11Display::SharesPixels(NativeWindowId id)
{
    std::lock_guard guard(m_mutex);
    Native* native = FindLocked(id);
    return native && native->pixels->Shared();
}

// Reports the whole X screen as a single primary monitor. The work area is the full screen unless
// the window manager publishes a usable one.
std::vector<MonitorDescription> X11Display::GetMonitors()
{
    Section section(*this);
    RECT bounds { 0, 0, DisplayWidth(m_x, m_screen), DisplayHeight(m_x, m_screen) };
    RECT workArea = bounds;
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(
            m_x, m_root, m_atoms.netWorkarea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &remaining, &data)
            == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count >= 4) {
            auto* values = reinterpret_cast<long*>(data);
            // The property holds x, y, width and height, whereas RECT wants edges: 0, 30, 1920,
            // 1050 becomes (0, 30, 1920, 1080). Format-32 values arrive as longs, as they do when
            // sent.
            RECT area { static_cast<LONG>(values[0]), static_cast<LONG>(values[1]),
                static_cast<LONG>(values[0] + values[2]), static_cast<LONG>(values[1] + values[3]) };
            if (area.right > area.left && area.bottom > area.top)
                workArea = area;
        }
        XFree(data);
    }
    return { { bounds, workArea, true } };
}

int X11Display::GetDpi()
{
    std::string resources;
    {
        // Only the read needs the connection; the text is parsed after the lock is released.
        Section section(*this);
        resources = ReadResourceManager(m_x, m_root);
    }
    return DpiFromResources(resources).value_or(96);
}

// Creates each cursor once and keeps it until the destructor frees it, so callers must not free
// the result.
Cursor X11Display::CursorLocked(UINT_PTR cursorId)
{
    if (auto found = m_cursors.find(cursorId); found != m_cursors.end())
        return found->second;
    Cursor cursor = None;
    if (cursorId == 0) {
        // No cursor: an empty one-pixel bitmap.
        char empty = 0;
        Pixmap blank = XCreateBitmapFromData(m_x, m_root, &empty, 1, 1);
        XColor black {};
        cursor = XCreatePixmapCursor(m_x, blank, blank, &black, &black, 0, 0);
        // The bitmap can go at once; the server keeps what the cursor needs of it.
        XFreePixmap(m_x, blank);
    } else {
        unsigned shape = XC_left_ptr;
        for (const auto& entry : StandardCursors) {
            if (entry.id == cursorId)
                shape = entry.shape;
        }
        cursor = XCreateFontCursor(m_x, shape);
    }
    m_cursors.emplace(cursorId, cursor);
    return cursor;
}

void X11Display::SetCursorShape(UINT_PTR cursorId)
{
    Section section(*this);
    if (cursorId == m_cursorShape)
        return;
    // Remembered so that CreateXWindowLocked can give the same cursor to windows made later.
    m_cursorShape = cursorId;
    Cursor cursor = CursorLocked(cursorId);
    for (auto& [id, native] : m_natives)
        XDefineCursor(m_x, native.xwindow, cursor);
}

POINT X11Display::GetPointerPosition()
{
    Section section(*this);
    Window root, child;
    int rootX, rootY, x, y;
    unsigned mask;
    // The query fails while the pointer is on another screen of the display; the last known
    // position is returned then.
    if (XQueryPointer(m_x, m_root, &root, &child, &rootX, &rootY, &x, &y, &mask))
        m_pointer = { rootX, rootY };
    return m_pointer;
}

bool X11Display::SetPointerPosition(POINT screen)
{
    Section section(*this);
    XWarpPointer(m_x, None, m_root, 0, 0, 0, 0, screen.x, screen.y);
    m_pointer = screen;
    return true;
}

bool X11Display::SetPointerAcceleration(int numerator, int denominator, int threshold)
{
    // Checked here because the server's complaint about bad values would end in IgnoreError and
    // the call would seem to have worked.
    if (numerator < 1 || denominator < 1 || threshold < 0)
        return false;
    Section section(*this);
    XChangePointerControl(m_x, True, True, numerator, denominator, threshold);
    // The setting is in force for all clients by the time this returns.
    XSync(m_x, False);
    return true;
}

ULONGLONG X11Display::Now()
{
    using namespace std::chrono;
    // Counts from an arbitrary start and is not moved by changes to the wall clock, so only
    // differences between two values mean anything.
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

X11Keyboard& X11Display::KeyboardLocked()
{
    // Created on first use, so a program that translates no keys does not pay for it; the caller's
    // lock keeps two threads from creating it twice.
    if (!m_keyboard)
        m_keyboard = std::make_unique<X11Keyboard>(m_x);
    return *m_keyboard;
}

int X11Display::TranslateKey(UINT virtualKey, UINT scanCode, const BYTE* keyState, wchar_t* buffer, int size)
{
    Section section(*this);
    return KeyboardLocked().Translate(virtualKey, scanCode, keyState, buffer, size);
}

bool X11Display::SetRawKeyboard(bool enabled)
{
    Section section(*this);
    return m_rawKeyboard->Select(enabled);
}

std::wstring X11Display::KeyCapText(const KeyboardKey& key)
{
    Section section(*this);
    return KeyboardLocked().CapText(key.evdev);
}

}

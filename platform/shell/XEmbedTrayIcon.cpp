/*
 * Docks a small X window in the system tray and paints the icon into it with cairo. Create finds
 * the tray, builds the window, asks for docking and then starts a thread that handles the window's
 * events. Update only replaces the locked state and writes to a pipe, which wakes the thread to
 * repaint. Destruction sets a flag, wakes and joins the thread, and then frees the X resources.
 */
#include "platform/shell/XEmbedTrayIcon.h"

#include "platform/window/Messages.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

namespace {

    constexpr long kRequestDock = 0;
    constexpr long kXEmbedVersion = 0;
    constexpr long kXEmbedMapped = 1;
    // Size in pixels until the tray resizes the window; Paint fits the picture to whatever size
    // results.
    constexpr int kDefaultSize = 22;

    // The tray may go away at any moment; the default handler would end the process on the error.
    int IgnoreError(Display*, XErrorEvent*) { return 0; }

    // Other buttons, such as 4 and 5 for the wheel, give 0, which Handle drops.
    UINT MouseMessage(unsigned button, bool pressed)
    {
        switch (button) {
        case Button1:
            return pressed ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        case Button2:
            return pressed ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        case Button3:
            return pressed ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        default:
            return 0;
        }
    }

    // The visual the tray asks its icons to use (_NET_SYSTEM_TRAY_VISUAL), when it is a 32-bit one.
    Visual* TrayVisual(Display* display, Window manager, int screen, int& depth)
    {
        Atom visualAtom = XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False);
        Atom type;
        int format;
        unsigned long count, remaining;
        unsigned char* data = nullptr;
        Visual* visual = nullptr;
        // A missing property also counts as Success, with a count of 0, so data and count are
        // tested too. The caller's depth changes only when a visual is returned.
        if (XGetWindowProperty(
                display, manager, visualAtom, 0, 1, False, XA_VISUALID, &type, &format, &count, &remaining, &data)
                == Success
            && data && count == 1) {
            XVisualInfo wanted {};
            // Xlib delivers 32-bit property items as longs, whatever the size of a long is.
            wanted.visualid = *reinterpret_cast<unsigned long*>(data);
            wanted.screen = screen;
            int found = 0;
            if (XVisualInfo* info = XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &wanted, &found)) {
                if (found > 0 && info->depth == 32) {
                    visual = info->visual;
                    depth = 32;
                }
                XFree(info);
            }
        }
        if (data)
            XFree(data);
        return visual;
    }

}

// Once the thread runs, it alone uses the display and the window until the destructor has joined
// it. State and stopping are what threads share, under the mutex.
struct XEmbedTrayIcon::Native {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    // A pipe, because the thread sleeps in poll on the X connection and can watch a second
    // descriptor there.
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;
    std::mutex mutex;
    TrayIconState state;
    bool stopping = false;

    ~Native()
    {
        // Create can give up at any step, so each resource is tested. The thread goes first
        // because it uses all the others, and the display closes after the window and colormap
        // that belong to it.
        if (thread.joinable()) {
            {
                std::lock_guard guard(mutex);
                stopping = true;
            }
            Wake();
            thread.join();
        }
        if (window)
            XDestroyWindow(display, window);
        if (colormap)
            XFreeColormap(display, colormap);
        if (display)
            XCloseDisplay(display);
        if (wakeRead >= 0)
            close(wakeRead);
        if (wakeWrite >= 0)
            close(wakeWrite);
    }

    // The pipe does not block: when it is full the write fails, but the bytes still in it wake the
    // thread anyway.
    void Wake()
    {
        char byte = 1;
        [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
    }

    void Paint()
    {
        // Drawing from a copy keeps Update from waiting for the X server.
        TrayIconState current;
        {
            std::lock_guard guard(mutex);
            current = state;
        }
        XWindowAttributes attributes;
        // With errors ignored, a window that has gone shows up here as a zero result.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 || attributes.height <= 0)
            return;
        // The picture is blended over what is there, so the old one must be cleared away first.
        XClearWindow(display, window);
        if (current.iconPixels.empty())
            return;
        cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, current.iconWidth, current.iconHeight);
        auto* rows = cairo_image_surface_get_data(icon);
        int stride = cairo_image_surface_get_stride(icon);
        cairo_surface_flush(icon);
        for (int y = 0; y < current.iconHeight; ++y) {
            // Cairo may pad its rows, so the step from row to row is the stride and not the width.
            auto* row = reinterpret_cast<std::uint32_t*>(rows + y * stride);
            for (int x = 0; x < current.iconWidth; ++x) {
                std::uint32_t pixel = current.iconPixels[static_cast<std::size_t>(y) * current.iconWidth + x];
                std::uint32_t alpha = pixel >> 24;
                // Cairo's ARGB32 is premultiplied while the state is not: channel 128 at alpha 128
                // becomes (16384 + 127) / 255 = 64, the reverse of what ReadIconPixels does.
                auto premultiply = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
                row[x] = (alpha << 24) | (premultiply((pixel >> 16) & 0xFF) << 16)
                    | (premultiply((pixel >> 8) & 0xFF) << 8) | premultiply(pixel & 0xFF);
            }
        }
        // Cairo has to be told about pixels written behind its back before it uses the surface.
        cairo_surface_mark_dirty(icon);
        cairo_surface_t* target
            = cairo_xlib_surface_create(display, window, attributes.visual, attributes.width, attributes.height);
        cairo_t* cairo = cairo_create(target);
        // The whole slot the tray gives, centred, without stretching the picture.
        double scale = std::min(static_cast<double>(attributes.width) / current.iconWidth,
            static_cast<double>(attributes.height) / current.iconHeight);
        // Moving before scaling keeps the offset in window pixels. A 32 by 32 icon in a slot 22
        // wide and 24 high is scaled by 0.6875 to 22 by 22 and lands at (0, 1).
        cairo_translate(cairo, (attributes.width - current.iconWidth * scale) / 2,
            (attributes.height - current.iconHeight * scale) / 2);
        cairo_scale(cairo, scale, scale);
        cairo_set_source_surface(cairo, icon, 0, 0);
        cairo_paint(cairo);
        cairo_destroy(cairo);
        cairo_surface_destroy(target);
        cairo_surface_destroy(icon);
        XFlush(display);
    }

    void Run()
    {
        pollfd watched[2] = { { ConnectionNumber(display), POLLIN, 0 }, { wakeRead, POLLIN, 0 } };
        for (;;) {
            // Xlib may already have read events into its own queue, where poll cannot see them, so
            // the queue is emptied before each wait.
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                Handle(event);
            }
            if (poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            if (watched[1].revents & POLLIN) {
                char drained[64];
                // Takes up to 64 wakes at once; one repaint serves them all, since Paint reads the
                // latest state.
                [[maybe_unused]] ssize_t count = read(wakeRead, drained, sizeof(drained));
                {
                    // Checked before painting, so that a stop request ends the thread without
                    // another draw.
                    std::lock_guard guard(mutex);
                    if (stopping)
                        return;
                }
                Paint();
            }
        }
    }

    void Handle(const XEvent& event)
    {
        // The count tells how many Expose events are still to follow; only the last of a series
        // repaints.
        if (event.type == Expose && event.xexpose.count == 0) {
            Paint();
        } else if (event.type == ConfigureNotify) {
            // The tray has moved or resized the window, and the scale depends on its size.
            Paint();
        } else if (event.type == ButtonPress || event.type == ButtonRelease) {
            UINT message = MouseMessage(event.xbutton.button, event.type == ButtonPress);
            if (!message)
                return;
            std::lock_guard guard(mutex);
            ReportTrayClick(state, message);
        }
    }
};

std::unique_ptr<TrayIcon> XEmbedTrayIcon::Create(const TrayIconState& state)
{
    // Any early return below leaves the cleanup to Native's destructor.
    auto native = std::make_unique<Native>();
    native->state = state;
    native->display = XOpenDisplay(nullptr);
    if (!native->display)
        return nullptr;
    XSetErrorHandler(IgnoreError);
    Display* display = native->display;
    int screen = DefaultScreen(display);
    std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    // A tray owns the selection named after its screen, _NET_SYSTEM_TRAY_S0 for screen 0; no owner
    // means no tray.
    Window manager = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
    if (manager == None)
        return nullptr;
    int depth = DefaultDepth(display, screen);
    native->visual = TrayVisual(display, manager, screen, depth);
    XSetWindowAttributes attributes {};
    unsigned long mask = CWEventMask;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    // A window whose visual differs from its parent's needs its own colormap and border pixel, or
    // the server refuses it with BadMatch. Background pixel 0 is fully transparent at depth 32.
    if (native->visual) {
        native->colormap = XCreateColormap(display, RootWindow(display, screen), native->visual, AllocNone);
        attributes.colormap = native->colormap;
        attributes.background_pixel = 0;
        attributes.border_pixel = 0;
        mask |= CWColormap | CWBackPixel | CWBorderPixel;
    } else {
        native->visual = DefaultVisual(display, screen);
        // Shows the parent's background behind the icon, which requires the parent to have the
        // same depth.
        attributes.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    native->window = XCreateWindow(display, RootWindow(display, screen), 0, 0, kDefaultSize, kDefaultSize, 0, depth,
        InputOutput, native->visual, mask, &attributes);
    // Trays size an icon from its normal hints, and to a single pixel without them.
    XSizeHints size {};
    size.flags = PMinSize | PBaseSize;
    size.min_width = size.base_width = kDefaultSize;
    size.min_height = size.base_height = kDefaultSize;
    XSetWMNormalHints(display, native->window, &size);
    Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    // Format 32 data is passed as longs. The mapped flag asks the tray to map the window once it
    // is embedded, so there is no XMapWindow here.
    long info[2] = { kXEmbedVersion, kXEmbedMapped };
    XChangeProperty(display, native->window, xembedInfo, xembedInfo, 32, PropModeReplace,
        reinterpret_cast<unsigned char*>(info), 2);
    if (!state.tip.empty())
        XStoreName(display, native->window, state.tip.c_str());

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = manager;
    request.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kRequestDock;
    request.xclient.data.l[2] = static_cast<long>(native->window);
    XSendEvent(display, manager, False, NoEventMask, &request);
    // Waits until the server has processed the window and the dock request, before the thread
    // takes over the display.
    XSync(display, False);

    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    native->wakeRead = wake[0];
    native->wakeWrite = wake[1];
    // Moving the unique_ptr below does not move the Native, so this pointer holds until the
    // destructor has joined the thread.
    Native* running = native.get();
    native->thread = std::thread([running] { running->Run(); });
    return std::unique_ptr<TrayIcon>(new XEmbedTrayIcon(std::move(native)));
}

XEmbedTrayIcon::XEmbedTrayIcon(std::unique_ptr<Native> native)
    : m_native(std::move(native))
{
}

XEmbedTrayIcon::~XEmbedTrayIcon() = default;

// Returns without waiting for the repaint, which happens on the icon's thread.
void XEmbedTrayIcon::Update(const TrayIconState& state)
{
    {
        std::lock_guard guard(m_native->mutex);
        m_native->state = state;
    }
    m_native->Wake();
}

}

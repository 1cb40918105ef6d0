// The layer's headers come first: GLib's TRUE and FALSE macros and Xlib's would spoil its constants.
#include "platform/shell/TrayAreaWatcher.h"
#include "platform/window/WinUser.h"

#include "platform/shell/SessionBusConnection.h"
#include "platform/shell/ShellBusThread.h"

#include <gio/gio.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace platform {

namespace {

    constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
    constexpr char kWatcherPath[] = "/StatusNotifierWatcher";

    // As the shell does when its taskbar starts.
    void AnnounceTrayArea() { PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0); }

    // The area's display may go away at any moment; the default handler would end the process on the error.
    int IgnoreError(Display*, XErrorEvent*) { return 0; }

}

// A watcher that takes the well-known name, and a host that registers with it, on a connection of its own.
struct TrayAreaWatcher::BusSide {
    GDBusConnection* bus = nullptr;
    guint ownerSubscription = 0;
    guint hostSubscription = 0;

    ~BusSide()
    {
        for (guint subscription : { ownerSubscription, hostSubscription }) {
            if (subscription)
                g_dbus_connection_signal_unsubscribe(bus, subscription);
        }
        if (bus)
            SessionBusClose()(bus);
    }

    static void OnOwnerChanged(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer)
    {
        const gchar* newOwner = nullptr;
        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &newOwner);
        if (newOwner && *newOwner)
            AnnounceTrayArea();
    }

    static void OnHostRegistered(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer)
    {
        AnnounceTrayArea();
    }

    // On the bus thread; null without a session bus.
    static std::unique_ptr<BusSide> Watch()
    {
        GDBusConnection* bus = OpenSessionBus();
        if (!bus)
            return nullptr;
        auto side = std::make_unique<BusSide>();
        side->bus = bus;
        side->ownerSubscription = g_dbus_connection_signal_subscribe(side->bus, "org.freedesktop.DBus",
            "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus", kWatcherName, G_DBUS_SIGNAL_FLAGS_NONE,
            &BusSide::OnOwnerChanged, nullptr, nullptr);
        side->hostSubscription
            = g_dbus_connection_signal_subscribe(side->bus, nullptr, kWatcherName, "StatusNotifierHostRegistered",
                kWatcherPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &BusSide::OnHostRegistered, nullptr, nullptr);
        return side;
    }
};

// The root window's MANAGER messages, which a tray sends when it takes the selection, read on a thread.
struct TrayAreaWatcher::DisplaySide {
    Display* display = nullptr;
    Atom manager = 0;
    Atom selection = 0;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread thread;
    // The display went away: Xlib's default would end the process.
    std::atomic<bool> lost { false };

    ~DisplaySide()
    {
        if (thread.joinable()) {
            char byte = 1;
            [[maybe_unused]] ssize_t written = write(wakeWrite, &byte, 1);
            thread.join();
        }
        if (display)
            XCloseDisplay(display);
        for (int end : { wakeRead, wakeWrite }) {
            if (end >= 0)
                close(end);
        }
    }

    void Run()
    {
        pollfd watched[2] = { { ConnectionNumber(display), POLLIN, 0 }, { wakeRead, POLLIN, 0 } };
        for (;;) {
            while (!lost && XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ClientMessage && event.xclient.message_type == manager
                    && static_cast<Atom>(event.xclient.data.l[1]) == selection)
                    AnnounceTrayArea();
            }
            if (lost)
                return;
            if (poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            if (watched[1].revents & POLLIN)
                return;
        }
    }

    // Null without an X display.
    static std::unique_ptr<DisplaySide> Watch()
    {
        auto side = std::make_unique<DisplaySide>();
        side->display = XOpenDisplay(nullptr);
        if (!side->display)
            return nullptr;
        XSetErrorHandler(IgnoreError);
        XSetIOErrorExitHandler(
            side->display, [](Display*, void* data) { static_cast<DisplaySide*>(data)->lost = true; }, side.get());
        const int screen = DefaultScreen(side->display);
        side->manager = XInternAtom(side->display, "MANAGER", False);
        side->selection = XInternAtom(side->display, ("_NET_SYSTEM_TRAY_S" + std::to_string(screen)).c_str(), False);
        XSelectInput(side->display, RootWindow(side->display, screen), StructureNotifyMask);
        XFlush(side->display);
        int wake[2];
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
            return nullptr;
        side->wakeRead = wake[0];
        side->wakeWrite = wake[1];
        DisplaySide* running = side.get();
        side->thread = std::thread([running] { running->Run(); });
        return side;
    }
};

std::unique_ptr<TrayAreaWatcher> TrayAreaWatcher::Start()
{
    std::unique_ptr<BusSide> bus;
    ShellBusThread::Get().Run([&bus] { bus = BusSide::Watch(); });
    std::unique_ptr<DisplaySide> display = DisplaySide::Watch();
    if (!bus && !display)
        return nullptr;
    return std::unique_ptr<TrayAreaWatcher>(new TrayAreaWatcher(std::move(bus), std::move(display)));
}

TrayAreaWatcher::TrayAreaWatcher(std::unique_ptr<BusSide> bus, std::unique_ptr<DisplaySide> display)
    : m_bus(std::move(bus))
    , m_display(std::move(display))
{
}

TrayAreaWatcher::~TrayAreaWatcher()
{
    // The bus side's callbacks run on the bus thread: it goes there.
    ShellBusThread::Get().Run([this] { m_bus.reset(); });
}

}

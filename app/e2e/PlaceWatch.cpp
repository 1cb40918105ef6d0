/*
 * Records where named top-level windows showed, from a thread with its own X connection. The
 * constructor takes stock of the windows already there and starts the thread, which turns the root
 * window's events into rectangles filed by window name. Take sends a byte through a pipe to wake
 * the thread, waits until the events up to its question are handled and carries the list away. The
 * mutex guards the places and the question counters; the window map is the thread's own once it
 * runs.
 */
#include "app/e2e/PlaceWatch.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace e2e {

namespace {

    // Windows come and go while the watch looks at them: their errors are not the test's.
    int IgnoreError(::Display*, XErrorEvent*) { return 0; }

    // X gives the corner outside the border but the size inside it: x 10, width 100 and border 2
    // end at 114.
    Rect Outer(int x, int y, int width, int height, int border)
    {
        return { x, y, x + width + 2 * border, y + height + 2 * border };
    }

}

PlaceWatch::PlaceWatch(const std::string& displayName)
{
    int pipeEnds[2];
    // Non-blocking, so that Watch can read the pipe until it is empty without getting stuck.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_stopRead = pipeEnds[0];
    m_stopWrite = pipeEnds[1];
    XSetErrorHandler(IgnoreError);
    m_connection = XOpenDisplay(displayName.c_str());
    if (!m_connection)
        return;
    const Window root = DefaultRootWindow(m_connection);
    // Selected before the tree is read, so that a window created in between is reported by an
    // event if the list lacks it.
    XSelectInput(m_connection, root, SubstructureNotifyMask);
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(m_connection, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            Track(children[i]);
        if (children)
            XFree(children);
    }
    m_thread = std::thread([this] { Watch(); });
}

PlaceWatch::~PlaceWatch()
{
    if (m_thread.joinable()) {
        const char stop = 's';
        (void)!write(m_stopWrite, &stop, 1);
        // The thread uses the connection and the pipe, so it has to end before they are closed.
        m_thread.join();
    }
    if (m_connection)
        XCloseDisplay(m_connection);
    if (m_stopRead >= 0)
        close(m_stopRead);
    if (m_stopWrite >= 0)
        close(m_stopWrite);
}

std::vector<Rect> PlaceWatch::Take(const std::string& name)
{
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable())
        return {};
    const unsigned long question = ++m_asked;
    const char ask = 'a';
    (void)!write(m_stopWrite, &ask, 1);
    // The wait gives up the mutex, which Watch needs to record places and to store its answer.
    m_answer.wait(lock, [&] { return m_answered >= question; });
    std::vector<Rect> places = std::move(m_places[name]);
    m_places.erase(name);
    return places;
}

void PlaceWatch::Watch()
{
    pollfd fds[2] = { { ConnectionNumber(m_connection), POLLIN, 0 }, { m_stopRead, POLLIN, 0 } };
    for (;;) {
        // Emptied before poll, because events Xlib has already read into its queue no longer make
        // the socket readable.
        while (XPending(m_connection)) {
            XEvent event;
            XNextEvent(m_connection, &event);
            Handle(event);
        }
        if (poll(fds, 2, -1) < 0)
            continue;
        bool stop = false;
        bool asked = false;
        char signal;
        // Takes all waiting bytes at once; several questions are then answered together, by the
        // highest number.
        while (read(m_stopRead, &signal, 1) == 1) {
            stop = stop || signal == 's';
            asked = asked || signal == 'a';
        }
        if (stop)
            return;
        if (!asked)
            continue;
        std::unique_lock lock(m_mutex);
        const unsigned long question = m_asked;
        // Handle can reach Seen, which locks the same mutex, so it must be free while the events
        // are worked through.
        lock.unlock();
        // The reply comes after every event the server sent before it.
        XSync(m_connection, False);
        while (XPending(m_connection)) {
            XEvent event;
            XNextEvent(m_connection, &event);
            Handle(event);
        }
        lock.lock();
        m_answered = question;
        m_answer.notify_all();
    }
}

void PlaceWatch::Track(unsigned long window)
{
    // This fails for a window that has gone meanwhile, which is then not tracked.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_connection, window, &attributes))
        return;
    TopLevel& top = m_windows[window];
    top.rect = Outer(attributes.x, attributes.y, attributes.width, attributes.height, attributes.border_width);
    top.mapped = attributes.map_state != IsUnmapped;
    // Only remembered, not recorded: a window already showing enters the places when it next
    // moves, resizes or is mapped.
    if (top.mapped)
        top.name = NameUnder(window);
}

void PlaceWatch::Handle(const XEvent& event)
{
    const Window root = DefaultRootWindow(m_connection);
    switch (event.type) {
    case CreateNotify: {
        const XCreateWindowEvent& created = event.xcreatewindow;
        if (created.parent == root)
            m_windows[created.window].rect
                = Outer(created.x, created.y, created.width, created.height, created.border_width);
        break;
    }
    case ConfigureNotify: {
        const XConfigureEvent& configured = event.xconfigure;
        auto found = m_windows.find(configured.window);
        if (configured.event != root || found == m_windows.end())
            break;
        found->second.rect
            = Outer(configured.x, configured.y, configured.width, configured.height, configured.border_width);
        // A move while unmapped updates the rectangle alone; MapNotify then records where the
        // window comes up.
        if (found->second.mapped)
            Seen(found->second);
        break;
    }
    case MapNotify: {
        auto found = m_windows.find(event.xmap.window);
        if (event.xmap.event != root || found == m_windows.end())
            break;
        found->second.mapped = true;
        found->second.name = NameUnder(event.xmap.window);
        Seen(found->second);
        break;
    }
    case UnmapNotify:
        if (auto found = m_windows.find(event.xunmap.window); event.xunmap.event == root && found != m_windows.end())
            found->second.mapped = false;
        break;
    case ReparentNotify:
        if (event.xreparent.event != root)
            break;
        if (event.xreparent.parent == root)
            Track(event.xreparent.window);
        else
            m_windows.erase(event.xreparent.window);
        break;
    case DestroyNotify:
        if (event.xdestroywindow.event == root)
            m_windows.erase(event.xdestroywindow.window);
        break;
    default:
        break;
    }
}

std::string PlaceWatch::NameUnder(unsigned long window)
{
    // Breadth first, so the window's own name wins over a child's, and a child's over a
    // grandchild's.
    std::vector<Window> pending { window };
    while (!pending.empty()) {
        const Window next = pending.front();
        pending.erase(pending.begin());
        char* name = nullptr;
        if (XFetchName(m_connection, next, &name) && name) {
            std::string found = name;
            XFree(name);
            if (!found.empty())
                return found;
        }
        Window rootReturn = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(m_connection, next, &rootReturn, &parent, &children, &count)) {
            pending.insert(pending.end(), children, children + count);
            if (children)
                XFree(children);
        }
    }
    return {};
}

void PlaceWatch::Seen(const TopLevel& window)
{
    if (window.name.empty())
        return;
    std::lock_guard lock(m_mutex);
    std::vector<Rect>& places = m_places[window.name];
    // Only a repeat of the last place is dropped: A, A, B, A is kept as A, B, A.
    if (places.empty() || places.back() != window.rect)
        places.push_back(window.rect);
}

}

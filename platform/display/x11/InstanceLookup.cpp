#include "platform/display/x11/InstanceLookup.h"

#include "platform/display/x11/X11Display.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwctype>

namespace platform::x11 {

namespace {

    constexpr long MaxNamesLength = 1 << 16;

    std::wstring Folded(std::wstring name)
    {
        std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
        return name;
    }

    bool Carries(::Display* display, const AtomTable& atoms, Window window, const std::wstring& folded)
    {
        for (auto& name : ReadPropertyNames(display, atoms, window)) {
            if (Folded(name) == folded)
                return true;
        }
        return false;
    }

    std::vector<Window> ChildrenTopmostFirst(::Display* display, Window parent)
    {
        Window root, grandparent;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> result;
        if (!XQueryTree(display, parent, &root, &grandparent, &children, &count))
            return result;
        result.assign(children, children + count);
        if (children)
            XFree(children);
        std::reverse(result.begin(), result.end());
        return result;
    }

}

void WritePropertyNames(
    ::Display* display, const AtomTable& atoms, Window window, const std::vector<std::wstring>& names)
{
    if (names.empty()) {
        XDeleteProperty(display, window, atoms.windowPropertyNames);
        return;
    }
    std::string joined;
    for (auto& name : names) {
        joined += ToUtf8(name);
        joined += '\0';
    }
    XChangeProperty(display, window, atoms.windowPropertyNames, atoms.utf8String, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(joined.data()), static_cast<int>(joined.size()));
}

std::vector<std::wstring> ReadPropertyNames(::Display* display, const AtomTable& atoms, Window window)
{
    std::vector<std::wstring> names;
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, atoms.windowPropertyNames, 0, MaxNamesLength / 4, False, atoms.utf8String,
            &type, &format, &count, &remaining, &data)
            != Success
        || !data)
        return names;
    if (type == atoms.utf8String && format == 8) {
        std::string_view all(reinterpret_cast<const char*>(data), count);
        while (!all.empty()) {
            size_t end = all.find('\0');
            std::string_view name = all.substr(0, end);
            if (!name.empty())
                names.push_back(FromUtf8(name));
            all.remove_prefix(end == std::string_view::npos ? all.size() : end + 1);
        }
    }
    XFree(data);
    return names;
}

Window FindWindowWithProperty(::Display* display, const AtomTable& atoms, const std::wstring& name)
{
    std::wstring folded = Folded(name);
    for (Window window : ChildrenTopmostFirst(display, DefaultRootWindow(display))) {
        if (Carries(display, atoms, window, folded))
            return window;
        // A reparenting window manager puts each client window inside a frame of its own.
        for (Window client : ChildrenTopmostFirst(display, window)) {
            if (Carries(display, atoms, client, folded))
                return client;
        }
    }
    return None;
}

void RequestActivation(::Display* display, const AtomTable& atoms, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.activateRequest;
    event.xclient.format = 32;
    // With no event mask the message goes to the client that created the window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void X11Display::PublishWindowProperty(NativeWindowId id, const wchar_t* name, bool present)
{
    if (!name || !*name)
        return;
    Section section(*this);
    Native* native = FindLocked(id);
    if (!native)
        return;
    std::wstring folded = Folded(name);
    std::erase_if(native->propertyNames, [&](const std::wstring& known) { return Folded(known) == folded; });
    if (present)
        native->propertyNames.push_back(name);
    WritePropertyNames(m_x, m_atoms, native->xwindow, native->propertyNames);
}

bool X11Display::ActivateWindowWithProperty(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    Section section(*this);
    Window window = FindWindowWithProperty(m_x, m_atoms, name);
    if (window == None)
        return false;
    RequestActivation(m_x, m_atoms, window);
    return true;
}

}

/*
 * Turns the text of an X resource database into a DPI number, and fetches that text from the root
 * window. ReadResourceManager copies the property out of Xlib's buffer; DpiFromResources parses
 * such a text in a database that lives for a single lookup, then accepts the value only if it is a
 * complete number in range. The two share no state, so the parsing needs no display connection.
 */
#include "platform/display/x11/ResourceDpi.h"

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <mutex>

namespace platform::x11 {

namespace {

    // 25 % to 1000 %; anything else is a typing error in someone's .Xresources.
    constexpr double kLowestDpi = 24;
    constexpr double kHighestDpi = 960;
    // Desktops write a few kilobytes; of a larger property only the first megabyte is read.
    constexpr long kResourceLimitWords = 1 << 18;

    class ResourceDatabase {
    public:
        explicit ResourceDatabase(const std::string& text)
            : m_database(XrmGetStringDatabase(text.c_str()))
        {
        }
        ~ResourceDatabase()
        {
            if (m_database)
                XrmDestroyDatabase(m_database);
        }
        ResourceDatabase(const ResourceDatabase&) = delete;
        ResourceDatabase& operator=(const ResourceDatabase&) = delete;

        std::optional<std::string> Value(const char* name, const char* className) const
        {
            char* type = nullptr;
            XrmValue value {};
            if (!m_database || !XrmGetResource(m_database, name, className, &type, &value) || !value.addr)
                return std::nullopt;
            // The size Xrm reports for a string counts its terminating NUL, which would otherwise
            // stay in the result and make the number parse stop short of the end.
            return std::string(
                value.addr, value.size && value.addr[value.size - 1] == '\0' ? value.size - 1 : value.size);
        }

    private:
        XrmDatabase m_database;
    };

}

std::optional<int> DpiFromResources(const std::string& resources)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { XrmInitialize(); });
    const auto text = ResourceDatabase(resources).Value("Xft.dpi", "Xft.Dpi");
    if (!text)
        return std::nullopt;
    const char* begin = text->data();
    const char* last = begin + text->size();
    while (last > begin && std::isspace(static_cast<unsigned char>(last[-1])))
        --last;
    double dpi = 0;
    const auto [end, error] = std::from_chars(begin, last, dpi);
    // Text such as "96dpi" parses as 96 but leaves end before last, so it is refused. The range
    // test is negated as a whole so that NaN, which fails both comparisons, is refused too.
    if (error != std::errc() || end != last || !(dpi >= kLowestDpi && dpi <= kHighestDpi))
        return std::nullopt;
    return static_cast<int>(std::lround(dpi));
}

std::string ReadResourceManager(::Display* display, Window root)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, kResourceLimitWords, False, XA_STRING, &type, &format,
            &count, &remaining, &data)
            == Success
        && data) {
        if (type == XA_STRING && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

}

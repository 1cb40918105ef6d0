/*
 * Decides whether a string is a web URL: length and characters are checked first, then GLib parses
 * the UTF-8 form and scheme and host are judged.
 */
#include "platform/shell/WebAddress.h"

#include "platform/text/CodePage.h"

#include <glib.h>

#include <cwchar>
#include <memory>

namespace platform {

namespace {

    constexpr std::size_t kMaxAddressLength = 2048;

    struct UriDeleter {
        void operator()(GUri* uri) const { g_uri_unref(uri); }
    };

}

// The text must not be null; ShellExecuteW tests that before it calls.
bool IsWebAddress(const wchar_t* text)
{
    std::size_t length = std::wcslen(text);
    if (length == 0 || length > kMaxAddressLength)
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] <= L' ' || text[i] == 0x7F)
            return false;
    }
    std::string utf8 = ToUtf8(text);
    std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(utf8.c_str(), G_URI_FLAGS_NONE, nullptr));
    if (!uri)
        return false;
    // Not null, since g_uri_parse accepts only absolute URIs; the host may be missing.
    const char* scheme = g_uri_get_scheme(uri.get());
    const char* host = g_uri_get_host(uri.get());
    return (g_ascii_strcasecmp(scheme, "http") == 0 || g_ascii_strcasecmp(scheme, "https") == 0) && host && *host;
}

}

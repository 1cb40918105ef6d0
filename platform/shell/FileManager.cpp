/*
 * Turns existing absolute paths into item lists and asks the desktop's file manager over the
 * session bus to show them. A list made by ILCreateFromPathW holds one path and belongs to the
 * caller until ILFree. SHOpenFolderAndSelectItems converts the paths to file URIs before it opens
 * a bus connection, so a bad item is refused without touching the bus.
 */
#include "platform/shell/ShlObj.h"

#include "platform/files/FileSystem.h"
#include "platform/shell/SessionBusConnection.h"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <sys/stat.h>

struct ITEMIDLIST {
    std::string path;
};

namespace {

constexpr char kService[] = "org.freedesktop.FileManager1";
constexpr char kObjectPath[] = "/org/freedesktop/FileManager1";
constexpr int kCallTimeoutMs = 10000;

bool AddUri(GVariantBuilder& uris, const ITEMIDLIST* item)
{
    gchar* uri = item ? g_filename_to_uri(item->path.c_str(), nullptr, nullptr) : nullptr;
    if (!uri)
        return false;
    g_variant_builder_add(&uris, "s", uri);
    g_free(uri);
    return true;
}

}

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path)
{
    if (!path)
        return nullptr;
    std::string native = platform::NativePath(path);
    struct stat status { };
    // An item list stands for something that exists: a relative path such as "docs/a.txt", or one
    // that stat cannot reach, gives null.
    if (native.empty() || native[0] != '/' || stat(native.c_str(), &status) != 0)
        return nullptr;
    return new ITEMIDLIST { std::move(native) };
}

void ILFree(ITEMIDLIST* list) { delete list; }

HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD)
{
    if (!folder || (count > 0 && !items))
        return E_INVALIDARG;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    // With no items the folder itself is sent to ShowFolders. Otherwise only the items are sent,
    // and the folder merely has to be non-null.
    bool valid = count > 0 ? true : AddUri(uris, folder);
    for (UINT i = 0; i < count && valid; ++i)
        valid = AddUri(uris, items[i]);
    if (!valid) {
        g_variant_builder_clear(&uris);
        return E_INVALIDARG;
    }
    platform::SessionBusConnection connection(platform::OpenSessionBus());
    if (!connection) {
        g_variant_builder_clear(&uris);
        return E_FAIL;
    }
    // The parameters take over the builder's contents, so only the earlier exits clear it.
    GVariant* reply = g_dbus_connection_call_sync(connection.get(), kService, kObjectPath, kService,
        count > 0 ? "ShowItems" : "ShowFolders", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, nullptr);
    if (!reply)
        return E_FAIL;
    g_variant_unref(reply);
    return S_OK;
}

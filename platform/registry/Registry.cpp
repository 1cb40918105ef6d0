/*
 * Implements the registry calls on two back ends: the values of the autostart key are desktop
 * entry files, while keys and all other values live in the tree of RegistryStore. A handle stands
 * only for a path and the rights asked for, so the value functions look the handle up, check its
 * rights and then find the key again. Tree access runs inside RegistryStore::Read or Modify, which
 * lock the store and reload it as needed; Modify also writes a changed tree to disk. Text is held
 * as UTF-16 and converted to and from wchar_t at this boundary.
 */
#include "platform/registry/Registry.h"

#include "platform/base/WinError.h"
#include "platform/registry/AutostartEntry.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/CodePage.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>

using platform::registry::RegistryStore;
using platform::registry::RegistryTree;

namespace {

constexpr UINT CodePageUtf16Le = 1200;

// Holds the key by path and not by pointer, because the store may replace its whole tree between
// two calls.
struct OpenKey {
    std::wstring path;
    // Recorded on opening and tested by the value functions. KEY_READ (0x20019) contains the bit
    // of KEY_QUERY_VALUE (1) but not that of KEY_SET_VALUE (2), so such a handle can query but not
    // change.
    REGSAM access = 0;
};

// Open keys by handle. Handles count up and are never reused within the process.
class KeyHandles {
public:
    static KeyHandles& Instance()
    {
        static KeyHandles handles;
        return handles;
    }

    HKEY Add(OpenKey key)
    {
        std::lock_guard lock(m_lock);
        // Counting from above zero keeps handles apart from the null that the open functions leave
        // in *result on failure.
        m_next += 4;
        HKEY handle = reinterpret_cast<HKEY>(m_next);
        m_keys.emplace(handle, std::move(key));
        return handle;
    }

    // Returns a copy, so the caller can go on without the lock even if another thread closes the
    // handle meanwhile.
    std::optional<OpenKey> Find(HKEY handle)
    {
        // The predefined root is not in the map: it is the empty path with full access and needs
        // no opening.
        if (handle == HKEY_CURRENT_USER)
            return OpenKey { std::wstring(), KEY_ALL_ACCESS };
        std::lock_guard lock(m_lock);
        auto found = m_keys.find(handle);
        if (found == m_keys.end())
            return std::nullopt;
        return found->second;
    }

    bool Remove(HKEY handle)
    {
        std::lock_guard lock(m_lock);
        return m_keys.erase(handle) == 1;
    }

private:
    std::mutex m_lock;
    std::map<HKEY, OpenKey> m_keys;
    UINT_PTR m_next = 0x1000;
};

bool IsText(DWORD type) { return type == REG_SZ; }

bool IsAutostartKey(const std::wstring& path)
{
    // Both sides are folded because the path may be spelled in another case.
    return RegistryTree::Fold(path) == RegistryTree::Fold(platform::registry::AutostartKeyPath);
}

std::wstring ValueName(LPCWSTR name) { return name ? std::wstring(name) : std::wstring(); }

// At most dataSize / 2 characters, up to and including the first NUL.
std::wstring CallerText(const BYTE* data, DWORD dataSize)
{
    std::wstring text;
    // The count is in units of two bytes although wchar_t may be wider: 6 means three characters,
    // which the loop reads sizeof(wchar_t) apart. An odd last byte is dropped.
    size_t limit = dataSize / 2;
    for (size_t i = 0; i < limit; ++i) {
        wchar_t ch;
        // A BYTE pointer need not be aligned for wchar_t, hence the copy.
        std::memcpy(&ch, data + i * sizeof(wchar_t), sizeof(ch));
        text += ch;
        if (ch == L'\0')
            break;
    }
    return text;
}

// Text becomes UTF-16LE whatever the width of wchar_t, so the stored size is already the byte
// count that callers are told. RegSetValueExW deals with null data before it calls this.
std::vector<BYTE> StoredBytes(DWORD type, const BYTE* data, DWORD dataSize)
{
    if (!IsText(type))
        return std::vector<BYTE>(data, data + dataSize);
    std::string utf16 = platform::EncodeText(CodePageUtf16Le, CallerText(data, dataSize));
    return std::vector<BYTE>(utf16.begin(), utf16.end());
}

// Sizes are those of the stored bytes: "ab" with its NUL needs 6, even where its three wchar_t
// fill 12 bytes of the buffer.
LSTATUS CopyValueOut(DWORD storedType, const std::vector<BYTE>& stored, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    // Set before the size checks, so the caller learns the type even with ERROR_MORE_DATA.
    if (type)
        *type = storedType;
    DWORD needed = static_cast<DWORD>(stored.size());
    // Without a count only the type can be asked for; a buffer of unknown size is refused.
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    if (!data) {
        *dataSize = needed;
        return ERROR_SUCCESS;
    }
    if (*dataSize < needed) {
        *dataSize = needed;
        return ERROR_MORE_DATA;
    }
    *dataSize = needed;
    if (!IsText(storedType)) {
        std::memcpy(data, stored.data(), stored.size());
        return ERROR_SUCCESS;
    }
    std::wstring text = platform::DecodeBytes(
        CodePageUtf16Le, std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()));
    // No NUL is added here: a text stored without one comes back without one.
    std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
    return ERROR_SUCCESS;
}

}

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto parent = KeyHandles::Instance().Find(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    std::wstring path = RegistryTree::Join(parent->path, ValueName(subKey));
    bool exists = false;
    RegistryStore::Instance().Read([&](const RegistryTree& tree) {
        if (const auto* found = tree.Find(path)) {
            exists = true;
            // The handle takes over the spelling of the path found in the tree.
            path = found->path;
        }
    });
    if (!exists)
        return ERROR_FILE_NOT_FOUND;
    *result = KeyHandles::Instance().Add(OpenKey { path, access });
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM access, SECURITY_ATTRIBUTES*,
    PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Every key goes into the store file, so one that should vanish with the session cannot be
    // offered.
    if (options & REG_OPTION_VOLATILE)
        return ERROR_NOT_SUPPORTED;
    auto parent = KeyHandles::Instance().Find(key);
    if (!parent)
        return ERROR_INVALID_HANDLE;
    std::wstring path = RegistryTree::Join(parent->path, ValueName(subKey));
    bool created = false;
    // Modify writes nothing if the tree comes out unchanged. If the write fails, the loaded tree
    // stays as it was and no handle is given out.
    DWORD error = RegistryStore::Instance().Modify([&](RegistryTree& tree) {
        path = tree.Create(path, created).path;
        return ERROR_SUCCESS;
    });
    if (error != ERROR_SUCCESS)
        return static_cast<LSTATUS>(error);
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = KeyHandles::Instance().Add(OpenKey { path, access });
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    auto open = KeyHandles::Instance().Find(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    std::wstring name = ValueName(valueName);

    if (IsAutostartKey(open->path)) {
        auto commandLine = platform::registry::ReadAutostartEntry(name);
        if (!commandLine)
            return ERROR_FILE_NOT_FOUND;
        // The entry keeps the command line without a NUL; adding it gives callers the size and
        // ending of an ordinary string. A command line of 5 characters reports 12 bytes.
        std::wstring text = *commandLine + L'\0';
        std::string utf16 = platform::EncodeText(CodePageUtf16Le, text);
        return CopyValueOut(REG_SZ, std::vector<BYTE>(utf16.begin(), utf16.end()), type, data, dataSize);
    }

    std::optional<platform::registry::Value> value;
    bool keyExists = false;
    // The value is copied out because the tree may be used only while Read holds its lock.
    RegistryStore::Instance().Read([&](const RegistryTree& tree) {
        const auto* found = tree.Find(open->path);
        keyExists = found != nullptr;
        if (!found)
            return;
        auto entry = found->values.find(RegistryTree::Fold(name));
        if (entry != found->values.end())
            value = entry->second;
    });
    // A handle can outlive its key, and that is reported differently from a key that merely lacks
    // the value.
    if (!keyExists)
        return ERROR_KEY_DELETED;
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    return CopyValueOut(value->type, value->data, type, data, dataSize);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    auto open = KeyHandles::Instance().Find(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    // Null data with a count of zero passes and stores an empty value, except under the autostart
    // key, where the empty command line is refused with ERROR_INVALID_DATA.
    if (!data && dataSize)
        return ERROR_NOACCESS;
    std::wstring name = ValueName(valueName);

    if (IsAutostartKey(open->path)) {
        if (!IsText(type))
            return ERROR_NOT_SUPPORTED;
        std::wstring commandLine = data ? CallerText(data, dataSize) : std::wstring();
        // The NUL only ends the caller's string and must not get into the entry file.
        if (auto end = commandLine.find(L'\0'); end != std::wstring::npos)
            commandLine.resize(end);
        return static_cast<LSTATUS>(platform::registry::WriteAutostartEntry(name, commandLine));
    }

    std::vector<BYTE> stored = data ? StoredBytes(type, data, dataSize) : std::vector<BYTE>();
    // The lambda works on a copy of the tree, so returning an error discards the change before
    // anything is written.
    return static_cast<LSTATUS>(RegistryStore::Instance().Modify([&](RegistryTree& tree) -> DWORD {
        auto* found = tree.Find(open->path);
        if (!found)
            return ERROR_KEY_DELETED;
        // The folded name is the map key and the given name is kept beside it: setting Speed and
        // then SPEED leaves one value, spelled SPEED.
        found->values[RegistryTree::Fold(name)] = platform::registry::Value { name, type, stored };
        return ERROR_SUCCESS;
    }));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName)
{
    auto open = KeyHandles::Instance().Find(key);
    if (!open)
        return ERROR_INVALID_HANDLE;
    if (!(open->access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    std::wstring name = ValueName(valueName);

    if (IsAutostartKey(open->path))
        return static_cast<LSTATUS>(platform::registry::RemoveAutostartEntry(name));

    return static_cast<LSTATUS>(RegistryStore::Instance().Modify([&](RegistryTree& tree) -> DWORD {
        auto* found = tree.Find(open->path);
        if (!found)
            return ERROR_KEY_DELETED;
        // Erasing nothing is an error, which makes Modify return before it writes.
        return found->values.erase(RegistryTree::Fold(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    }));
}

LSTATUS RegCloseKey(HKEY key)
{
    // The root is never in the handle map, so closing it does nothing and it stays usable.
    if (key == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    return KeyHandles::Instance().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

#pragma once

// The keys and values of one registry hive, in memory.
#include "platform/base/WinTypes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::registry {

struct Value {
    std::wstring name;
    DWORD type = 0;
    // The bytes as Windows stores them: text is UTF-16LE.
    std::vector<BYTE> data;

    bool operator==(const Value&) const = default;
};

struct Key {
    // The path as first created, components joined with '\'; empty for the hive's root.
    std::wstring path;
    // Values by folded name.
    std::map<std::wstring, Value> values;

    bool operator==(const Key&) const = default;
};

class RegistryTree {
public:
    RegistryTree();

    // Components split at '\' or '/', empty ones dropped, joined with '\'.
    static std::wstring NormalizePath(std::wstring_view path);
    static std::wstring Fold(std::wstring_view name);
    static std::wstring Join(std::wstring_view parent, std::wstring_view child);

    Key* Find(std::wstring_view path);
    const Key* Find(std::wstring_view path) const;
    // The key, created with every missing key above it; created tells whether it was new.
    Key& Create(std::wstring_view path, bool& created);

    const std::map<std::wstring, Key>& Keys() const { return m_keys; }

    bool operator==(const RegistryTree&) const = default;

private:
    // Keys by folded path.
    std::map<std::wstring, Key> m_keys;
};

}

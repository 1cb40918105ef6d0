/*
 * Holds one hive as a flat map from folded path to key, so parents and children are related only
 * by path prefix. Lookups and creation normalize a path before folding it, which makes separators
 * and case irrelevant, while a key keeps the spelling it was created with. The constructor puts
 * the root under the empty path, and Create depends on that entry.
 */
#include "platform/registry/RegistryTree.h"

#include <cwctype>

namespace platform::registry {

RegistryTree::RegistryTree() { m_keys.emplace(std::wstring(), Key {}); }

std::wstring RegistryTree::NormalizePath(std::wstring_view path)
{
    std::wstring normalized;
    size_t start = 0;
    // The bound is inclusive, and the last component moves start to size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring_view::npos)
            end = path.size();
        std::wstring_view component = path.substr(start, end - start);
        if (!component.empty()) {
            if (!normalized.empty())
                normalized += L'\\';
            normalized += component;
        }
        start = end + 1;
    }
    return normalized;
}

std::wstring RegistryTree::Fold(std::wstring_view name)
{
    std::wstring folded(name);
    for (wchar_t& ch : folded)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return folded;
}

std::wstring RegistryTree::Join(std::wstring_view parent, std::wstring_view child)
{
    std::wstring joined(parent);
    joined += L'\\';
    joined += child;
    return NormalizePath(joined);
}

Key* RegistryTree::Find(std::wstring_view path)
{
    auto found = m_keys.find(Fold(NormalizePath(path)));
    return found == m_keys.end() ? nullptr : &found->second;
}

const Key* RegistryTree::Find(std::wstring_view path) const
{
    auto found = m_keys.find(Fold(NormalizePath(path)));
    return found == m_keys.end() ? nullptr : &found->second;
}

Key& RegistryTree::Create(std::wstring_view path, bool& created)
{
    std::wstring normalized = NormalizePath(path);
    created = false;
    Key* key = &m_keys.at(std::wstring());
    size_t end = 0;
    // For a\b this visits a, then a\b. created is overwritten at each level, so it ends up
    // describing the last one; an empty path skips the loop and gives the root.
    while (end < normalized.size()) {
        end = normalized.find(L'\\', end + 1);
        if (end == std::wstring::npos)
            end = normalized.size();
        std::wstring prefix = normalized.substr(0, end);
        auto [position, inserted] = m_keys.try_emplace(Fold(prefix), Key { prefix, {} });
        created = inserted;
        key = &position->second;
    }
    return *key;
}

}

/*
 * Keeps the texts in one map under one lock, keyed by a string built from file, key and value
 * name. Hold replaces an earlier text of the same option, and Forget does nothing for one not
 * held.
 */
#include "app/storage/settings/UnkeptOptions.h"

#include "platform/registry/RegistryTree.h"
#include "platform/text/CodePage.h"

using platform::registry::RegistryTree;

std::wstring UnkeptOptions::Identity(const std::string& file, const CString& key, const CString& value)
{
    // The file path keeps its case, as only key and value name are folded; the line feed separates
    // the two parts.
    return platform::FromUtf8(file) + L'\n'
        + RegistryTree::Fold(RegistryTree::Join(key.GetString(), value.GetString()));
}

void UnkeptOptions::Hold(const std::string& file, const CString& key, const CString& value, const CString& text)
{
    std::lock_guard guard(m_lock);
    m_texts[Identity(file, key, value)] = text;
}

void UnkeptOptions::Forget(const std::string& file, const CString& key, const CString& value)
{
    std::lock_guard guard(m_lock);
    m_texts.erase(Identity(file, key, value));
}

std::optional<CString> UnkeptOptions::Find(const std::string& file, const CString& key, const CString& value) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_texts.find(Identity(file, key, value));
    if (found == m_texts.end())
        return std::nullopt;
    return found->second;
}

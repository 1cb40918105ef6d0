#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

// The parser's open elements, one entry a nesting level: the tag name and the element's index.
class XmlNodeStack {
public:
    struct Entry {
        std::wstring_view name;
        int element;
    };

    XmlNodeStack() { m_entries.reserve(InitialCapacity); }

    int Depth() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const Entry& operator[](int level) const { return m_entries[static_cast<size_t>(level)]; }
    const Entry& Top() const { return m_entries.back(); }

    void Push(const Entry& entry)
    {
        if (m_entries.size() == m_entries.capacity())
            m_entries.reserve(m_entries.capacity() * 2);
        m_entries.push_back(entry);
        ++m_open[entry.name];
    }

    void Truncate(int depth)
    {
        while (Depth() > depth) {
            auto open = m_open.find(m_entries.back().name);
            if (--open->second == 0)
                m_open.erase(open);
            m_entries.pop_back();
        }
    }

    // The level of the innermost open element of that name, or -1. An end tag that closes nothing
    // costs no walk through a deep stack.
    int Find(std::wstring_view name) const
    {
        if (!m_open.contains(name))
            return -1;
        int level = Depth() - 1;
        while (level >= 0 && m_entries[static_cast<size_t>(level)].name != name)
            --level;
        return level;
    }

private:
    static constexpr size_t InitialCapacity = 7;

    std::vector<Entry> m_entries;
    std::unordered_map<std::wstring_view, int> m_open;
};

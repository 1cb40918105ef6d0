#pragma once

#include <vector>

// The parser's open elements, one entry a nesting level: the tag name's place in the text and
// the element's index.
class XmlNodeStack {
public:
    struct Entry {
        int nameStart;
        int nameLength;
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
    }
    void Truncate(int depth) { m_entries.resize(static_cast<size_t>(depth)); }

private:
    static constexpr size_t InitialCapacity = 7;

    std::vector<Entry> m_entries;
};

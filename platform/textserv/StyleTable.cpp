/*
 * Numbers distinct formats by their index in a vector, with a hash map to find the number of a
 * known format. The constructor goes through Clear so that entry 0 exists before anything reads
 * it.
 */
#include "platform/textserv/StyleTable.h"

#include <functional>

namespace platform::textserv {

std::size_t CharStyleHash::operator()(const CharStyle& style) const
{
    std::size_t hash = std::hash<std::wstring>()(style.face);
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9E3779B97F4A7C15u + (hash << 6) + (hash >> 2); };
    // The four flags share one value, a bit each: bold with underline gives 1 | 4 = 5.
    mix(static_cast<std::size_t>(style.bold) | static_cast<std::size_t>(style.italic) << 1
        | static_cast<std::size_t>(style.underline) << 2 | static_cast<std::size_t>(style.autoColor) << 3);
    mix(static_cast<std::size_t>(style.heightTwips));
    mix(static_cast<std::size_t>(style.offsetTwips));
    mix(static_cast<std::size_t>(style.color));
    return hash;
}

StyleTable::StyleTable() { Clear(); }

StyleId StyleTable::Intern(const CharStyle& style)
{
    auto [found, added] = m_ids.try_emplace(style, static_cast<StyleId>(m_styles.size()));
    if (added)
        m_styles.push_back(style);
    return found->second;
}

std::optional<StyleId> StyleTable::SetDefault(const CharStyle& style)
{
    if (style == m_styles[kDefault])
        return std::nullopt;
    // The map is keyed by the format itself, so the old key must go while the old format can still
    // be read.
    m_ids.erase(m_styles[kDefault]);
    m_styles[kDefault] = style;
    auto [found, added] = m_ids.try_emplace(style, kDefault);
    if (added)
        return std::nullopt;
    // The format's old slot stays in the vector, so no other number shifts.
    StyleId previous = found->second;
    found->second = kDefault;
    return previous;
}

void StyleTable::Clear()
{
    // Copied out first, because the assign below overwrites the entry. The list is empty only
    // during construction.
    CharStyle defaultStyle = m_styles.empty() ? CharStyle {} : m_styles[kDefault];
    m_styles.assign(1, defaultStyle);
    m_ids.clear();
    m_ids.emplace(defaultStyle, kDefault);
}

}

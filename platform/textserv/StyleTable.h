#pragma once

// Character formats kept once each and named by number, so that runs of text share them instead of
// holding copies. Number 0 is the default format.
#include "platform/textserv/CharStyle.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::textserv {

using StyleId = std::uint32_t;

struct CharStyleHash {
    std::size_t operator()(const CharStyle& style) const;
};

class StyleTable {
public:
    static constexpr StyleId kDefault = 0;

    StyleTable();

    StyleId Intern(const CharStyle& style);
    const CharStyle& operator[](StyleId id) const { return m_styles[id]; }
    const std::vector<CharStyle>& All() const { return m_styles; }
    const CharStyle& Default() const { return m_styles[kDefault]; }
    // The default becomes style; when another number held that format, it is returned, so that
    // what used it can take the default's number instead.
    std::optional<StyleId> SetDefault(const CharStyle& style);
    // Only the default is left.
    void Clear();

private:
    std::vector<CharStyle> m_styles;
    std::unordered_map<CharStyle, StyleId, CharStyleHash> m_ids;
};

}

#pragma once

// Where the paragraphs of a text start: a paragraph ends with "\r\n", a lone '\r' or '\n', or a
// paragraph separator, as the layout breaks it.
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::textserv {

constexpr wchar_t kParagraphSeparator = 0x2029;

constexpr bool IsParagraphBreak(wchar_t c) { return c == L'\r' || c == L'\n' || c == kParagraphSeparator; }

// Calls found with the position after each break that ends within [from, to) of text (anything
// with Length() and operator[]); a "\r\n" counts once, also when its '\n' lies at to.
template <typename Text, typename Found>
void ForEachParagraphEnd(const Text& text, std::size_t from, std::size_t to, Found found)
{
    std::size_t length = text.Length();
    for (std::size_t i = from; i < to; ++i) {
        wchar_t c = text[i];
        if (!IsParagraphBreak(c))
            continue;
        if (c == L'\r' && i + 1 < length && text[i + 1] == L'\n')
            ++i;
        found(i + 1);
    }
}

// The first is always 0; a text that ends with a break has an empty last paragraph.
std::vector<std::size_t> ParagraphStarts(std::wstring_view text);

}

#include "platform/textserv/Paragraphs.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    struct ViewText {
        std::wstring_view text;
        std::size_t Length() const { return text.size(); }
        wchar_t operator[](std::size_t i) const { return text[i]; }
    };

}

std::vector<std::size_t> ParagraphStarts(std::wstring_view text)
{
    std::vector<std::size_t> starts { 0 };
    ForEachParagraphEnd(ViewText { text }, 0, text.size(), [&starts](std::size_t end) { starts.push_back(end); });
    return starts;
}

std::size_t ParagraphOf(const std::vector<std::size_t>& starts, std::size_t position)
{
    auto after = std::upper_bound(starts.begin(), starts.end(), position);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - starts.begin() - 1));
}

std::pair<std::size_t, std::size_t> ParagraphsOf(const std::vector<std::size_t>& starts, TextRange range)
{
    std::size_t first = ParagraphOf(starts, range.start);
    std::size_t last = ParagraphOf(starts, std::max(range.start, range.end));
    if (last > first && starts[last] == range.end)
        --last;
    return { first, last };
}

}

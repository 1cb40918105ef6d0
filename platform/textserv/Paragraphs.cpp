#include "platform/textserv/Paragraphs.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    constexpr wchar_t kParagraphSeparator = 0x2029;

}

std::vector<std::size_t> ParagraphStarts(std::wstring_view text)
{
    std::vector<std::size_t> starts { 0 };
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        else if (c != L'\r' && c != L'\n' && c != kParagraphSeparator)
            continue;
        starts.push_back(i + 1);
    }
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

#include "platform/textserv/WordBreak.h"

#include <cwctype>

namespace platform::textserv {

namespace {

    bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || std::iswspace(c); }

}

std::size_t NextWordStart(std::wstring_view text, std::size_t from)
{
    std::size_t i = std::min(from, text.size());
    while (i < text.size() && !IsSpace(text[i]))
        ++i;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

std::size_t PreviousWordStart(std::wstring_view text, std::size_t from)
{
    std::size_t i = std::min(from, text.size());
    while (i > 0 && IsSpace(text[i - 1]))
        --i;
    while (i > 0 && !IsSpace(text[i - 1]))
        --i;
    return i;
}

TextRange WordAt(std::wstring_view text, std::size_t index)
{
    if (text.empty())
        return {};
    // A click after the last character belongs to the word it ends.
    std::size_t at = std::min(index, text.size() - 1);
    bool space = IsSpace(text[at]);
    std::size_t start = at;
    while (start > 0 && IsSpace(text[start - 1]) == space)
        --start;
    std::size_t end = at + 1;
    while (end < text.size() && IsSpace(text[end]) == space)
        ++end;
    return { start, end };
}

}

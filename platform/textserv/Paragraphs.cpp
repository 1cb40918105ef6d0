/*
 * Finds paragraph starts by giving a string view the Length and index interface the break scan
 * expects and collecting each reported end after a leading 0.
 */
#include "platform/textserv/Paragraphs.h"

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

}

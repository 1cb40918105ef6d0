#pragma once

// Word boundaries of the edit controls: words are runs of characters between white space.
#include <cstddef>
#include <string_view>

namespace platform::textserv {

struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;

    std::size_t Length() const { return end - start; }
    bool Empty() const { return start == end; }
};

class TextBuffer;

// Where Ctrl+Right goes: the start of the next word, or the end of the text.
std::size_t NextWordStart(std::wstring_view text, std::size_t from);
std::size_t NextWordStart(const TextBuffer& text, std::size_t from);
// Where Ctrl+Left goes: the start of the word before the position (or the one it is in).
std::size_t PreviousWordStart(std::wstring_view text, std::size_t from);
std::size_t PreviousWordStart(const TextBuffer& text, std::size_t from);
// The word under a double click: a run of word characters, or a run of white space.
TextRange WordAt(std::wstring_view text, std::size_t index);
TextRange WordAt(const TextBuffer& text, std::size_t index);

}

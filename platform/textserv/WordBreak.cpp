/*
 * Finds word boundaries by walking over runs of white space and runs of everything else. Each
 * public pair of overloads forwards to one template, which needs only LengthOf and indexing, so
 * plain strings and the TextBuffer get the same answers. Positions past the end are brought back
 * into the text first.
 */
#include "platform/textserv/WordBreak.h"

#include "platform/textserv/TextBuffer.h"

#include <cwctype>

namespace platform::textserv {

namespace {

    bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || std::iswspace(c); }

    std::size_t LengthOf(std::wstring_view text) { return text.size(); }
    std::size_t LengthOf(const TextBuffer& text) { return text.Length(); }

    // Leaves the current word, then the white space after it: in "one  two", 0 goes to 3 and then
    // to 5.
    template <typename Text> std::size_t NextStart(const Text& text, std::size_t from)
    {
        std::size_t length = LengthOf(text);
        std::size_t i = std::min(from, length);
        while (i < length && !IsSpace(text[i]))
            ++i;
        while (i < length && IsSpace(text[i]))
            ++i;
        return i;
    }

    // The mirror image, white space first: from 5 in "one  two" it passes both spaces and stops at
    // 0.
    template <typename Text> std::size_t PreviousStart(const Text& text, std::size_t from)
    {
        std::size_t i = std::min(from, LengthOf(text));
        while (i > 0 && IsSpace(text[i - 1]))
            --i;
        while (i > 0 && !IsSpace(text[i - 1]))
            --i;
        return i;
    }

    template <typename Text> TextRange Word(const Text& text, std::size_t index)
    {
        std::size_t length = LengthOf(text);
        // Without this return, length - 1 below would wrap around for an empty text.
        if (length == 0)
            return {};
        // A click after the last character belongs to the word it ends.
        std::size_t at = std::min(index, length - 1);
        // The character hit decides which kind of run grows both ways, so index 3 of "one  two"
        // gives the spaces, 3 to 5.
        bool space = IsSpace(text[at]);
        std::size_t start = at;
        while (start > 0 && IsSpace(text[start - 1]) == space)
            --start;
        std::size_t end = at + 1;
        while (end < length && IsSpace(text[end]) == space)
            ++end;
        return { start, end };
    }

}

std::size_t NextWordStart(std::wstring_view text, std::size_t from) { return NextStart(text, from); }
std::size_t NextWordStart(const TextBuffer& text, std::size_t from) { return NextStart(text, from); }
std::size_t PreviousWordStart(std::wstring_view text, std::size_t from) { return PreviousStart(text, from); }
std::size_t PreviousWordStart(const TextBuffer& text, std::size_t from) { return PreviousStart(text, from); }
TextRange WordAt(std::wstring_view text, std::size_t index) { return Word(text, index); }
TextRange WordAt(const TextBuffer& text, std::size_t index) { return Word(text, index); }

}

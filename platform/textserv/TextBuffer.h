#pragma once

// The characters of a text in a gap buffer, with where its paragraphs start. An edit rescans only
// the paragraphs it touched and tells which ones those were.
#include "platform/textserv/Partitioning.h"
#include "platform/textserv/SplitVector.h"
#include "platform/textserv/WordBreak.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::textserv {

// The paragraphs an edit rewrote: first .. first + removed - 1 before it became first .. first +
// inserted - 1. The edit began in paragraph editFirst (which started at editFirstStart) and ended in
// editLast, both counted before it.
struct ParagraphChange {
    std::size_t first = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::size_t editFirst = 0;
    std::size_t editLast = 0;
    std::size_t editFirstStart = 0;
};

class TextBuffer {
public:
    TextBuffer();

    std::size_t Length() const { return m_characters.Length(); }
    wchar_t operator[](std::size_t position) const { return m_characters[position]; }
    std::wstring Copy(TextRange range) const;
    void CopyTo(TextRange range, wchar_t* out) const;
    // The characters of range in one piece (the buffer's gap moves away from them if need be).
    std::wstring_view View(TextRange range);
    // The whole text in one piece.
    std::wstring_view View() { return View({ 0, Length() }); }

    std::size_t ParagraphCount() const { return m_paragraphs.Count(); }
    // Where a paragraph starts; ParagraphStart(ParagraphCount()) is the length.
    std::size_t ParagraphStart(std::size_t paragraph) const;
    // Where a paragraph's break begins (its end when it has none).
    std::size_t ContentEnd(std::size_t paragraph) const;
    std::size_t ParagraphOf(std::size_t position) const;

    void Assign(std::wstring_view text);
    ParagraphChange Replace(std::size_t start, std::size_t removed, std::wstring_view text);

    // Characters moved inside the buffer or copied in or out since it was made.
    std::size_t CharactersCopied() const { return m_characters.Moved() + m_copiedOut; }

private:
    void Rescan();

    SplitVector<wchar_t> m_characters;
    Partitioning m_paragraphs;
    mutable std::size_t m_copiedOut = 0;
};

}

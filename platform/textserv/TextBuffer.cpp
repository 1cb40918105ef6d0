/*
 * Holds the characters in a gap buffer and, beside them, a partitioning of paragraph lengths that
 * must add up to the same total. Assigning a text measures all its paragraphs anew, while Replace
 * measures only those around the edit and splices their lengths in. Characters copied in or out
 * are counted along the way.
 */
#include "platform/textserv/TextBuffer.h"

#include "platform/textserv/Paragraphs.h"

#include <vector>

namespace platform::textserv {

namespace {

    using Value = Partitioning::Value;

    // Paragraph lengths of [from, to) of text, which starts a paragraph and ends where one starts
    // or, when last, at the end of the text (a break there starts an empty last paragraph).
    std::vector<Value> ParagraphLengths(const SplitVector<wchar_t>& text, std::size_t from, std::size_t to, bool last)
    {
        std::vector<Value> lengths;
        std::size_t start = from;
        ForEachParagraphEnd(text, from, to, [&](std::size_t end) {
            // An end at to is left for the push after the loop, unless an empty last paragraph
            // must follow it. "ab\ncd\n" gives 3, 3 and 0 at the end of the text, but 3 and 3
            // before further paragraphs.
            if (end > to || (end == to && !last))
                return;
            lengths.push_back(static_cast<Value>(end - start));
            start = end;
        });
        lengths.push_back(static_cast<Value>(to - start));
        return lengths;
    }

}

TextBuffer::TextBuffer() { m_paragraphs.Reset(1, 0); }

std::wstring TextBuffer::Copy(TextRange range) const
{
    std::wstring out(range.Length(), L'\0');
    CopyTo(range, out.data());
    return out;
}

void TextBuffer::CopyTo(TextRange range, wchar_t* out) const
{
    m_characters.CopyOut(range.start, range.Length(), out);
    m_copiedOut += range.Length();
}

std::wstring_view TextBuffer::View(TextRange range)
{
    // Points into the buffer itself, so it holds only until the next edit or the next View, which
    // may move the gap.
    return { m_characters.RangePointer(range.start, range.Length()), range.Length() };
}

std::size_t TextBuffer::ParagraphStart(std::size_t paragraph) const
{
    return static_cast<std::size_t>(m_paragraphs.Start(paragraph));
}

std::size_t TextBuffer::ContentEnd(std::size_t paragraph) const
{
    std::size_t end = ParagraphStart(paragraph + 1);
    if (paragraph + 1 >= ParagraphCount())
        return end;
    --end;
    // "ab\r\n" from 0 to 4 steps back to 3 and then to 2. The check against the start keeps the
    // look back inside the paragraph.
    if (m_characters[end] == L'\n' && end > ParagraphStart(paragraph) && m_characters[end - 1] == L'\r')
        --end;
    return end;
}

std::size_t TextBuffer::ParagraphOf(std::size_t position) const
{
    return m_paragraphs.ItemAt(static_cast<Value>(position));
}

void TextBuffer::Assign(std::wstring_view text)
{
    std::vector<wchar_t> characters(text.begin(), text.end());
    // Counted here because the gap buffer does not count values it takes over whole.
    m_copiedOut += text.size();
    m_characters.Assign(std::move(characters));
    Rescan();
}

void TextBuffer::Rescan() { m_paragraphs.Assign(ParagraphLengths(m_characters, 0, Length(), true)); }

ParagraphChange TextBuffer::Replace(std::size_t start, std::size_t removed, std::wstring_view text)
{
    ParagraphChange change;
    // Paragraph numbers and starts are read before the characters change, while the partitioning
    // still describes the old text.
    change.editFirst = ParagraphOf(start);
    change.editFirstStart = ParagraphStart(change.editFirst);
    change.editLast = ParagraphOf(start + removed);
    // A '\r' just before the edit may pair with a '\n' it brings: its paragraph is rescanned too.
    change.first = change.editFirst;
    if (start == change.editFirstStart && start > 0 && m_characters[start - 1] == L'\r')
        --change.first;
    change.removed = change.editLast - change.first + 1;
    std::size_t from = ParagraphStart(change.first);
    std::size_t oldEnd = ParagraphStart(change.editLast + 1);

    m_characters.Delete(start, removed);
    m_characters.Insert(start, text.data(), text.size());
    // Deleting the break in "ab\ncd" touches paragraphs 0 and 1: oldEnd is 5, newEnd 4, and two
    // paragraphs become one of length 4.
    std::size_t newEnd = oldEnd - removed + text.size();
    bool last = change.editLast + 1 == ParagraphCount();
    std::vector<Value> lengths = ParagraphLengths(m_characters, from, newEnd, last);
    m_paragraphs.Replace(change.first, change.removed, lengths);
    change.inserted = lengths.size();
    return change;
}

}

#include "platform/textserv/RichText.h"

#include "platform/textserv/Paragraphs.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    // The one stretch between the common start and the common end of two texts.
    Replacement Difference(const std::wstring& before, const std::wstring& after)
    {
        std::size_t prefix = 0;
        std::size_t shorter = std::min(after.size(), before.size());
        while (prefix < shorter && after[prefix] == before[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < shorter - prefix && after[after.size() - 1 - suffix] == before[before.size() - 1 - suffix])
            ++suffix;
        return { prefix, before.size() - prefix - suffix, after.size() - prefix - suffix };
    }

    template <typename T> auto At(std::vector<T>& items, std::size_t index)
    {
        return items.begin() + static_cast<std::ptrdiff_t>(index);
    }

}

void RichText::SetDefaultStyle(const CharStyle& style)
{
    for (CharStyle& each : m_styles)
        if (each == m_default)
            each = style;
    m_default = style;
}

CharStyle RichText::StyleAtCaret() const
{
    std::size_t at = m_core.Selection().start;
    if (m_insertion && m_insertion->first == at && m_core.Selection().Empty())
        return m_insertion->second;
    return at > 0 && at <= m_styles.size() ? m_styles[at - 1] : m_styles.empty() ? m_default : m_styles.front();
}

void RichText::SetInsertionStyle(const CharStyle& style) { m_insertion.emplace(m_core.Caret(), style); }

void RichText::SetDefaultAlignment(WORD alignment)
{
    for (WORD& each : m_alignments)
        if (each == m_defaultAlignment)
            each = alignment;
    m_defaultAlignment = alignment;
}

void RichText::SetText(std::wstring_view text) { SetFormattedText(text, {}, {}); }

void RichText::SetFormattedText(
    std::wstring_view text, const std::vector<CharStyle>& styles, const std::vector<WORD>& alignments)
{
    m_core.SetText(text);
    m_styles = styles;
    m_styles.resize(m_core.Text().size(), m_default);
    m_alignments = alignments;
    m_alignments.resize(ParagraphStarts(m_core.Text()).size(), m_defaultAlignment);
    EmptyUndo();
}

EditResult RichText::Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo)
{
    Snapshot before = Take();
    CharStyle inserted = StyleAtCaret();
    m_insertion.reset();
    m_core.ForgetReplacement();
    EditResult result = edit(m_core);
    const std::wstring& after = m_core.Text();
    if (after == before.text)
        return result;
    Replacement replaced = m_core.LastReplacement().value_or(Difference(before.text, after));
    m_styles.erase(At(m_styles, replaced.start), At(m_styles, replaced.start + replaced.removed));
    m_styles.insert(At(m_styles, replaced.start), replaced.inserted, inserted);
    Realign(before.text, after, replaced);
    if (canUndo)
        Remember(std::move(before), typing);
    else
        EmptyUndo();
    return result;
}

void RichText::Realign(const std::wstring& before, const std::wstring& after, const Replacement& replaced)
{
    std::vector<std::size_t> oldStarts = ParagraphStarts(before);
    std::vector<std::size_t> newStarts = ParagraphStarts(after);
    m_alignments.resize(oldStarts.size(), m_defaultAlignment);
    std::size_t first = ParagraphOf(oldStarts, replaced.start);
    std::size_t last = ParagraphOf(oldStarts, replaced.start + replaced.removed);
    std::size_t made = std::max(ParagraphOf(newStarts, replaced.start + replaced.inserted), first) - first + 1;
    WORD kept = replaced.start > oldStarts[first] ? m_alignments[first] : m_alignments[last];
    std::vector<WORD> alignments(m_alignments.begin(), At(m_alignments, first));
    alignments.insert(alignments.end(), made, kept);
    alignments.insert(alignments.end(), At(m_alignments, last + 1), m_alignments.end());
    alignments.resize(newStarts.size(), m_defaultAlignment);
    m_alignments = std::move(alignments);
}

bool RichText::Format(TextRange range, const CHARFORMAT2W& format)
{
    range.end = std::min(range.end, m_styles.size());
    range.start = std::min(range.start, range.end);
    Snapshot before = Take();
    bool changed = false;
    for (std::size_t i = range.start; i < range.end; ++i) {
        CharStyle next = Applied(m_styles[i], format);
        changed |= !(next == m_styles[i]);
        m_styles[i] = std::move(next);
    }
    if (changed) {
        m_core.SetModified(true);
        Remember(std::move(before), false);
    }
    return changed;
}

bool RichText::Align(TextRange range, WORD alignment)
{
    std::vector<std::size_t> starts = ParagraphStarts(m_core.Text());
    m_alignments.resize(starts.size(), m_defaultAlignment);
    auto [first, last] = ParagraphsOf(starts, range);
    Snapshot before = Take();
    bool changed = false;
    for (std::size_t i = first; i <= last; ++i) {
        changed |= m_alignments[i] != alignment;
        m_alignments[i] = alignment;
    }
    if (changed) {
        m_core.SetModified(true);
        Remember(std::move(before), false);
    }
    return changed;
}

bool RichText::Move(TextRange range, std::size_t to)
{
    std::wstring text = m_core.Text();
    range.end = std::min(range.end, text.size());
    range.start = std::min(range.start, range.end);
    to = std::min(to, text.size());
    if (range.Empty() || (to >= range.start && to <= range.end))
        return false;
    Snapshot before = Take();
    std::wstring moved = text.substr(range.start, range.Length());
    std::vector<CharStyle> movedStyles(At(m_styles, range.start), At(m_styles, range.end));
    text.erase(range.start, range.Length());
    m_styles.erase(At(m_styles, range.start), At(m_styles, range.end));
    Realign(before.text, text, { range.start, range.Length(), 0 });
    if (to >= range.end)
        to -= range.Length();
    std::wstring removed = text;
    text.insert(to, moved);
    m_styles.insert(At(m_styles, to), movedStyles.begin(), movedStyles.end());
    Realign(removed, text, { to, 0, moved.size() });
    m_core.SetText(text);
    m_core.Select(to, to + moved.size());
    m_core.SetModified(true);
    m_insertion.reset();
    Remember(std::move(before), false);
    return true;
}

bool RichText::Undo()
{
    if (m_undo.empty())
        return false;
    m_redo.push_back(Take());
    Restore(m_undo.back());
    m_undo.pop_back();
    m_lastWasTyping = false;
    return true;
}

bool RichText::Redo()
{
    if (m_redo.empty())
        return false;
    m_undo.push_back(Take());
    Restore(m_redo.back());
    m_redo.pop_back();
    m_lastWasTyping = false;
    return true;
}

void RichText::EmptyUndo()
{
    m_undo.clear();
    m_redo.clear();
    m_lastWasTyping = false;
}

std::size_t RichText::SetUndoLimit(std::size_t limit)
{
    m_undoLimit = limit;
    if (m_undo.size() > limit)
        m_undo.erase(m_undo.begin(), m_undo.end() - static_cast<std::ptrdiff_t>(limit));
    if (limit == 0)
        m_redo.clear();
    return m_undoLimit;
}

RichText::Snapshot RichText::Take() const
{
    return { m_core.Text(), m_styles, m_alignments, m_core.Anchor(), m_core.Caret() };
}

void RichText::Restore(const Snapshot& snapshot)
{
    m_core.SetText(snapshot.text);
    m_core.Select(snapshot.anchor, snapshot.caret);
    m_core.SetModified(true);
    m_styles = snapshot.styles;
    m_alignments = snapshot.alignments;
}

void RichText::Remember(Snapshot before, bool typing)
{
    m_redo.clear();
    bool joins = typing && m_lastWasTyping && !m_undo.empty();
    m_lastWasTyping = typing;
    if (joins || m_undoLimit == 0)
        return;
    m_undo.push_back(std::move(before));
    if (m_undo.size() > m_undoLimit)
        m_undo.erase(m_undo.begin());
}

}

#include "platform/textserv/RichText.h"

#include <algorithm>

namespace platform::textserv {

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

void RichText::SetText(std::wstring_view text)
{
    m_core.SetText(text);
    m_styles.assign(m_core.Text().size(), m_default);
    EmptyUndo();
}

void RichText::SetFormattedText(std::wstring_view text, const std::vector<CharStyle>& styles)
{
    m_core.SetText(text);
    m_styles = styles;
    m_styles.resize(m_core.Text().size(), m_default);
    EmptyUndo();
}

EditResult RichText::Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo)
{
    Snapshot before = Take();
    CharStyle inserted = StyleAtCaret();
    m_insertion.reset();
    EditResult result = edit(m_core);
    const std::wstring& after = m_core.Text();
    if (after == before.text)
        return result;
    // The edit replaced one stretch: what lies between the common start and the common end.
    std::size_t prefix = 0;
    std::size_t shorter = std::min(after.size(), before.text.size());
    while (prefix < shorter && after[prefix] == before.text[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (
        suffix < shorter - prefix && after[after.size() - 1 - suffix] == before.text[before.text.size() - 1 - suffix])
        ++suffix;
    m_styles.erase(
        m_styles.begin() + static_cast<std::ptrdiff_t>(prefix), m_styles.end() - static_cast<std::ptrdiff_t>(suffix));
    m_styles.insert(m_styles.begin() + static_cast<std::ptrdiff_t>(prefix), after.size() - prefix - suffix, inserted);
    if (canUndo)
        Remember(std::move(before), typing);
    else
        EmptyUndo();
    return result;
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

RichText::Snapshot RichText::Take() const { return { m_core.Text(), m_styles, m_core.Anchor(), m_core.Caret() }; }

void RichText::Restore(const Snapshot& snapshot)
{
    m_core.SetText(snapshot.text);
    m_core.Select(snapshot.anchor, snapshot.caret);
    m_core.SetModified(true);
    m_styles = snapshot.styles;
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

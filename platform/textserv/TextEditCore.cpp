/*
 * Edits a text held in a TextBuffer and keeps the selection, a single undo record and the modified
 * flag in step with it. Typing, pasting and deleting first apply the rules, and the limit where
 * text is added, then go through Replace, which changes the buffer by way of Apply, records the
 * undo step and puts the caret after the new text. Undo calls Apply directly and builds its own
 * opposite record. The kind of the last edit lets a run of typing or deleting grow one record, and
 * setting the selection ends that run.
 */
#include "platform/textserv/TextEditCore.h"

#include <algorithm>

namespace platform::textserv {

namespace {

    bool IsLineBreak(wchar_t c) { return c == L'\r' || c == L'\n'; }

}

void TextEditCore::SetText(std::wstring_view text)
{
    m_text.Assign(text);
    m_anchor = m_caret = 0;
    m_undo.reset();
    m_lastReplacement.reset();
    m_lastKind = EditKind::None;
    m_modified = false;
}

void TextEditCore::SetKeepsUndo(bool keeps)
{
    m_keepsUndo = keeps;
    if (!keeps)
        m_undo.reset();
}

std::size_t TextEditCore::UndoBytes() const { return m_undo ? m_undo->removed.capacity() * sizeof(wchar_t) : 0; }

// The anchor lies after the caret when the selection was made backwards, so the ends are put in
// order here.
TextRange TextEditCore::Selection() const { return { std::min(m_anchor, m_caret), std::max(m_anchor, m_caret) }; }

std::wstring TextEditCore::SelectedText() const { return m_text.Copy(Selection()); }

void TextEditCore::Select(std::size_t anchor, std::size_t caret)
{
    m_anchor = std::min(anchor, m_text.Length());
    m_caret = std::min(caret, m_text.Length());
    m_lastKind = EditKind::None;
}

void TextEditCore::MoveCaret(std::size_t to, bool extend) { Select(extend ? m_anchor : to, to); }

std::size_t TextEditCore::PreviousPosition(std::size_t from) const
{
    from = std::min(from, m_text.Length());
    // In "a\r\nb", stepping back from 3 skips the whole break and gives 1.
    if (from >= 2 && m_text[from - 2] == L'\r' && m_text[from - 1] == L'\n')
        return from - 2;
    return from > 0 ? from - 1 : 0;
}

std::size_t TextEditCore::NextPosition(std::size_t from) const
{
    if (from >= m_text.Length())
        return m_text.Length();
    if (m_text[from] == L'\r' && from + 1 < m_text.Length() && m_text[from + 1] == L'\n')
        return from + 2;
    return from + 1;
}

std::size_t TextEditCore::Room() const
{
    // The selection is about to be replaced, so it does not count: a limit of 10 with 10
    // characters, 3 of them selected, leaves room for 3. SetText and ReplaceRange ignore the
    // limit, so kept can exceed it, and the test below stops the subtraction from wrapping.
    std::size_t kept = m_text.Length() - Selection().Length();
    return kept >= m_limit ? 0 : m_limit - kept;
}

// What the rules let into the text: one line in a single-line edit, "\r\n" breaks in a
// multi-line one, no nulls.
std::wstring TextEditCore::Accepted(std::wstring_view text) const
{
    std::wstring result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == 0)
            continue;
        if (!IsLineBreak(c)) {
            result.push_back(c);
            continue;
        }
        if (!m_rules.multiLine)
            break;
        // A pair is taken as one break, and a lone \r or \n becomes a pair too, so "a\nb" grows
        // from 3 characters to 4.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')
            ++i;
        result += L"\r\n";
    }
    return result;
}

Replacement TextEditCore::Apply(TextRange range, std::wstring_view text)
{
    Replacement replaced;
    replaced.start = range.start;
    replaced.removed = range.Length();
    replaced.inserted = text.size();
    // Copied before the buffer changes, as undo needs the removed characters and they are gone
    // afterwards.
    replaced.removedText = m_text.Copy(range);
    replaced.paragraphs = m_text.Replace(range.start, range.Length(), text);
    return replaced;
}

EditResult TextEditCore::Replace(TextRange range, std::wstring_view text, EditKind kind)
{
    if (range.Empty() && text.empty())
        return EditResult::Unchanged;
    std::size_t anchor = m_anchor;
    std::size_t caret = m_caret;
    Replacement replaced = Apply(range, text);
    // Must run before m_lastKind is updated and before replaced is moved from: it compares this
    // edit's kind with that of the previous one.
    if (m_keepsUndo)
        Remember(replaced, kind, anchor, caret);
    m_lastReplacement = std::move(replaced);
    m_anchor = m_caret = range.start + text.size();
    m_lastKind = kind;
    m_modified = true;
    return EditResult::Changed;
}

// A run of typing (or of deleting) undoes as one step.
void TextEditCore::Remember(const Replacement& replaced, EditKind kind, std::size_t anchor, std::size_t caret)
{
    bool continues = kind != EditKind::None && kind == m_lastKind && m_undo;
    // After three characters typed at 10 the record has start 10 and inserted 3, so a fourth joins
    // only at 13. The record keeps the anchor and caret from before the run.
    if (continues && kind == EditKind::Typing && replaced.removed == 0
        && replaced.start == m_undo->start + m_undo->inserted) {
        m_undo->inserted += replaced.inserted;
        return;
    }
    if (continues && kind == EditKind::Deleting && replaced.inserted == 0 && m_undo->inserted == 0) {
        // Backspace: after the character at 5 is removed, the next one removed is at 4, and 4 + 1
        // meets the record's start, so it goes in front.
        if (replaced.start + replaced.removed == m_undo->start) {
            m_undo->removed.insert(0, replaced.removedText);
            m_undo->start = replaced.start;
            return;
        }
        // Deleting forward leaves the start where it was, so the next character goes on the end.
        if (replaced.start == m_undo->start) {
            m_undo->removed += replaced.removedText;
            return;
        }
    }
    m_undo = UndoRecord { replaced.start, replaced.inserted, replaced.removedText, anchor, caret };
}

EditResult TextEditCore::ReplaceRange(TextRange range, std::wstring_view text)
{
    // The end is clamped first and the start then to the end, so a reversed {8, 3} becomes the
    // empty {3, 3} and its length cannot wrap.
    range.end = std::min(range.end, m_text.Length());
    range.start = std::min(range.start, range.end);
    return Replace(range, text, EditKind::None);
}

EditResult TextEditCore::Type(wchar_t character)
{
    if (m_rules.readOnly)
        return EditResult::Unchanged;
    std::wstring_view text;
    const wchar_t single[] = { character, 0 };
    if (character == L'\r' || character == L'\n') {
        if (!m_rules.multiLine)
            return EditResult::Unchanged;
        text = L"\r\n";
    } else if (character == L'\t') {
        if (!m_rules.multiLine)
            return EditResult::Unchanged;
        text = single;
    } else if (character < 0x20 || character == 0x7F) {
        return EditResult::Unchanged;
    } else if (m_rules.numberOnly && !(character >= L'0' && character <= L'9')) {
        return EditResult::Unchanged;
    } else {
        text = single;
    }
    // Return needs room for two characters, so with only one left it is refused whole.
    if (Room() < text.size())
        return EditResult::AtLimit;
    return Replace(Selection(), text, EditKind::Typing);
}

EditResult TextEditCore::Paste(std::wstring_view text)
{
    if (m_rules.readOnly)
        return EditResult::Unchanged;
    std::wstring accepted = Accepted(text);
    std::size_t room = Room();
    bool cut = accepted.size() > room;
    if (cut) {
        // With room for 2, "d\r\n" is cut to "d\r" and then to "d".
        accepted.resize(room);
        // Never half a line break.
        if (!accepted.empty() && accepted.back() == L'\r')
            accepted.pop_back();
    }
    if (accepted.empty() && cut)
        return EditResult::AtLimit;
    EditResult result = Replace(Selection(), accepted, EditKind::None);
    return cut && result == EditResult::Unchanged ? EditResult::AtLimit : result;
}

EditResult TextEditCore::DeleteBackward()
{
    if (m_rules.readOnly)
        return EditResult::Unchanged;
    TextRange range = Selection();
    if (range.Empty())
        range.start = PreviousPosition(range.end);
    return Replace(range, {}, EditKind::Deleting);
}

EditResult TextEditCore::DeleteForward()
{
    if (m_rules.readOnly)
        return EditResult::Unchanged;
    TextRange range = Selection();
    if (range.Empty())
        range.end = NextPosition(range.start);
    return Replace(range, {}, EditKind::Deleting);
}

EditResult TextEditCore::DeleteSelection()
{
    if (m_rules.readOnly)
        return EditResult::Unchanged;
    return Replace(Selection(), {}, EditKind::None);
}

bool TextEditCore::Undo()
{
    if (!m_undo || m_rules.readOnly)
        return false;
    UndoRecord record = std::move(*m_undo);
    std::size_t anchor = m_anchor;
    std::size_t caret = m_caret;
    // Say X was typed over b at 1: the record has inserted 1 and removed "b". This puts b back
    // over {1, 2}, and the next record has removed "X", so a second call swaps them again.
    Replacement replaced = Apply({ record.start, record.start + record.inserted }, record.removed);
    // Undoing again puts the edit back.
    m_undo = UndoRecord { record.start, record.removed.size(), replaced.removedText, anchor, caret };
    m_anchor = std::min(record.anchor, m_text.Length());
    m_caret = std::min(record.caret, m_text.Length());
    m_lastReplacement = std::move(replaced);
    m_lastKind = EditKind::None;
    m_modified = true;
    return true;
}

}

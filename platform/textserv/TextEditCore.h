#pragma once

// The text of an edit control with its selection, one level of undo and the rules that decide
// what typing and pasting may put in. Positions count characters; a line break is "\r\n". An edit
// costs what it changes: the text sits in a gap buffer and undo keeps the edit, not the text.
#include "platform/textserv/TextBuffer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform::textserv {

struct EditRules {
    bool multiLine = false;
    bool numberOnly = false;
    bool readOnly = false;
};

enum class EditResult { Unchanged, Changed, AtLimit };

// One stretch of the text replaced by an edit: what it removed and what it put in at start, and
// the paragraphs it rewrote.
struct Replacement {
    std::size_t start = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::wstring removedText;
    ParagraphChange paragraphs;
};

class TextEditCore {
public:
    static constexpr std::size_t kDefaultLimit = 32767;
    static constexpr std::size_t kLargestLimit = 0x7FFFFFFE;

    const TextBuffer& Buffer() const { return m_text; }
    std::size_t Length() const { return m_text.Length(); }
    wchar_t At(std::size_t position) const { return m_text[position]; }
    // A copy of the whole text.
    std::wstring Text() const { return m_text.Copy({ 0, m_text.Length() }); }
    std::wstring TextOf(TextRange range) const { return m_text.Copy(range); }
    // The characters of range in one piece.
    std::wstring_view View(TextRange range) { return m_text.View(range); }
    // Replaces the whole text, whatever the limit; the caret goes to the start and undo is emptied.
    void SetText(std::wstring_view text);

    std::size_t Anchor() const { return m_anchor; }
    std::size_t Caret() const { return m_caret; }
    TextRange Selection() const;
    std::wstring SelectedText() const;
    // Both ends are clamped to the text.
    void Select(std::size_t anchor, std::size_t caret);
    void MoveCaret(std::size_t to, bool extend);

    const EditRules& Rules() const { return m_rules; }
    void SetRules(const EditRules& rules) { m_rules = rules; }
    std::size_t Limit() const { return m_limit; }
    // 0 lifts the limit as far as it goes; text already there is kept.
    void SetLimit(std::size_t limit) { m_limit = limit == 0 ? kLargestLimit : limit; }

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // A character from the keyboard; control characters other than Return (and Tab in a
    // multi-line edit) are not text.
    EditResult Type(wchar_t character);
    EditResult Paste(std::wstring_view text);
    EditResult DeleteBackward();
    EditResult DeleteForward();
    // Removes the selection (cut, clear).
    EditResult DeleteSelection();
    // Replaces range with text as it stands, whatever the rules and the limit; the caret goes after it.
    EditResult ReplaceRange(TextRange range, std::wstring_view text);

    // The stretch the last edit replaced, until it is taken, forgotten or the text is set.
    const std::optional<Replacement>& LastReplacement() const { return m_lastReplacement; }
    std::optional<Replacement> TakeReplacement() { return std::exchange(m_lastReplacement, std::nullopt); }
    void ForgetReplacement() { m_lastReplacement.reset(); }

    bool CanUndo() const { return m_undo.has_value(); }
    // Puts back the text before the last edit; undoing again restores the edit.
    bool Undo();
    void EmptyUndo() { m_undo.reset(); }
    // An owner that keeps its own history turns this one off.
    void SetKeepsUndo(bool keeps);
    // Bytes the undo record holds beyond its own size.
    std::size_t UndoBytes() const;

    // Caret steps that treat a line break as one character.
    std::size_t PreviousPosition(std::size_t from) const;
    std::size_t NextPosition(std::size_t from) const;

private:
    enum class EditKind { None, Typing, Deleting };

    // The edit to take back: the characters it put in at start, and what they replaced.
    struct UndoRecord {
        std::size_t start = 0;
        std::size_t inserted = 0;
        std::wstring removed;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };

    std::size_t Room() const;
    EditResult Replace(TextRange range, std::wstring_view text, EditKind kind);
    // Joins the edit to the record when it continues a run of typing or deleting.
    void Remember(const Replacement& replaced, EditKind kind, std::size_t anchor, std::size_t caret);
    Replacement Apply(TextRange range, std::wstring_view text);
    std::wstring Accepted(std::wstring_view text) const;

    TextBuffer m_text;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    EditRules m_rules;
    std::size_t m_limit = kDefaultLimit;
    bool m_modified = false;
    std::optional<UndoRecord> m_undo;
    bool m_keepsUndo = true;
    std::optional<Replacement> m_lastReplacement;
    EditKind m_lastKind = EditKind::None;
};

}

#pragma once

// Text with a character format per character, an alignment per paragraph and an undo history of
// many steps, on the edit text core. Every edit goes through here so that formats follow the
// characters and paragraphs they belong to.
#include "platform/textserv/CharStyle.h"
#include "platform/textserv/TextEditCore.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::textserv {

// The paragraph alignments the engine lays out: left, right and centre.
constexpr bool IsSupportedAlignment(WORD alignment) { return alignment >= PFA_LEFT && alignment <= PFA_CENTER; }

class RichText {
public:
    static constexpr std::size_t kDefaultUndoLimit = 100;

    const TextEditCore& Core() const { return m_core; }
    TextEditCore& Settings() { return m_core; }
    const std::wstring& Text() const { return m_core.Text(); }
    const std::vector<CharStyle>& Styles() const { return m_styles; }
    // One per paragraph (PFA_LEFT, PFA_CENTER or PFA_RIGHT).
    const std::vector<WORD>& Alignments() const { return m_alignments; }

    const CharStyle& DefaultStyle() const { return m_default; }
    // New default: characters that had the old default everywhere take it too.
    void SetDefaultStyle(const CharStyle& style);
    // The format the next typed character gets: the one before the caret.
    CharStyle StyleAtCaret() const;
    // The format the next character typed at the caret gets, while the caret stays there.
    void SetInsertionStyle(const CharStyle& style);

    WORD DefaultAlignment() const { return m_defaultAlignment; }
    // New default: paragraphs that had the old default take it too.
    void SetDefaultAlignment(WORD alignment);

    // Replaces everything, with the default formats; the history is emptied.
    void SetText(std::wstring_view text);
    // Replaces everything with text of the given formats (one per character) and alignments (one
    // per paragraph; missing ones take the default); the history is emptied.
    void SetFormattedText(
        std::wstring_view text, const std::vector<CharStyle>& styles, const std::vector<WORD>& alignments = {});

    // Runs an edit of the core; formats follow it and it becomes one undo step (typing runs
    // join into one step). Returns what the edit did.
    EditResult Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo = true);
    // Sets the format of range from format's mask; an undo step when anything changes.
    bool Format(TextRange range, const CHARFORMAT2W& format);
    // Aligns every paragraph the range touches; an undo step when anything changes.
    bool Align(TextRange range, WORD alignment);
    // Moves the range to position to (counted before the move) with its formats, as one undo
    // step; false when to lies inside the range or at its ends. The moved text ends up selected.
    bool Move(TextRange range, std::size_t to);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    bool Undo();
    bool Redo();
    void EmptyUndo();
    // 0 turns undo off; returns the limit now in force.
    std::size_t SetUndoLimit(std::size_t limit);

private:
    struct Snapshot {
        std::wstring text;
        std::vector<CharStyle> styles;
        std::vector<WORD> alignments;
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };

    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);
    void Remember(Snapshot before, bool typing);
    // The paragraphs an edit of before touched take one alignment: that of the paragraph the
    // edit starts in, unless the edit removed that paragraph from its start on.
    void Realign(const std::wstring& before, const std::wstring& after, const Replacement& replaced);

    TextEditCore m_core;
    std::vector<CharStyle> m_styles;
    CharStyle m_default;
    std::vector<WORD> m_alignments { PFA_LEFT };
    WORD m_defaultAlignment = PFA_LEFT;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    std::size_t m_undoLimit = kDefaultUndoLimit;
    bool m_lastWasTyping = false;
    std::optional<std::pair<std::size_t, CharStyle>> m_insertion;
};

}

#pragma once

// Text with character formats as runs, an alignment per paragraph and an undo history of many
// steps, on the edit text core. Every edit goes through here so that formats follow the characters
// and paragraphs they belong to; each costs what it changes, and its undo step keeps the edit.
#include "platform/textserv/StyleRuns.h"
#include "platform/textserv/TextEditCore.h"
#include "platform/textserv/UndoStep.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::textserv {

// The paragraph alignments the engine lays out: left, right and centre.
constexpr bool IsSupportedAlignment(WORD alignment) { return alignment >= PFA_LEFT && alignment <= PFA_CENTER; }

// Told which paragraphs a change touched, so that only those are laid out again.
class TextChangeListener {
public:
    virtual void ParagraphsReplaced(const ParagraphChange& change) = 0;
    // Paragraphs first .. last look different (formats, alignment).
    virtual void ParagraphsChanged(std::size_t first, std::size_t last) = 0;

protected:
    ~TextChangeListener() = default;
};

class RichText {
public:
    static constexpr std::size_t kDefaultUndoLimit = 100;

    RichText();

    const TextEditCore& Core() const { return m_core; }
    TextEditCore& Settings() { return m_core; }
    std::size_t Length() const { return m_core.Length(); }
    const TextBuffer& Buffer() const { return m_core.Buffer(); }
    std::wstring_view View(TextRange range) { return m_core.View(range); }
    const StyleTable& Styles() const { return m_table; }
    const StyleRuns& Runs() const { return m_runs; }
    // Of a paragraph: PFA_LEFT, PFA_CENTER or PFA_RIGHT.
    WORD Alignment(std::size_t paragraph) const { return m_alignments[paragraph]; }
    void SetListener(TextChangeListener* listener) { m_listener = listener; }

    const CharStyle& DefaultStyle() const { return m_table.Default(); }
    // New default: characters that had the old default everywhere take it too.
    void SetDefaultStyle(const CharStyle& style);
    // The format the next typed character gets: the one before the caret.
    CharStyle StyleAtCaret() const { return m_table[InsertionStyle()]; }
    // The format the next character typed at the caret gets, while the caret stays there.
    void SetInsertionStyle(const CharStyle& style);

    WORD DefaultAlignment() const { return m_defaultAlignment; }
    // New default: paragraphs that had the old default take it too.
    void SetDefaultAlignment(WORD alignment);

    // Replaces everything, with the default formats; the history is emptied.
    void SetText(std::wstring_view text);
    // Replaces everything with text of the given formats (runs naming styles) and alignments (one
    // per paragraph; missing ones take the default); the history is emptied.
    void SetFormattedText(std::wstring_view text, const std::vector<CharStyle>& styles,
        const std::vector<StyleRun>& runs, const std::vector<WORD>& alignments = {});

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
    // What the latest undo step holds.
    std::size_t LastUndoBytes() const { return m_undo.empty() ? 0 : m_undo.back().Bytes(); }

private:
    StyleId InsertionStyle() const;
    bool KeepsHistory() const { return m_undoLimit > 0; }
    // Formats and alignments follow a replacement the core made; returns the splice that takes
    // it back (empty unless asked to keep it).
    Splice Follow(Replacement&& replaced, const std::vector<StyleRun>& runs, bool keep);
    void Realign(const Replacement& replaced);
    // Carries out a splice, returning the one that takes it back.
    Splice Apply(Splice&& splice);
    UndoAction Apply(UndoAction&& action);
    // Carries out a step's actions from the last on; returns the step that takes them back.
    UndoStep Apply(UndoStep&& step);
    void SetAlignments(std::size_t first, const std::vector<WORD>& alignments);
    std::vector<WORD> AlignmentsOf(std::size_t first, std::size_t count) const;
    void Remember(UndoStep step, bool typing);
    void Touched(std::size_t firstParagraph, std::size_t lastParagraph);

    TextEditCore m_core;
    StyleTable m_table;
    StyleRuns m_runs;
    SplitVector<WORD> m_alignments;
    WORD m_defaultAlignment = PFA_LEFT;
    std::deque<UndoStep> m_undo;
    std::deque<UndoStep> m_redo;
    std::size_t m_undoLimit = kDefaultUndoLimit;
    bool m_lastWasTyping = false;
    std::optional<std::pair<std::size_t, StyleId>> m_insertion;
    TextChangeListener* m_listener = nullptr;
};

}

#pragma once

// Text with a character format per character and an undo history of many steps, on the edit
// text core. Every edit goes through here so that formats follow the characters they belong to.
#include "platform/textserv/CharStyle.h"
#include "platform/textserv/TextEditCore.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::textserv {

class RichText {
public:
    static constexpr std::size_t kDefaultUndoLimit = 100;

    const TextEditCore& Core() const { return m_core; }
    TextEditCore& Settings() { return m_core; }
    const std::wstring& Text() const { return m_core.Text(); }
    const std::vector<CharStyle>& Styles() const { return m_styles; }

    const CharStyle& DefaultStyle() const { return m_default; }
    // New default: characters that had the old default everywhere take it too.
    void SetDefaultStyle(const CharStyle& style);
    // The format the next typed character gets: the one before the caret.
    CharStyle StyleAtCaret() const;
    // The format the next character typed at the caret gets, while the caret stays there.
    void SetInsertionStyle(const CharStyle& style);

    // Replaces everything, with the default format; the history is emptied.
    void SetText(std::wstring_view text);
    // Replaces everything with text of the given formats (one per character); the history is emptied.
    void SetFormattedText(std::wstring_view text, const std::vector<CharStyle>& styles);

    // Runs an edit of the core; formats follow it and it becomes one undo step (typing runs
    // join into one step). Returns what the edit did.
    EditResult Edit(const std::function<EditResult(TextEditCore&)>& edit, bool typing, bool canUndo = true);
    // Sets the format of range from format's mask; an undo step when anything changes.
    bool Format(TextRange range, const CHARFORMAT2W& format);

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
        std::size_t anchor = 0;
        std::size_t caret = 0;
    };

    Snapshot Take() const;
    void Restore(const Snapshot& snapshot);
    void Remember(Snapshot before, bool typing);

    TextEditCore m_core;
    std::vector<CharStyle> m_styles;
    CharStyle m_default;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    std::size_t m_undoLimit = kDefaultUndoLimit;
    bool m_lastWasTyping = false;
    std::optional<std::pair<std::size_t, CharStyle>> m_insertion;
};

}

#pragma once

// The formats of a text's characters as runs: each run of characters shares one format, and
// neighbouring runs differ. Edits split, shorten and merge runs where they happen.
#include "platform/textserv/Partitioning.h"
#include "platform/textserv/StyleTable.h"
#include "platform/textserv/WordBreak.h"

#include <vector>

namespace platform::textserv {

struct StyleRun {
    std::size_t length = 0;
    StyleId style = StyleTable::kDefault;

    friend bool operator==(const StyleRun&, const StyleRun&) = default;
};

class StyleRuns {
public:
    std::size_t Length() const { return static_cast<std::size_t>(m_runs.Total()); }
    std::size_t RunCount() const { return m_runs.Count(); }
    // The format of the character at position (of the last one for the end).
    StyleId At(std::size_t position) const;
    // The runs over range, cut to it.
    std::vector<StyleRun> Runs(TextRange range) const;
    template <typename Visit> void ForEach(TextRange range, Visit visit) const
    {
        if (range.Empty())
            return;
        for (std::size_t run = RunAt(range.start); run < RunCount(); ++run) {
            std::size_t start = std::max(range.start, RunStart(run));
            std::size_t end = std::min(range.end, RunStart(run + 1));
            if (start >= range.end)
                break;
            visit(TextRange { start, end }, m_styles[run]);
        }
    }

    void Assign(const std::vector<StyleRun>& runs);
    void Insert(std::size_t position, const std::vector<StyleRun>& runs);
    void Insert(std::size_t position, std::size_t length, StyleId style) { Insert(position, { { length, style } }); }
    void Delete(TextRange range);
    // Every run of one format takes another.
    void Remap(StyleId from, StyleId to);

private:
    std::size_t RunAt(std::size_t position) const { return m_runs.ItemAt(static_cast<Partitioning::Value>(position)); }
    std::size_t RunStart(std::size_t run) const { return static_cast<std::size_t>(m_runs.Start(run)); }
    // A run boundary at position; the run that starts there (RunCount() at the end).
    std::size_t SplitAt(std::size_t position);
    // Joins a run to the one before when they share a format.
    void MergeAt(std::size_t run);

    Partitioning m_runs;
    SplitVector<StyleId> m_styles;
};

}

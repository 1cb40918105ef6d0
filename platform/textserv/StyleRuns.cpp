/*
 * Keeps run lengths in a partitioning and formats in a parallel list, where the same index means
 * the same run, so each split, join or removal is done to both. Edits first cut runs at the
 * positions they touch, then work on whole runs, and last merge equal neighbours at the seams.
 */
#include "platform/textserv/StyleRuns.h"

namespace platform::textserv {

StyleId StyleRuns::At(std::size_t position) const
{
    return RunCount() == 0 ? StyleTable::kDefault : m_styles[RunAt(std::min(position, Length() - 1))];
}

std::vector<StyleRun> StyleRuns::Runs(TextRange range) const
{
    std::vector<StyleRun> runs;
    ForEach(range, [&runs](TextRange part, StyleId style) { runs.push_back({ part.Length(), style }); });
    return runs;
}

void StyleRuns::Assign(const std::vector<StyleRun>& runs)
{
    m_runs.Assign({});
    m_styles.Clear();
    Insert(0, runs);
}

void StyleRuns::Insert(std::size_t position, const std::vector<StyleRun>& runs)
{
    std::size_t run = SplitAt(position);
    std::size_t first = run;
    for (const StyleRun& each : runs) {
        if (each.length == 0)
            continue;
        // Equal neighbours within the inserted list grow the run just added. The run before the
        // insertion is left to the final merge.
        if (run > first && m_styles[run - 1] == each.style) {
            m_runs.Resize(run - 1, m_runs.Length(run - 1) + static_cast<Partitioning::Value>(each.length));
            continue;
        }
        m_runs.Insert(run, static_cast<Partitioning::Value>(each.length));
        m_styles.InsertCopies(run, 1, each.style);
        ++run;
    }
    // The later seam goes first: a join at first would shift the index of the run after the
    // insertion.
    MergeAt(run);
    MergeAt(first);
}

void StyleRuns::Delete(TextRange range)
{
    if (range.Empty())
        return;
    std::size_t first = SplitAt(range.start);
    std::size_t end = SplitAt(range.end);
    // Later runs move down with each removal, so the next one to go is again at first.
    for (std::size_t run = first; run < end; ++run)
        m_runs.Remove(first);
    m_styles.Delete(first, end - first);
    MergeAt(first);
}

void StyleRuns::Remap(StyleId from, StyleId to)
{
    for (std::size_t run = 0; run < RunCount(); ++run)
        if (m_styles[run] == from)
            m_styles.Set(run, to);
    // Going backwards, a join renumbers only runs already visited.
    for (std::size_t run = RunCount(); run-- > 1;)
        MergeAt(run);
}

std::size_t StyleRuns::SplitAt(std::size_t position)
{
    if (position >= Length())
        return RunCount();
    std::size_t run = RunAt(position);
    std::size_t start = RunStart(run);
    if (start == position)
        return run;
    m_runs.Split(run, static_cast<Partitioning::Value>(position - start));
    // Position 24 in a run of 10 that starts at 20 leaves lengths 4 and 6, both with the same
    // format.
    m_styles.InsertCopies(run + 1, 1, m_styles[run]);
    return run + 1;
}

void StyleRuns::MergeAt(std::size_t run)
{
    if (run == 0 || run >= RunCount() || m_styles[run - 1] != m_styles[run])
        return;
    m_runs.Join(run);
    m_styles.Delete(run, 1);
}

}

/*
 * Finds items by binary search over their starts, while part of a length change may still be
 * pending in m_stepDelta. Insert, Split and DeleteEntry first settle the entry they work on, then
 * move m_stepEntry along with the array, since an entry added or deleted before it changes its
 * index. Code that reads m_starts directly instead of through Start misses the pending delta.
 */
#include "platform/textserv/Partitioning.h"

namespace platform::textserv {

Partitioning::Partitioning() { m_starts.InsertCopies(0, 1, 0); }

Partitioning::Value Partitioning::Start(std::size_t item) const
{
    Value start = m_starts[item];
    return item > m_stepEntry ? start + m_stepDelta : start;
}

std::size_t Partitioning::ItemAt(Value position) const
{
    std::size_t count = Count();
    if (count == 0)
        return 0;
    std::size_t low = 0;
    std::size_t high = count - 1;
    while (low < high) {
        // Rounding up keeps middle above low, so low = middle makes progress. With starts 0, 10,
        // 10 and end 25, position 10 gives item 2, past the empty item 1.
        std::size_t middle = (low + high + 1) / 2;
        if (Start(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

void Partitioning::Reset(std::size_t count, Value length)
{
    std::vector<Value> starts(count + 1);
    for (std::size_t i = 0; i <= count; ++i)
        starts[i] = static_cast<Value>(i) * length;
    m_starts.Assign(std::move(starts));
    m_stepEntry = 0;
    m_stepDelta = 0;
}

void Partitioning::Assign(const std::vector<Value>& lengths)
{
    std::vector<Value> starts(lengths.size() + 1);
    for (std::size_t i = 0; i < lengths.size(); ++i)
        starts[i + 1] = starts[i] + lengths[i];
    m_starts.Assign(std::move(starts));
    m_stepEntry = 0;
    m_stepDelta = 0;
}

void Partitioning::Insert(std::size_t item, Value length)
{
    Value start = Start(item);
    // The new entry goes where the pending shift has been applied.
    if (m_stepEntry < item)
        ApplyStepUpTo(item);
    m_starts.InsertCopies(item, 1, start);
    // The new entry lies at or before m_stepEntry, so the entry that marks the shift now sits one
    // place higher.
    ++m_stepEntry;
    Shift(item, length);
}

void Partitioning::Split(std::size_t item, Value offset)
{
    Value at = Start(item) + offset;
    if (m_stepEntry < item + 1)
        ApplyStepUpTo(item + 1);
    m_starts.InsertCopies(item + 1, 1, at);
    ++m_stepEntry;
}

void Partitioning::Join(std::size_t item) { DeleteEntry(item); }

void Partitioning::Remove(std::size_t item)
{
    Shift(item, -Length(item));
    // The item is empty now: the entry of its start or of its end can go.
    DeleteEntry(item > 0 ? item : item + 1);
}

void Partitioning::Replace(std::size_t first, std::size_t count, const std::vector<Value>& lengths)
{
    std::size_t kept = std::min(count, lengths.size());
    for (std::size_t i = 0; i < kept; ++i)
        Resize(first + i, lengths[i]);
    // Each removal moves the next item down to the same index, so the index stays fixed.
    for (std::size_t i = kept; i < count; ++i)
        Remove(first + kept);
    for (std::size_t i = kept; i < lengths.size(); ++i)
        Insert(first + i, lengths[i]);
}

// With starts 0, 10, 20, 30, a delta of 5 at item 0 stays pending; a delta of 1 at item 2 then
// writes 15 and 25 and leaves 6 pending, so the end reads 36.
void Partitioning::Shift(std::size_t item, Value delta)
{
    if (delta == 0)
        return;
    if (m_stepDelta == 0) {
        m_stepEntry = item;
        m_stepDelta = delta;
    } else if (item >= m_stepEntry) {
        ApplyStepUpTo(item);
        m_stepDelta += delta;
    } else if (m_stepEntry - item <= Count() / 10) {
        // Close before the pending shift: move it back rather than apply it everywhere.
        StepBackTo(item);
        m_stepDelta += delta;
    } else {
        ApplyStepUpTo(Count());
        m_stepEntry = item;
        m_stepDelta = delta;
    }
}

void Partitioning::ApplyStepUpTo(std::size_t entry)
{
    if (m_stepDelta != 0 && entry > m_stepEntry)
        m_starts.AddToRange(m_stepEntry + 1, entry - m_stepEntry, m_stepDelta);
    m_stepEntry = entry;
    // Nothing lies after the last entry, so no shift is left to wait.
    if (m_stepEntry >= Count()) {
        m_stepEntry = Count();
        m_stepDelta = 0;
    }
}

void Partitioning::StepBackTo(std::size_t entry)
{
    if (m_stepDelta != 0 && m_stepEntry > entry)
        m_starts.AddToRange(entry + 1, m_stepEntry - entry, -m_stepDelta);
    m_stepEntry = entry;
}

void Partitioning::DeleteEntry(std::size_t entry)
{
    if (entry > m_stepEntry)
        ApplyStepUpTo(entry);
    m_starts.Delete(entry, 1);
    // The deleted entry was at or before m_stepEntry, so the mark moves down with it.
    if (m_stepEntry > 0)
        --m_stepEntry;
    if (m_stepEntry >= Count()) {
        m_stepEntry = Count();
        m_stepDelta = 0;
    }
}

}

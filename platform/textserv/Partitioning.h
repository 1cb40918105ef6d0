#pragma once

// Items laid end to end (the paragraphs of a text, their heights, their lines): where each starts
// and which one holds a position. A change of length shifts the items after it lazily: the shift
// is kept pending from one item on and is applied only as later changes move past it, so that a run
// of edits in one place costs what they change, not the number of items after them.
#include "platform/textserv/SplitVector.h"

#include <cstddef>
#include <vector>

namespace platform::textserv {

class Partitioning {
public:
    using Value = std::ptrdiff_t;

    Partitioning();

    std::size_t Count() const { return m_starts.Length() - 1; }
    // Where an item starts; Start(Count()) is the end of the last one.
    Value Start(std::size_t item) const;
    Value Length(std::size_t item) const { return Start(item + 1) - Start(item); }
    Value Total() const { return Start(Count()); }
    // The last item that starts at or before position (0 when there are none).
    std::size_t ItemAt(Value position) const;

    // count items, each length long, in place of all.
    void Reset(std::size_t count, Value length);
    // Items of the given lengths in place of all.
    void Assign(const std::vector<Value>& lengths);
    void Insert(std::size_t item, Value length);
    void Remove(std::size_t item);
    void Resize(std::size_t item, Value length) { Shift(item, length - Length(item)); }
    // The item ends offset after its start; the rest becomes a new item after it.
    void Split(std::size_t item, Value offset);
    // The item becomes part of the one before it.
    void Join(std::size_t item);
    // Items first .. first + count - 1 become items of the given lengths.
    void Replace(std::size_t first, std::size_t count, const std::vector<Value>& lengths);

private:
    // Every start after item moves by delta.
    void Shift(std::size_t item, Value delta);
    void ApplyStepUpTo(std::size_t entry);
    void StepBackTo(std::size_t entry);
    void DeleteEntry(std::size_t entry);

    // The start of each item, then the end; those after m_stepEntry still lack m_stepDelta.
    SplitVector<Value> m_starts;
    std::size_t m_stepEntry = 0;
    Value m_stepDelta = 0;
};

}

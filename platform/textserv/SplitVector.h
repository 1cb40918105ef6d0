#pragma once

// A sequence kept in one block with a gap at the place of the last change, so that edits near each
// other move only what lies between them. It counts the elements it moves, for the engine's
// measure of the work an edit does.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace platform::textserv {

template <typename T> class SplitVector {
public:
    std::size_t Length() const { return m_body.size() - m_gapLength; }
    bool Empty() const { return Length() == 0; }
    // Elements moved or copied in since construction.
    std::size_t Moved() const { return m_moved; }

    const T& operator[](std::size_t position) const
    {
        return position < m_gapStart ? m_body[position] : m_body[position + m_gapLength];
    }
    void Set(std::size_t position, const T& value)
    {
        (position < m_gapStart ? m_body[position] : m_body[position + m_gapLength]) = value;
    }

    void Insert(std::size_t position, const T* values, std::size_t count)
    {
        if (count == 0)
            return;
        MakeRoom(position, count);
        std::copy_n(values, count, m_body.begin() + static_cast<std::ptrdiff_t>(m_gapStart));
        Grow(count);
    }
    void InsertCopies(std::size_t position, std::size_t count, T value)
    {
        if (count == 0)
            return;
        MakeRoom(position, count);
        std::fill_n(m_body.begin() + static_cast<std::ptrdiff_t>(m_gapStart), count, value);
        Grow(count);
    }
    void Delete(std::size_t position, std::size_t count)
    {
        if (count == 0)
            return;
        if (position == 0 && count == Length()) {
            Clear();
            return;
        }
        MoveGapTo(position);
        m_gapLength += count;
    }
    void Clear()
    {
        m_body.clear();
        m_body.shrink_to_fit();
        m_gapStart = 0;
        m_gapLength = 0;
    }
    // Takes the values over whole; their spare capacity becomes the gap, at the end.
    void Assign(std::vector<T>&& values)
    {
        m_body = std::move(values);
        m_gapStart = m_body.size();
        m_body.resize(m_body.capacity());
        m_gapLength = m_body.size() - m_gapStart;
    }

    // Copies count elements from position on into out.
    void CopyOut(std::size_t position, std::size_t count, T* out) const
    {
        std::size_t before = position < m_gapStart ? std::min(count, m_gapStart - position) : 0;
        std::copy_n(m_body.begin() + Offset(position), before, out);
        if (count > before)
            std::copy_n(m_body.begin() + Offset(position + before), count - before, out + before);
    }
    // The elements from position on, contiguous: the gap moves out of the way when it lies inside.
    const T* RangePointer(std::size_t position, std::size_t count)
    {
        if (position < m_gapStart && position + count > m_gapStart)
            MoveGapTo(position + count <= Length() / 2 ? position + count : position);
        return m_body.data() + Offset(position);
    }
    // Adds delta to count elements from position on.
    template <typename Delta> void AddToRange(std::size_t position, std::size_t count, Delta delta)
    {
        std::size_t end = position + count;
        std::size_t before = std::min(end, m_gapStart);
        for (std::size_t i = position; i < before; ++i)
            m_body[i] += delta;
        for (std::size_t i = std::max(position, m_gapStart); i < end; ++i)
            m_body[i + m_gapLength] += delta;
    }

private:
    std::ptrdiff_t Offset(std::size_t position) const
    {
        return static_cast<std::ptrdiff_t>(position < m_gapStart ? position : position + m_gapLength);
    }

    void MoveGapTo(std::size_t position)
    {
        if (position == m_gapStart)
            return;
        auto body = m_body.begin();
        auto gapStart = static_cast<std::ptrdiff_t>(m_gapStart);
        auto gapLength = static_cast<std::ptrdiff_t>(m_gapLength);
        auto to = static_cast<std::ptrdiff_t>(position);
        if (position < m_gapStart) {
            std::move_backward(body + to, body + gapStart, body + gapStart + gapLength);
            m_moved += m_gapStart - position;
        } else {
            std::move(body + gapStart + gapLength, body + to + gapLength, body + gapStart);
            m_moved += position - m_gapStart;
        }
        m_gapStart = position;
    }

    void MakeRoom(std::size_t position, std::size_t count)
    {
        if (m_gapLength >= count) {
            MoveGapTo(position);
            return;
        }
        // A larger block, with the gap already where the insertion goes.
        std::size_t length = Length();
        std::size_t grown = std::max(length + count, length + length / 2 + kLeastGap);
        std::vector<T> body(grown);
        CopyOut(0, position, body.data());
        CopyOut(position, length - position, body.data() + position + (grown - length));
        m_body = std::move(body);
        m_gapStart = position;
        m_gapLength = grown - length;
        m_moved += length;
    }

    void Grow(std::size_t count)
    {
        m_gapStart += count;
        m_gapLength -= count;
        m_moved += count;
    }

    static constexpr std::size_t kLeastGap = 16;

    std::vector<T> m_body;
    std::size_t m_gapStart = 0;
    std::size_t m_gapLength = 0;
    std::size_t m_moved = 0;
};

}

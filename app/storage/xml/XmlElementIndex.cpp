/*
 * Storage for the element records, kept as a table of segments so that a large document never
 * needs one huge block or a full copy. Grow adds or enlarges one segment at a time, and Reserve
 * repeats it until the count is reached. New records replace old storage, so references to records
 * must not be held across growth.
 */
#include "app/storage/xml/XmlElementIndex.h"

#include <algorithm>

void XmlElementIndex::Grow(int count)
{
    if (count <= m_count)
        return;
    int lastSegment = m_count ? (m_count - 1) >> SegmentBits : -1;
    int newLastSegment = (count - 1) >> SegmentBits;
    // From empty, Grow(200000) stops at 65536 records; Reserve needs four calls.
    if (newLastSegment > lastSegment + 1) {
        newLastSegment = lastSegment + 1;
        count = (lastSegment + 2) * SegmentSize;
    }
    if (newLastSegment >= m_slots) {
        int slots = 2 * newLastSegment + 4;
        auto segments = std::make_unique<Segment[]>(static_cast<size_t>(slots));
        std::move(m_segments.get(), m_segments.get() + m_slots, segments.get());
        m_segments = std::move(segments);
        m_slots = slots;
    }
    // Indexing assumes each segment before the last is full-sized, so a short one is enlarged
    // first.
    if (newLastSegment > lastSegment && lastSegment >= 0) {
        int used = m_count - lastSegment * SegmentSize;
        if (used < SegmentSize) {
            auto full = std::make_unique<XmlElementRecord[]>(SegmentSize);
            std::copy_n(m_segments[lastSegment].get(), used, full.get());
            m_segments[lastSegment] = std::move(full);
        }
    }
    int needed = count - newLastSegment * SegmentSize;
    auto segment = std::make_unique<XmlElementRecord[]>(static_cast<size_t>(needed));
    if (newLastSegment == lastSegment)
        std::copy_n(m_segments[lastSegment].get(), m_count - lastSegment * SegmentSize, segment.get());
    m_segments[newLastSegment] = std::move(segment);
    m_count = count;
}

void XmlElementIndex::Reserve(int count)
{
    while (m_count < count)
        Grow(count);
}

void XmlElementIndex::Release()
{
    m_segments.reset();
    m_count = 0;
    m_slots = 0;
}

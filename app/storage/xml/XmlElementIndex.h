#pragma once

#include <cstdint>
#include <memory>

// One element of a document: eight 32-bit words of positions, lengths and links.
struct XmlElementRecord {
    static constexpr std::uint32_t MaxStartTagLength = (1u << 22) - 1;
    static constexpr std::uint32_t MaxEndTagLength = (1u << 10) - 1;
    static constexpr std::uint32_t MaxLevel = 0xFFFF;

    static constexpr std::uint32_t FirstChild = 0x10000;
    static constexpr std::uint32_t Unended = 0x20000;
    static constexpr std::uint32_t IllContent = 0x40000;
    static constexpr std::uint32_t IllFormed = 0x80000;

    std::int32_t start;
    std::int32_t length;
    std::uint32_t tagLengths;
    std::uint32_t levelAndFlags;
    std::int32_t parent;
    std::int32_t firstChild;
    std::int32_t nextSibling;
    // For the first child: the last child of the parent.
    std::int32_t previousSibling;

    int StartTagLength() const { return static_cast<int>(tagLengths & MaxStartTagLength); }
    int EndTagLength() const { return static_cast<int>(tagLengths >> 22); }
    void SetTagLengths(int startTag, int endTag)
    {
        tagLengths = (static_cast<std::uint32_t>(startTag) & MaxStartTagLength)
            | ((static_cast<std::uint32_t>(endTag) & MaxEndTagLength) << 22);
    }
    int Level() const { return static_cast<int>(levelAndFlags & MaxLevel); }
    void SetLevel(int level)
    {
        levelAndFlags = (levelAndFlags & ~MaxLevel) | (static_cast<std::uint32_t>(level) & MaxLevel);
    }
    bool HasFlag(std::uint32_t flag) const { return (levelAndFlags & flag) != 0; }
    void SetFlag(std::uint32_t flag) { levelAndFlags |= flag; }
    void ClearFlag(std::uint32_t flag) { levelAndFlags &= ~flag; }
};
static_assert(sizeof(XmlElementRecord) == 32);

// The element records of a document, in segments of 65536 so that growing copies at most one segment.
class XmlElementIndex {
public:
    static constexpr int SegmentBits = 16;
    static constexpr int SegmentSize = 1 << SegmentBits;

    XmlElementIndex() = default;
    XmlElementIndex(const XmlElementIndex&) = delete;
    XmlElementIndex& operator=(const XmlElementIndex&) = delete;

    int Count() const { return m_count; }
    XmlElementRecord& operator[](int index) { return m_segments[index >> SegmentBits][index & (SegmentSize - 1)]; }
    const XmlElementRecord& operator[](int index) const
    {
        return m_segments[index >> SegmentBits][index & (SegmentSize - 1)];
    }

    // Grows towards count records, adding at most one segment per call.
    void Grow(int count);
    // Grows until it holds at least count records.
    void Reserve(int count);
    void Release();

private:
    using Segment = std::unique_ptr<XmlElementRecord[]>;

    std::unique_ptr<Segment[]> m_segments;
    int m_count = 0;
    int m_slots = 0;
};

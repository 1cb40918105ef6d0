/*
 * Checks the storage for element records and the packing inside one record. Grow extends the count
 * by stages and Reserve goes straight to a size, and both must keep what earlier records hold.
 * Release empties the index.
 */
#include "app/storage/xml/XmlElementIndex.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlElementIndex, GrowsAtMostOneSegmentPerCallAndKeepsRecords)
{
    XmlElementIndex index;
    index.Grow(8);
    EXPECT_EQ(index.Count(), 8);
    index[7].start = 77;
    // Eight records lie in the first segment, so this request fills that segment and adds one
    // more, far short of 300000. A caller that needs more must call again.
    index.Grow(300000);
    EXPECT_EQ(index.Count(), 2 * XmlElementIndex::SegmentSize) << "cut to the end of the next segment";
    EXPECT_EQ(index[7].start, 77);
    index[XmlElementIndex::SegmentSize - 1].start = 65535;
    index.Grow(2 * XmlElementIndex::SegmentSize + 10);
    EXPECT_EQ(index.Count(), 2 * XmlElementIndex::SegmentSize + 10) << "the last segment is sized exactly";
    index[2 * XmlElementIndex::SegmentSize + 9].start = 9;
    index.Reserve(5 * XmlElementIndex::SegmentSize + 1);
    EXPECT_EQ(index.Count(), 5 * XmlElementIndex::SegmentSize + 1);
    EXPECT_EQ(index[7].start, 77);
    EXPECT_EQ(index[XmlElementIndex::SegmentSize - 1].start, 65535);
    EXPECT_EQ(index[2 * XmlElementIndex::SegmentSize + 9].start, 9);
    EXPECT_EQ(index[5 * XmlElementIndex::SegmentSize].start, 0);
    index.Grow(10);
    EXPECT_EQ(index.Count(), 5 * XmlElementIndex::SegmentSize + 1) << "never shrinks";
    index.Release();
    EXPECT_EQ(index.Count(), 0);
}

TEST(XmlElementIndex, RecordPacksTagLengthsAndLevelWithFlags)
{
    XmlElementRecord record {};
    record.SetTagLengths(XmlElementRecord::MaxStartTagLength, XmlElementRecord::MaxEndTagLength);
    EXPECT_EQ(record.StartTagLength(), 4194303);
    EXPECT_EQ(record.EndTagLength(), 1023);
    record.SetTagLengths(12, 5);
    // The start tag length takes the low 22 bits (at most 4194303) and the end tag length the 10
    // bits above (at most 1023).
    EXPECT_EQ(record.tagLengths, 12u | (5u << 22));
    record.SetLevel(65535);
    record.SetFlag(XmlElementRecord::Unended);
    EXPECT_EQ(record.Level(), 65535);
    // Lowering the level must clear its old bits without touching the flag stored in the same
    // word.
    record.SetLevel(3);
    EXPECT_EQ(record.Level(), 3);
    EXPECT_TRUE(record.HasFlag(XmlElementRecord::Unended));
    record.ClearFlag(XmlElementRecord::Unended);
    EXPECT_EQ(record.levelAndFlags, 3u);
}

}

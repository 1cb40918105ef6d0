/*
 * Checks streams over global memory: reading a block the caller supplies, growing one the stream
 * makes itself, and refusing bad arguments. Clones share the bytes but keep their own position,
 * and the delete flag decides who frees the block.
 */
#include "platform/com/HGlobalStream.h"

#include "platform/com/GlobalMemory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
std::string ReadAll(IStream* stream)
{
    std::string text(64, '\0');
    // Reads from the current position, up to 64 bytes. At the end of the stream Read still
    // succeeds with a count of 0, which gives an empty string.
    ULONG read = 0;
    EXPECT_EQ(stream->Read(text.data(), 64, &read), S_OK);
    text.resize(read);
    return text;
}
}

TEST(HGlobalStreamTest, ReadsTheBlockItWasGiven)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 5);
    // A fixed block's handle is its address, so it can be filled without a lock.
    std::memcpy(block, "hello", 5);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    EXPECT_EQ(ReadAll(stream), "hello");
    EXPECT_EQ(ReadAll(stream), "");

    ULARGE_INTEGER position {};
    // Three back from the end of five bytes is position 2, which leaves "llo".
    EXPECT_EQ(stream->Seek({ -3 }, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 2u);
    EXPECT_EQ(ReadAll(stream), "llo");
    EXPECT_NE(stream->Seek({ -1 }, STREAM_SEEK_SET, nullptr), S_OK);

    STATSTG statistics {};
    EXPECT_EQ(stream->Stat(&statistics, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(statistics.cbSize.QuadPart, 5u);
    EXPECT_EQ(stream->Release(), 0u); // frees the block as asked
}

TEST(HGlobalStreamTest, WritesGrowANewBlockThatClonesShare)
{
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, FALSE, &stream), S_OK);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("0123456789", 10, &written), S_OK);
    EXPECT_EQ(written, 10u);

    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Seek({ 4 }, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(clone), "456789");
    EXPECT_EQ(stream->SetSize({ 3 }), S_OK);
    // The last read left the clone at position 10, past the new end, so it goes back to the start.
    EXPECT_EQ(clone->Seek({ 0 }, STREAM_SEEK_SET, nullptr), S_OK);
    EXPECT_EQ(ReadAll(clone), "012");

    IUnknown* unknown = nullptr;
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // One reference remains, the stream's own: the clone has a separate count.
    EXPECT_EQ(unknown->Release(), 1u);
    HGLOBAL block = nullptr;
    EXPECT_EQ(GetHGlobalFromStream(stream, &block), S_OK);
    // The block may be larger than the stream's three bytes.
    EXPECT_GE(GlobalSize(block), 3u);
    clone->Release();
    stream->Release();
    EXPECT_EQ(GlobalFree(block), nullptr); // not deleted on release: still the caller's
}

TEST(HGlobalStreamTest, RefusesInvalidArguments)
{
    int local = 0;
    // Starts as a non-null pointer, so the test shows that a failed call clears it.
    IStream* stream = reinterpret_cast<IStream*>(&local);
    EXPECT_EQ(CreateStreamOnHGlobal(&local, TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, nullptr), E_INVALIDARG);
}

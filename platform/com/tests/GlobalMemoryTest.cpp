/*
 * Checks the global memory functions on fixed blocks, whose handle is their address, on movable
 * blocks, whose handle stays the same while the memory may move, and on handles that are not
 * valid.
 */
#include "platform/com/GlobalMemory.h"

#include "platform/base/WinError.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(GlobalMemoryTest, FixedBlockHandleIsItsAddress)
{
    HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(static_cast<BYTE*>(block)[15], 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, MovableBlockKeepsItsHandleWhenGrown)
{
    HGLOBAL block = GlobalAlloc(GHND, 4);
    ASSERT_NE(block, nullptr);
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    // A movable block's handle is not its address, so the data is reached through GlobalLock.
    EXPECT_NE(static_cast<void*>(data), block);
    std::memcpy(data, "abcd", 4);
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalReAlloc(block, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
    // Locked again because growing may have moved the data; the old pointer must not be used.
    data = static_cast<BYTE*>(GlobalLock(block));
    EXPECT_EQ(std::memcmp(data, "abcd", 4), 0);
    EXPECT_EQ(data[4095], 0);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalSize(block), 4096u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(GlobalMemoryTest, UnknownHandlesFailWithoutTouchingMemory)
{
    int local = 0;
    SetLastError(0);
    EXPECT_EQ(GlobalLock(&local), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(GlobalSize(&local), 0u);
    // GlobalFree reports failure by returning the handle it was given, and success by null.
    EXPECT_EQ(GlobalFree(&local), &local);
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 8);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block); // a second free is refused
    // Without GMEM_MOVEABLE, growing this fixed block from 0 to 64 bytes must fail.
    EXPECT_EQ(GlobalReAlloc(GlobalAlloc(GMEM_FIXED, 0), 64, 0), nullptr);
}

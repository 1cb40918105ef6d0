/*
 * Checks that DragQueryFileW counts, measures and copies the file names of a drop block, and that
 * it stays within the block when the block is damaged. DropBlock builds wide lists, whole or
 * deliberately cut short; the narrow list is laid out by hand.
 */
#include "platform/com/DragQuery.h"

#include "platform/com/GlobalMemory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A drop block as a drag source builds it: header, names, a closing empty name.
HGLOBAL DropBlock(const std::vector<std::wstring>& names, DWORD offset = sizeof(DROPFILES), std::size_t cut = 0)
{
    // Starts at one for the null that is the closing empty name.
    std::size_t characters = 1;
    for (const auto& name : names)
        characters += name.size() + 1;
    const std::size_t size = sizeof(DROPFILES) + characters * sizeof(WCHAR) - cut;
    // GHND zeroes the block, so the closing empty name needs no write of its own.
    HGLOBAL block = GlobalAlloc(GHND, size);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    DROPFILES header { offset, POINT { 0, 0 }, FALSE, TRUE };
    std::memcpy(bytes, &header, sizeof(header));
    std::size_t at = sizeof(DROPFILES);
    for (const auto& name : names) {
        // Copies no more than still fits in a cut block. The inner min keeps the subtraction from
        // wrapping below zero once at has passed size.
        const std::size_t length = std::min((name.size() + 1) * sizeof(WCHAR), size - std::min(size, at));
        std::memcpy(bytes + at, name.c_str(), length);
        at += (name.size() + 1) * sizeof(WCHAR);
    }
    GlobalUnlock(block);
    return block;
}

}

TEST(DragQueryTest, CountsAndCopiesTheNamesOfAWideList)
{
    HGLOBAL block = DropBlock({ L"/tmp/one.png", L"/tmp/two.bmp" });
    EXPECT_EQ(DragQueryFileW(block, 0xFFFFFFFF, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(block, 1, nullptr, 0), 12u) << "a null buffer asks for the length";
    WCHAR name[520];
    EXPECT_EQ(DragQueryFileW(block, 0, name, 520), 12u);
    EXPECT_STREQ(name, L"/tmp/one.png");
    EXPECT_EQ(DragQueryFileW(block, 1, name, 5), 4u) << "cut to the buffer, with its null";
    EXPECT_STREQ(name, L"/tmp");
    EXPECT_EQ(DragQueryFileW(block, 2, name, 520), 0u);
    GlobalFree(block);
}

TEST(DragQueryTest, ReadsNarrowNames)
{
    // The literal's own final null follows the written one and makes the closing empty name.
    const char names[] = "/tmp/a.bmp\0/tmp/b.bmp\0";
    HGLOBAL block = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof(names));
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    DROPFILES header { sizeof(DROPFILES), POINT { 0, 0 }, FALSE, FALSE };
    std::memcpy(bytes, &header, sizeof(header));
    std::memcpy(bytes + sizeof(header), names, sizeof(names));
    GlobalUnlock(block);
    EXPECT_EQ(DragQueryFileW(block, 0xFFFFFFFF, nullptr, 0), 2u);
    WCHAR name[32];
    EXPECT_EQ(DragQueryFileW(block, 1, name, 32), 10u);
    EXPECT_STREQ(name, L"/tmp/b.bmp");
    GlobalFree(block);
}

// Damaged blocks give no names and are never read past their end.
TEST(DragQueryTest, DamagedBlocksHoldNoNames)
{
    // Each name takes 13 characters with its null, so the whole list has 27. Cutting three leaves
    // 24: the first name is whole, the second has 11 characters and no null, and the count is 1.
    // Cutting one removes just the closing null, and both names still count.
    struct Case {
        const char* what;
        DWORD offset;
        std::size_t cut;
        UINT count;
    } cases[] = {
        { "offset past the block", 4096, 0, 0 },
        { "offset inside the header", 4, 0, 0 },
        { "last name without its null", sizeof(DROPFILES), 3 * sizeof(WCHAR), 1 },
        { "no closing empty name", sizeof(DROPFILES), sizeof(WCHAR), 2 },
    };
    for (const Case& test : cases) {
        HGLOBAL block = DropBlock({ L"/tmp/one.png", L"/tmp/two.bmp" }, test.offset, test.cut);
        EXPECT_EQ(DragQueryFileW(block, 0xFFFFFFFF, nullptr, 0), test.count) << test.what;
        GlobalFree(block);
    }
    // No names at all: the list is just its closing empty name.
    HGLOBAL empty = DropBlock({});
    EXPECT_EQ(DragQueryFileW(empty, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(empty);
    // Four bytes cannot hold even the header.
    HGLOBAL tiny = GlobalAlloc(GHND, 4);
    EXPECT_EQ(DragQueryFileW(tiny, 0xFFFFFFFF, nullptr, 0), 0u);
    GlobalFree(tiny);
    EXPECT_EQ(DragQueryFileW(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
}

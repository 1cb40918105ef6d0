/*
 * Reads resources built into the test program through the find, size, load and lock calls, then
 * checks each way a lookup can fail. It relies on the program carrying a PNG resource 101 and a
 * TTF resource 106.
 */
#include "platform/module/Resource.h"

#include "platform/base/WinError.h"
#include "platform/module/Module.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

TEST(ResourceTest, FindsCompiledInResourceByIdAndType)
{
    HMODULE program = GetModuleHandleW(nullptr);
    // Both spellings must find the same entry, as types are compared without regard to case.
    for (const wchar_t* type : { L"PNG", L"png" }) {
        HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(101), type);
        ASSERT_NE(resource, nullptr);
        ASSERT_EQ(SizeofResource(program, resource), 13u);
        HGLOBAL data = LoadResource(program, resource);
        ASSERT_NE(data, nullptr);
        // The length is passed explicitly: the 12 characters of "resource-one" and a newline make
        // 13, with no terminator counted.
        std::string text(static_cast<const char*>(LockResource(data)), 13);
        EXPECT_EQ(text, "resource-one\n");
    }
    // A null module stands for the program.
    HRSRC font = FindResourceW(nullptr, MAKEINTRESOURCEW(106), L"ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, font), 1u);
}

TEST(ResourceTest, MissingResourcesFailWithTheirErrorCode)
{
    HMODULE program = GetModuleHandleW(nullptr);
    SetLastError(0);
    // Type PNG exists through resource 101, so only the name is reported missing.
    EXPECT_EQ(FindResourceW(program, MAKEINTRESOURCEW(102), L"PNG"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(FindResourceW(program, MAKEINTRESOURCEW(101), L"GIF"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    EXPECT_EQ(FindResourceW(program, L"NAMED", L"PNG"), nullptr);

    // Resources belong to the binary that carries them.
    HMODULE libc = platform::ModuleFromAddress(reinterpret_cast<const void*>(&std::malloc));
    EXPECT_EQ(FindResourceW(libc, MAKEINTRESOURCEW(101), L"PNG"), nullptr);
    HRSRC resource = FindResourceW(program, MAKEINTRESOURCEW(101), L"PNG");
    // The handle is genuine, but it lies in no table registered for this module.
    EXPECT_EQ(LoadResource(libc, resource), nullptr);
    EXPECT_EQ(SizeofResource(libc, resource), 0u);
}

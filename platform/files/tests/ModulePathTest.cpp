/*
 * Checks the file names that GetModuleFileNameW gives for the running program and for loaded
 * libraries. dladdr supplies the load addresses that serve as module handles, and /proc/self/exe
 * or the canonical library path supplies the expected name.
 */
#include "platform/files/ModulePath.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Lends its address to dladdr, which finds the program's own load address from it.
void ProgramMarker() { }

TEST(ModulePathTest, NamesTheRunningExecutable)
{
    wchar_t name[MAX_PATH] {};
    DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, wcslen(name));
    EXPECT_EQ(platform::ToUtf8(name), std::filesystem::read_symlink("/proc/self/exe").string());
}

TEST(ModulePathTest, ShortBufferGetsATerminatedPrefix)
{
    wchar_t full[MAX_PATH] {};
    GetModuleFileNameW(nullptr, full, MAX_PATH);
    wchar_t shortName[5] {};
    SetLastError(0);
    // A cut name returns the buffer size, 5, although only four characters and the terminator were
    // written.
    EXPECT_EQ(GetModuleFileNameW(nullptr, shortName, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(shortName), std::wstring(full, 4));
}

TEST(ModulePathTest, ModuleHandlesAreLoadAddresses)
{
    Dl_info library {};
    ASSERT_TRUE(dladdr(reinterpret_cast<const void*>(&dlerror), &library));
    wchar_t name[MAX_PATH] {};
    ASSERT_GT(GetModuleFileNameW(static_cast<HMODULE>(library.dli_fbase), name, MAX_PATH), 0u);
    // The loader may know the library by a symbolic link, so the expected name is resolved first.
    EXPECT_EQ(platform::ToUtf8(name), std::filesystem::canonical(library.dli_fname).string());

    Dl_info program {};
    ASSERT_TRUE(dladdr(reinterpret_cast<const void*>(&ProgramMarker), &program));
    ASSERT_GT(GetModuleFileNameW(static_cast<HMODULE>(program.dli_fbase), name, MAX_PATH), 0u);
    EXPECT_EQ(platform::ToUtf8(name), std::filesystem::read_symlink("/proc/self/exe").string());

    name[0] = L'#';
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(name[0], L'\0');
    // Only the exact load address is a handle: 16 bytes further on, still inside the library, is
    // refused.
    auto* inside = static_cast<char*>(library.dli_fbase) + 16;
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(inside), name, MAX_PATH), 0u);
}

}

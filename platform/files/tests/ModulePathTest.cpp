#include "platform/files/ModulePath.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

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
    EXPECT_EQ(GetModuleFileNameW(nullptr, shortName, 5), 5u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::wstring(shortName), std::wstring(full, 4));
}

TEST(ModulePathTest, UnknownModuleFails)
{
    wchar_t name[MAX_PATH] {};
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), name, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}

/*
 * Checks module handles against the test program itself, the C library and a provided system
 * library. The tests compare handles obtained by name with those obtained from an address, and
 * confirm that a symbol is found only through the module that defines it.
 */
#include "platform/module/Module.h"

#include "platform/base/WinError.h"

#include <cstdlib>
#include <gtest/gtest.h>

// C linkage keeps the name unmangled, so it can be looked up by this exact text.
extern "C" int VextorModuleTestExport() { return 42; }

TEST(ModuleTest, ProgramHandleIsTheModuleOfItsOwnCode)
{
    HMODULE program = GetModuleHandleW(nullptr);
    ASSERT_NE(program, nullptr);
    // Two independent routes, the program headers and dladdr, must arrive at the same base
    // address.
    EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(&VextorModuleTestExport)), program);
}

TEST(ModuleTest, GetProcAddressFindsExportsOfThatModuleOnly)
{
    HMODULE program = GetModuleHandleW(nullptr);
    auto function = reinterpret_cast<int (*)()>(GetProcAddress(program, "VextorModuleTestExport"));
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function(), 42);

    // Cleared so that the code read below must come from the failing call.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(program, "NoSuchExportAnywhere"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // malloc is reachable from the program but lives in the C library.
    EXPECT_EQ(GetProcAddress(program, "malloc"), nullptr);
    HMODULE libc = platform::ModuleFromAddress(reinterpret_cast<const void*>(&std::malloc));
    ASSERT_NE(libc, nullptr);
    EXPECT_NE(GetProcAddress(libc, "malloc"), nullptr);
}

TEST(ModuleTest, SystemLibraryIsTheModuleThatExportsItsFunctions)
{
    HMODULE blending = GetModuleHandleW(L"msimg32.dll");
    ASSERT_NE(blending, nullptr);
    EXPECT_NE(GetProcAddress(blending, "AlphaBlend"), nullptr);
    EXPECT_NE(GetProcAddress(blending, "GradientFill"), nullptr);
}

TEST(ModuleTest, UnknownLibrariesAreMissing)
{
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleW(L"no-such-library.so"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(LoadLibraryW(L"no-such-library.so"), nullptr);
    // The missing name is refused before the null module is taken to mean the program.
    EXPECT_EQ(GetProcAddress(nullptr, nullptr), nullptr);
}

#pragma once

// Module handles and exported functions of KERNEL32. A module handle is the load address of an ELF
// object of the process (the program or one of its shared libraries).
#include "platform/base/WinTypes.h"

constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

namespace platform {
// The module that holds the given address (code or data), or null.
HMODULE ModuleFromAddress(const void* address);
}

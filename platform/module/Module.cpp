/*
 * Maps Windows module handles onto the dynamic linker. Lookups by name first try the table of
 * provided system libraries and then dlopen, and every route ends in the base address that dladdr
 * reports, so handles can be compared as plain addresses. GetProcAddress goes the other way: it
 * turns such an address back into a dlopen handle, looks the symbol up and checks with
 * ModuleFromAddress who owns it. Failures of the exported functions are reported through
 * SetLastError.
 */
#include "platform/module/Module.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwctype>
#include <dlfcn.h>
#include <link.h>
#include <string>

namespace {

// The system libraries whose functions this layer provides, each found through one of its exports.
struct SystemLibrary {
    // Must be lower case, because the requested name is lowered before the comparison.
    const wchar_t* name;
    const char* probe;
};
constexpr SystemLibrary kSystemLibraries[] = {
    { L"msimg32.dll", "AlphaBlend" },
    { L"shcore.dll", "GetDpiForMonitor" },
};

std::wstring Lowered(std::wstring_view text)
{
    std::wstring lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](wchar_t c) { return std::towlower(c); });
    return lowered;
}

// Accepts both separators, so "C:\Windows\msimg32.dll" and "lib/msimg32.dll" both give
// "msimg32.dll".
std::wstring WithoutDirectory(std::wstring_view path)
{
    const auto slash = path.find_last_of(L"/\\");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

struct MainProgramSearch {
    HMODULE module = nullptr;
};

// The load address of the program itself: the first object the dynamic linker reports.
int FindMainProgram(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<MainProgramSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            // Adding the segment's address gives the same base as dladdr: a program linked at a
            // fixed 0x400000 has dlpi_addr 0 and p_vaddr 0x400000, a relocatable one usually has
            // its base in dlpi_addr and p_vaddr 0.
            search->module = reinterpret_cast<HMODULE>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
        }
    }
    // A nonzero result ends the iteration, so later objects are not visited even if no loadable
    // segment was found.
    return 1;
}

HMODULE MainProgram()
{
    MainProgramSearch search;
    dl_iterate_phdr(FindMainProgram, &search);
    return search.module;
}

// A dlopen handle for the module, without loading anything new.
void* DynamicHandle(HMODULE module)
{
    if (!module || module == MainProgram())
        return dlopen(nullptr, RTLD_LAZY);
    Dl_info info {};
    // The handle must be exactly the base; an address somewhere inside a module is rejected.
    if (!dladdr(reinterpret_cast<const void*>(module), &info) || info.dli_fbase != reinterpret_cast<void*>(module))
        return nullptr;
    // Succeeds only for a loaded object and adds a reference, which the caller must give back with
    // dlclose.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

HMODULE SystemLibraryModule(std::wstring_view name)
{
    const std::wstring wanted = Lowered(WithoutDirectory(name));
    for (const auto& library : kSystemLibraries) {
        // The extension is optional: "MSIMG32" becomes "msimg32" and matches once ".dll" is added.
        if (wanted != library.name && wanted + L".dll" != library.name)
            continue;
        // If the export is not present in the process the result is null, and callers go on to try
        // dlopen with the name as given.
        const void* probe = dlsym(RTLD_DEFAULT, library.probe);
        return probe ? platform::ModuleFromAddress(probe) : nullptr;
    }
    return nullptr;
}

}

namespace platform {

HMODULE ModuleFromAddress(const void* address)
{
    Dl_info info {};
    if (!address || !dladdr(address, &info))
        return nullptr;
    return static_cast<HMODULE>(info.dli_fbase);
}

}

HMODULE GetModuleHandleW(LPCWSTR moduleName)
{
    if (!moduleName)
        return MainProgram();
    if (HMODULE module = SystemLibraryModule(moduleName))
        return module;
    void* handle = dlopen(platform::ToUtf8(moduleName).c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    link_map* map = nullptr;
    HMODULE module = nullptr;
    // l_ld points to the object's dynamic section, which lies inside its mapping, so dladdr can
    // find the base from it.
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map)
        module = platform::ModuleFromAddress(reinterpret_cast<const void*>(map->l_ld));
    // Gives back only the reference taken by the lookup above; the library stays loaded through
    // its earlier ones.
    dlclose(handle);
    if (!module)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return module;
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (HMODULE module = SystemLibraryModule(fileName))
        return module;
    // RTLD_NOW resolves all functions here, so a missing dependency fails the load and not a later
    // call.
    void* handle = dlopen(platform::ToUtf8(fileName).c_str(), RTLD_NOW);
    if (!handle) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) {
        dlclose(handle);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    // The dlopen handle is deliberately left open: its reference keeps the library mapped and the
    // returned address valid.
    return platform::ModuleFromAddress(reinterpret_cast<const void*>(map->l_ld));
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Loaded libraries stay mapped: a module handle is an address that callers may still hold.
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!procName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* handle = DynamicHandle(module);
    if (!handle) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    void* symbol = dlsym(handle, procName);
    // Only drops the reference from DynamicHandle; the module was loaded before and remains so.
    dlclose(handle);
    // The symbol must belong to this module, not to one it depends on.
    if (!symbol || platform::ModuleFromAddress(symbol) != (module ? module : MainProgram())) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

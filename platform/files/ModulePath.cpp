/*
 * Maps a module handle to a file name by comparing it with the load addresses the dynamic linker
 * reports. The program's path comes from /proc/self/exe, a library's from dladdr;
 * GetModuleFileNameW then fits the name to the caller's buffer.
 */
#include "platform/files/ModulePath.h"

#include "platform/base/WinError.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The segment's address is relative to the load bias, so the two are added. Returning 1 stops the
// iteration after the first object.
int FirstLoadAddress(dl_phdr_info* info, size_t, void* data)
{
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type == PT_LOAD) {
            *static_cast<ElfW(Addr)*>(data) = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
            break;
        }
    }
    return 1;
}

// The dynamic linker reports the program first.
bool IsProgram(HMODULE module)
{
    ElfW(Addr) address = 0;
    dl_iterate_phdr(FirstLoadAddress, &address);
    return reinterpret_cast<HMODULE>(address) == module;
}

std::optional<std::string> ProgramPath()
{
    char native[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", native, sizeof(native));
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // counts as failure.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(native))
        return std::nullopt;
    return std::string(native, static_cast<size_t>(length));
}

std::optional<std::string> LibraryPath(HMODULE module)
{
    Dl_info info {};
    // dladdr accepts an address anywhere inside an object; comparing the base refuses those that
    // are not its start.
    if (!dladdr(reinterpret_cast<const void*>(module), &info) || info.dli_fbase != static_cast<void*>(module)
        || !info.dli_fname)
        return std::nullopt;
    // realpath allocates the result with malloc, hence the free deleter.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
    return resolved ? std::optional<std::string>(resolved.get()) : std::nullopt;
}

}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size)
{
    std::optional<std::string> native = (!module || IsProgram(module)) ? ProgramPath() : LibraryPath(module);
    if (!native) {
        SetLastError(module ? ERROR_MOD_NOT_FOUND : ErrorFromErrno(errno));
        if (fileName && size)
            fileName[0] = L'\0';
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wstring wide = platform::FromUtf8(*native);
    // A name of 10 characters needs a size of 11; with 10, the buffer gets 9 characters and the
    // NUL, and 10 is returned.
    if (wide.size() >= size) {
        wide.copy(fileName, size - 1);
        fileName[size - 1] = L'\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wide.copy(fileName, wide.size());
    fileName[wide.size()] = L'\0';
    return static_cast<DWORD>(wide.size());
}

std::wstring platform::ProgramFileName()
{
    const std::optional<std::string> native = ProgramPath();
    return native ? platform::FromUtf8(*native) : std::wstring();
}

#pragma once

// Resources of KERNEL32. Each binary carries its own resources (see add_embedded_resources in this
// folder's CMakeLists.txt) and they are found through that binary's module handle.
#include "platform/base/WinTypes.h"

#include <cstddef>

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

inline LPWSTR MAKEINTRESOURCEW(UINT_PTR id)
{
    return reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<UINT_PTR>(name) >> 16) == 0; }

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);

namespace platform {

struct EmbeddedResource {
    WORD id;
    const wchar_t* type;
    const unsigned char* data;
    std::size_t size;
};

// Makes a binary's resource table known for as long as the binary is loaded; the generated resource
// source of a binary holds one.
class ResourceTableRegistration {
public:
    ResourceTableRegistration(const EmbeddedResource* resources, std::size_t count);
    ~ResourceTableRegistration();
    ResourceTableRegistration(const ResourceTableRegistration&) = delete;
    ResourceTableRegistration& operator=(const ResourceTableRegistration&) = delete;

private:
    const EmbeddedResource* m_resources;
};

}

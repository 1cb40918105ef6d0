/*
 * Finds resources compiled into the binaries and hands them out in the Windows manner. Each
 * ResourceTableRegistration adds its binary's table to one registry, guarded by a mutex, and
 * removes it on destruction. FindResourceW searches the tables of a module and returns the address
 * of the matching entry as the handle; LoadResource and SizeofResource check that handle against
 * the registry before reading the entry.
 */
#include "platform/module/Resource.h"

#include "platform/base/WinError.h"
#include "platform/module/Module.h"

#include <algorithm>
#include <cwctype>
#include <mutex>
#include <vector>

namespace {

struct ResourceTable {
    HMODULE module;
    // Not owned: points to the table in the binary, which must outlive its registration.
    const platform::EmbeddedResource* resources;
    std::size_t count;
};

struct ResourceRegistry {
    std::mutex lock;
    std::vector<ResourceTable> tables;
};

ResourceRegistry& Registry()
{
    // Built on first use, so registrations in static initializers work in whatever order they run.
    static ResourceRegistry registry;
    return registry;
}

bool SameType(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b) {
        if (std::towupper(*a) != std::towupper(*b))
            return false;
    }
    // Equal only if both strings ended together: "PNG" against "PN" stops at G and the terminator,
    // which differ.
    return *a == *b;
}

const platform::EmbeddedResource* FindEntry(HMODULE module, HRSRC handle)
{
    auto* wanted = reinterpret_cast<const platform::EmbeddedResource*>(handle);
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    for (const auto& table : registry.tables) {
        // Compares addresses without reading the entry, so a handle from another module, or from a
        // table since removed, gives null.
        if (table.module == module && wanted >= table.resources && wanted < table.resources + table.count)
            return wanted;
    }
    return nullptr;
}

}

namespace platform {

ResourceTableRegistration::ResourceTableRegistration(const EmbeddedResource* resources, std::size_t count)
    : m_resources(resources)
{
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    // The owner is derived from the table's own address, so a binary need not know its handle.
    registry.tables.push_back({ ModuleFromAddress(resources), resources, count });
}

ResourceTableRegistration::~ResourceTableRegistration()
{
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    std::erase_if(registry.tables, [this](const ResourceTable& table) { return table.resources == m_resources; });
}

}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (!module)
        module = GetModuleHandleW(nullptr);
    // Only numeric names are compiled into the binaries.
    if (!name || !type || !IS_INTRESOURCE(name) || IS_INTRESOURCE(type)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    const WORD id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(name));
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    // Tells the two errors apart: an unknown id under a type the module has, or a type it lacks
    // altogether.
    bool typeFound = false;
    for (const auto& table : registry.tables) {
        if (table.module != module)
            continue;
        for (std::size_t i = 0; i < table.count; ++i) {
            const auto& entry = table.resources[i];
            if (!SameType(entry.type, type))
                continue;
            typeFound = true;
            // The handle is the entry's address in the table, so there is nothing to release.
            if (entry.id == id)
                return reinterpret_cast<HRSRC>(const_cast<platform::EmbeddedResource*>(&entry));
        }
    }
    SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    const auto* entry = FindEntry(module ? module : GetModuleHandleW(nullptr), resource);
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Points straight at the embedded bytes. The cast only fits the HGLOBAL type; callers must not
    // write through it.
    return const_cast<unsigned char*>(entry->data);
}

// LoadResource already returns the data's address, so locking has nothing to do.
LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    const auto* entry = FindEntry(module ? module : GetModuleHandleW(nullptr), resource);
    if (!entry) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    return static_cast<DWORD>(entry->size);
}

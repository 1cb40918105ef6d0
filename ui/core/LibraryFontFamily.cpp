/*
 * Finds the font resource in the library's module, loads it into a private collection and returns
 * a copy of the first family.
 */
#include "ui/core/LibraryFontFamily.h"

#include "platform/module/Resource.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr UINT FontResource = 106;

}

Gdiplus::FontFamily* LoadLibraryFontFamily()
{
    HMODULE library = LibraryInstance();
    HRSRC resource = ::FindResourceW(library, MAKEINTRESOURCEW(FontResource), L"ttf");
    // A failed step passes null on, so one check of the bytes covers all three calls.
    HGLOBAL loaded = resource ? ::LoadResource(library, resource) : nullptr;
    const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    if (!bytes)
        return nullptr;
    Gdiplus::PrivateFontCollection collection;
    if (collection.AddMemoryFont(bytes, static_cast<INT>(::SizeofResource(library, resource))) != Gdiplus::Ok
        || collection.GetFamilyCount() < 1)
        return nullptr;
    Gdiplus::FontFamily family;
    INT found = 0;
    if (collection.GetFamilies(1, &family, &found) != Gdiplus::Ok || found != 1)
        return nullptr;
    // The collection and `family` are locals, so the caller gets a clone to delete.
    return family.Clone();
}

}

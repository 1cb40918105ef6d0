/*
 * Copies and frees the data that storage media carry. OleDuplicateData chooses the way to copy by
 * clipboard format and returns a new handle for the caller to own, while ReleaseStgMedium chooses
 * how to free by the medium's tymed.
 */
#include "platform/com/DataObject.h"

#include "platform/com/GlobalMemory.h"
#include "platform/gdi/Gdi.h"

#include <cstring>

namespace {

HGLOBAL DuplicateGlobal(HGLOBAL source)
{
    SIZE_T size = GlobalSize(source);
    const void* from = GlobalLock(source);
    if (!from)
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    void* to = copy ? GlobalLock(copy) : nullptr;
    if (to) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    }
    GlobalUnlock(source);
    return to ? copy : nullptr;
}

// A 32-bit copy keeps the alpha of the source.
HBITMAP DuplicateBitmap(HBITMAP source)
{
    BITMAP description {};
    if (!GetObjectW(source, sizeof(description), &description) || description.bmWidth <= 0 || description.bmHeight <= 0)
        return nullptr;
    // The copy is 32-bit whatever the depth of the source; BitBlt converts the pixels.
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = description.bmWidth;
    info.bmiHeader.biHeight = description.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy)
        return nullptr;
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    BOOL copied = oldFrom && oldTo && BitBlt(to, 0, 0, description.bmWidth, description.bmHeight, from, 0, 0, SRCCOPY);
    // The old objects go back first, so that neither bitmap is still selected when the contexts
    // are deleted or the copy is discarded.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    if (!copied) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

}

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    // With a release object the data belongs to that object; freeing it here too would free it
    // twice.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
    } else {
        switch (medium->tymed) {
        case TYMED_HGLOBAL:
            GlobalFree(medium->hGlobal);
            break;
        case TYMED_FILE:
            GlobalFree(medium->lpszFileName);
            break;
        case TYMED_GDI:
            DeleteObject(medium->hBitmap);
            break;
        case TYMED_ISTREAM:
            if (medium->pstm)
                medium->pstm->Release();
            break;
        default:
            break;
        }
    }
    // Leaves the medium empty, so that a second call finds nothing to free. Clearing hGlobal
    // clears the pointer shared by the whole union.
    medium->tymed = TYMED_NULL;
    medium->hGlobal = nullptr;
    medium->pUnkForRelease = nullptr;
}

HANDLE OleDuplicateData(HANDLE source, CLIPFORMAT format, UINT)
{
    if (!source)
        return nullptr;
    if (format == CF_BITMAP)
        return DuplicateBitmap(static_cast<HBITMAP>(source));
    // A metafile handle is not a memory block, so it must not reach the copy below.
    if (format == CF_ENHMETAFILE)
        return nullptr;
    return DuplicateGlobal(source);
}

/*
 * Offers one fixed string as a COM data object, in a single form: Unicode text in a global memory
 * block. GetData relies on QueryGetData to turn down other requests and then hands out a fresh
 * copy each time. Setting data, listing formats and change notifications are refused.
 */
#include "platform/textserv/TextDataObject.h"

#include "platform/com/GlobalMemory.h"
#include "platform/window/Clipboard.h"

#include <cstring>

namespace platform::textserv {

TextDataObject::TextDataObject(std::wstring text)
    : m_text(std::move(text))
{
}

HRESULT TextDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
        // The pointer handed out carries its own reference, which the caller gives back with
        // Release.
        AddRef();
        *object = static_cast<IDataObject*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TextDataObject::AddRef() { return ++m_references; }

ULONG TextDataObject::Release()
{
    // The count is kept in a local because the members are gone after the delete.
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TextDataObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_INVALIDARG;
    if (format->cfFormat != CF_UNICODETEXT)
        return DV_E_FORMATETC;
    // tymed is a set of bits, so a caller that accepts several media passes as long as global
    // memory is among them.
    if (!(format->tymed & TYMED_HGLOBAL))
        return DV_E_TYMED;
    return format->dwAspect == DVASPECT_CONTENT ? S_OK : DV_E_DVASPECT;
}

HRESULT TextDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_INVALIDARG;
    // This also turns down a null format, before anything is allocated.
    if (HRESULT supported = QueryGetData(format); supported != S_OK)
        return supported;
    SIZE_T size = (m_text.size() + 1) * sizeof(wchar_t);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    auto* data = block ? static_cast<wchar_t*>(GlobalLock(block)) : nullptr;
    if (!data) {
        if (block)
            GlobalFree(block);
        return E_OUTOFMEMORY;
    }
    // The size takes in the zero that c_str() ends with: "abc" fills four units.
    std::memcpy(data, m_text.c_str(), size);
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    // With no release object named, the receiver owns the block and frees it, as ReleaseStgMedium
    // does.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT TextDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT TextDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* formatOut)
{
    // Callers may look at ptd even after a failure, so it is cleared.
    if (formatOut)
        formatOut->ptd = nullptr;
    return E_NOTIMPL;
}

HRESULT TextDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT TextDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** enumerator)
{
    // Cleared so that a caller who ignores the result finds no stray pointer to release.
    if (enumerator)
        *enumerator = nullptr;
    return E_NOTIMPL;
}

HRESULT TextDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TextDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT TextDataObject::EnumDAdvise(IEnumSTATDATA** enumerator)
{
    if (enumerator)
        *enumerator = nullptr;
    return OLE_E_ADVISENOTSUPPORTED;
}

}

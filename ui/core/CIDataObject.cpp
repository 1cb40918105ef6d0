/*
 * Holds drag data as two parallel vectors: the format at an index describes the medium at the same
 * index. SetData appends to both, GetData searches the formats and copies the matching medium out,
 * and EnumFormatEtc passes the formats to a CEnumFormatEtc. CopyMedium serves both directions. The
 * reference count starts at zero, and the Release that brings it back there deletes the object.
 */
#include "ui/core/CIDataObject.h"

#include "ui/core/CEnumFormatEtc.h"

#include <new>

namespace DUI {

CIDataObject::CIDataObject(CIDropSource* source)
    : m_pDropSource(source)
{
}

CIDataObject::~CIDataObject()
{
    for (STGMEDIUM* medium : m_StgMedium) {
        // This frees only what the medium holds; the STGMEDIUM structure was allocated in SetData
        // and needs its own delete.
        ReleaseStgMedium(medium);
        delete medium;
    }
    for (FORMATETC* format : m_ArrFormatEtc)
        delete format;
}

HRESULT CIDataObject::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDataObject)
        return E_NOINTERFACE;
    *object = static_cast<IDataObject*>(this);
    AddRef();
    return S_OK;
}

ULONG CIDataObject::AddRef() { return static_cast<ULONG>(++m_cRefCount); }

ULONG CIDataObject::Release()
{
    LONG count = --m_cRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CIDataObject::GetData(FORMATETC* format, STGMEDIUM* medium)
{
    if (!format || !medium)
        return E_INVALIDARG;
    medium->hGlobal = nullptr;
    for (size_t i = 0; i < m_ArrFormatEtc.size(); ++i) {
        const FORMATETC& stored = *m_ArrFormatEtc[i];
        // tymed is a bit mask, so a request for TYMED_HGLOBAL | TYMED_ISTREAM matches a stored
        // TYMED_HGLOBAL. Formats are tried in the order they were added, and the first match is
        // used.
        if ((format->tymed & stored.tymed) && format->dwAspect == stored.dwAspect
            && format->cfFormat == stored.cfFormat) {
            CopyMedium(medium, m_StgMedium[i], m_ArrFormatEtc[i]);
            return S_OK;
        }
    }
    return DV_E_FORMATETC;
}

HRESULT CIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT CIDataObject::QueryGetData(FORMATETC* format)
{
    if (!format)
        return E_INVALIDARG;
    if (!(format->dwAspect & DVASPECT_CONTENT))
        return DV_E_DVASPECT;
    // On failure the code tells about the last stored format compared: DV_E_CLIPFORMAT if the
    // medium type matched and only the clipboard format differed, otherwise DV_E_TYMED, which an
    // empty list gives too.
    HRESULT result = DV_E_TYMED;
    for (const FORMATETC* stored : m_ArrFormatEtc) {
        if (format->tymed & stored->tymed) {
            if (format->cfFormat == stored->cfFormat)
                return S_OK;
            result = DV_E_CLIPFORMAT;
        } else {
            result = DV_E_TYMED;
        }
    }
    return result;
}

HRESULT CIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* formatOut)
{
    return formatOut ? DATA_S_SAMEFORMATETC : E_INVALIDARG;
}

HRESULT CIDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release)
{
    if (!format || !medium)
        return E_INVALIDARG;
    auto* storedFormat = new FORMATETC(*format);
    auto* storedMedium = new STGMEDIUM {};
    m_ArrFormatEtc.push_back(storedFormat);
    // With release set the object takes over the caller's medium as it is, pUnkForRelease
    // included, and the caller must not free it any more. Otherwise the caller keeps its medium
    // and a copy is stored.
    if (release)
        *storedMedium = *medium;
    else
        CopyMedium(storedMedium, medium, format);
    m_StgMedium.push_back(storedMedium);
    return S_OK;
}

HRESULT CIDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    auto* formats = new (std::nothrow) CEnumFormatEtc(m_ArrFormatEtc);
    if (!formats)
        return E_OUTOFMEMORY;
    // This reference belongs to the caller, who ends the enumerator with Release.
    formats->AddRef();
    *enumerator = formats;
    return S_OK;
}

HRESULT CIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT CIDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }

HRESULT CIDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

void CIDataObject::CopyMedium(STGMEDIUM* destination, STGMEDIUM* source, FORMATETC* sourceFormat)
{
    switch (source->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        // The handles share one union in STGMEDIUM, so hGlobal also carries the bitmap and
        // metafile handles. OleDuplicateData chooses how to copy from the clipboard format.
        destination->hGlobal = OleDuplicateData(source->hGlobal, sourceFormat->cfFormat, 0);
        break;
    case TYMED_FILE:
        destination->lpszFileName
            = static_cast<LPWSTR>(OleDuplicateData(source->lpszFileName, sourceFormat->cfFormat, 0));
        break;
    case TYMED_ISTREAM:
        // A stream is shared, not duplicated: both media use one IStream and its seek position.
        // The added reference balances the Release that ReleaseStgMedium makes for the copy.
        destination->pstm = source->pstm;
        if (destination->pstm)
            destination->pstm->AddRef();
        break;
    default:
        break;
    }
    // The copy owns what it holds (a duplicate, or its own reference), so it needs no release
    // object: one would keep ReleaseStgMedium from freeing the duplicate.
    destination->tymed = source->tymed;
    destination->pUnkForRelease = nullptr;
}

}

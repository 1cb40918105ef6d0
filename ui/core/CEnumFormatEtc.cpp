/*
 * Walks a private list of FORMATETC records with a single cursor, as the COM enumerator protocol
 * asks. Next copies records out and advances the cursor, Reset takes it back to the start, and
 * Clone hands out a second enumerator at the same position. The reference count starts at zero, so
 * whoever creates an enumerator takes the first reference with AddRef.
 */
#include "ui/core/CEnumFormatEtc.h"

#include <new>

namespace DUI {

CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC>& formats)
    : m_pFmtEtc(formats)
{
}

CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC*>& formats)
{
    // The pointers are dereferenced without a test, so none may be null.
    m_pFmtEtc.reserve(formats.size());
    for (const FORMATETC* format : formats)
        m_pFmtEtc.push_back(*format);
}

HRESULT CEnumFormatEtc::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IEnumFORMATETC)
        return E_NOINTERFACE;
    *object = static_cast<IEnumFORMATETC*>(this);
    AddRef();
    return S_OK;
}

ULONG CEnumFormatEtc::AddRef() { return static_cast<ULONG>(++m_cRefCount); }

ULONG CEnumFormatEtc::Release()
{
    LONG count = --m_cRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CEnumFormatEtc::Next(ULONG count, FORMATETC* formats, ULONG* fetched)
{
    if (fetched)
        *fetched = 0;
    auto size = static_cast<int>(m_pFmtEtc.size());
    // Without fetched the caller could not learn of a short read, so only a count of 1 is accepted
    // then.
    if (count == 0 || !formats || m_iCur >= size || (!fetched && count != 1))
        return S_FALSE;
    ULONG copied = 0;
    while (copied < count && m_iCur < size)
        formats[copied++] = m_pFmtEtc[m_iCur++];
    if (fetched)
        *fetched = copied;
    // With three records and the cursor at 1, a request for 5 copies two, sets fetched to 2 and
    // returns S_FALSE.
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG count)
{
    if (static_cast<size_t>(m_iCur) + count >= m_pFmtEtc.size())
        return S_FALSE;
    m_iCur += static_cast<int>(count);
    return S_OK;
}

HRESULT CEnumFormatEtc::Reset()
{
    m_iCur = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    auto* clone = new (std::nothrow) CEnumFormatEtc(m_pFmtEtc);
    *enumerator = clone;
    if (!clone)
        return E_OUTOFMEMORY;
    clone->AddRef();
    clone->m_iCur = m_iCur;
    return S_OK;
}

}

/*
 * Answers the OLE drag loop, which asks QueryContinueDrag whether to go on, drop or cancel;
 * IsDropped afterwards tells a drop from a cancelled drag.
 */
#include "ui/core/CIDropSource.h"

namespace DUI {

HRESULT CIDropSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDropSource)
        return E_NOINTERFACE;
    *object = static_cast<IDropSource*>(this);
    AddRef();
    return S_OK;
}

ULONG CIDropSource::AddRef() { return static_cast<ULONG>(++m_cRefCount); }

ULONG CIDropSource::Release()
{
    LONG count = --m_cRefCount;
    if (count == 0)
        delete this;
    return static_cast<ULONG>(count);
}

HRESULT CIDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    constexpr DWORD BUTTONS = 0x1 | 0x2;
    // Escape is tested before the buttons, so it cancels even when they were released at the same
    // moment.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    // Either button keeps the drag alive; it ends in a drop once both are up.
    if (keyState & BUTTONS)
        return S_OK;
    m_bDropped = true;
    return DRAGDROP_S_DROP;
}

HRESULT CIDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

bool CIDropSource::IsDropped() const { return m_bDropped; }

}

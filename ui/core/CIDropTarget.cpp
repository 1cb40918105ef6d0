/*
 * Implements the receiving side of an OLE drag. DragEnter remembers the first registered format
 * that the data can supply, DragOver only works out the effect again, and Drop fetches the data in
 * the remembered format and passes it to OnDrop. DragLeave and Drop clear that choice. All four
 * steps are also passed on to the shell's drag image helper if there is one.
 */
#include "ui/core/CIDropTarget.h"

namespace DUI {

CIDropTarget::CIDropTarget(HWND targetWindow)
    : m_hTargetWnd(targetWindow)
{
    // Creation needs COM initialised on this thread. If it fails the pointer stays null, and drags
    // still work without the shell's drag image.
    void* helper = nullptr;
    if (CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper, &helper) == S_OK)
        m_pDropTargetHelper = static_cast<IDropTargetHelper*>(helper);
}

CIDropTarget::~CIDropTarget()
{
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->Release();
}

HRESULT CIDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDropTarget)
        return E_NOINTERFACE;
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
}

ULONG CIDropTarget::AddRef() { return static_cast<ULONG>(++m_cRefCount); }

ULONG CIDropTarget::Release()
{
    LONG count = --m_cRefCount;
    if (count == 0 && m_bDeleteOnLastRelease)
        delete this;
    return static_cast<ULONG>(count);
}

void CIDropTarget::AddSuportedFormat(FORMATETC& format)
{
    // push_back may move the records, and this pointer refers to one of them. A format added
    // during a drag therefore discards the choice, and Drop delivers nothing until DragEnter has
    // chosen again.
    m_pSupportedFrmt = nullptr;
    m_formatetc.push_back(format);
}

// On entry effect holds the effects the source allows, on return the single one chosen.
bool CIDropTarget::QueryDrop(DWORD keyState, DWORD* effect)
{
    constexpr DWORD SHIFT = 0x4;
    constexpr DWORD CONTROL = 0x8;
    DWORD allowed = *effect;
    if (!m_bAllowDrop) {
        *effect = DROPEFFECT_NONE;
        return false;
    }
    DWORD chosen = DROPEFFECT_NONE;
    bool control = keyState & CONTROL;
    bool shift = keyState & SHIFT;
    if (control || shift) {
        chosen = control && shift ? DROPEFFECT_LINK : control ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
        // A modifier key is a firm request with no fallback: with Ctrl held and only
        // DROPEFFECT_MOVE allowed, the result is DROPEFFECT_NONE and false.
        if (!(allowed & chosen))
            chosen = DROPEFFECT_NONE;
    } else {
        // Without a modifier the order of this list decides: a source that allows move and link
        // gets move.
        for (DWORD candidate : { DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK }) {
            if (allowed & candidate) {
                chosen = candidate;
                break;
            }
        }
    }
    *effect = chosen;
    return chosen != DROPEFFECT_NONE;
}

HRESULT CIDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!data || !effect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT at { point.x, point.y };
        m_pDropTargetHelper->DragEnter(m_hTargetWnd, data, &at, *effect);
    }
    m_pSupportedFrmt = nullptr;
    // The order of registration is the order of preference, since the loop stops at the first
    // format the data offers.
    for (FORMATETC& format : m_formatetc) {
        m_bAllowDrop = data->QueryGetData(&format) == S_OK;
        if (m_bAllowDrop) {
            m_pSupportedFrmt = &format;
            break;
        }
    }
    QueryDrop(keyState, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect)
{
    if (!effect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT at { point.x, point.y };
        m_pDropTargetHelper->DragOver(&at, *effect);
    }
    QueryDrop(keyState, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave()
{
    if (m_pDropTargetHelper)
        m_pDropTargetHelper->DragLeave();
    m_bAllowDrop = false;
    m_pSupportedFrmt = nullptr;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    if (!data || !effect)
        return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT at { point.x, point.y };
        m_pDropTargetHelper->Drop(data, &at, *effect);
    }
    // The effect is worked out anew because the modifier keys may have changed since the last
    // DragOver.
    if (QueryDrop(keyState, effect) && m_bAllowDrop && m_pSupportedFrmt) {
        STGMEDIUM medium {};
        if (data->GetData(m_pSupportedFrmt, &medium) == S_OK) {
            if (OnDrop(m_pSupportedFrmt, medium, effect))
                ReleaseStgMedium(&medium);
        }
    }
    m_bAllowDrop = false;
    *effect = DROPEFFECT_NONE;
    m_pSupportedFrmt = nullptr;
    return S_OK;
}

void CIDropTarget::SetTargetWnd(HWND window) { m_hTargetWnd = window; }

void CIDropTarget::KeepAfterLastRelease() { m_bDeleteOnLastRelease = false; }

}

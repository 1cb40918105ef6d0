/*
 * Answers the drag loop's questions from the key state passed in, and keeps nothing between calls
 * but a reference count that deletes the object at zero.
 */
#include "platform/textserv/TextDropSource.h"

#include "platform/window/WinUser.h"

namespace platform::textserv {

HRESULT TextDropSource::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
        AddRef();
        *object = static_cast<IDropSource*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TextDropSource::AddRef() { return ++m_references; }

ULONG TextDropSource::Release()
{
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

HRESULT TextDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Escape is tested first, so it cancels even when the button comes up in the same call.
    if (escapePressed)
        return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT TextDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

}

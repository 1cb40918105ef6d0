/*
 * Takes Unicode text from a drag and passes it to callbacks supplied by the owner. Entering
 * records whether the data offers text, moving works out the effect from that flag, the keys and
 * what the source allows, and a drop checks the data afresh before it fetches the text and calls
 * the sink. Leaving or dropping clears the flag. The object may outlive its owner, so Detach
 * empties the callbacks, after which the effect comes out as none.
 */
#include "platform/textserv/TextDropTarget.h"

#include "platform/com/GlobalMemory.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Messages.h"

#include <cwchar>
#include <optional>

namespace platform::textserv {

namespace {

    FORMATETC TextFormat() { return { CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL }; }

    std::optional<std::wstring> TextOf(IDataObject* data)
    {
        if (!data)
            return std::nullopt;
        FORMATETC format = TextFormat();
        STGMEDIUM medium {};
        if (FAILED(data->GetData(&format, &medium)))
            return std::nullopt;
        std::optional<std::wstring> text;
        if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
            // GlobalSize gives bytes and may exceed the size asked for, so this is only an upper
            // bound for finding the terminator.
            SIZE_T characters = GlobalSize(medium.hGlobal) / sizeof(wchar_t);
            if (const auto* locked = static_cast<const wchar_t*>(GlobalLock(medium.hGlobal))) {
                // Up to the terminator, and never past the block.
                text = std::wstring(locked, wcsnlen(locked, characters));
                GlobalUnlock(medium.hGlobal);
            }
        }
        // Runs whether or not the block could be read, since after a successful GetData the caller
        // has to free the medium.
        ReleaseStgMedium(&medium);
        return text;
    }

}

TextDropTarget::TextDropTarget(Sink sink)
    : m_sink(std::move(sink))
{
}

HRESULT TextDropTarget::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_INVALIDARG;
    if (iid == IID_IUnknown || iid == IID_IDropTarget) {
        AddRef();
        *object = static_cast<IDropTarget*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG TextDropTarget::AddRef() { return ++m_references; }

ULONG TextDropTarget::Release()
{
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

void TextDropTarget::Detach() { m_sink = Sink {}; }

DWORD TextDropTarget::Effect(DWORD keyState, DWORD allowed) const
{
    if (!m_hasText || !m_sink.accepts || !m_sink.accepts())
        return DROPEFFECT_NONE;
    if ((allowed & DROPEFFECT_MOVE) && !(keyState & MK_CONTROL))
        return DROPEFFECT_MOVE;
    // With Ctrl held and a source that allows only a move, the copy bit is absent and the result
    // is 0, which is DROPEFFECT_NONE.
    return allowed & DROPEFFECT_COPY;
}

HRESULT TextDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect)
{
    FORMATETC format = TextFormat();
    m_hasText = data && data->QueryGetData(&format) == S_OK;
    if (effect)
        *effect = Effect(keyState, *effect);
    return S_OK;
}

HRESULT TextDropTarget::DragOver(DWORD keyState, POINTL, DWORD* effect)
{
    if (effect)
        *effect = Effect(keyState, *effect);
    return S_OK;
}

HRESULT TextDropTarget::DragLeave()
{
    m_hasText = false;
    return S_OK;
}

HRESULT TextDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect)
{
    FORMATETC format = TextFormat();
    m_hasText = data && data->QueryGetData(&format) == S_OK;
    // On entry *effect holds the effects the source allows; the chosen one replaces it at the end.
    DWORD chosen = Effect(keyState, effect ? *effect : DROPEFFECT_COPY);
    if (chosen != DROPEFFECT_NONE) {
        if (std::optional<std::wstring> text = TextOf(data))
            m_sink.drop(point, *text, chosen);
        else
            chosen = DROPEFFECT_NONE;
    }
    m_hasText = false;
    if (effect)
        *effect = chosen;
    return S_OK;
}

}

#pragma once

// The engine's drop target: text dropped on the engine goes in at the character under the pointer,
// moved when the source allows it, copied when it does not or Ctrl is held.
#include "platform/com/DragDrop.h"

#include <functional>
#include <string>

namespace platform::textserv {

class TextDropTarget final : public IDropTarget {
public:
    struct Sink {
        // Whether the text may take a drop now (not read-only).
        std::function<bool()> accepts;
        // Inserts text at the screen point; the effect is the one chosen (move or copy).
        std::function<void(POINTL, const std::wstring&, DWORD)> drop;
    };

    explicit TextDropTarget(Sink sink);
    TextDropTarget(const TextDropTarget&) = delete;
    TextDropTarget& operator=(const TextDropTarget&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

    // The engine goes before its target: drops after that are refused.
    void Detach();

private:
    ~TextDropTarget() = default;
    DWORD Effect(DWORD keyState, DWORD allowed) const;

    ULONG m_references = 1;
    Sink m_sink;
    bool m_hasText = false;
};

}

#pragma once

// The source side of a drag out of the engine: it goes on while the left button is down, drops
// when it is released and is cancelled by Escape.
#include "platform/com/DragDrop.h"

namespace platform::textserv {

class TextDropSource final : public IDropSource {
public:
    TextDropSource() = default;
    TextDropSource(const TextDropSource&) = delete;
    TextDropSource& operator=(const TextDropSource&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;

private:
    ~TextDropSource() = default;

    ULONG m_references = 1;
};

}

#pragma once

// The drag source of the library's drags: goes on while a mouse button is down, drops when the
// buttons are released, cancels on Escape.
#include "platform/com/DragDrop.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CIDropSource : public IDropSource {
public:
    CIDropSource() = default;
    virtual ~CIDropSource() = default;
    CIDropSource(const CIDropSource&) = delete;
    CIDropSource& operator=(const CIDropSource&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DWORD effect) override;

    bool IsDropped() const;

private:
    LONG m_cRefCount = 0;
    bool m_bDropped = false;
};

}

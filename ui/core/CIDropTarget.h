#pragma once

// The drop-target base of the library's windows: it lists the formats it accepts, picks the drop
// effect from the modifier keys and hands the first accepted format of a drop to OnDrop.
#include "platform/com/ShellDragImage.h"
#include "ui/core/VeloraApi.h"

#include <vector>

namespace DUI {

class VELORA_API CIDropTarget : public IDropTarget {
public:
    explicit CIDropTarget(HWND targetWindow = nullptr);
    virtual ~CIDropTarget();
    CIDropTarget(const CIDropTarget&) = delete;
    CIDropTarget& operator=(const CIDropTarget&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    // True: the medium is released after the call; false: the override kept it.
    virtual bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) = 0;

    void AddSuportedFormat(FORMATETC& format);
    void SetTargetWnd(HWND window);
    bool QueryDrop(DWORD keyState, DWORD* effect);

protected:
    // For a target that lives inside another object (a paint manager held by value): the last
    // Release then leaves the object to its owner instead of deleting it.
    void KeepAfterLastRelease();

private:
    LONG m_cRefCount = 0;
    bool m_bAllowDrop = false;
    IDropTargetHelper* m_pDropTargetHelper = nullptr;
    std::vector<FORMATETC> m_formatetc;
    FORMATETC* m_pSupportedFrmt = nullptr;
    HWND m_hTargetWnd;
    bool m_bDeleteOnLastRelease = true;
};

}

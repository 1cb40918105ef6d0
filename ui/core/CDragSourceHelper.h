#pragma once

// Gives a drag its image through the shell's drag-source helper, when one can be created.
#include "platform/com/ShellDragImage.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API CDragSourceHelper {
public:
    CDragSourceHelper();
    virtual ~CDragSourceHelper();
    CDragSourceHelper(const CDragSourceHelper&) = delete;
    CDragSourceHelper& operator=(const CDragSourceHelper&) = delete;

    HRESULT InitializeFromBitmap(HBITMAP bitmap, POINT& cursor, RECT& itemRect, IDataObject* data, COLORREF colorKey);
    HRESULT InitializeFromWindow(HWND window, POINT& cursor, IDataObject* data);

private:
    IDragSourceHelper* m_pDragSourceHelper = nullptr;
};

}

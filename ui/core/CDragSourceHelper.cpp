/*
 * Creates the shell's drag-image helper once, keeps it for the object's lifetime and passes it a
 * bitmap or a window as the drag's image. If creation fails the pointer stays null, and both
 * initialisers answer E_FAIL.
 */
#include "ui/core/CDragSourceHelper.h"

#include "platform/gdi/Gdi.h"

namespace DUI {

CDragSourceHelper::CDragSourceHelper()
{
    void* helper = nullptr;
    // COM must already be initialised on this thread, or the creation fails.
    if (CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper, &helper) == S_OK)
        m_pDragSourceHelper = static_cast<IDragSourceHelper*>(helper);
}

CDragSourceHelper::~CDragSourceHelper()
{
    if (m_pDragSourceHelper)
        m_pDragSourceHelper->Release();
}

HRESULT CDragSourceHelper::InitializeFromBitmap(
    HBITMAP bitmap, POINT& cursor, RECT& itemRect, IDataObject* data, COLORREF colorKey)
{
    if (!m_pDragSourceHelper)
        return E_FAIL;
    BITMAP description {};
    GetObjectW(bitmap, sizeof(description), &description);
    SHDRAGIMAGE image {};
    image.sizeDragImage = { description.bmWidth, description.bmHeight };
    // The cursor's place inside the image: a cursor at (120, 50) over an item at (100, 40) gives
    // (20, 10).
    image.ptOffset = { cursor.x - itemRect.left, cursor.y - itemRect.top };
    image.hbmpDragImage = bitmap;
    image.crColorKey = colorKey;
    return m_pDragSourceHelper->InitializeFromBitmap(&image, data);
}

HRESULT CDragSourceHelper::InitializeFromWindow(HWND window, POINT& cursor, IDataObject* data)
{
    if (!m_pDragSourceHelper)
        return E_FAIL;
    return m_pDragSourceHelper->InitializeFromWindow(window, &cursor, data);
}

}

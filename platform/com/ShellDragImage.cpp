/*
 * Creates the drag-image helper, the one class known here, and returns it through whichever
 * interface the caller asks for.
 */
#include "platform/com/ShellDragImage.h"

#include "platform/com/DragImage.h"

HRESULT CoCreateInstance(REFCLSID classId, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (classId != CLSID_DragDropHelper || !(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    IUnknown* helper = platform::CreateDragDropHelper();
    HRESULT result = helper->QueryInterface(iid, object);
    // Drops the reference from creation; after a successful query the caller's own keeps the
    // helper alive.
    helper->Release();
    return result;
}

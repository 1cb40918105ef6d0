#include "platform/com/ShellDragImage.h"

HRESULT CoCreateInstance(REFCLSID, IUnknown*, DWORD, REFIID, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return REGDB_E_CLASSNOTREG;
}

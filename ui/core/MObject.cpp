/*
 * Gives the object model's root its neutral defaults: no class names, and message sinks that
 * answer 0. IsClass asks the virtual GetClassNameW, so it answers 0 until a derived class supplies
 * a name.
 */
#include "ui/core/MObject.h"

#include <cwchar>

namespace DUI {

int MObject::IsClass(const wchar_t* name)
{
    const wchar_t* own = GetClassNameW();
    if (!own || !name)
        return 0;
    return std::wcscmp(own, name) == 0 ? 1 : 0;
}

const wchar_t* MObject::GetClassNameW() { return nullptr; }

const wchar_t* MObject::GetObjectClass() { return nullptr; }

const wchar_t* MObject::BaseObjectClassName() { return nullptr; }

LRESULT MObject::OnBaseMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

LRESULT MObject::OnControlUpdate(CRect, int, MControl*) { return 0; }

}

#pragma once

// Creation of the main window's controls by class name, with the empty rectangle that the layout replaces.
#include "app/storage/settings/LanguageStrings.h"
#include "ui/core/MControl.h"

template <class Control, class Owner>
Control* NewArea(Owner* owner, const wchar_t* className, UINT id, const wchar_t* title = L"")
{
    return static_cast<Control*>(owner->CreateArea(className, id, CRect(), title, 1, 1));
}

template <class Control, class Owner>
Control* NewControl(Owner* owner, const wchar_t* className, UINT id, const wchar_t* title = L"")
{
    return static_cast<Control*>(owner->CreateControl(className, id, CRect(), title, 1, 1));
}

#pragma once

#include "ui/core/ControlFactory.h"

#include <span>

namespace DUI {

// The classes a panel's factory can build, in the order the names are compared.
std::span<const ControlClass> PanelControlClasses();

// Null for an empty name or one that no class of the panel's list carries (compared case-sensitively).
MControl* ConstructPanelControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b);

}

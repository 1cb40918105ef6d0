#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <span>

namespace DUI {

class MControl;
class MObject;

// One class the paint manager's factory can build, by its exact class name.
struct ControlClass {
    const wchar_t* name;
    MControl* (*construct)(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b);
};

// The classes of the paint manager's factory, in the order the names are compared.
std::span<const ControlClass> PaintManagerControlClasses();

// Null for an empty name or one that no class of the list carries (compared case-sensitively).
MControl* ConstructPaintManagerControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b);

}

#pragma once

// Constructor adapters for the factories' class tables, one per argument shape: a and b are the
// factory's two int arguments, title its title argument.
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

namespace DUI {

class MControl;
class MObject;

// (parent, id, rectangle, title, a, b)
template <class Control>
MControl* ConstructTitleVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return new Control(parent, id, rect, title, a, b);
}

// (parent, id, rectangle, title, a, 1)
template <class Control>
MControl* ConstructTitleVisibleAlwaysEnabled(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int)
{
    return new Control(parent, id, rect, title, a, 1);
}

// (parent, id, rectangle, title, a)
template <class Control>
MControl* ConstructTitleVisible(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int)
{
    return new Control(parent, id, rect, title, a);
}

// (parent, id, rectangle, a, b)
template <class Control>
MControl* ConstructVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int b)
{
    return new Control(parent, id, rect, a, b);
}

// (parent, id, rectangle, a, 1)
template <class Control>
MControl* ConstructVisibleAlwaysEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int)
{
    return new Control(parent, id, rect, a, 1);
}

// (parent, id, rectangle, a)
template <class Control> MControl* ConstructVisible(MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int)
{
    return new Control(parent, id, rect, a);
}

}

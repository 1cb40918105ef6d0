#pragma once

// Constructor adapters for the factories' class tables, for the argument shapes that recur.
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

namespace DUI {

class MControl;
class MObject;

// (parent, id, rectangle, title, a, b)
template <class Control>
MControl* ConstructWithTitle(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    return new Control(parent, id, rect, title, a, b);
}

// (parent, id, rectangle, a, b)
template <class Control>
MControl* ConstructVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int enabled)
{
    return new Control(parent, id, rect, visible, enabled);
}

// (parent, id, rectangle, title, a, 1): controls that always start enabled.
template <class Control>
MControl* ConstructWithTitleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int)
{
    return new Control(parent, id, rect, title, visible, 1);
}

// (parent, id, rectangle, a): controls without an enabled flag.
template <class Control>
MControl* ConstructVisible(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int)
{
    return new Control(parent, id, rect, visible);
}

// (parent, id, rectangle, a, 1)
template <class Control>
MControl* ConstructVisibleAlwaysEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int)
{
    return new Control(parent, id, rect, visible, 1);
}

}

/*
 * Keeps one class table per factory kind and builds a control by searching that table for its
 * name.
 */
#include "ui/core/ControlFactory.h"

#include <cwchar>

namespace DUI {

namespace {
    // Written once while the library loads, read afterwards.
    std::span<const ControlClass> registeredTables[2];
}

void ControlFactory::Register(Kind factory, std::span<const ControlClass> classes)
{
    // Registering the same kind again replaces its table instead of extending it.
    registeredTables[factory] = classes;
}

std::span<const ControlClass> ControlFactory::Classes(Kind factory) { return registeredTables[factory]; }

MControl* ControlFactory::Construct(
    Kind factory, const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    if (!className || !*className)
        return nullptr;
    // The first match wins; a kind without a table has an empty span and gives null.
    for (const ControlClass& entry : Classes(factory)) {
        if (std::wcscmp(entry.name, className) == 0)
            return entry.construct(parent, id, rect, title, a, b);
    }
    return nullptr;
}

}

#include "ui/core/PanelControlFactory.h"

#include <cwchar>

namespace DUI {

std::span<const ControlClass> PanelControlClasses()
{
    // The controls a panel can hold join this list as they are built.
    return {};
}

MControl* ConstructPanelControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    if (!className || !*className)
        return nullptr;
    for (const ControlClass& entry : PanelControlClasses()) {
        if (std::wcscmp(entry.name, className) == 0)
            return entry.construct(parent, id, rect, title, a, b);
    }
    return nullptr;
}

}

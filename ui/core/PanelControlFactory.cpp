#include "ui/core/PanelControlFactory.h"

#include "ui/controls/MComboBox.h"
#include "ui/controls/MenuItem.h"

#include <cwchar>

namespace DUI {

namespace {

    // The controls a panel can hold join this list as they are built.
    const ControlClass kPanelControlClasses[] = {
        { L"MComboBox",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int b) -> MControl* {
                return new MComboBox(parent, id, rect, a, b);
            } },
        { L"MenuItem",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new MenuItem(parent, id, rect, title, a, b);
            } },
    };

}

std::span<const ControlClass> PanelControlClasses() { return kPanelControlClasses; }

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

#include "ui/core/PanelControlFactory.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/MListBox.h"
#include "ui/controls/NumberEdit.h"
#include "ui/controls/NumberEdit2.h"

#include <cwchar>

namespace DUI {

namespace {
    template <class Control>
    MControl* ConstructVisible(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int)
    {
        return new Control(parent, id, rect, visible);
    }

    // The controls a panel can hold join this list as they are built.
    const ControlClass kPanelControlClasses[] = {
        { L"CImageButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new CImageButton(parent, id, rect, title, a, b);
            } },
        { L"MListBox", &ConstructVisible<MListBox> },
        { L"DListBox", &ConstructVisible<DListBox> },
        { L"NumberEdit", &ConstructVisible<NumberEdit> },
        { L"NumberEdit2", &ConstructVisible<NumberEdit2> },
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

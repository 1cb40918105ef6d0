#include "ui/core/PanelControlFactory.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/MRichEdit.h"

#include <cwchar>

namespace DUI {

namespace {

    template <class Control>
    MControl* ConstructWithTitle(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
    {
        return new Control(parent, id, rect, title, a, b);
    }

    MControl* ConstructSpinButton(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int)
    {
        return new CSpinButton(parent, id, rect, visible, 1);
    }

    // The controls a panel can hold join this list as they are built.
    const ControlClass kPanelControlClasses[] = {
        { L"CImageButton", &ConstructWithTitle<CImageButton> },
        { L"CSpinButton", &ConstructSpinButton },
        { L"MRichEdit", &ConstructWithTitle<MRichEdit> },
        { L"MEditEx", &ConstructWithTitle<MEditEx> },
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

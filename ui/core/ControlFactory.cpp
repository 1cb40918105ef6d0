#include "ui/core/ControlFactory.h"

#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MTabCtrl.h"

#include <cwchar>

namespace DUI {

namespace {

    template <class Control>
    MControl* ConstructVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int enabled)
    {
        return new Control(parent, id, rect, visible, enabled);
    }

    const ControlClass controlClasses[] = {
        { L"MSlider", ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", ConstructVisibleEnabled<DPISlider> },
        { L"MTabCtrl", ConstructVisibleEnabled<MTabCtrl> },
    };

}

std::span<const ControlClass> PaintManagerControlClasses()
{
    // The standard controls join this list as they are built.
    return controlClasses;
}

MControl* ConstructPaintManagerControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    if (!className || !*className)
        return nullptr;
    for (const ControlClass& entry : PaintManagerControlClasses()) {
        if (std::wcscmp(entry.name, className) == 0)
            return entry.construct(parent, id, rect, title, a, b);
    }
    return nullptr;
}

}

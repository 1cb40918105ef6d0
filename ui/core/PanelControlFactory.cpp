#include "ui/core/PanelControlFactory.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"

#include <cwchar>

namespace DUI {

namespace {

    template <class Control>
    MControl* PanelVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int enabled)
    {
        return new Control(parent, id, rect, visible, enabled);
    }

    // The controls a panel can hold join this list as they are built.
    const ControlClass kPanelControlClasses[] = {
        { L"MSlider", &PanelVisibleEnabled<MSlider> },
        { L"LightSlider", &PanelVisibleEnabled<LightSlider> },
        { L"DPISlider", &PanelVisibleEnabled<DPISlider> },
        { L"CImageButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b) -> MControl* {
                return new CImageButton(parent, id, rect, title, a, b);
            } },
        { L"MSpinButton", &PanelVisibleEnabled<MSpinButton> },
        { L"MTabCtrl", &PanelVisibleEnabled<MTabCtrl> },
        { L"MTabLayout",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new MTabLayout(parent, id, rect, a);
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

#include "ui/core/ControlFactory.h"

#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CDeviceState.h"

#include <cwchar>

namespace DUI {

namespace {
    template <class Control>
    MControl* ConstructWithTitle(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
    {
        return new Control(parent, id, rect, title, a, b);
    }

    template <class Control>
    MControl* ConstructVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int enabled)
    {
        return new Control(parent, id, rect, visible, enabled);
    }

    // The standard controls join this list as they are built.
    const ControlClass kControlClasses[] = {
        { L"CArea",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new CArea(parent, id, rect, a, 1);
            } },
        { L"MText",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                return new MText(parent, id, rect, title, a);
            } },
        { L"MButton", &ConstructWithTitle<MButton> },
        { L"CImageButton", &ConstructWithTitle<CImageButton> },
        { L"CCheckButton", &ConstructWithTitle<CCheckButton> },
        { L"MEdit", &ConstructWithTitle<MEdit> },
        { L"MSlider", &ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", &ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", &ConstructVisibleEnabled<DPISlider> },
        { L"MTabCtrl", &ConstructVisibleEnabled<MTabCtrl> },
        { L"CDeviceState", &ConstructWithTitle<CDeviceState> },
        { L"BatteryCtrl", &ConstructVisibleEnabled<BatteryCtrl> },
        { L"CDeviceList", &ConstructVisibleEnabled<CDeviceList> },
    };
}

std::span<const ControlClass> PaintManagerControlClasses() { return kControlClasses; }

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

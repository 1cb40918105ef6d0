#include "ui/core/PanelControlFactory.h"

#include "ui/controls/CGifPicture.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"

#include <cwchar>

namespace DUI {

namespace {
    template <class Control>
    MControl* PanelWithTitle(MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
    {
        return new Control(parent, id, rect, title, a, b);
    }

    template <class Control>
    MControl* PanelVisibleEnabled(MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int enabled)
    {
        return new Control(parent, id, rect, visible, enabled);
    }

    // The controls a panel can hold join this list as they are built.
    const ControlClass kPanelControlClasses[] = {
        { L"MPicture", &PanelVisibleEnabled<MPicture> },
        { L"CPhotoFrame", &PanelVisibleEnabled<CPhotoFrame> },
        { L"CSliderPicture", &PanelVisibleEnabled<CSliderPicture> },
        { L"CGifPicture", &PanelVisibleEnabled<CGifPicture> },
        { L"MProgress", &PanelVisibleEnabled<MProgress> },
        { L"MLevelCtrl", &PanelVisibleEnabled<MLevelCtrl> },
        { L"CTextButton", &PanelWithTitle<CTextButton> },
        { L"CIconButton", &PanelWithTitle<CIconButton> },
        { L"CTimerButton", &PanelWithTitle<CTimerButton> },
        { L"CHelpButton", &PanelWithTitle<CHelpButton> },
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

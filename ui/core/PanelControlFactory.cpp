/*
 * Creates a panel's controls from their class names. A static table pairs each name with a
 * construct function of one common signature, so classes with different constructors can sit side
 * by side. ConstructPanelControl walks that table in order and calls the first match.
 */
#include "ui/core/PanelControlFactory.h"

#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlConstructors.h"

#include <cwchar>

namespace DUI {

namespace {

    // The controls a panel can hold join this list as they are built, in the order of the names.
    const ControlClass kPanelControlClasses[] = {
        { L"CArea", &ConstructVisibleAlwaysEnabled<CArea> },
        { L"MText",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                // MText has its own lambda because its constructor takes the title and the first
                // number; the second is dropped.
                return new MText(parent, id, rect, title, a);
            } },
        { L"MSlider", &ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", &ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", &ConstructVisibleEnabled<DPISlider> },
        { L"MButton", &ConstructWithTitle<MButton> },
        { L"CImageButton", &ConstructWithTitle<CImageButton> },
        { L"CCheckButton", &ConstructWithTitle<CCheckButton> },
        { L"MEdit", &ConstructWithTitle<MEdit> },
        { L"MTabCtrl", &ConstructVisibleEnabled<MTabCtrl> },
        { L"LongPressButton", &ConstructWithTitleEnabled<LongPressButton> },
        { L"CRoundArea", &ConstructVisibleAlwaysEnabled<CRoundArea> },
    };

}

// The span views a static array, so it stays valid after the call.
std::span<const ControlClass> PanelControlClasses() { return kPanelControlClasses; }

// Arguments are handed on unchanged, and it depends on the entry which of them count. A new class
// only needs a table entry to be found here.
MControl* ConstructPanelControl(
    const wchar_t* className, MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int b)
{
    // wcscmp must not be given a null pointer, so this test comes before the loop.
    if (!className || !*className)
        return nullptr;
    for (const ControlClass& entry : PanelControlClasses()) {
        if (std::wcscmp(entry.name, className) == 0)
            return entry.construct(parent, id, rect, title, a, b);
    }
    return nullptr;
}

}

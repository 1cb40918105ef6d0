/*
 * Joins the shared rows with eleven of its own into one constant table that maps class names to
 * constructor adapters, and lends it out as a view for registration at library load.
 */
#include "ui/factory/PaintManagerControlTable.h"
#include "ui/factory/SharedControlClasses.h"

#include "ui/controls/CComboBoxList.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/TextCheckButton.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CDeviceState.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/MPalette.h"

namespace DUI {

namespace {
    // The declared length must match the rows: to_array deduces 11 from the list and 31 + 11 = 42,
    // so adding a row without raising the 11 does not compile.
    constexpr std::array<ControlClass, SharedControlClassCount + 11> kControlClasses
        = WithSharedControlClasses(std::to_array<ControlClass>({
            { L"DListBox", &ConstructVisible<DListBox> },
            { L"MPalette", &ConstructVisible<MPalette> },
            { L"CColorPalette", &ConstructVisible<CColorPalette> },
            { L"CColorSelect", &ConstructVisible<CColorSelect> },
            { L"CirclePalette", &ConstructVisibleAlwaysEnabled<CirclePalette> },
            { L"CComboBoxList", &ConstructVisibleAlwaysEnabled<CComboBoxList> },
            { L"MenuItem", &ConstructTitleVisibleAlwaysEnabled<MenuItem> },
            { L"TextCheckButton", &ConstructTitleVisibleAlwaysEnabled<TextCheckButton> },
            { L"CDeviceState", &ConstructTitleVisibleAlwaysEnabled<CDeviceState> },
            { L"BatteryCtrl", &ConstructVisibleAlwaysEnabled<BatteryCtrl> },
            { L"CDeviceList", &ConstructVisibleAlwaysEnabled<CDeviceList> },
        }));
}

// The view owns nothing; it points at the static array above, which outlives the call.
std::span<const ControlClass> PaintManagerControlTable() { return kControlClasses; }

}

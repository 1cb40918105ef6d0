/*
 * Gives panels their mapping from class name to constructor adapter: 31 shared rows followed by
 * the 24 listed here. Seven of these names also stand among the paint manager's own rows, so a
 * changed adapter has to be changed in both tables if a class is to be built alike at top level
 * and inside a panel. The table is put together at compile time, so it is complete before the
 * registration object asks for it.
 */
#include "ui/factory/PanelControlTable.h"
#include "ui/factory/SharedControlClasses.h"

#include "ui/controls/CRoundArea.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/NumberEdit.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/controls/UpgradeButton.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CRecordList.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MPalette.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/ReporteCtrl.h"

namespace DUI {

namespace {
    // The adapter must fit a constructor of the class: ConstructVisible drops the title and b,
    // ConstructVisibleAlwaysEnabled drops them too but passes 1 as a last argument. A new row also
    // needs the 24 raised to 25, because the declared length, now 31 + 24 = 55, has to equal that
    // of the joined array.
    constexpr std::array<ControlClass, SharedControlClassCount + 24> kPanelControlClasses
        = WithSharedControlClasses(std::to_array<ControlClass>({
            { L"MPalette", &ConstructVisible<MPalette> },
            { L"CColorPalette", &ConstructVisible<CColorPalette> },
            { L"CColorSelect", &ConstructVisible<CColorSelect> },
            { L"CirclePalette", &ConstructVisibleAlwaysEnabled<CirclePalette> },
            { L"MenuItem", &ConstructTitleVisibleAlwaysEnabled<MenuItem> },
            { L"DListBox", &ConstructVisible<DListBox> },
            { L"UpgradeButton", &ConstructTitleVisibleAlwaysEnabled<UpgradeButton> },
            { L"DownloadButton", &ConstructTitleVisibleAlwaysEnabled<DownloadButton> },
            { L"MacroList", &ConstructVisible<MacroList> },
            { L"CRecordList", &ConstructVisible<CRecordList> },
            { L"DPIControl", &ConstructVisibleAlwaysEnabled<DPIControl> },
            { L"LongPressButton", &ConstructTitleVisibleAlwaysEnabled<LongPressButton> },
            { L"MouseKeyCtrl", &ConstructVisible<MouseKeyCtrl> },
            { L"MouseCtrl", &ConstructVisible<MouseCtrl> },
            { L"ColorButtonEx", &ConstructTitleVisibleAlwaysEnabled<ColorButtonEx> },
            { L"MComboBox2", &ConstructVisibleAlwaysEnabled<MComboBox2> },
            { L"MButton2", &ConstructVisibleAlwaysEnabled<MButton2> },
            { L"MButton3", &ConstructVisibleAlwaysEnabled<MButton3> },
            { L"PaletteBar", &ConstructVisible<PaletteBar> },
            { L"NumberEdit", &ConstructVisible<NumberEdit> },
            { L"NumberEdit2", &ConstructVisible<NumberEdit2> },
            { L"CDeviceList", &ConstructVisibleAlwaysEnabled<CDeviceList> },
            { L"ReporteCtrl", &ConstructVisible<ReporteCtrl> },
            { L"CRoundArea", &ConstructVisibleAlwaysEnabled<CRoundArea> },
        }));
}

// Valid for as long as the library stays loaded, since the array is static.
std::span<const ControlClass> PanelControlTable() { return kPanelControlClasses; }

}

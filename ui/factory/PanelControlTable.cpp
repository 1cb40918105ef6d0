#include "ui/factory/PanelControlTable.h"
#include "ui/factory/ControlConstructors.h"

#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/CSelectButton.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MListBox.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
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
    const ControlClass kPanelControlClasses[] = {
        { L"CArea", &ConstructVisibleAlwaysEnabled<CArea> },
        { L"MText", &ConstructTitleVisible<MText> },
        { L"MPicture", &ConstructVisibleEnabled<MPicture> },
        { L"CPhotoFrame", &ConstructVisibleEnabled<CPhotoFrame> },
        { L"CSliderPicture", &ConstructVisibleEnabled<CSliderPicture> },
        { L"CGifPicture", &ConstructVisibleEnabled<CGifPicture> },
        { L"MProgress", &ConstructVisibleEnabled<MProgress> },
        { L"MSlider", &ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", &ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", &ConstructVisibleEnabled<DPISlider> },
        { L"MLevelCtrl", &ConstructVisibleEnabled<MLevelCtrl> },
        { L"MButton", &ConstructTitleVisibleEnabled<MButton> },
        { L"CImageButton", &ConstructTitleVisibleEnabled<CImageButton> },
        { L"CTextButton", &ConstructTitleVisibleEnabled<CTextButton> },
        { L"CCheckButton", &ConstructTitleVisibleEnabled<CCheckButton> },
        { L"CRadioButton", &ConstructTitleVisibleEnabled<CRadioButton> },
        { L"CSelectButton", &ConstructTitleVisibleEnabled<CSelectButton> },
        { L"CColorButton", &ConstructVisibleEnabled<CColorButton> },
        { L"MSpinButton", &ConstructVisibleEnabled<MSpinButton> },
        { L"CSpinButton", &ConstructVisibleEnabled<CSpinButton> },
        { L"CSwitchButton", &ConstructVisibleEnabled<CSwitchButton> },
        { L"CIconButton", &ConstructTitleVisibleEnabled<CIconButton> },
        { L"CTimerButton", &ConstructTitleVisibleEnabled<CTimerButton> },
        { L"CHelpButton", &ConstructTitleVisibleEnabled<CHelpButton> },
        { L"MEdit", &ConstructTitleVisibleEnabled<MEdit> },
        { L"MRichEdit", &ConstructTitleVisibleEnabled<MRichEdit> },
        { L"MEditEx", &ConstructTitleVisibleEnabled<MEditEx> },
        { L"MComboBox", &ConstructVisibleEnabled<MComboBox> },
        { L"MTabCtrl", &ConstructVisibleEnabled<MTabCtrl> },
        { L"MTabLayout", &ConstructVisible<MTabLayout> },
        { L"MListBox", &ConstructVisible<MListBox> },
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
    };
}

std::span<const ControlClass> PanelControlTable() { return kPanelControlClasses; }

}

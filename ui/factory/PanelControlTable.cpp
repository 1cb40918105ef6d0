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
        { L"MText",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                return new MText(parent, id, rect, title, a);
            } },
        { L"MButton", &ConstructWithTitle<MButton> },
        { L"MEdit", &ConstructWithTitle<MEdit> },
        { L"MSlider", &ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", &ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", &ConstructVisibleEnabled<DPISlider> },
        { L"CImageButton", &ConstructWithTitle<CImageButton> },
        { L"MSpinButton", &ConstructVisibleEnabled<MSpinButton> },
        { L"MTabCtrl", &ConstructVisibleEnabled<MTabCtrl> },
        { L"MTabLayout",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new MTabLayout(parent, id, rect, a);
            } },
        { L"CCheckButton", &ConstructWithTitle<CCheckButton> },
        { L"CRadioButton", &ConstructWithTitle<CRadioButton> },
        { L"CSelectButton", &ConstructWithTitle<CSelectButton> },
        { L"CColorButton", &ConstructVisibleEnabled<CColorButton> },
        { L"CSwitchButton", &ConstructVisibleEnabled<CSwitchButton> },
        { L"LongPressButton", &ConstructWithTitleEnabled<LongPressButton> },
        { L"ColorButtonEx", &ConstructWithTitleEnabled<ColorButtonEx> },
        { L"CRoundArea",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new CRoundArea(parent, id, rect, a, 1);
            } },
        { L"MListBox", &ConstructVisible<MListBox> },
        { L"DListBox", &ConstructVisible<DListBox> },
        { L"MPalette", &ConstructVisible<MPalette> },
        { L"CColorPalette", &ConstructVisible<CColorPalette> },
        { L"CColorSelect", &ConstructVisible<CColorSelect> },
        { L"CirclePalette", &ConstructVisibleEnabled<CirclePalette> },
        { L"PaletteBar", &ConstructVisible<PaletteBar> },
        { L"NumberEdit", &ConstructVisible<NumberEdit> },
        { L"NumberEdit2", &ConstructVisible<NumberEdit2> },
        { L"MComboBox", &ConstructVisibleEnabled<MComboBox> },
        { L"MenuItem", &ConstructWithTitle<MenuItem> },
        { L"MPicture", &ConstructVisibleEnabled<MPicture> },
        { L"CPhotoFrame", &ConstructVisibleEnabled<CPhotoFrame> },
        { L"CSliderPicture", &ConstructVisibleEnabled<CSliderPicture> },
        { L"CGifPicture", &ConstructVisibleEnabled<CGifPicture> },
        { L"MProgress", &ConstructVisibleEnabled<MProgress> },
        { L"MLevelCtrl", &ConstructVisibleEnabled<MLevelCtrl> },
        { L"CTextButton", &ConstructWithTitle<CTextButton> },
        { L"CIconButton", &ConstructWithTitle<CIconButton> },
        { L"CTimerButton", &ConstructWithTitle<CTimerButton> },
        { L"CHelpButton", &ConstructWithTitle<CHelpButton> },
        { L"UpgradeButton", &ConstructWithTitle<UpgradeButton> },
        { L"DownloadButton", &ConstructWithTitle<DownloadButton> },
        { L"CSpinButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int) -> MControl* {
                return new CSpinButton(parent, id, rect, visible, 1);
            } },
        { L"MRichEdit", &ConstructWithTitle<MRichEdit> },
        { L"MEditEx", &ConstructWithTitle<MEditEx> },
        { L"CDeviceList", &ConstructVisibleEnabled<CDeviceList> },
        { L"MacroList", &ConstructVisible<MacroList> },
        { L"CRecordList", &ConstructVisible<CRecordList> },
        { L"MouseKeyCtrl", &ConstructVisible<MouseKeyCtrl> },
        { L"MouseCtrl", &ConstructVisible<MouseCtrl> },
        { L"MComboBox2", &ConstructVisibleEnabled<MComboBox2> },
        { L"MButton2", &ConstructVisibleEnabled<MButton2> },
        { L"MButton3", &ConstructVisibleEnabled<MButton3> },
        { L"DPIControl", &ConstructVisibleEnabled<DPIControl> },
        { L"ReporteCtrl", &ConstructVisible<ReporteCtrl> },
    };
}

std::span<const ControlClass> PanelControlTable() { return kPanelControlClasses; }

}

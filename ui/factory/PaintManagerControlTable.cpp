#include "ui/factory/PaintManagerControlTable.h"
#include "ui/factory/ControlConstructors.h"

#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CComboBoxList.h"
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CSelectButton.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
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
    const ControlClass kControlClasses[] = {
        { L"CArea",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new CArea(parent, id, rect, a, 1);
            } },
        { L"MText",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                return new MText(parent, id, rect, title, a);
            } },
        { L"MPicture", &ConstructVisibleEnabled<MPicture> },
        { L"CPhotoFrame", &ConstructVisibleEnabled<CPhotoFrame> },
        { L"CSliderPicture", &ConstructVisibleEnabled<CSliderPicture> },
        { L"CGifPicture", &ConstructVisibleEnabled<CGifPicture> },
        { L"MProgress", &ConstructVisibleEnabled<MProgress> },
        { L"MButton", &ConstructWithTitle<MButton> },
        { L"CImageButton", &ConstructWithTitle<CImageButton> },
        { L"CTextButton", &ConstructWithTitle<CTextButton> },
        { L"CCheckButton", &ConstructWithTitle<CCheckButton> },
        { L"CRadioButton", &ConstructWithTitle<CRadioButton> },
        { L"CSelectButton", &ConstructWithTitle<CSelectButton> },
        { L"CColorButton", &ConstructVisibleEnabled<CColorButton> },
        { L"CSwitchButton", &ConstructVisibleEnabled<CSwitchButton> },
        { L"CIconButton", &ConstructWithTitle<CIconButton> },
        { L"CTimerButton", &ConstructWithTitle<CTimerButton> },
        { L"CHelpButton", &ConstructWithTitle<CHelpButton> },
        { L"MEdit", &ConstructWithTitle<MEdit> },
        { L"MSlider", &ConstructVisibleEnabled<MSlider> },
        { L"LightSlider", &ConstructVisibleEnabled<LightSlider> },
        { L"DPISlider", &ConstructVisibleEnabled<DPISlider> },
        { L"MLevelCtrl", &ConstructVisibleEnabled<MLevelCtrl> },
        { L"MTabCtrl", &ConstructVisibleEnabled<MTabCtrl> },
        { L"MSpinButton", &ConstructVisibleEnabled<MSpinButton> },
        { L"MTabLayout",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int a, int) -> MControl* {
                return new MTabLayout(parent, id, rect, a);
            } },
        { L"TextCheckButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t* title, int a, int) -> MControl* {
                return new TextCheckButton(parent, id, rect, title, a, 1);
            } },
        { L"MListBox", &ConstructVisible<MListBox> },
        { L"DListBox", &ConstructVisible<DListBox> },
        { L"MPalette", &ConstructVisible<MPalette> },
        { L"CColorPalette", &ConstructVisible<CColorPalette> },
        { L"CColorSelect", &ConstructVisible<CColorSelect> },
        { L"CirclePalette", &ConstructVisibleEnabled<CirclePalette> },
        { L"MComboBox", &ConstructVisibleEnabled<MComboBox> },
        { L"CComboBoxList", &ConstructVisibleEnabled<CComboBoxList> },
        { L"MenuItem", &ConstructWithTitle<MenuItem> },
        { L"CSpinButton",
            [](MObject* parent, UINT id, CRect rect, const wchar_t*, int visible, int) -> MControl* {
                return new CSpinButton(parent, id, rect, visible, 1);
            } },
        { L"MRichEdit", &ConstructWithTitle<MRichEdit> },
        { L"MEditEx", &ConstructWithTitle<MEditEx> },
        { L"CDeviceState", &ConstructWithTitle<CDeviceState> },
        { L"BatteryCtrl", &ConstructVisibleEnabled<BatteryCtrl> },
        { L"CDeviceList", &ConstructVisibleEnabled<CDeviceList> },
    };
}

std::span<const ControlClass> PaintManagerControlTable() { return kControlClasses; }

}

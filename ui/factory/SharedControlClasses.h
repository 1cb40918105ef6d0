/*
 * Holds the rows common to both factories and the compile-time join that puts them in front of a
 * factory's own rows. Each row pairs a name with an adapter instantiated for one control class,
 * and the adapter decides which of the factory's arguments reach the constructor. The paint
 * manager's and the panel's table are both made by WithSharedControlClasses, so a row added, moved
 * or removed here changes both.
 */
#pragma once

// The rows both factories' tables begin with: the two compare these names first, in this order.
#include "ui/core/ControlFactory.h"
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
#include "ui/controls/CSelectButton.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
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

#include <algorithm>
#include <array>

namespace DUI {

// Has to equal the number of rows below. A row too many does not compile, but a row too few does:
// with 30 rows and a count of 31, index 30 would be a value-initialised entry without a name or an
// adapter.
inline constexpr std::size_t SharedControlClassCount = 31;

constexpr std::array<ControlClass, SharedControlClassCount> SharedControlClasses()
{
    // The outer braces initialise the std::array and the inner ones the plain array inside it;
    // with a single pair, the first row's braces would be taken for the whole inner array.
    return { {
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
        { L"CSpinButton", &ConstructVisibleAlwaysEnabled<CSpinButton> },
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
    } };
}

// A factory's table: the shared rows, then the factory's own.
template <std::size_t Own>
constexpr std::array<ControlClass, SharedControlClassCount + Own> WithSharedControlClasses(
    const std::array<ControlClass, Own>& own)
{
    // Own is deduced from the caller's list, which fixes the length of the result. The elements
    // have to exist before the copies below, which assign to them.
    std::array<ControlClass, SharedControlClassCount + Own> table {};
    constexpr std::array<ControlClass, SharedControlClassCount> shared = SharedControlClasses();
    std::copy(shared.begin(), shared.end(), table.begin());
    // The first own row lands at index 31; with the paint manager's 11 rows the last one lands at
    // index 41 and fills the 42-row table.
    std::copy(own.begin(), own.end(), table.begin() + SharedControlClassCount);
    return table;
}

}

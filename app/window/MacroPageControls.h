#pragma once

// The macro page's controls by id, as the class each is built as; null when the page lacks it.
#include "app/window/MacroPageIds.h"
#include "ui/controls/CRadioButton.h"
#include "ui/core/MControl.h"

template <class Control> Control* MacroPageControl(DUI::MControl* page, UINT id)
{
    return page ? dynamic_cast<Control*>(page->GetControl(id)) : nullptr;
}

// Whether the page's radio button `id` is checked; false when the page lacks it.
inline bool IsRadioChecked(DUI::MControl* page, UINT id)
{
    auto* radio = MacroPageControl<DUI::CRadioButton>(page, id);
    return radio && radio->GetCheck();
}

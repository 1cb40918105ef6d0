#pragma once

// The macro page's controls by id, as the class each is built as; null when the page lacks it.
#include "app/window/MacroPageIds.h"
#include "ui/core/MControl.h"

template <class Control> Control* MacroPageControl(DUI::MControl* page, UINT id)
{
    return page ? dynamic_cast<Control*>(page->GetControl(id)) : nullptr;
}

#pragma once

#include "ui/controls/CNumberEditWnd.h"

namespace DUI {

// NumberEdit2's native edit: the same edit under a class name of its own.
class VELORA_API CNumberEditWnd2 : public CNumberEditWnd {
public:
    using CNumberEditWnd::CNumberEditWnd;

    LPCWSTR GetWindowClassName() const override;
};

}

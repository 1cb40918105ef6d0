/*
 * Changes only the window class name; the typing behaviour is inherited.
 */
#include "ui/controls/CNumberEditWnd2.h"

namespace DUI {

LPCWSTR CNumberEditWnd2::GetWindowClassName() const { return L"CNumberEditWnd2"; }

}

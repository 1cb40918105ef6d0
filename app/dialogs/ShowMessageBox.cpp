#include "app/dialogs/ShowMessageBox.h"

#include "app/dialogs/CUIMessageBox.h"

#include <memory>

UINT ShowMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, int type)
{
    auto box = std::make_unique<CUIMessageBox>(text, caption);
    box->CreateMessageBox(owner, type);
    box->CenterWindow(nullptr);
    return box->ShowModal(SW_SHOWNORMAL);
}

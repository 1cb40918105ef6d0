#include "app/window/ExchangeFileDialog.h"

#include "platform/shell/FileDialog.h"

namespace {

constexpr DWORD kFileDialogFlags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

}

CString AskExchangeFile(HWND owner, ExchangeFileDialog kind, const wchar_t* filter)
{
    WTL::CFileDialog dialog(kind == ExchangeFileDialog::Open, L"xml", nullptr, kFileDialogFlags, filter, owner);
    if (dialog.DoModal(owner) != IDOK)
        return CString();
    return dialog.m_szFileName;
}

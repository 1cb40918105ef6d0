/*
 * Shows the open or save chooser for exchange files and returns the chosen path, or an empty text.
 * A save may offer a file name derived from the suggested name; a chooser that failed, unlike one
 * that was cancelled, is explained in a message box first.
 */
#include "app/window/ExchangeFileDialog.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/shell/FileDialog.h"

namespace {

constexpr DWORD kFileDialogFlags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr int kNoFileChooserTextId = 588;
constexpr int kPathTooLongTextId = 489;
constexpr int kExchangeNoticeCaptionId = 576;

// A name is offered as a file of the folder the chooser shows: a separator in it would name another folder.
CString SuggestedFileName(const CString& name)
{
    // An empty name stays empty, so that a bare ".xml" is not offered; "a/b" becomes "a_b.xml".
    if (name.IsEmpty())
        return name;
    CString file = name;
    file.Replace(L'/', L'_');
    return file + L".xml";
}

}

CString AskExchangeFile(HWND owner, ExchangeFileDialog kind, const wchar_t* filter, const CString& suggestedName)
{
    const CString fileName = kind == ExchangeFileDialog::Save ? SuggestedFileName(suggestedName) : CString();
    WTL::CFileDialog dialog(kind == ExchangeFileDialog::Open, L"xml",
        fileName.IsEmpty() ? nullptr : fileName.GetString(), kFileDialogFlags, filter, owner);
    if (dialog.DoModal(owner) != IDOK) {
        // The code is 0 after a plain cancel, which therefore stays silent. It is read before the
        // message box opens, as another dialog could replace it.
        const DWORD error = CommDlgExtendedError();
        if (error != 0)
            ShowMessageBox(owner,
                GetLanguageString(L"LAN", error == FNERR_BUFFERTOOSMALL ? kPathTooLongTextId : kNoFileChooserTextId),
                GetLanguageString(L"LAN", kExchangeNoticeCaptionId), CUIMessageBox::kOneButton);
        return CString();
    }
    return dialog.m_szFileName;
}

#include "app/dialogs/ShowSaveNotice.h"

#include "app/dialogs/DialogStyle.h"

void ShowSaveNotice(std::unique_ptr<SaveWaitDlg>& notice, HWND owner)
{
    // Asked again from inside the notice's own loop (its showing takes the focus from an edit whose close asks
    // for a notice): the notice on screen stands, since replacing it would delete the dialog running that loop.
    if (notice && notice->GetSafeHwnd())
        return;
    if (notice) {
        notice->DestroyWindow();
        notice.reset();
    }
    notice = std::make_unique<SaveWaitDlg>();
    if (!notice->Create(owner, SaveWaitDlg::kWindowName, kDialogStyle, WS_EX_TOOLWINDOW,
            CRect(0, 0, SaveWaitDlg::kWidth, SaveWaitDlg::kHeight)))
        return;
    notice->CenterWindow(nullptr);
    notice->ShowModal(SW_SHOW);
}

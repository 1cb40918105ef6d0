#include "app/dialogs/ShowSaveNotice.h"

#include "app/dialogs/DialogStyle.h"

void ShowSaveNotice(std::unique_ptr<SaveWaitDlg>& notice, HWND owner)
{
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

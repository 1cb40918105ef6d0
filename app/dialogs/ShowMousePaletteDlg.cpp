#include "app/dialogs/ShowMousePaletteDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/MousePaletteDlg.h"

COLORREF ShowMousePaletteDlg(HWND owner, COLORREF color, std::vector<MousePaletteDlg::KeptChannel>* kept)
{
    MousePaletteDlg dialog(color);
    if (!dialog.Create(owner, MousePaletteDlg::kWindowName, kDialogStyle, 0,
            CRect(0, 0, MousePaletteDlg::kWidth, MousePaletteDlg::kHeight)))
        return 0;
    dialog.CenterWindow(nullptr);
    dialog.ShowModal(SW_SHOW);
    if (kept)
        *kept = dialog.KeptChannels();
    return dialog.GetColor();
}

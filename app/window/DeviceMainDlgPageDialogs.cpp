/*
 * Opens the small windows the pages need: the save notice, the DPI popup, the colour palette and
 * the desktop's mouse settings. The first two are held back while m_ending_edits is set, so edits
 * closed by the program bring up neither.
 */
#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/dialogs/ShowMousePaletteDlg.h"
#include "app/dialogs/ShowSaveNotice.h"
#include "app/window/MainWindowControls.h"
#include "platform/shell/DesktopMouseSettings.h"

namespace {

constexpr int kNoMouseSettingsTextId = 538;
constexpr int kNoticeCaptionId = 576;

}

void DeviceMainDlg::ShowSaveNoticeIf(int option)
{
    if (option && !m_ending_edits)
        ShowSaveNotice(m_save_wait_dlg, GetSafeHwnd());
}

void DeviceMainDlg::ShowDpiPopup(int dpi)
{
    if (m_show_dpi_tips && m_dpi_msg_dlg && !m_ending_edits)
        m_dpi_msg_dlg->ShowDpi(dpi);
}

COLORREF DeviceMainDlg::PickStageColor(COLORREF start, std::vector<MousePaletteDlg::KeptChannel>* kept)
{
    return ShowMousePaletteDlg(GetSafeHwnd(), start, kept);
}

int DeviceMainDlg::OnMouseSettingsClicked()
{
    // Only a failed start is told, in a box with one button; the click counts as handled either
    // way.
    if (platform::OpenDesktopMouseSettings() != platform::MouseSettingsResult::Started)
        ShowMessageBox(GetSafeHwnd(), LanguageText(kNoMouseSettingsTextId), LanguageText(kNoticeCaptionId),
            CUIMessageBox::kOneButton);
    return 1;
}

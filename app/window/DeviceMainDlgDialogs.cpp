#include "app/window/DeviceMainDlg.h"

#include "app/dialogs/CUIMessageBox.h"
#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/ProfileDlg.h"
#include "app/dialogs/ShowMessageBox.h"
#include "app/dialogs/ShowSaveNotice.h"
#include "app/storage/database/ProfileDatabase.h"
#include "app/storage/profiles/ProfileNames.h"
#include "app/storage/settings/LanguageStrings.h"
#include "app/window/DatabaseProblemText.h"
#include "platform/window/HandOver.h"
#include "ui/core/MControlFont.h"

#include <utility>
#include <vector>

namespace {

constexpr int kNoMouseTextId = 57;
constexpr int kNoticeCaptionId = 576;
// The worker's pause after the end of a task that a spinner may wait for.
constexpr DWORD kWaitEndPauseMs = 100;

}

void DeviceMainDlg::CreateDpiPopup()
{
    m_dpi_msg_dlg = std::make_unique<DPIMsgDlg>();
    m_dpi_msg_dlg->CreateHidden(GetSafeHwnd());
}

void DeviceMainDlg::ShowSaveWait()
{
    if (m_show_save_wait)
        ShowSaveNotice(m_save_wait_dlg, GetSafeHwnd());
}

void DeviceMainDlg::WaitForTask(TaskCode code)
{
    m_wait_dlg.Run(GetSafeHwnd(), code, [this, code] { QueueTask(code); });
}

void DeviceMainDlg::EndWaitFor(TaskCode code)
{
    if (HWND window = m_uiWindow)
        RunOnWindowThread(window, [this, code] { m_wait_dlg.TaskEnded(code); });
    Pause(kWaitEndPauseMs);
}

int DeviceMainDlg::OnProfileButton()
{
    if (!m_device_online) {
        ShowMessageBox(GetSafeHwnd(), GetLanguageString(L"LAN", kNoMouseTextId),
            GetLanguageString(L"LAN", kNoticeCaptionId), CUIMessageBox::kOneButton);
        return 0;
    }
    if (!m_profile_button)
        return 0;
    // The list shows the profiles as read, as a store waits, the window answering: never an empty list for a database
    // that could not be read.
    std::vector<ProfileRow> profiles;
    const StoreRead read = ReadStored([this, &profiles] {
        profiles.clear();
        std::vector<ProfileRow*> rows;
        const StoreRead listed = m_database.ListProfiles(rows);
        for (const ProfileRow* row : rows)
            profiles.push_back(*row);
        FreeRows(rows);
        return listed;
    });
    if (!read.Found()) {
        TellUnreadAction(read);
        return 0;
    }
    CRect button = m_profile_button->GetRect();
    ClientToScreen(&button);
    ProfileDlg list(m_profile, GetSafeHwnd(), m_database, std::move(profiles),
        [this](const std::function<bool()>& store) { return StoreAnswering(store); });
    // A pop-up list, as a drop-down is: a click outside it only closes it.
    if (!list.Create(
            GetSafeHwnd(), ProfileDlg::kWindowName, kDialogStyle, WS_EX_TOOLWINDOW, ProfileDlg::RectAbove(button)))
        return 0;
    m_profile_list = &list;
    list.ShowModal(SW_SHOW);
    m_profile_list = nullptr;
    // A rename chooses no profile: the button only takes the new name when the current profile was renamed. A name
    // the rule or the store refused is told once the list has gone; its row showed the name kept.
    if (list.IsNameChanged())
        ShowProfileName();
    if (list.IsNameRefused())
        ShowMessageBox(GetSafeHwnd(), GetLanguageString(L"LAN", ProfileNames::NameRuleId),
            GetLanguageString(L"LAN", ProfileNames::ProfileWordId), CUIMessageBox::kOneButton);
    m_notices.ReportEachTime(DatabaseProblemText(list.RefusedStore()));
    TellRefusedStore();
    return 1;
}

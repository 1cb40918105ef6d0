#include "app/dialogs/UpdateTipDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"

#include <utility>

namespace {

constexpr int kWarningTextId = 596;
constexpr int kUpdatingTextId = 597;
constexpr int kCancelTextId = 25;
constexpr int kMargin = 20;
constexpr int kProgressMaximum = 100;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 30;
constexpr int kButtonBottomMargin = 16;
constexpr int kButtonFontSize = 16;
constexpr int kButtonFrameSize = 8;

}

UpdateTipDlg::UpdateTipDlg() = default;

UpdateTipDlg::~UpdateTipDlg() { ForgetControls(); }

HWND UpdateTipDlg::CreateNotice(HWND owner, std::function<void()> cancel)
{
    m_cancel = std::move(cancel);
    m_cancellable = static_cast<bool>(m_cancel);
    HWND window = Create(owner, kWindowName, kDialogStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight));
    if (window)
        CenterWindow(nullptr);
    return window;
}

int UpdateTipDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    return 1;
}

void UpdateTipDlg::InitUI(CRect client)
{
    SetLayeredWindow(1);
    LoadBKImage(L"img_upgrade_bkg.png");
    auto* warning = static_cast<DUI::MText*>(CreateArea(L"MText", kTextId,
        CRect(kMargin, 10, client.right - kMargin, 60), GetLanguageString(L"LAN", kWarningTextId), 1, 1));
    if (warning) {
        warning->SetTextColor(Gdiplus::Color(kWarningColor));
        warning->EnableMultiLine(1);
    }
    m_status = static_cast<DUI::MText*>(CreateArea(L"MText", kTextId, CRect(kMargin, 60, client.right - kMargin, 80),
        GetLanguageString(L"LAN", kUpdatingTextId), 1, 1));
    m_progress = static_cast<DUI::MProgress*>(
        CreateControl(L"MProgress", kProgressId, CRect(kMargin, 80, client.right - kMargin, 116), nullptr, 1, 1));
    if (m_progress)
        m_progress->SetMaxProgress(kProgressMaximum);
    const int buttonLeft = (client.left + client.right - kButtonWidth) / 2;
    m_cancel_button = static_cast<DUI::MButton*>(CreateControl(L"MButton", kCancelId,
        CRect(buttonLeft, client.bottom - kButtonBottomMargin - kButtonHeight, buttonLeft + kButtonWidth,
            client.bottom - kButtonBottomMargin),
        GetLanguageString(L"LAN", kCancelTextId), 1, m_cancellable ? 1 : 0));
    if (m_cancel_button) {
        m_cancel_button->SetFrameSize(kButtonFrameSize);
        m_cancel_button->SetFontWidth(kButtonFontSize);
        m_cancel_button->SetImage(L"img_button.png", 4);
        m_cancel_button->SetTextColor(Gdiplus::Color(kWhite));
    }
}

void UpdateTipDlg::UISize(CRect) { }

LRESULT UpdateTipDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    if (id != kCancelId || code != DUI::NotifyActionDone)
        return 0;
    RequestCancel();
    return 1;
}

LRESULT UpdateTipDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window manager's close is a cancel: the task ends the notice, never the close itself, so that the
    // notice never goes while the mouse is being written.
    if (message == WM_CLOSE && !m_closing) {
        if (m_cancellable) {
            RequestCancel();
        } else if (HWND owner = ::GetWindow(GetSafeHwnd(), GW_OWNER)) {
            ::EnableWindow(owner, FALSE);
        }
        return 0;
    }
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

int UpdateTipDlg::OnDestroy()
{
    ForgetControls();
    return MDialog::OnDestroy();
}

int UpdateTipDlg::DestroyWindow()
{
    ForgetControls();
    return MWindow::DestroyWindow();
}

void UpdateTipDlg::ForgetControls()
{
    m_status = nullptr;
    m_progress = nullptr;
    m_cancel_button = nullptr;
}

void UpdateTipDlg::SetCancellable(bool cancellable)
{
    m_cancellable = cancellable && m_cancel;
    if (m_cancel_button)
        m_cancel_button->SetEnabled(m_cancellable ? 1 : 0);
}

void UpdateTipDlg::RequestCancel()
{
    if (!m_cancellable)
        return;
    SetCancellable(false);
    m_cancel();
}

void UpdateTipDlg::ShowProgress(const CString& step, int percent)
{
    m_status_buffer.Format(L"%s: %d%%", step.GetString(), percent);
    if (m_status)
        m_status->SetTitle(m_status_buffer);
    if (m_progress)
        m_progress->SetProgress(percent);
}

void UpdateTipDlg::Close(bool updated)
{
    m_closing = true;
    if (updated)
        DoOK();
    else
        DoCancel();
}

/*
 * Shows a short saving notice that closes by itself. Two timers started in OnInitDialog drive it
 * independently: one advances the bar and finally changes the text, the other ends the dialog with
 * OK. The bar follows its timer alone and measures no actual work.
 */
#include "app/dialogs/SaveWaitDlg.h"

#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/Manager.h"

namespace {

constexpr int kSavingTextId = 630;
constexpr int kSavedTextId = 631;
constexpr int kTextSize = 20;
constexpr int kCorner = 16;
constexpr int kMargin = 10;
constexpr int kFull = 100;
constexpr int kStep = 10;
// Windows raises timer periods this short to its minimum of 10 ms.
constexpr UINT kStepMs = 1;

}

SaveWaitDlg::SaveWaitDlg() = default;

SaveWaitDlg::~SaveWaitDlg() { m_progress = nullptr; }

int SaveWaitDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // Size and position are kept; the call only shows the window and brings it to the top.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    SetTimer(kStepTimer, kStepMs, nullptr);
    SetTimer(kCloseTimer, kOpenMs, nullptr);
    return 1;
}

void SaveWaitDlg::InitUI(CRect client)
{
    SetLayeredWindow(1);
    SetBackMode(DUI::BackModeFrame, kCorner);
    LoadBKImage(L"img_area_content.png");

    // Created without a rectangle, because the size is known only once the image is set.
    if (auto* logo = static_cast<DUI::MPicture*>(CreateArea(L"MPicture", kLogoId, CRect(), nullptr, 1, 1))) {
        logo->SetImage(L"logo/logo.png", 1);
        const CSize size = logo->GetImageSize();
        logo->SetRect(CRect(kMargin, kMargin, kMargin + size.cx, kMargin + size.cy));
    }
    m_text = static_cast<DUI::MText*>(CreateArea(L"MText", kTextId, CRect(kMargin, 100, client.right - kMargin, 130),
        GetLanguageString(L"LAN", kSavingTextId), 1, 1));
    if (m_text) {
        m_text->SetTextColor(DUI::Manager::m_select_color);
        m_text->SetFontWidth(kTextSize);
        m_text->SetAlignment(1);
    }
    m_progress = static_cast<DUI::MProgress*>(
        CreateControl(L"MProgress", kProgressId, CRect(kMargin, 130, client.right - 2 * kMargin, 150), nullptr, 1, 1));
    if (m_progress)
        m_progress->SetMaxProgress(kFull);
}

void SaveWaitDlg::UISize(CRect) { }

LRESULT SaveWaitDlg::OnMessage(UINT, UINT code, WPARAM, LPARAM) { return code == DUI::NotifyActionDone ? 1 : 0; }

void SaveWaitDlg::OnTimer(UINT id)
{
    if (id == kStepTimer) {
        m_value += kStep;
        if (m_progress)
            m_progress->SetProgress(m_value);
        // Counting from 0, the tenth step reaches 100 and fills the bar; the eleventh makes 110,
        // which changes the text and stops the timer.
        if (m_value > kFull) {
            if (m_text)
                m_text->SetTitle(GetLanguageString(L"LAN", kSavedTextId));
            KillTimer(kStepTimer);
        }
        return;
    }
    if (id == kCloseTimer) {
        // Stopped before DoOK, so that it cannot fire again while the dialog closes.
        KillTimer(kCloseTimer);
        DoOK();
    }
}

int SaveWaitDlg::DestroyWindow()
{
    // Cleared first, so that a step arriving during destruction skips the bar.
    m_progress = nullptr;
    return MWindow::DestroyWindow();
}

/*
 * Shows a DPI value in a small topmost window that is created once and then shown and hidden as
 * needed. ShowDpi may be called on another thread, so it passes the work to the window's thread,
 * where ShowDpiHere updates the text and bar, places the window and starts the hide timer. The
 * atomic window handle links the two sides: it is set in OnInitDialog and cleared in OnDestroy,
 * and without it ShowDpi does nothing.
 */
#include "app/dialogs/DPIMsgDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/window/HandOver.h"
#include "platform/window/NotificationWindow.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/Manager.h"

namespace {

constexpr int kUnitTextId = 640;
constexpr int kCorner = 16;
constexpr int kValueSize = 36;
constexpr int kUnitSize = 20;
constexpr Gdiplus::ARGB kUnitColor = 0xFFC8C8C8;
constexpr const wchar_t* kFirstValue = L"1600";

}

DPIMsgDlg::DPIMsgDlg() = default;

DPIMsgDlg::~DPIMsgDlg() = default;

HWND DPIMsgDlg::CreateHidden(HWND owner)
{
    HWND window = Create(owner, kWindowName, kDialogStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight));
    if (!window)
        return nullptr;
    ShowWindow(SW_SHOW);
    ShowWindow(SW_HIDE);
    return window;
}

int DPIMsgDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    // From here on ShowDpi reaches the window; earlier calls return 0.
    m_window = GetSafeHwnd();
    MarkNotificationWindow(GetSafeHwnd());
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    MoveToWorkArea();
    return 1;
}

void DPIMsgDlg::InitUI(CRect client)
{
    SetLayeredWindow(1);
    SetBackMode(DUI::BackModeFrame, kCorner);
    LoadBKImage(L"img_area_content.png");

    auto* close = static_cast<DUI::CImageButton*>(
        CreateControl(L"CImageButton", kCloseId, CRect(client.right - 36, 10, client.right - 6, 40), nullptr, 1, 1));
    if (close) {
        close->SetImage(L"sysbtn_close.png", 4);
        close->SetTooltip(GetLanguageString(L"LAN", kCloseTooltipId));
    }
    // Holds a starting text until the first ShowDpiHere replaces it.
    m_value = static_cast<DUI::MText*>(CreateArea(L"MText", kValueId, CRect(10, 30, 170, 80), kFirstValue, 1, 1));
    if (m_value) {
        m_value->SetTextColor(DUI::Manager::m_select_color);
        m_value->SetFontWidth(kValueSize);
    }
    auto* unit = static_cast<DUI::MText*>(
        CreateArea(L"MText", kUnitId, CRect(170, 50, 310, 80), GetLanguageString(L"LAN", kUnitTextId), 1, 1));
    if (unit) {
        unit->SetFontWidth(kUnitSize);
        unit->SetTextColor(Gdiplus::Color(kUnitColor));
    }
    m_progress = static_cast<DUI::MProgress*>(
        CreateControl(L"MProgress", kProgressId, CRect(10, 80, client.right - 20, 100), nullptr, 1, 1));
    if (m_progress)
        m_progress->SetMaxProgress(kFullBarDpi);
}

void DPIMsgDlg::UISize(CRect) { }

UINT DPIMsgDlg::ShowDpi(int dpi)
{
    UINT result = 0;
    // The handle is read once, so the check and the hand-over use the same value even if OnDestroy
    // clears the member in between. The lambda writes to a local by reference and therefore has to
    // finish before this method returns.
    if (HWND window = m_window)
        RunOnWindowThread(window, [this, dpi, &result] { result = ShowDpiHere(dpi); });
    return result;
}

UINT DPIMsgDlg::ShowDpiHere(int dpi)
{
    m_dpi = dpi;
    m_text.Format(L"%d", dpi);
    if (m_value)
        m_value->SetTitle(m_text);
    if (m_progress)
        m_progress->SetProgress(dpi);
    MoveToWorkArea();
    ShowWindow(SW_SHOW);
    // Reusing the same timer id restarts the two seconds, so quick changes keep the window up
    // until the last one has had its time.
    return SetTimer(kHideTimer, kShownMs, nullptr);
}

void DPIMsgDlg::MoveToWorkArea()
{
    RECT work {};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return;
    // With a work area ending at 1920 x 1040, the window's corner lands at 1618, 908. If the work
    // area can't be read, the window stays where it was.
    MoveWindow(work.right - kWidth - kEdgeGap, work.bottom - kHeight - kEdgeGap, kWidth, kHeight, TRUE);
}

LRESULT DPIMsgDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    if (code != DUI::NotifyActionDone)
        return 0;
    if (id == kCloseId)
        ShowWindow(SW_HIDE);
    return 1;
}

void DPIMsgDlg::OnTimer(UINT id)
{
    if (id != kHideTimer)
        return;
    // A window timer repeats until it is killed, so this makes it fire once per showing.
    KillTimer(kHideTimer);
    ShowWindow(SW_HIDE);
}

int DPIMsgDlg::OnDestroy()
{
    // Cleared before the base class handles the destruction, so later ShowDpi calls find no
    // window.
    m_window = nullptr;
    return MDialog::OnDestroy();
}

int DPIMsgDlg::DestroyWindow()
{
    m_progress = nullptr;
    return MWindow::DestroyWindow();
}

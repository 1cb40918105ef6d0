#include "app/dialogs/WaitDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "ui/controls/CGifPicture.h"

namespace {

constexpr COLORREF kBackColor = 0x333333;
constexpr UINT kAnimationMs = 10;
constexpr UINT kClosedResult = 1;

}

WaitDlg::WaitDlg() = default;

WaitDlg::~WaitDlg() = default;

UINT WaitDlg::RunModal(HWND owner)
{
    if (m_closeRequested)
        return kClosedResult;
    RECT ownerRect {};
    ::GetWindowRect(owner, &ownerRect);
    const int left = ownerRect.left + (ownerRect.right - ownerRect.left - kSize) / 2;
    const int top = ownerRect.top + (ownerRect.bottom - ownerRect.top - kSize) / 2;
    if (!Create(owner, kWindowName, kDialogStyle, WS_EX_TOOLWINDOW, CRect(left, top, left + kSize, top + kSize)))
        return kClosedResult;
    return ShowModal(SW_SHOW);
}

void WaitDlg::Close()
{
    if (GetSafeHwnd())
        DoOK();
    else
        m_closeRequested = true;
}

int WaitDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    m_paintManager.SetBackColor(kBackColor, kBackColor);
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetMTimer(kAnimationMs);
    EnableWndDrag(1);
    return 1;
}

void WaitDlg::InitUI(CRect)
{
    SetLayeredWindow(1);
    auto* spinner = static_cast<DUI::CGifPicture*>(
        CreateControl(L"CGifPicture", kSpinnerId, CRect(1, 1, kSize - 1, kSize - 1), nullptr, 1, 1));
    if (!spinner)
        return;
    spinner->SetImage(L"loading.gif", 1);
    spinner->SetRunState(1, 0);
    spinner->AddMTimer();
}

void WaitDlg::UISize(CRect) { }

LRESULT WaitDlg::OnMessage(UINT, UINT, WPARAM, LPARAM) { return 0; }

int WaitDlg::OnDestroy() { return 0; }

void WaitDlg::OnSystemClose() { }

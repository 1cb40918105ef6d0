/*
 * Builds a fixed-layout window with a close button, a logo, two version lines and a notice along
 * the bottom edge. InitUI asks the device manager for the release number once and formats it, so a
 * device change while the window is open is not reflected. The close button reports back through
 * OnMessage, which ends the dialog.
 */
#include "app/dialogs/AboutDlg.h"

#include "app/device/hid/HidDeviceManager.h"
#include "app/device/hid/SupportedDeviceEntry.h"
#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"

namespace {

constexpr int kNoticeTextId = 2;
constexpr int kFirmwareVersionTextId = 16;
constexpr Gdiplus::ARGB kTextColor = 0xFF969696;
constexpr COLORREF kBackColor = 0x1A1A1A;
constexpr COLORREF kSecondBackColor = 0x969696;
constexpr int kLogoWidth = 260;

}

AboutDlg::AboutDlg()
    : AboutDlg(HidDeviceManager::Instance())
{
}

AboutDlg::AboutDlg(HidDeviceManager& devices)
    : m_devices(devices)
{
}

AboutDlg::~AboutDlg() = default;

// Works on the hex digits without padding: 0x205 becomes "205" and gives "v2.05", while 0 becomes
// "0" and gives "v0.0", the single digit serving both parts.
CString AboutDlg::FormatVersionLine(const CString& label, std::uint32_t release)
{
    CString hex;
    hex.Format(L"%x", release);
    CString line;
    line.Format(L"%s: v%s.%s", label.GetString(), hex.Left(1).GetString(), hex.Right(2).GetString());
    return line;
}

int AboutDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    m_paintManager.SetBackColor(kBackColor, kSecondBackColor);
    return 1;
}

void AboutDlg::InitUI(CRect client)
{
    const int width = client.Width();
    m_close = static_cast<DUI::CImageButton*>(
        CreateControl(L"CImageButton", kCloseId, CRect(client.right - 40, 15, client.right - 21, 34), nullptr, 1, 1));
    if (m_close) {
        m_close->SetImage(L"sysbtn_close.png", 4);
        m_close->SetTooltip(GetLanguageString(L"LAN", kCloseTooltipId));
    }
    // Centres the logo: a client 500 wide gives (500 - 260) / 2 = 120, so it spans 120 to 380.
    const int logoLeft = (width - kLogoWidth) / 2;
    m_logo = static_cast<DUI::MPicture*>(
        CreateArea(L"MPicture", kLogoId, CRect(logoLeft, 80, logoLeft + kLogoWidth, 120), nullptr, 1, 1));
    if (m_logo)
        m_logo->SetImage(L"logo.png", 1);

    // Starts at zero so that the lines read v0.0 if the manager leaves the number unset.
    std::uint32_t release = 0;
    m_devices.GetReleaseNumber(release, kConnectionWired);
    const CString version = FormatVersionLine(GetLanguageString(L"LAN", kFirmwareVersionTextId), release);
    const int centre = width / 2;
    m_version = AddLine(kVersionId, CRect(centre - 100, 150, centre + 100, 185), version);
    AddLine(kSecondLineId, CRect(centre - 100, 185, centre + 100, 220), version);
    AddLine(kNoticeId, CRect(10, client.bottom - 40, client.right - 10, client.bottom - 5),
        GetLanguageString(L"LAN", kNoticeTextId));
}

// Returns null when the control cannot be created, and the styling is then skipped.
DUI::MText* AboutDlg::AddLine(UINT id, CRect rect, const CString& text)
{
    auto* line = static_cast<DUI::MText*>(CreateArea(L"MText", id, rect, text, 1, 1));
    if (!line)
        return nullptr;
    line->SetTextColor(Gdiplus::Color(kTextColor));
    line->SetAlignment(1);
    return line;
}

void AboutDlg::UISize(CRect) { }

LRESULT AboutDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    // Other notifications return 0; a finished action returns 1 whichever control sent it, but
    // only the close button ends the dialog.
    if (code != DUI::NotifyActionDone)
        return 0;
    if (id == kCloseId)
        DoOK();
    return 1;
}

int AboutDlg::DestroyWindow() { return MWindow::DestroyWindow(); }

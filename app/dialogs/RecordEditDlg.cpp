/*
 * Lets the user pick one key by pressing it, using raw input instead of typed characters. Opening
 * the key field creates a translator tied to this window, and ending the edit drops it. While it
 * exists, each WM_INPUT goes through TakeKey, which keeps the key's code and name and shows the
 * name in the field. OK and the close button end the dialog, after which the opener reads the kept
 * key. Controls are created with empty rectangles and get their places from UISize.
 */
#include "app/dialogs/RecordEditDlg.h"

#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/gdi/Gdi.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"

namespace {

constexpr int kCaptionTextId = 103;
constexpr COLORREF kFieldBackColor = 0x535837;
constexpr int kKeyNameLimit = 10;
constexpr int kButtonWidth = 120;
constexpr int kFrameCorner = 30;
// How round the corners of the frame's skin, bk_prompt.png, are drawn.
constexpr int kFrameRadius = 12;

}

RecordEditDlg::RecordEditDlg(const wchar_t* title)
    : m_title(title ? title : L"")
{
    // The frame of the program's other small prompts.
    LoadBKImage(L"bk_prompt.png");
    SetBackMode(DUI::BackModeFrame, kFrameCorner);
}

RecordEditDlg::~RecordEditDlg() = default;

// The translator was built on this window's handle, so it goes while that window still exists.
int RecordEditDlg::DestroyWindow()
{
    m_key_translator.reset();
    return MWindow::DestroyWindow();
}

void RecordEditDlg::InitUI(CRect client)
{
    if (auto* title = static_cast<DUI::MText*>(CreateArea(L"MText", kTitleId, CRect(), m_title, 1, 1)))
        title->SetAlignment(kCentred);
    if (auto* close
        = static_cast<DUI::CImageButton*>(CreateControl(L"CImageButton", kCloseId, CRect(), nullptr, 1, 1))) {
        close->SetImage(L"sysbtn_close.png", 4);
        close->SetTooltip(GetLanguageString(L"LAN", kCloseTooltipId));
    }
    CreateArea(L"MText", kCaptionId, CRect(), GetLanguageString(L"LAN", kCaptionTextId), 1, 1);
    if (auto* field = static_cast<DUI::MEdit*>(CreateControl(L"MEdit", kKeyFieldId, CRect(), nullptr, 1, 1))) {
        field->SetImage(L"img_edit.png", 4);
        field->SetTextColor(Gdiplus::Color(kWhite));
        field->SetEditBKColor(kFieldBackColor);
        field->SetLimitText(kKeyNameLimit);
        field->EnableCharMessage(0);
        field->SetAlignment(kCentred);
    }
    if (auto* ok = static_cast<DUI::MButton*>(
            CreateControl(L"MButton", kOkId, CRect(), GetLanguageString(L"LAN", kDialogOkTextId), 1, 1)))
        ok->SetImage(L"img_button.png", 4);
    UISize(client);
}

void RecordEditDlg::UISize(CRect client)
{
    // Until InitUI has created the title there is nothing to place; InitUI calls this itself once
    // the controls are there.
    if (!GetControl(kTitleId))
        return;
    const int half = client.Width() / 2;
    // Centred, then moved 40 to the right: a client 360 wide puts the button from 160 to 280.
    const int button = (client.Width() - kButtonWidth) / 2 + 40;
    GetControl(kTitleId)->SetControlRect(CRect(half - 100, 10, half + 100, 40));
    GetControl(kCloseId)->SetControlRect(CRect(client.right - 40, 15, client.right - 10, 45));
    GetControl(kCaptionId)->SetControlRect(CRect(25, 60, 125, 90));
    GetControl(kKeyFieldId)->SetControlRect(CRect(125, 60, 325, 90));
    GetControl(kOkId)->SetControlRect(CRect(button, client.bottom - 50, button + kButtonWidth, client.bottom - 20));
}

// CreateRoundRectRgn takes the width and height of the corner ellipse, so the radius of 12 is
// passed doubled, as 24. Windows owns the region once SetWindowRgn has accepted it, which is why
// it is not deleted here.
int RecordEditDlg::OnSize(UINT type, int width, int height)
{
    const int result = MDialog::OnSize(type, width, height);
    // Not a layered window, since its key field edits in place inside it: what the frame leaves transparent
    // would show black, so the window is cut to the frame's rounded outline.
    if (type != SIZE_MINIMIZED) {
        ::SetWindowRgn(
            GetSafeHwnd(), ::CreateRoundRectRgn(0, 0, width, height, 2 * kFrameRadius, 2 * kFrameRadius), TRUE);
    }
    return result;
}

int RecordEditDlg::OnInitDialog()
{
    MDialog::OnInitDialog();
    auto* field = static_cast<DUI::MEdit*>(GetControl(kKeyFieldId));
    SetFocusControl(field);
    if (field)
        field->SetControlTitle(m_key_name);
    return 1;
}

LRESULT RecordEditDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    // Opening the field blanks only its text: the code and name taken earlier stay until another
    // key replaces them.
    if (id == kKeyFieldId && code == DUI::NotifyEditShown) {
        if (auto* field = static_cast<DUI::MControlFont*>(GetControl(kKeyFieldId)))
            field->SetControlTitle(L"");
        // Reset first, so that the old translator is gone before the new one is constructed;
        // assignment alone would have both alive for a moment.
        m_key_translator.reset();
        m_key_translator = std::make_unique<RawKeyTranslator>(GetSafeHwnd());
        return 1;
    }
    if (id == kKeyFieldId && code == DUI::NotifyEditEnded) {
        m_key_translator.reset();
        return 1;
    }
    if (code != DUI::NotifyActionDone)
        return 0;
    // Cancelling does not clear the captured key.
    if (id == kCloseId) {
        DoCancel();
        return 1;
    }
    if (id == kOkId) {
        DoOK();
        return 1;
    }
    return 0;
}

LRESULT RecordEditDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message still goes on to the base after the key is taken, since Windows expects
    // foreground WM_INPUT to reach DefWindowProc for its cleanup.
    if (message == WM_INPUT)
        TakeKey(reinterpret_cast<HRAWINPUT>(lParam));
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

void RecordEditDlg::TakeKey(HRAWINPUT input)
{
    if (!m_key_translator)
        return;
    RawKeyEvent event;
    m_key_translator->TranslateRawKey(input, event);
    // Input that yields no name or does not come from a keyboard leaves the previous key in place.
    // Otherwise the latest event wins: A followed by B leaves B.
    if (event.name.IsEmpty() || event.kind != RawKeyTranslator::kKeyboard)
        return;
    m_key_code = event.vk;
    m_key_name = event.name;
    if (auto* field = static_cast<DUI::MControlFont*>(GetControl(kKeyFieldId)))
        field->SetControlTitle(m_key_name);
}

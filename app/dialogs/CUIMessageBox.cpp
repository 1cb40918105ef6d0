#include "app/dialogs/CUIMessageBox.h"

#include "app/dialogs/DialogKeys.h"
#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"

namespace {

constexpr int kFontSize = 16;
constexpr int kOkTextId = 20;
constexpr int kYesTextId = 23;
constexpr int kCancelTextId = 25;
// The labels when the language file gives none, so that a box about that file can still be answered.
constexpr const wchar_t* kOkFallback = L"OK";
constexpr const wchar_t* kCancelFallback = L"Cancel";

}

CUIMessageBox::CUIMessageBox(const wchar_t* text, const wchar_t* caption)
    : m_caption(caption ? caption : L"")
    , m_text(text ? text : L"")
{
}

CUIMessageBox::~CUIMessageBox() = default;

HWND CUIMessageBox::CreateMessageBox(HWND owner, int type, const wchar_t* windowName)
{
    LoadBKImage(L"bk_prompt.png");
    SetBackMode(DUI::BackModeFrame, 30);
    m_type = type;
    return Create(owner, windowName, kDialogStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight));
}

int CUIMessageBox::OnInitDialog()
{
    MDialog::OnInitDialog();
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return 1;
}

void CUIMessageBox::InitUI(CRect client)
{
    SetLayeredWindow(1);
    auto* caption = static_cast<DUI::MText*>(
        CreateArea(L"MText", kCaptionId, CRect(20, 15, client.right - 20, 45), m_caption, 1, 1));
    if (caption) {
        caption->SetFontWidth(kFontSize);
        caption->SetAlignment(1);
        caption->SetTextColor(Gdiplus::Color(kWhite));
    }
    auto* text = static_cast<DUI::MText*>(
        CreateArea(L"MText", kTextId, CRect(20, 50, client.right - 20, client.bottom - 50), m_text, 1, 1));
    if (text) {
        text->SetFontWidth(kFontSize);
        text->SetAlignment(1, 4);
        text->EnableMultiLine(1);
        text->SetTextColor(Gdiplus::Color(kWhite));
    }
    const int top = client.bottom - 50;
    const int bottom = client.bottom - 14;
    if (m_type == kOneButton) {
        AddButton(kOkId, CRect(60, top, client.right - 60, bottom), kOkTextId);
    } else if (m_type == kTwoButtons) {
        const int half = (client.right - client.left) / 2;
        AddButton(kOkId, CRect(half - 120, top, half - 20, bottom), kYesTextId);
        AddButton(kCancelId, CRect(half + 20, top, half + 120, bottom), kCancelTextId);
    }
}

void CUIMessageBox::AddButton(UINT id, CRect rect, int textId)
{
    CString label = GetLanguageString(L"LAN", textId);
    if (label.IsEmpty())
        label = id == kCancelId ? kCancelFallback : kOkFallback;
    auto* button = static_cast<DUI::MButton*>(CreateControl(L"MButton", id, rect, label, 1, 1));
    if (!button)
        return;
    button->SetFrameSize(8);
    button->SetFontWidth(kFontSize);
    button->SetImage(L"img_button.png", 4);
    button->SetTextColor(Gdiplus::Color(kWhite));
}

void CUIMessageBox::UISize(CRect) { }

LRESULT CUIMessageBox::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    if (code != DUI::NotifyActionDone)
        return 0;
    if (id == kOkId) {
        DoOK();
        return 1;
    }
    if (id == kCancelId) {
        DoCancel();
        return 1;
    }
    return 0;
}

int CUIMessageBox::PreTranslateMessage(MSG* message)
{
    const UINT key = DialogKey(message, GetSafeHwnd());
    if (key == VK_RETURN && (m_type == kOneButton || m_type == kTwoButtons)) {
        DoOK();
        return 1;
    }
    if (key == VK_ESCAPE && (m_type == kOneButton || m_type == kTwoButtons)) {
        if (m_type == kOneButton)
            DoOK();
        else
            DoCancel();
        return 1;
    }
    return MDialog::PreTranslateMessage(message);
}

int CUIMessageBox::OnDestroy() { return 0; }

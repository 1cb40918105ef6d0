#include "app/dialogs/CUIMessageBox.h"

#include "app/dialogs/DialogKeys.h"
#include "app/dialogs/DialogStyle.h"
#include "app/dialogs/WrappedTextHeight.h"
#include "app/storage/settings/LanguageStrings.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"

#include <algorithm>

namespace {

constexpr int kFontSize = 16;
constexpr int kOkTextId = 20;
constexpr int kYesTextId = 23;
constexpr int kCancelTextId = 25;
// A box grown with its message leaves this much room around it, half above and half below.
constexpr int kSpaceAroundGrownText = 16;
// The labels when the language file gives none, so that a box about that file can still be answered.
constexpr const wchar_t* kOkFallback = L"OK";
constexpr const wchar_t* kCancelFallback = L"Cancel";

// The places of the caption, the message and the buttons in a box's client rectangle.
CRect CaptionRect(const CRect& client) { return CRect(20, 15, client.right - 20, 45); }
CRect TextRect(const CRect& client) { return CRect(20, 50, client.right - 20, client.bottom - 50); }
CRect OnlyButtonRect(const CRect& client)
{
    return CRect(60, client.bottom - 50, client.right - 60, client.bottom - 14);
}
CRect LeftButtonRect(const CRect& client)
{
    const int half = (client.right - client.left) / 2;
    return CRect(half - 120, client.bottom - 50, half - 20, client.bottom - 14);
}
CRect RightButtonRect(const CRect& client)
{
    const int half = (client.right - client.left) / 2;
    return CRect(half + 20, client.bottom - 50, half + 120, client.bottom - 14);
}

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
    HWND window = Create(owner, windowName, kDialogStyle, WS_EX_TOOLWINDOW, CRect(0, 0, kWidth, kHeight));
    if (window && m_height > kHeight)
        SetWindowPos(nullptr, 0, 0, kWidth, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return window;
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
    auto* caption = static_cast<DUI::MText*>(CreateArea(L"MText", kCaptionId, CaptionRect(client), m_caption, 1, 1));
    if (caption) {
        caption->SetFontWidth(kFontSize);
        caption->SetAlignment(1);
        caption->SetTextColor(Gdiplus::Color(kWhite));
    }
    // The message is in the caption's font: its height tells how tall the box grows.
    const CRect room = TextRect(client);
    const int textHeight = caption ? WrappedTextHeight(*caption, m_text, room.Width()) : 0;
    const int wanted
        = textHeight > room.Height() ? kHeight + textHeight + kSpaceAroundGrownText - room.Height() : kHeight;
    m_height = std::min(wanted, TallestHeight());
    if (wanted > m_height)
        AddScrollingText(room, caption ? caption->GetTextFont() : CString());
    else
        AddText(room);
    if (m_type == kOneButton) {
        AddButton(kOkId, OnlyButtonRect(client), kOkTextId);
    } else if (m_type == kTwoButtons) {
        AddButton(kOkId, LeftButtonRect(client), kYesTextId);
        AddButton(kCancelId, RightButtonRect(client), kCancelTextId);
    }
}

void CUIMessageBox::AddText(CRect rect)
{
    auto* text = static_cast<DUI::MText*>(CreateArea(L"MText", kTextId, rect, m_text, 1, 1));
    if (!text)
        return;
    text->SetFontWidth(kFontSize);
    text->SetAlignment(1, 4);
    text->EnableMultiLine(1);
    text->SetTextColor(Gdiplus::Color(kWhite));
}

// A read-only text with a scroll bar, in the labels' font and colour, its lines centred.
void CUIMessageBox::AddScrollingText(CRect rect, const CString& face)
{
    auto* text = static_cast<DUI::MRichEdit*>(CreateControl(L"MRichEdit", kTextId, rect, nullptr, 1, 1));
    if (!text)
        return;
    // The text keeps its line breaks as a carriage return and a line feed.
    CString paragraphs = m_text;
    paragraphs.Replace(L"\n", L"\r\n");
    text->SetReadOnly(1);
    text->SetLimitText(paragraphs.GetLength());
    text->SetFontWidth(kFontSize);
    text->SetTextFont(face);
    text->SetTextColor(Gdiplus::Color(kWhite));
    text->SetControlTitle(paragraphs);
    platform::textserv::PARAFORMAT2 centred {};
    centred.cbSize = sizeof(centred);
    centred.dwMask = platform::textserv::PFM_ALIGNMENT;
    centred.wAlignment = platform::textserv::PFA_CENTER;
    text->SetSelAll();
    text->SetParaFormat(centred);
    text->SetSel(0, 0);
    text->HomeUp();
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

// The box keeps its width; a taller one keeps the caption at the top and the buttons at the bottom.
void CUIMessageBox::UISize(CRect client)
{
    if (DUI::MControl* text = GetControl(kTextId))
        text->SetRect(TextRect(client));
    DUI::MControl* ok = GetControl(kOkId);
    if (ok && m_type == kOneButton)
        ok->SetRect(OnlyButtonRect(client));
    if (ok && m_type == kTwoButtons)
        ok->SetRect(LeftButtonRect(client));
    if (DUI::MControl* cancel = GetControl(kCancelId))
        cancel->SetRect(RightButtonRect(client));
}

// The height of the work area of the monitor the box shows on, which is its owner's.
int CUIMessageBox::TallestHeight() const
{
    HWND owner = ::GetWindow(GetSafeHwnd(), GW_OWNER);
    MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
    if (!::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : GetSafeHwnd(), MONITOR_DEFAULTTONEAREST), &info))
        return kHeight;
    return std::max<int>(kHeight, info.rcWork.bottom - info.rcWork.top);
}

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

#include "app/dialogs/MousePaletteDlg.h"

#include "app/dialogs/DialogKeys.h"
#include "app/dialogs/DialogStyle.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/text/WideNumber.h"
#include "ui/controls/CArea.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CEditWnd.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MText.h"
#include "ui/core/ControlCodes.h"
#include "ui/device/MPalette.h"

#include <algorithm>

namespace {

constexpr int kCaptionTextId = 644;
// "R:", "G:", "B:".
constexpr int kChannelTextIds[] = { 641, 642, 643 };
constexpr UINT kChannels = 3;
constexpr int kChannelMax = 255;
// One digit past the widest channel, so that a number typed past 255 shows as one.
constexpr int kChannelDigits = 4;
constexpr COLORREF kEditBackColor = 0x535837;
constexpr WPARAM kOkResult = 1;
constexpr int kRowStep = 30;
constexpr int kSwatchStep = 35;

// A box of digits holds a number when it begins with one: an emptied box holds none.
bool HoldsNumber(const CString& text) { return !text.IsEmpty() && text[0] >= L'0' && text[0] <= L'9'; }

}

MousePaletteDlg::MousePaletteDlg(COLORREF color)
    : m_color(color)
{
}

MousePaletteDlg::~MousePaletteDlg() = default;

LRESULT MousePaletteDlg::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only OK keeps the colour: a close from anywhere else, the window manager's too, is a cancel.
    if (message == WM_CLOSE && wParam != kOkResult)
        m_color = 0;
    return MDialog::OnWindowMessage(message, wParam, lParam);
}

std::vector<MousePaletteDlg::KeptChannel> MousePaletteDlg::KeptChannels() const
{
    std::vector<KeptChannel> kept;
    for (const std::optional<KeptChannel>& channel : m_kept) {
        if (channel)
            kept.push_back(*channel);
    }
    return kept;
}

void MousePaletteDlg::InitUI(CRect client)
{
    if (auto* close = static_cast<DUI::CImageButton*>(CreateControl(L"CImageButton", kCloseId, CRect(), nullptr, 1, 1)))
        close->SetImage(L"sysbtn_close.png", 4);
    if (auto* caption = static_cast<DUI::MText*>(
            CreateArea(L"MText", kCaptionId, CRect(), GetLanguageString(L"LAN", kCaptionTextId), 1, 1)))
        caption->SetAlignment(kCentred);
    m_palette = static_cast<DUI::MPalette*>(CreateControl(L"MPalette", kPaletteId, CRect(), nullptr, 1, 1));
    m_preview = static_cast<DUI::CArea*>(CreateArea(L"CArea", kPreviewId, CRect(), nullptr, 1, 1));
    for (UINT channel = 0; channel < kChannels; ++channel) {
        CreateArea(L"MText", kRedLabelId + channel, CRect(), GetLanguageString(L"LAN", kChannelTextIds[channel]), 1, 1);
        auto* edit = static_cast<DUI::MEdit*>(CreateControl(L"MEdit", kRedEditId + channel, CRect(), nullptr, 1, 1));
        if (!edit)
            continue;
        edit->SetImage(L"img_edit.png", 4);
        edit->SetNumberOnly(1);
        edit->SetLimitText(kChannelDigits);
        // A person entering a channel types its new number: the old digits before the caret would push it past 255.
        edit->EnableSelectOnOpen(1);
        edit->SetTextColor(Gdiplus::Color(kWhite));
        edit->SetEditBKColor(kEditBackColor);
        edit->SetAlignment(1);
    }
    for (UINT i = 0; i < kSwatchColors.size(); ++i) {
        auto* swatch = static_cast<DUI::CColorButton*>(
            CreateControl(L"CColorButton", kFirstSwatchId + i, CRect(), nullptr, 1, 1));
        if (!swatch)
            continue;
        swatch->SetColor(kSwatchColors[i]);
        swatch->SetGroupName(kSwatchGroup);
    }
    if (auto* ok = static_cast<DUI::MButton*>(
            CreateControl(L"MButton", kOkId, CRect(), GetLanguageString(L"LAN", kDialogOkTextId), 1, 1)))
        ok->SetImage(L"img_button.png", 4);
    // The edits and the preview show the colour as given: the palette's own scale may not hold it exactly.
    if (m_palette)
        m_palette->SetSelectColor(m_color);
    ShowColor(m_color);
    UISize(client);
    // The dialog shows with the keyboard in the red box, so that what is typed at once lands there.
    SetFocusControl(Edit(kRedEditId));
}

void MousePaletteDlg::UISize(CRect client)
{
    DUI::MControl* close = GetControl(kCloseId);
    if (!close)
        return;
    close->SetRect(CRect(client.right - 50, 15, client.right - 20, 45));
    auto place = [this](UINT id, CRect rect) {
        if (DUI::MControl* control = GetControl(id))
            control->SetRect(rect);
    };
    place(kCaptionId, CRect(60, 15, client.right - 60, 45));
    place(kPaletteId, CRect(30, 60, 200, 220));
    place(kPreviewId, CRect(210, 60, 300, 110));
    for (UINT channel = 0; channel < kChannels; ++channel) {
        const int top = 120 + kRowStep * static_cast<int>(channel);
        place(kRedLabelId + channel, CRect(210, top, 240, top + 25));
        place(kRedEditId + channel, CRect(240, top, 300, top + 25));
    }
    for (UINT i = 0; i < kSwatchColors.size(); ++i) {
        const int left = 30 + kSwatchStep * static_cast<int>(i);
        place(kFirstSwatchId + i, CRect(left, 230, left + 26, 256));
    }
    place(kOkId, CRect(client.right - 120, client.bottom - 50, client.right - 20, client.bottom - 20));
}

LRESULT MousePaletteDlg::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    if (id == kPaletteId && code == DUI::NotifyColorChanged) {
        SyncWithPalette();
        return 1;
    }
    if (id >= kRedEditId && id < kRedEditId + kChannels)
        return OnEditMessage(id, code);
    if (code != DUI::NotifyActionDone)
        return 0;
    if (id == kCloseId) {
        m_color = 0;
        DoCancel();
        return 1;
    }
    if (id >= kFirstSwatchId && id < kFirstSwatchId + kSwatchColors.size()) {
        auto* swatch = dynamic_cast<DUI::CColorButton*>(GetControl(id));
        if (!swatch)
            return 1;
        m_color = swatch->GetColor();
        ShowColor(m_color);
        if (m_palette)
            m_palette->SetSelectColor(m_color);
        return 1;
    }
    if (id == kOkId) {
        DoOK();
        return 1;
    }
    return 0;
}

int MousePaletteDlg::PreTranslateMessage(MSG* message)
{
    // Escape cancels the dialog from a box being typed in too, and what was typed goes with it; Enter in a box ends
    // only its typing.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE
        && ::IsChild(GetSafeHwnd(), message->hwnd)) {
        m_color = 0;
        DoCancel();
        return 1;
    }
    if (SelectOnClick(message))
        return 1;
    switch (DialogKey(message, GetSafeHwnd())) {
    case VK_RETURN:
        DoOK();
        return 1;
    case VK_ESCAPE:
        m_color = 0;
        DoCancel();
        return 1;
    default:
        return MDialog::PreTranslateMessage(message);
    }
}

void MousePaletteDlg::SyncWithPalette()
{
    if (!m_palette)
        return;
    m_color = m_palette->GetSelectColor();
    ShowColor(m_color);
}

void MousePaletteDlg::ShowColor(COLORREF color)
{
    const int channels[kChannels] = { GetRValue(color), GetGValue(color), GetBValue(color) };
    for (UINT channel = 0; channel < kChannels; ++channel) {
        if (DUI::MEdit* edit = Edit(kRedEditId + channel)) {
            CString number;
            number.Format(L"%d", channels[channel]);
            edit->SetTitle(number);
        }
    }
    if (m_preview)
        m_preview->SetTransparent(0, 0, color);
}

int MousePaletteDlg::OnEditMessage(UINT id, UINT code)
{
    if (code == DUI::NotifyEditShown)
        m_untyped_box = id;
    else if (code == DUI::NotifyEditEnded && m_untyped_box == id)
        m_untyped_box = 0;
    // An emptied box left shows the channel of the colour again.
    if (code == DUI::NotifyEditEnded && Edit(id) && !HoldsNumber(Edit(id)->GetTitle()))
        ShowColor(m_color);
    if (code != DUI::NotifyEditTextChanged)
        return 1;
    m_untyped_box = 0;
    return OnEditChanged(id);
}

bool MousePaletteDlg::SelectOnClick(MSG* message)
{
    if (!message || message->message != WM_LBUTTONUP || m_untyped_box == 0)
        return false;
    DUI::MEdit* box = Edit(m_untyped_box);
    DUI::CEditWnd* window = box ? box->GetEditWindow() : nullptr;
    if (!window || message->hwnd != window->GetSafeHwnd())
        return false;
    ::DispatchMessageW(message);
    window->SendMessageW(EM_SETSEL, 0, -1);
    return true;
}

int MousePaletteDlg::OnEditChanged(UINT id)
{
    DUI::MEdit* edit = Edit(id);
    if (!edit)
        return 1;
    const CString text = edit->GetEditText();
    const auto channel = static_cast<size_t>(id - kRedEditId);
    m_kept[channel].reset();
    // An emptied box holds no number: the colour keeps its channel until a number is typed.
    if (!HoldsNumber(text))
        return 1;
    const int typed = _wtoi(text.GetString());
    const int value = std::clamp(typed, 0, kChannelMax);
    if (value != typed) {
        m_kept[channel] = KeptChannel { static_cast<int>(channel), text, value };
        CString number;
        number.Format(L"%d", value);
        edit->SetTitle(number);
    }
    const COLORREF color
        = RGB(EditValue(kRedEditId) & 0xFF, EditValue(kGreenEditId) & 0xFF, EditValue(kBlueEditId) & 0xFF);
    // A key that leaves the colour as it was redraws nothing.
    if (color == m_color)
        return 1;
    m_color = color;
    if (m_palette)
        m_palette->SetSelectColor(m_color);
    if (m_preview)
        m_preview->SetTransparent(0, 0, m_color);
    return 1;
}

DUI::MEdit* MousePaletteDlg::Edit(UINT id) { return dynamic_cast<DUI::MEdit*>(GetControl(id)); }

int MousePaletteDlg::EditValue(UINT id)
{
    DUI::MEdit* edit = Edit(id);
    return edit ? _wtoi(edit->GetEditText().GetString()) : 0;
}

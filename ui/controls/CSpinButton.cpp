/*
 * Keeps an integer in a rich edit field in step with two child image buttons. A button's message
 * reaches OnMessage, which steps the value and informs the parent; typing reaches OnTxNotify,
 * which reads the text back and clamps it. Both paths end in SetCurValue, whose flag
 * m_settingValue stops its own text change from being read as typing.
 */
#include "ui/controls/CSpinButton.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/CTxtWinHost.h"

#include <cwchar>

namespace DUI {

namespace {
    constexpr LONG NumberStyle = 0x102080;
    constexpr Gdiplus::ARGB SpinTextColor = 0xFE050505;
    constexpr int ButtonStrip = 15;
    constexpr int ButtonInset = 4;
    constexpr int HalfBand = 8;
}

CSpinButton::CSpinButton(MObject* parent, UINT id, CRect rect, int visible, int)
    : MRichEdit(parent, id, rect, L"", visible, 1)
{
    m_textColor = Gdiplus::Color(SpinTextColor);
    m_style = NumberStyle;
}

void CSpinButton::InitControl(PaintManager* manager)
{
    MRichEdit::InitControl(manager);
    // The buttons are created once, so a repeated call must not add a second pair.
    if (m_up)
        return;
    m_up = static_cast<CImageButton*>(CreateControl(L"CImageButton", UpButtonId, CRect(), L"", 1, 1));
    m_down = static_cast<CImageButton*>(CreateControl(L"CImageButton", DownButtonId, CRect(), L"", 1, 1));
    if (m_up)
        m_up->SetImage(L"img_spin_up.png", 4);
    if (m_down)
        m_down->SetImage(L"img_spin_down.png", 4);
    // Repeats the layout, since the button positions depend on frame sizes known only after the
    // images are set.
    SetControlRect(m_rect);
}

void CSpinButton::PlaceButton(CImageButton* button, CRect placed)
{
    if (!button)
        return;
    CRect old = button->GetRect();
    button->SetControlRect(placed);
    if (button->IsVisible()) {
        CRect both;
        // Old and new place are repainted together, or the button would leave its former picture
        // behind.
        both.UnionRect(&old, &placed);
        OnControlUpdate(both, RepaintContent, button);
    }
}

void CSpinButton::SetControlRect(CRect rect)
{
    m_rect = rect;
    if (!m_host)
        return;
    // Centres a text band of about 16 pixels: a height of 30 gives 7 above and below.
    int band = (rect.bottom - rect.top) / 2 - HalfBand;
    m_padding.top = band;
    m_padding.bottom = band;
    m_host->SetClientRect(CRect(
        rect.left + m_padding.left, rect.top + band, rect.right - m_padding.right - ButtonStrip, rect.bottom - band));
    // The buttons meet around this line with two pixels between them, one on either side.
    int middle = rect.top + (rect.bottom - rect.top) / 2;
    if (m_up) {
        CSize frame = m_up->GetImageSize();
        PlaceButton(m_up,
            CRect(rect.right - frame.cx - ButtonInset, middle - frame.cy - 1, rect.right - ButtonInset, middle - 1));
    }
    if (m_down) {
        CSize frame = m_down->GetImageSize();
        PlaceButton(m_down,
            CRect(rect.right - frame.cx - ButtonInset, middle + 1, rect.right - ButtonInset, middle + 1 + frame.cy));
    }
}

void CSpinButton::SetCurValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    // Room for the longest int, "-2147483648", and its terminator.
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    // The program may show a value outside the range: its own text is not read back.
    m_settingValue = true;
    SetControlTitle(text);
    m_settingValue = false;
    if (m_visible)
        UpdateControl(RepaintContent, 0);
}

void CSpinButton::SetRange(int minimum, int maximum)
{
    // The current value isn't touched; the new limits take effect at the next step or typed
    // change.
    m_minimum = minimum;
    m_maximum = maximum;
}

void CSpinButton::Step(int delta)
{
    // The wider type keeps the sum from overflowing at the ends of int. With a range of 0 to 100,
    // 100 steps up to 0 and 0 steps down to 100.
    long long value = static_cast<long long>(m_value) + delta;
    if (value > m_maximum)
        value = m_minimum;
    else if (value < m_minimum)
        value = m_maximum;
    SetCurValue(static_cast<int>(value));
    // Sent after the value is stored, so a parent that asks for it gets the new one.
    if (m_parent)
        m_parent->OnBaseMessage(m_id, NotifySpinChanged, 0, 0);
}

LRESULT CSpinButton::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    if (id == UpButtonId && code == NotifyActionDone) {
        Step(1);
        return 1;
    }
    if (id == DownButtonId && code == NotifyActionDone) {
        Step(-1);
        return 1;
    }
    return 0;
}

void CSpinButton::OnTxNotify(DWORD code, void* data)
{
    if (code != EN_CHANGE)
        return;
    MRichEdit::OnTxNotify(code, data);
    if (m_settingValue)
        return;
    // The field's own rule reads the text on each change.
    const CString title = GetTitleEx();
    CString text = title.IsEmpty() ? CString(L"0") : title;
    // Parsing stops at the first character that doesn't fit, so "7x" reads as 7. A number too long
    // for the type saturates and is still clamped to the range.
    long long typed = std::wcstoll(text.GetString(), nullptr, 10);
    int value = typed > m_maximum ? m_maximum : typed < m_minimum ? m_minimum : static_cast<int>(typed);
    wchar_t shown[16];
    std::swprintf(shown, 16, L"%d", value);
    // With a maximum of 100 and a value of 100, typing "250" changes no value, so only the text is
    // rewritten below. The change this raises finds matching text and ends there.
    if (value != m_value) {
        SetCurValue(value);
        return;
    }
    // Typed text that reads as the value but is not its form ("", "0100", "7x") is put right too.
    if (title != shown)
        SetControlTitle(shown);
}

void CSpinButton::SetControlEnabled(int enabled)
{
    m_enabled = enabled;
    for (CImageButton* button : { m_up, m_down }) {
        // Buttons already in the wanted state are skipped.
        if (button && button->IsEnabled() != enabled)
            button->SetControlEnabled(enabled);
    }
}

void CSpinButton::DrawControl(HDC& dc, CRect update)
{
    int width = m_rect.Width() - ButtonStrip;
    int height = m_rect.Height();
    // The frame stops short of the button strip, and m_state picks the column to copy; the text is
    // drawn even when no frame is.
    if (width > 0 && DrawFrameColumns(dc, width, height, false, false, 0))
        ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
    DrawText(dc, update);
}

int CSpinButton::GetCurValue() const { return m_value; }

int CSpinButton::GetMinValue() const { return m_minimum; }

int CSpinButton::GetMaxValue() const { return m_maximum; }

CImageButton* CSpinButton::GetUpButton() const { return m_up; }

CImageButton* CSpinButton::GetDownButton() const { return m_down; }

}

/*
 * Keeps an integer that is changed by typed digits, step keys or two child image buttons, and
 * draws it as a text field. Keys and button notices end in CalcValue, Step or EraseDigit, which
 * change m_value and notify with NotifySpinChanged; SetCurValue changes it silently. The buttons
 * come into being in InitControl, so code that can run earlier tests their pointers. Drawing keeps
 * one copy of the field for each state side by side in the memory DC, and m_state picks the copy
 * to show.
 */
#include "ui/controls/MSpinButton.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/MRender.h"

#include <cwchar>

namespace DUI {

namespace {

    constexpr int FrameCorner = 6;
    constexpr int ButtonMargin = 4;
    constexpr Gdiplus::ARGB FocusFill = 0xFE3399FF;
    constexpr Gdiplus::ARGB DisabledText = 0xFF808080;
    // The states double as column numbers in the memory DC and as frame numbers in the image, so
    // their values must not be reordered.
    constexpr int StateNormal = 0;
    constexpr int StateHover = 1;
    constexpr int StatePressed = 2;
    constexpr int StateDisabled = 3;

    enum Key : UINT {
        KeyBackspace = 8,
        KeyLeft = 37,
        KeyUp = 38,
        KeyRight = 39,
        KeyDown = 40,
        KeyPadPlus = 107,
        KeyPadMinus = 109,
    };

    // The digit a key types, or -1.
    int DigitOfKey(UINT key)
    {
        if (key >= '0' && key <= '9')
            return static_cast<int>(key - '0');
        // The number pad has key codes of its own for digits, for example 101 for 5.
        if (key >= 96 && key <= 105)
            return static_cast<int>(key - 96);
        return -1;
    }

}

MSpinButton::MSpinButton(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible)
{
    m_textColor = Gdiplus::Color(0xFE050505);
}

const wchar_t* MSpinButton::GetClassNameW() { return L"MSpinButton"; }

void MSpinButton::InitControl(PaintManager* manager)
{
    MPanel::InitControl(manager);
    // The factory and the owner may both attach the field; it has one pair of buttons.
    if (m_up)
        return;
    auto make = [this](UINT id, const wchar_t* image) {
        auto* button = static_cast<CImageButton*>(CreateControl(L"CImageButton", id, CRect(), L"", 1, 1));
        // The image is set right after creation because SetControlRect sizes each button from its
        // image.
        if (button)
            button->SetImage(image, FrameCount);
        return button;
    };
    m_up = make(UpButtonId, L"img_spin_up.png");
    m_down = make(DownButtonId, L"img_spin_down.png");
    // The buttons were created with empty rectangles, and this second call puts them in place now
    // that they exist.
    SetControlRect(m_rect);
}

void MSpinButton::SetControlRect(CRect rect)
{
    MPanel::SetControlRect(rect);
    // The buttons meet at the vertical centre. For a field with right edge 100, top 0 and height
    // 30, and frames of 16 by 10, the up button covers 80 to 96 across and 5 to 15 down, and the
    // down button 15 to 25 below it.
    int centreY = rect.top + rect.Height() / 2;
    if (m_up) {
        CSize frame = m_up->GetImageSize();
        PlaceButton(
            m_up, CRect(rect.right - frame.cx - ButtonMargin, centreY - frame.cy, rect.right - ButtonMargin, centreY));
    }
    if (m_down) {
        CSize frame = m_down->GetImageSize();
        PlaceButton(m_down,
            CRect(rect.right - frame.cx - ButtonMargin, centreY, rect.right - ButtonMargin, centreY + frame.cy));
    }
}

void MSpinButton::PlaceButton(CImageButton* button, CRect rect)
{
    // The old rectangle has to be read before the button moves. Repainting the union of both
    // places also wipes the button from where it was.
    CRect old = button->GetRect();
    button->SetControlRect(rect);
    CRect both;
    both.UnionRect(&old, &rect);
    button->UpdateControl(both, 0, RepaintContent);
}

// The value is taken as given, without a range check and without a notice to the owner.
void MSpinButton::SetCurValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    UpdateControl(RepaintContent, 0);
}

void MSpinButton::SetRange(int minimum, int maximum)
{
    // The current value is not adjusted; the new limits are applied at the next typed digit or
    // step.
    m_minimum = minimum;
    m_maximum = maximum;
}

void MSpinButton::ValueEntered(int before)
{
    if (m_value != before)
        UpdateControl(RepaintContent, 0);
    // The notice goes out even if the value ended where it began, for instance when stepping in a
    // range of a single number.
    SendMessageW(NotifySpinChanged, 0, 0);
}

void MSpinButton::CalcValue(int digit)
{
    int before = m_value;
    CString text;
    // The digit is appended to the written value: 4 and then 2 give 42. If the result has more
    // characters than the limit, the entry starts afresh, so with a limit of 3 a 7 typed after 100
    // gives 7.
    text.Format(L"%d%d", m_value, digit);
    // Read wide so that a long digit limit cannot overflow the value.
    long long typed = text.GetLength() > m_digitLimit ? digit : std::wcstoll(text.GetString(), nullptr, 10);
    // A value outside the range goes to the opposite end, as in Step. With a range of 1 to 100,
    // typing 5 after 42 makes 425 and so 1, while 0 typed after 100 starts afresh below the
    // minimum and gives 100.
    if (typed > m_maximum)
        m_value = m_minimum;
    else if (typed < m_minimum)
        m_value = m_maximum;
    else
        m_value = static_cast<int>(typed);
    ValueEntered(before);
}

void MSpinButton::Step(int direction)
{
    int before = m_value;
    // The sum is formed in a wider type, so stepping from the largest int cannot overflow. In a
    // range of 1 to 100, a step up from 100 gives 1 and a step down from 1 gives 100.
    long long next = static_cast<long long>(m_value) + direction;
    if (next > m_maximum)
        m_value = m_minimum;
    else if (next < m_minimum)
        m_value = m_maximum;
    else
        m_value = static_cast<int>(next);
    ValueEntered(before);
}

void MSpinButton::EraseDigit()
{
    // Erasing turns 42 into 4 and 4 into 0. The range is not applied here, so the field can hold 0
    // below its minimum, and a 7 typed next then reads as 07, which is 7.
    int shortened = m_value < 10 ? 0 : m_value / 10;
    if (shortened == m_value)
        return;
    m_value = shortened;
    UpdateControl(RepaintContent, 0);
    SendMessageW(NotifySpinChanged, 0, 0);
}

int MSpinButton::OnControlKeyDown(UINT key, UINT, UINT)
{
    if (!m_focused)
        return 0;
    if (int digit = DigitOfKey(key); digit >= 0) {
        CalcValue(digit);
        return 1;
    }
    switch (key) {
    case KeyUp:
    case KeyPadPlus:
        Step(1);
        return 1;
    case KeyDown:
    case KeyPadMinus:
        Step(-1);
        return 1;
    case KeyBackspace:
        EraseDigit();
        return 1;
    // The sideways arrows change nothing but are reported as handled while the field has the
    // focus.
    case KeyLeft:
    case KeyRight:
        return 1;
    default:
        return 0;
    }
}

LRESULT MSpinButton::OnMessage(UINT id, UINT code, WPARAM, LPARAM)
{
    // Only the finished action of one of the two buttons is acted on; for the rest the answer is
    // 0.
    if (code != NotifyActionDone)
        return 0;
    if (id == UpButtonId) {
        Step(1);
        return 1;
    }
    if (id == DownButtonId) {
        Step(-1);
        return 1;
    }
    return 0;
}

int MSpinButton::SetControlFocus(int focus)
{
    // A disabled field refuses the focus and reports that with 0.
    if (!m_enabled)
        return 0;
    if (focus != m_focused) {
        m_focused = focus;
        UpdateControl(RepaintContent, 0);
    }
    return 1;
}

void MSpinButton::SetControlEnabled(int enabled)
{
    // The buttons are set before the early return, so they are brought into line even when the
    // field's own flag already matches.
    for (CImageButton* button : { m_up, m_down }) {
        if (button)
            button->SetEnabled(enabled);
    }
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? StateNormal : StateDisabled;
    UpdateControl(RepaintState, 0);
}

int MSpinButton::ChangeState(int state)
{
    if (state == m_state)
        return 0;
    m_state = state;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MSpinButton::OnControlMouseMove(UINT, CPoint point)
{
    // A pressed field keeps its look while the mouse moves, even outside it, until
    // OnControlLButtonUp chooses between hover and normal.
    if (!m_enabled || m_state == StatePressed)
        return 0;
    return ChangeState(m_rect.PtInRect(point) ? StateHover : StateNormal);
}

int MSpinButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    return ChangeState(StatePressed);
}

int MSpinButton::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    return ChangeState(m_rect.PtInRect(point) ? StateHover : StateNormal);
}

void MSpinButton::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    // The copies are rebuilt only while m_update is zero; otherwise the final BitBlt alone shows
    // the current state.
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        m_title.Format(L"%d", m_value);
        Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentNear);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
        graphics.SetTextRenderingHint(m_renderingHint);
        for (int quarter = 0; quarter < FrameCount; ++quarter) {
            int left = quarter * width;
            // Each copy starts from what lies behind the field, so that the background shows where
            // the frame image is transparent.
            BitBlt(m_memDC, left, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (m_image)
                MRender::DrawImageFrame(graphics, m_image, CRect(left, 0, left + width, height), quarter * m_frameWidth,
                    0, m_frameWidth, m_frameHeight, FrameCorner);
            if (m_focused) {
                Gdiplus::SolidBrush fill { Gdiplus::Color(FocusFill) };
                graphics.FillRectangle(&fill, left + 5, height / 2 - 7, width - 28, 14);
            }
            // Without a font the frames and the focus fill are still drawn, just no number.
            if (!family)
                continue;
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
            Gdiplus::SolidBrush brush(quarter == StateDisabled ? Gdiplus::Color(DisabledText) : m_textColor);
            graphics.DrawString(m_title, -1, &font,
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(left + 4), 0, static_cast<Gdiplus::REAL>(width - 18),
                    static_cast<Gdiplus::REAL>(height)),
                &format, &brush);
        }
    }
    // The state picks the source column: a field 80 wide in the pressed state is copied from x
    // 160.
    BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
}

void MSpinButton::SetLimitLength(int digits) { m_digitLimit = digits; }

int MSpinButton::GetCurValue() const { return m_value; }

}

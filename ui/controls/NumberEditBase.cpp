/*
 * Runs a field that holds a number as text, with two step buttons and a native edit laid over it
 * while the user types. The title is the value at rest: a button click arrives in OnMessage and
 * changes it through Step, while a press or focus opens the edit and HideEdit copies the typed
 * text back. The parent hears of these events through Notify. Derived classes supply the button
 * images and places, the lower limit and the edit window. Drawing goes through a strip of frames
 * in memory, one per state, from which m_state picks.
 */
#include "ui/controls/NumberEditBase.h"

#include "ui/controls/CImageButton.h"
#include "ui/controls/CNumberEditWnd.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <climits>
#include <cwchar>

namespace DUI {

namespace {
    constexpr Gdiplus::ARGB TextColor = 0xFF050505;
    constexpr COLORREF DisabledTextColor = 0x808080;
    constexpr UINT DrawWordEllipsis = 0x00040000;
    // Without WS_VISIBLE the edit is created hidden and appears once it is opened or revealed.
    constexpr DWORD EditStyle = WS_CHILD | ES_CENTER | ES_AUTOHSCROLL;
    // Doubles as the index of the frame drawn for a disabled field, so DrawControl greys the text
    // in that frame.
    constexpr int DisabledState = 3;
    // Equal to the reach of NumberEdit's buttons, so centred text keeps clear of them on both
    // sides.
    constexpr int TextSideInset = 17;
    constexpr UINT SpaceKey = 0x20;

    enum Code : UINT {
        Pressed = 1,
        Clicked = 2,
        EditClosed = 29,
        EditOpened = 30,
    };
}

NumberEditBase::NumberEditBase(MObject* parent, UINT id, CRect rect, int visible, COLORREF editBackground)
    : MPanel(parent, id, rect, visible)
    , m_editBackground(editBackground)
    , m_edit(*this)
{
    SetTextColor(Gdiplus::Color(TextColor));
    m_alignment = 0;
    m_tabStop = 1;
}

// The edit goes first, while the field is still whole, because a destroyed window clears its
// pointer through the field.
NumberEditBase::~NumberEditBase() { m_edit.Destroy(); }

void NumberEditBase::Repaint(int flag)
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

void NumberEditBase::Notify(UINT code)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, 0, 0);
}

void NumberEditBase::InitControl(PaintManager* manager)
{
    MPanel::InitControl(manager);
    // A button that already exists is kept, so a repeated call only places the buttons again.
    if (!m_stepUp)
        m_stepUp = CreateButton(StepUpId, StepUpImage());
    if (!m_stepDown)
        m_stepDown = CreateButton(StepDownId, StepDownImage());
    PlaceButtons();
}

CImageButton* NumberEditBase::CreateButton(UINT id, const wchar_t* image)
{
    // The cast gives null when no image button comes back; PlaceButton and SetControlEnabled both
    // accept that.
    auto* button = dynamic_cast<CImageButton*>(CreateControl(L"CImageButton", id, CRect(), L"", 1, 1));
    if (button)
        button->SetImage(image, FrameCount);
    return button;
}

void NumberEditBase::PlaceButton(CImageButton* button, CRect placed)
{
    if (!button)
        return;
    // Taken before the move so that the repaint covers the place the button leaves as well as the
    // new one. A fresh button has an empty rectangle, which UnionRect ignores.
    CRect old = button->GetRect();
    button->SetDrawScale(GetDrawScale());
    button->SetControlRect(placed);
    if (button->IsVisible()) {
        CRect both;
        both.UnionRect(&old, &placed);
        OnControlUpdate(both, RepaintContent, button);
    }
}

void NumberEditBase::PlaceButtons()
{
    PlaceButton(m_stepUp, StepUpRect(m_rect));
    PlaceButton(m_stepDown, StepDownRect(m_rect));
}

void NumberEditBase::SetControlRect(CRect rect)
{
    if (rect == m_rect)
        return;
    // Must be stored before PlaceButtons, which derives both button places from m_rect.
    m_rect = rect;
    PlaceButtons();
}

CRect NumberEditBase::ComputedTextRect() const
{
    // Centres a box 6 pixels taller than the font: a field 30 high with a 14 pixel font gives a
    // box 20 high, starting 5 below the top.
    int top = m_rect.top + (m_rect.Height() - m_fontSize - 6) / 2;
    return CRect(
        m_rect.left + DrawScaled(TextSideInset), top, m_rect.right - DrawScaled(TextSideInset), top + m_fontSize + 6);
}

// The rectangle uses the same coordinates as m_rect and replaces the computed one from then on.
// SetControlRect does not move it along with the field.
void NumberEditBase::SetTextRect(CRect rect)
{
    m_textRect = rect;
    m_textRectCustom = 1;
}

CRect NumberEditBase::GetTextRect() { return m_textRectCustom ? m_textRect : ComputedTextRect(); }

COLORREF NumberEditBase::GetEditTextColor() const
{
    return RGB(m_textColor.GetR(), m_textColor.GetG(), m_textColor.GetB());
}

void NumberEditBase::SetEditFont()
{
    SetEditFont(m_fontFace.GetString(), m_fontSize, (m_fontStyle & Gdiplus::FontStyleBold) ? 1 : 0,
        (m_fontStyle & Gdiplus::FontStyleUnderline) ? 1 : 0, (m_fontStyle & Gdiplus::FontStyleItalic) ? 1 : 0);
}

void NumberEditBase::SetEditFont(const wchar_t* face, int size, int bold, int underline, int italic)
{
    ClearGDIFont();
    LOGFONTW font {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    if (face) {
        // wcsncpy leaves no terminator when the name fills the count, hence the explicit zero in
        // the last place. A null face keeps the stock GUI font's name.
        std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
        font.lfFaceName[LF_FACESIZE - 1] = 0;
    }
    // A negative height asks GDI for the character height, without the internal leading a positive
    // cell height would include.
    font.lfHeight = -size;
    font.lfCharSet = DEFAULT_CHARSET;
    if (bold)
        font.lfWeight += 700;
    font.lfUnderline = underline ? 1 : 0;
    font.lfItalic = italic ? 1 : 0;
    m_gdiFont = ::CreateFontIndirectW(&font);
}

// The font is made on first use and then shared by the painted text and the native edit, so both
// look alike.
HFONT NumberEditBase::GetDefaultFont()
{
    if (!m_gdiFont)
        SetEditFont();
    return m_gdiFont;
}

CString NumberEditBase::GetEditText() { return m_edit.Text(m_title); }

// Changes the title alone: no repaint, no notification, and a shown edit keeps its text.
// SetControlTitle is the one that updates all of them.
void NumberEditBase::SetEditText(const wchar_t* text)
{
    if (text && m_title != text)
        m_title = text;
}

void NumberEditBase::SetControlTitle(const wchar_t* title)
{
    if (!title || m_title == title)
        return;
    m_title = title;
    m_edit.SetText(title);
    Repaint(RepaintContent);
}

// Closes a shown edit first so that the typed text is in the title, which can send EditClosed to
// the parent. GetEditText and GetTitleEx read without closing it.
CString NumberEditBase::GetControlTitle()
{
    HideEdit();
    return m_title;
}

void NumberEditBase::Step(int delta)
{
    // Text that is not a number steps from 0.
    long long value = std::clamp<long long>(std::wcstoll(m_title.GetString(), nullptr, 10), INT_MIN, INT_MAX) + delta;
    // Only the limit in the direction of the step applies. With a range of 0 to 20, "20" stepped
    // up stays "20" and returns below without a notification, while "50" stepped down becomes
    // "49". The sum is a long long, so a step from INT_MAX cannot overflow.
    value = delta > 0 ? std::min<long long>(value, MaximumValue) : std::max<long long>(value, MinimumValue());
    CString text;
    text.Format(L"%lld", value);
    if (text == m_title)
        return;
    // Stored before the notification, so a parent that asks for the value in its handler gets the
    // new one.
    m_title = text;
    Notify(Clicked);
    Repaint(RepaintContent);
}

LRESULT NumberEditBase::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // Clicks of the two step buttons end here; the parent learns of a changed value from Step,
    // under the field's own id.
    if (code == Clicked && (id == StepUpId || id == StepDownId)) {
        Step(id == StepUpId ? 1 : -1);
        return 1;
    }
    return MPanel::OnMessage(id, code, wParam, lParam);
}

void NumberEditBase::CreateEditWindow(CRect rect)
{
    CNumberEditWnd* window = NewEditWindow();
    HWND paintWindow = m_manager ? m_manager->GetPaintWnd() : nullptr;
    if (!m_edit.Create(window, paintWindow, EditStyle, rect, GetDefaultFont(), m_textLimit))
        return;
    m_edit.Fill(m_title);
    if (m_enabled)
        window->EnableWindow(TRUE);
    // ES_NUMBER restricts typing, not text set by the program, so a title such as "-5" still shows
    // as it is.
    window->ModifyStyle(0, ES_NUMBER);
    m_edit.Open();
    window->SetShown(1);
}

void NumberEditBase::ShowEdit()
{
    if (!m_enabled)
        return;
    // A press on the field while it is typed in goes on with the typing.
    if (!m_edit.IsShown())
        m_openingText = m_title;
    CRect rect = GetTextRect();
    // A hidden edit is reused. The field may have moved and SetLimitText only stores its value, so
    // place and limit are brought up to date here. A window that is held but could not be created
    // is not tried again.
    if (m_edit.Exists()) {
        m_edit.Get()->MoveWindow(&rect, TRUE);
        m_edit.Get()->SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(m_textLimit), 0);
    } else if (!m_edit.Get()) {
        CreateEditWindow(rect);
    }
    m_edit.Reveal(m_title);
    m_focused = 1;
    Notify(EditOpened);
}

// Puts back the text the field had when the edit opened, in the edit and in the title, and leaves
// the edit showing.
void NumberEditBase::RestoreOpeningText()
{
    m_edit.SetText(m_openingText);
    if (m_title == m_openingText)
        return;
    m_title = m_openingText;
    Repaint(RepaintContent);
}

CString NumberEditBase::GetOpeningText() const { return m_openingText; }

void NumberEditBase::HideEdit()
{
    m_focused = 0;
    // Hide fills the title before the notification goes out, and returns false when no edit
    // showed, so repeated calls send EditClosed once.
    if (m_edit.Hide(m_title))
        Notify(EditClosed);
}

int NumberEditBase::SetControlFocus(int focus)
{
    if (!m_enabled)
        return 0;
    if (focus)
        ShowEdit();
    else
        HideEdit();
    Repaint(RepaintContent);
    return 1;
}

void NumberEditBase::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? 0 : DisabledState;
    // The step buttons belong to the field: a disabled field takes no clicks on them either.
    for (CImageButton* button : { m_stepUp, m_stepDown }) {
        // Buttons already in the wanted state are left alone.
        if (button && button->IsEnabled() != enabled)
            button->SetControlEnabled(enabled);
    }
    Repaint(RepaintState);
}

int NumberEditBase::OnControlMouseMove(UINT, CPoint) { return 0; }

int NumberEditBase::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    ShowEdit();
    return 1;
}

int NumberEditBase::OnControlLButtonUp(UINT, CPoint) { return 0; }

int NumberEditBase::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    // Space on the focused field acts as a press and a click in one, without a modifier key.
    if (m_focused && key == SpaceKey && modifiers == 0) {
        Notify(Pressed);
        Notify(Clicked);
        return 1;
    }
    if (m_accelKey && key == m_accelKey && modifiers == m_accelModifiers)
        return 1;
    return 0;
}

void NumberEditBase::DrawControl(HDC& dc, CRect)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    // While m_update is set, the frames already in m_memDC are reused and only the final copy
    // runs. Each frame starts from the background under the field, so transparent parts of the
    // image show it.
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        {
            // The block destroys the Graphics, and so flushes its drawing, before GDI draws the
            // text on the same DC.
            Gdiplus::Graphics graphics(m_memDC);
            for (int quarter = 0; quarter < FrameCount; ++quarter) {
                ::BitBlt(m_memDC, quarter * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
                if (m_image) {
                    MRender::DrawImageFrame(graphics, m_image, CRect(quarter * width, 0, (quarter + 1) * width, height),
                        m_frameWidth * quarter, 0, m_frameWidth, m_frameHeight, m_frameCorner);
                }
            }
        }
        if (!m_title.IsEmpty()) {
            CRect text = GetTextRect();
            // The strip starts at the field's own corner: with the field at 50 and the text at 67,
            // the text lands at 17, and in frame 2 of a field 100 wide at 217.
            text.OffsetRect(-m_rect.left, -m_rect.top);
            HGDIOBJ previousFont = ::SelectObject(m_memDC, GetDefaultFont());
            ::SetBkMode(m_memDC, TRANSPARENT);
            for (int quarter = 0; quarter < FrameCount; ++quarter) {
                CRect quarterText = text;
                quarterText.OffsetRect(quarter * width, 0);
                ::SetTextColor(m_memDC, quarter == DisabledState ? DisabledTextColor : GetEditTextColor());
                ::DrawTextW(m_memDC, m_title.GetString(), m_title.GetLength(), &quarterText,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DrawWordEllipsis);
            }
            ::SelectObject(m_memDC, previousFont);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
}

void NumberEditBase::SetEditBKColor(COLORREF color) { m_editBackground = color; }

CString NumberEditBase::GetTitleEx() const { return m_title; }

COLORREF NumberEditBase::GetEditBKColor() const { return m_editBackground; }

void NumberEditBase::SetLimitText(int limit) { m_textLimit = limit; }

int NumberEditBase::GetLimitText() const { return m_textLimit; }

void NumberEditBase::SetEditWindow(CNumberEditWnd* window) { m_edit.Set(window); }

CNumberEditWnd* NumberEditBase::GetEditWindow() const { return m_edit.Get(); }

CImageButton* NumberEditBase::GetStepUpButton() const { return m_stepUp; }

CImageButton* NumberEditBase::GetStepDownButton() const { return m_stepDown; }

int NumberEditBase::GetState() const { return m_state; }

}

/*
 * Paints a text field and its optional icon itself, and puts a real edit window over the text only
 * for editing. Focus or a press on the text leads to ShowEdit, which announces the opening,
 * creates or moves the window and reveals it; HideEdit takes it away again. m_title is the text
 * that is painted and that the window is filled from. m_state selects the painted frame and
 * m_iconState the icon's. Methods that move the control or read its title close the edit first, so
 * they can send a notification to the parent.
 */
#include "ui/controls/MEdit.h"

#include "ui/controls/CEditWnd.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {
    constexpr UINT DrawWordEllipsis = 0x00040000;
    // Both greys have three equal bytes, so the blue-green-red order of a COLORREF makes no
    // difference here.
    constexpr COLORREF TipColor = 0xB4B4B4;
    constexpr COLORREF DisabledTextColor = 0x808080;

    // Sent to the parent as the code of OnBaseMessage, so a parent's handler depends on these
    // values.
    enum Code : UINT {
        Pressed = 1,
        Released = 2,
        IconPressed = 9,
        TextChanged = 26,
        Deactivated = 29,
        Activated = 30,
        IconReleased = 31,
    };

}

MEdit::MEdit(MObject* parent, UINT id, CRect rect, const wchar_t* tip, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
    , m_tipText(tip ? tip : L"")
    , m_edit(*this)
{
    SetTextColor(Gdiplus::Color(0xFE050505));
    m_alignment = 0;
    m_tabStop = 1;
}

MEdit::~MEdit()
{
    // The control owns the image that SetIconImage loaded.
    delete m_iconImage;
    m_edit.Destroy();
}

void MEdit::Repaint(int flag)
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

void MEdit::Notify(UINT code)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, 0, 0);
}

void MEdit::SetTipInfo(const wchar_t* text) { m_tipText = text ? text : L""; }

// Changes only the stored text: it neither writes to an open edit nor repaints, as SetControlTitle
// does. Null is ignored.
void MEdit::SetEditText(const wchar_t* text)
{
    if (text && m_title != text)
        m_title = text;
}

CString MEdit::GetEditText() { return m_edit.Text(m_title); }

// GetFocus sees only the calling thread's windows, so the answer holds only on the thread that
// owns the edit.
int MEdit::IsEditFocused() { return m_edit.IsShown() && ::GetFocus() == m_edit.Get()->GetSafeHwnd() ? 1 : 0; }

COLORREF MEdit::GetEditTextColor() const { return ToColorRef(m_textColor); }

void MEdit::SetTextRect(CRect rect)
{
    m_textRect = rect;
    // From now on TargetRect and GetTextRect return the given rectangle instead of working one
    // out.
    m_textRectFixed = 1;
}

CRect MEdit::GetTextRect() { return m_textRectFixed ? m_textRect : CalcTextRect(1); }

void MEdit::PlaceIcon()
{
    // Centred vertically and 9 pixels from the right edge. A control with right 300, top 10 and
    // height 40 puts an icon of 20 by 16 at left 271, top 22, right 291, bottom 38.
    int top = m_rect.top + (m_rect.Height() - m_iconHeight) / 2;
    m_iconRect = CRect(m_rect.right - m_iconFrameWidth - 9, top, m_rect.right - 9, top + m_iconHeight);
}

int MEdit::SetIconImage(const wchar_t* file, int frameCount)
{
    // The old icon goes first, so a null name, a bad frame count or a failed load leaves the
    // control without one.
    delete m_iconImage;
    m_iconImage = nullptr;
    if (!file || frameCount < 1)
        return 0;
    m_iconImage = MRender::LoadImageFromFile(GetSkinDirectory() + file);
    if (!m_iconImage)
        return 0;
    m_iconHeight = static_cast<int>(m_iconImage->GetHeight());
    // The frames lie side by side: a strip 96 wide with 3 frames gives 32 each. The test above has
    // already ruled out a division by zero.
    m_iconFrameWidth = static_cast<int>(m_iconImage->GetWidth() / static_cast<UINT>(frameCount));
    m_iconFrameCount = frameCount;
    // Without a rectangle the icon cannot be placed yet; SetControlRect does it later.
    if (!m_rect.IsRectEmpty())
        PlaceIcon();
    return 1;
}

CRect MEdit::CalcTextRect(int force)
{
    // Without force, a rectangle worked out earlier is reused. Callers that pass 1 pick up a font,
    // icon or line mode changed since then.
    if (!m_textRect.IsRectEmpty() && !force)
        return m_textRect;
    CRect text;
    if (m_multiLine) {
        text = CRect(m_rect.left + 6, m_rect.top + 5, m_rect.right - 6, m_rect.bottom - 5);
    } else {
        // The height of the single text line: size 10 gives 14, 12 gives 18, and 16 gives 22. In a
        // control 40 high, size 12 starts (40 - 18) / 2 = 11 pixels below the top.
        int band = m_fontSize == 10 ? 14 : m_fontSize == 12 ? 18 : m_fontSize + 6;
        int top = m_rect.top + (m_rect.Height() - band) / 2;
        text = CRect(m_rect.left + 6, top, m_rect.right - 6, top + band);
    }
    if (m_iconImage)
        text.right = m_rect.right - 6 - m_iconFrameWidth - 6;
    m_textRect = text;
    return text;
}

void MEdit::SetControlRect(CRect rect)
{
    // An unchanged rectangle must stop here, or a repeated layout would close the edit while
    // someone is typing.
    if (rect == m_rect)
        return;
    m_rect = rect;
    if (m_iconImage)
        PlaceIcon();
    // Hidden while its window still exists, so that m_title and the parent's notification are
    // dealt with before the window goes. The next ShowEdit creates one at the new place.
    HideEdit();
    m_edit.Destroy();
    CalcTextRect(1);
}

void MEdit::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_state = enabled ? 0 : 3;
    Repaint(RepaintState);
}

int MEdit::SetControlFocus(int focus)
{
    if (!m_enabled)
        return 0;
    int previous = m_state;
    if (focus) {
        // Set before ShowEdit, whose notification may lead the parent to ask for the state.
        m_state = 2;
        ShowEdit();
    } else {
        m_state = 0;
        HideEdit();
    }
    if (m_state == previous)
        return 0;
    Repaint(RepaintContent);
    return 1;
}

int MEdit::OnControlMouseMove(UINT, CPoint point)
{
    // State 2 belongs to a press or the focus, and moving the pointer does not end it.
    if (!m_enabled || m_state == 2)
        return 0;
    int previousState = m_state;
    int previousIcon = m_iconState;
    if (m_rect.PtInRect(point)) {
        m_state = 1;
        m_iconState = m_iconRect.PtInRect(point) ? 1 : 0;
    } else {
        m_state = 0;
        m_iconState = 0;
    }
    if (m_state == previousState && m_iconState == previousIcon)
        return 0;
    Repaint(RepaintState);
    return 1;
}

int MEdit::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    int previousState = m_state;
    int previousIcon = m_iconState;
    if (m_iconImage && m_iconRect.PtInRect(point)) {
        m_iconState = 2;
        // Pressing the icon ends editing but leaves m_state as it was.
        HideEdit();
        Notify(IconPressed);
    } else {
        m_state = 2;
        // Opened before the press is reported, so the parent receives Activated first and then
        // Pressed. A read-only control sends only Pressed.
        ShowEdit();
        Notify(Pressed);
    }
    if (m_state == previousState && m_iconState == previousIcon)
        return 0;
    Repaint(RepaintState);
    return 1;
}

int MEdit::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int previousState = m_state;
    int previousIcon = m_iconState;
    bool released = false;
    if (m_rect.PtInRect(point)) {
        if (m_iconImage && m_iconRect.PtInRect(point)) {
            m_iconState = 1;
            HideEdit();
            Notify(IconReleased);
        } else {
            m_iconState = 0;
        }
        m_state = 1;
        // Only a release inside that ends state 2 counts as a click: 2 to 1 sends Released after
        // the repaint request, while a release outside goes to 0 and sends nothing. The edit stays
        // open in both cases.
        released = previousState == 2;
    } else {
        m_iconState = 0;
        m_state = 0;
    }
    if (m_state == previousState && m_iconState == previousIcon)
        return 0;
    Repaint(RepaintState);
    if (released)
        Notify(Released);
    return 1;
}

int MEdit::OnControlKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The space bar without modifiers sends the pair of a click but neither opens the edit nor
    // changes the state. m_focused is set by ShowEdit and cleared by HideEdit.
    if (m_focused && key == 0x20 && flags == 0) {
        Notify(Pressed);
        Notify(Released);
        return 1;
    }
    return MControlFont::OnControlKeyDown(key, repeat, flags);
}

void MEdit::SetControlTitle(const wchar_t* title)
{
    if (!title || m_title == title)
        return;
    m_title = title;
    m_edit.SetText(title);
    Repaint(RepaintContent);
}

// Reading the title this way closes an open edit and may send Deactivated; GetTitleEx returns the
// stored text without that.
CString MEdit::GetControlTitle()
{
    HideEdit();
    return m_title;
}

CRect MEdit::TargetRect()
{
    CRect target = m_textRectFixed ? m_textRect : CalcTextRect(1);
    return target;
}

void MEdit::CreateEditWindow(CRect target)
{
    auto* window = new CEditWnd;
    window->SetOwner(this);
    CRect rect = target;
    // A fallback for an empty text rectangle. A single line gets a band of the font size plus 2:
    // size 14 in a control 40 high runs from 14 to 30.
    if (rect.IsRectEmpty()) {
        rect = CRect(m_rect.left + 6, m_rect.top, m_rect.right - 6, m_rect.bottom);
        if (m_multiLine) {
            rect.top += 6;
            rect.bottom -= 6;
        } else {
            rect.top = m_rect.top + (m_rect.Height() - m_fontSize + 2) / 2;
            rect.bottom = rect.top + m_fontSize + 2;
        }
    }
    HWND paintWindow = m_manager ? m_manager->GetPaintWnd() : nullptr;
    DWORD style;
    // On a layered window the edit is placed in screen coordinates: with the window at 500, 300 a
    // target at 6, 11 moves to 506, 311. Otherwise the target stays relative to the paint window.
    if (m_manager && m_manager->IsLayered()) {
        RECT screen {};
        ::GetWindowRect(paintWindow, &screen);
        rect.OffsetRect(screen.left, screen.top);
        style = m_multiLine ? 0x90000044 : 0x90000080;
    } else {
        style = m_multiLine ? 0x40000044 : 0x40000080;
    }
    if (m_alignment & 1)
        style |= ES_CENTER;
    else if (m_alignment & 2)
        style |= ES_RIGHT;
    if (m_passwordMode)
        style |= ES_PASSWORD;
    if (!m_edit.Create(window, paintWindow, style, rect, GetGDIFont(), m_textLimit))
        return;
    if (m_passwordMode)
        window->SendMessageW(EM_SETPASSWORDCHAR, m_passwordChar, 0);
    m_edit.Fill(m_title);
    window->EnableWindow(m_enabled == 1);
    window->SendMessageW(EM_SETREADONLY, m_readOnly == 1, 0);
    // This style limits typing to digits; it does not check the text filled in above or text that
    // is pasted.
    if (m_numberOnly)
        window->ModifyStyle(0, ES_NUMBER);
    m_edit.Open();
    window->SetReady(1);
}

void MEdit::ShowEdit()
{
    // m_focused stays unset too, so the space bar does nothing special on such a control.
    if (m_readOnly || !m_enabled)
        return;
    // Told before the edit takes the keyboard and draws its caret: a person may type as soon as it shows, and
    // what the parent starts on the opening (a key capture) must be running by then. An open edit opens no more.
    if (!m_edit.IsShown()) {
        // Kept only at a real opening, so RestoreOpeningText returns to the text from before the
        // editing even when ShowEdit runs again meanwhile.
        m_openingText = m_title;
        Notify(Activated);
    }
    CRect target = TargetRect();
    if (!m_edit.Get()) {
        CreateEditWindow(target);
    } else if (m_edit.Exists()) {
        // Needs the same shift to screen coordinates as in CreateEditWindow.
        if (m_manager && m_manager->IsLayered()) {
            RECT screen {};
            ::GetWindowRect(m_manager->GetPaintWnd(), &screen);
            target.OffsetRect(screen.left, screen.top);
        }
        m_edit.Get()->MoveWindow(&target, 1);
    }
    // Sent at each opening because SetLimitText only stores the number; a new limit reaches an
    // existing window here.
    if (m_edit.Exists())
        m_edit.Get()->SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(m_textLimit), 0);
    m_edit.Reveal(m_title, m_selectOnOpen != 0);
    m_focused = 1;
}

void MEdit::RestoreOpeningText()
{
    // Comes before the comparison, so the edit is reset even when m_title already matches. The
    // parent hears TextChanged only when m_title really changes.
    m_edit.SetText(m_openingText);
    if (m_title == m_openingText)
        return;
    m_title = m_openingText;
    Notify(TextChanged);
    Repaint(RepaintContent);
}

CString MEdit::GetOpeningText() const { return m_openingText; }

void MEdit::HideEdit()
{
    m_focused = 0;
    // The parent is told only when Hide reports true, so calling this with nothing to hide need
    // not send a notification.
    if (m_edit.Hide(m_title))
        Notify(Deactivated);
}

CString MEdit::FaceText() const
{
    if (m_title.IsEmpty())
        return m_tipText;
    // One mask character for each character of the title: a title of three characters is painted
    // as three masks. The tip above is never masked.
    if (m_passwordMode)
        return CString(std::wstring(static_cast<std::size_t>(m_title.GetLength()), m_passwordChar).c_str());
    return m_title;
}

void MEdit::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        for (int frame = 0; frame < FrameCount; ++frame) {
            ::BitBlt(m_memDC, frame * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (m_image) {
                CRect dest(frame * width, 0, frame * width + width, height);
                MRender::DrawImageFrame(
                    graphics, m_image, dest, m_frameWidth * frame, 0, m_frameWidth, m_frameHeight, m_faceCorner);
            }
        }
        if (!m_title.IsEmpty() || !m_tipText.IsEmpty()) {
            ::SetBkMode(m_memDC, TRANSPARENT);
            CRect text = CalcTextRect(0);
            // From window to cell coordinates: with the control at left 50, a text left of 56
            // becomes 6, and 406 in frame 2 of a control 200 wide.
            text.OffsetRect(-m_rect.left, -m_rect.top);
            // Centring is tested first, so a centred text is painted on one line even in
            // multi-line mode.
            UINT format = m_alignment == 1 ? (DrawWordEllipsis | DT_SINGLELINE | DT_VCENTER | DT_CENTER)
                : m_multiLine              ? (DT_EDITCONTROL | DT_WORDBREAK | DT_VCENTER)
                                           : (DrawWordEllipsis | DT_SINGLELINE | DT_VCENTER);
            CString shown = FaceText();
            // Grey marks the tip, which stands in for an empty title; the disabled frame overrides
            // either colour.
            COLORREF color = m_title.IsEmpty() ? TipColor : ToColorRef(m_textColor);
            HGDIOBJ previousFont = ::SelectObject(m_memDC, GetGDIFont());
            for (int frame = 0; frame < FrameCount; ++frame) {
                CRect frameText = text;
                frameText.OffsetRect(frame * width, 0);
                ::SetTextColor(m_memDC, frame == 3 ? DisabledTextColor : color);
                ::DrawTextW(m_memDC, shown.GetString(), shown.GetLength(), &frameText, format);
            }
            ::SelectObject(m_memDC, previousFont);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, m_state * width, 0, SRCCOPY);
    // Painted straight to the target on every call and not into the strip, since its state changes
    // independently of m_state. State 2 takes the third frame of the icon strip.
    if (m_iconImage) {
        Gdiplus::Graphics graphics(dc);
        graphics.DrawImage(m_iconImage, Gdiplus::Rect(m_iconRect.left, m_iconRect.top, m_iconFrameWidth, m_iconHeight),
            m_iconState * m_iconFrameWidth, 0, m_iconFrameWidth, m_iconHeight, Gdiplus::UnitPixel);
    }
}

CString MEdit::GetTipInfo() const { return m_tipText; }

CString MEdit::GetTitleEx() const { return m_title; }

void MEdit::SetPassWordChar(wchar_t character) { m_passwordChar = character; }

wchar_t MEdit::GetPassWordChar() const { return m_passwordChar; }

// Only stored: FaceText reads it when the strip is next painted, and CreateEditWindow when it
// makes a new window.
void MEdit::EnablePassWord(int enable) { m_passwordMode = enable; }

int MEdit::IsPassWordMode() const { return m_passwordMode; }

void MEdit::EnableMultLine(int enable) { m_multiLine = enable; }

int MEdit::IsMultLineMode() const { return m_multiLine; }

// Checked by ShowEdit, so it prevents the next opening and does not close an edit that is already
// open.
void MEdit::SetReadOnly(int readOnly) { m_readOnly = readOnly; }

int MEdit::IsReadOnly() const { return m_readOnly; }

void MEdit::SetNumberOnly(int numberOnly) { m_numberOnly = numberOnly; }

int MEdit::IsNumberOnly() const { return m_numberOnly; }

// Passed to Reveal each time ShowEdit runs, so it can be changed between openings.
void MEdit::EnableSelectOnOpen(int enable) { m_selectOnOpen = enable; }

void MEdit::EnableCharMessage(int enable) { m_charInput = enable; }

int MEdit::GetCharMessage() const { return m_charInput; }

void MEdit::SetLimitText(int limit) { m_textLimit = limit; }

int MEdit::GetLimitText() const { return m_textLimit; }

void MEdit::SetEditBKColor(COLORREF color) { m_editBackground = color; }

COLORREF MEdit::GetEditBKColor() const { return m_editBackground; }

void MEdit::SetEditWindow(CEditWnd* window) { m_edit.Set(window); }

CEditWnd* MEdit::GetEditWindow() const { return m_edit.Get(); }

// 0 is the resting state, 1 the pointer over the control, 2 a press or the focus, and 3 disabled;
// DrawControl uses the number as the frame to copy.
int MEdit::GetState() const { return m_state; }

int MEdit::GetIconState() const { return m_iconState; }

CRect MEdit::GetIconRect() const { return m_iconRect; }

}

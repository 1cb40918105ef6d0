/*
 * Draws a button that shows a colour strip beside a number, and lets the number be typed over in a
 * native edit made on first use. The number lives as text in m_title: ShowEdit copies it into the
 * edit, HideEdit copies the typed text back, and GetValue parses it. Check and enabled changes
 * pick a cell through FrameOf. DrawControl renders all eight cells into a cached strip while
 * m_update is zero, then shows the one cell that applies.
 */
#include "ui/controls/ColorButtonEx.h"

#include "ui/controls/ButtonGroup.h"
#include "ui/controls/OwnedEditor.h"
#include "ui/controls/StateStrip.h"
#include "ui/controls/ValueEditWnd.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <utility>

namespace DUI {

namespace {

    constexpr int CellCount = 8;
    constexpr int SwatchWidth = 15;
    constexpr int DisabledCell = 3;
    constexpr UINT DrawWordEllipsis = 0x00040000;
    constexpr DWORD NormalCellColor = 0xFF0F1620;
    constexpr DWORD DisabledCellColor = 0xFF808080;
    constexpr DWORD CellColor = 0xFF3F556D;
    constexpr COLORREF NumberColor = 0xFFFFFF;
    constexpr COLORREF DisabledNumberColor = 0x969696;
    constexpr const wchar_t* NumberFace = L"Arial";

    // True for cells 3 and 7, the last of each run of four.
    bool IsDisabledCell(int cell) { return cell % 4 == DisabledCell; }

}

ColorButtonEx::ColorButtonEx(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MChoiceButton(parent, id, rect, title, visible, enabled, Choice::Exclusive, 0)
{
    SetTextColor(Gdiplus::Color(0xFFB8D3EF));
}

ColorButtonEx::~ColorButtonEx() { DestroyEditor(); }

const wchar_t* ColorButtonEx::GetClassNameW() { return L"ColorButtonEx"; }

// Clears m_editor before the edit is destroyed, so a call arriving during destruction finds no
// editor.
void ColorButtonEx::DestroyEditor() { DestroyOwnedEditor(std::exchange(m_editor, nullptr)); }

// Disabled maps to cell 3 whatever the check is; other mouse states keep the base mapping.
int ColorButtonEx::FrameOf(int check, int mouse) const
{
    return mouse == MouseDisabled ? DisabledCell : MChoiceButton::FrameOf(check, mouse);
}

void ColorButtonEx::SetColor(Gdiplus::Color color)
{
    m_swatchColor = color;
    UpdateControl(RepaintContent, 0);
}

void ColorButtonEx::SetValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    m_title.Format(L"%d", value);
    // A hidden edit can be skipped because ShowEdit refills it from m_title.
    if (IsEditorShown())
        m_editor->SetWindowTextW(m_title.GetString());
    UpdateControl(RepaintContent, 0);
}

// Parses the title afresh, so typed text counts, and refreshes m_value. Parsing stops at the first
// non-digit: "12a" gives 12, while empty text gives 0.
int ColorButtonEx::GetValue()
{
    long value = std::wcstol(m_title.GetString(), nullptr, 10);
    m_value = static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
    return m_value;
}

CString ColorButtonEx::GetEditText() { return EditedText(m_editor, IsEditorShown(), m_title); }

// Null leaves the title alone. Nothing is repainted here, and m_value follows at the next
// GetValue.
void ColorButtonEx::SetEditText(const wchar_t* text)
{
    if (text && m_title != text)
        m_title = text;
}

void ColorButtonEx::SetShowEdit(int show)
{
    m_showEdit = show;
    if (show)
        SetFontName(NumberFace);
}

// Centres a box of font size plus 6, then lowers it by 2. With top 0, height 24 and font size 12,
// top is (24 - 12 - 6) / 2 = 3, so the box ends up spanning 5 to 23. The result also overwrites
// m_textRect.
CRect ColorButtonEx::CalcTextRect(int)
{
    int top = m_rect.top + (m_rect.Height() - m_fontSize - 6) / 2;
    m_textRect = CRect(m_rect.left + 22, top, m_rect.right - 2, top + m_fontSize + 6);
    m_textRect.OffsetRect(0, 2);
    return m_textRect;
}

HFONT ColorButtonEx::GetDefaultFont() { return GdiFontOf(NumberFace); }

void ColorButtonEx::SetControlCheck(int check)
{
    // Closing the edit first moves the typed text into the title before the repaint below.
    if (!check)
        HideEdit();
    m_check = check;
    // A disabled swatch keeps showing its disabled cell.
    m_frame = FrameOf(check, MouseStateOfEnabled());
    UpdateControl(RepaintState, 0);
}

// Unchecks the others through SetControlCheck, which does no group reset itself, so the members
// don't reset each other in turn.
int ColorButtonEx::ResetGroupCheck()
{
    // Closing a member's editor notifies the application, so the list is not locked meanwhile.
    return ButtonGroup::ResetOthers<ColorButtonEx>(*this, ButtonGroup::Members::All, ButtonGroup::Lock::LeftDuringReset,
        [](ColorButtonEx& member) { member.SetControlCheck(0); });
}

int ColorButtonEx::SetControlFocus(int focus)
{
    MControlFont::SetControlFocus(focus);
    if (!m_visible || !m_enabled)
        return 0;
    if (focus)
        ShowEdit();
    else
        HideEdit();
    // Needed even after the calls above, since both return before touching m_focus when editing is
    // switched off.
    m_focus = focus;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void ColorButtonEx::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_frame = FrameOf(m_check, MouseStateOfEnabled());
    UpdateControl(RepaintContent, 0);
}

int ColorButtonEx::OnControlLButtonDown(UINT flags, CPoint point)
{
    int changed = MChoiceButton::OnControlLButtonDown(flags, point);
    // A press on the colour strip doesn't open the edit: with left at 100, x = 114 is still the
    // strip and 115 opens it.
    if (m_enabled && PtInRect(point) && point.x >= m_rect.left + SwatchWidth)
        ShowEdit();
    return changed;
}

// IsWindowVisible also needs every parent window to be visible, so an edit under a hidden parent
// counts as not shown.
bool ColorButtonEx::IsEditorShown() const
{
    return m_editor && ::IsWindow(m_editor->GetSafeHwnd()) && ::IsWindowVisible(m_editor->GetSafeHwnd());
}

void ColorButtonEx::CreateEditor()
{
    m_editor = new ValueEditWnd;
    m_editor->Setup(this);
}

void ColorButtonEx::ShowEdit()
{
    if (!m_showEdit || !m_enabled)
        return;
    if (!m_editor) {
        CreateEditor();
    } else if (::IsWindow(m_editor->GetSafeHwnd())) {
        CRect target = CalcTextRect(0);
        m_editor->MoveWindow(&target, 1);
    }
    if (m_editor && ::IsWindow(m_editor->GetSafeHwnd())) {
        m_editor->SetWindowTextW(m_title.GetString());
        m_editor->ShowWindow(SW_SHOW);
        // Selecting from the text length to the end selects nothing and leaves the caret after the
        // last digit; for "128" the start is 3.
        m_editor->SendMessageW(EM_SETSEL, static_cast<WPARAM>(m_title.GetLength()), -1);
        m_editor->SetFocus();
    }
    m_focus = 1;
    Notify(NotifyEditShown, 0);
}

void ColorButtonEx::HideEdit()
{
    if (!m_showEdit)
        return;
    // Cleared before the visibility test, so the focus flag drops even when there is no edit to
    // close.
    m_focus = 0;
    if (!IsEditorShown())
        return;
    CString text;
    m_editor->GetWindowTextW(text);
    if (text != m_title) {
        m_title = text;
        UpdateControl(RepaintContent, 0);
    }
    m_editor->ShowWindow(SW_HIDE);
    // Sent after the title is updated, so a handler calling GetValue gets the new number. A
    // repeated call returns earlier and sends nothing.
    Notify(NotifyEditEnded, 0);
}

void ColorButtonEx::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, CellCount * width, height);
        Gdiplus::SolidBrush swatch(m_swatchColor);
        StateStrip::Render(m_memDC, dc, m_rect, CellCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            DWORD fill = i == 0 ? NormalCellColor : IsDisabledCell(i) ? DisabledCellColor : CellColor;
            Gdiplus::SolidBrush background { Gdiplus::Color(fill) };
            graphics.FillRectangle(&background, cell.left, cell.top, width, height);
            graphics.FillRectangle(&swatch, cell.left, cell.top, SwatchWidth, height);
        });
        if (!m_title.IsEmpty()) {
            CRect text = CalcTextRect(0);
            // Moves the box from window to cell coordinates; the extra -2 cancels the shift in
            // CalcTextRect, so the drawn number sits 2 pixels above the edit's box. For a button
            // 80 wide, the text starts at 22 in cell 0 and at 182 in cell 2.
            text.OffsetRect(-m_rect.left, -m_rect.top - 2);
            for (int i = 0; i < CellCount; ++i) {
                CRect cellText = text;
                cellText.OffsetRect(i * width, 0);
                RenderNumber(m_memDC, i, cellText);
            }
        }
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_enabled ? m_frame : DisabledCell);
}

void ColorButtonEx::RenderNumber(HDC cache, int cell, const CRect& textRect)
{
    // The mode, colour and font are put back afterwards because the cached DC is used again for
    // the next cell.
    int previousMode = ::SetBkMode(cache, TRANSPARENT);
    COLORREF previousColor = ::SetTextColor(cache, IsDisabledCell(cell) ? DisabledNumberColor : NumberColor);
    HGDIOBJ previousFont = ::SelectObject(cache, GetDefaultFont());
    RECT rect = textRect;
    ::DrawTextW(cache, m_title.GetString(), m_title.GetLength(), &rect,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DrawWordEllipsis);
    ::SelectObject(cache, previousFont);
    ::SetTextColor(cache, previousColor);
    ::SetBkMode(cache, previousMode);
}

Gdiplus::Color ColorButtonEx::GetColor() const { return m_swatchColor; }

CString ColorButtonEx::GetTitleEx() const { return m_title; }

int ColorButtonEx::GetShowEdit() const { return m_showEdit; }

void ColorButtonEx::SetTextRect(CRect rect) { m_textRect = rect; }

CRect ColorButtonEx::GetTextRect() { return CalcTextRect(0); }

COLORREF ColorButtonEx::GetEditBKColor() const { return m_editBackColor; }

// The constructor's text colour 0xFFB8D3EF in COLORREF byte order, where blue comes first and
// there is no alpha.
COLORREF ColorButtonEx::GetEditTextColor() const { return 0xEFD3B8; }

// Only stores the pointer; the edit held before is not destroyed. Whichever one is held at the end
// goes to DestroyOwnedEditor in the destructor.
void ColorButtonEx::SetEditWindow(ValueEditWnd* editor) { m_editor = editor; }

ValueEditWnd* ColorButtonEx::GetEditWindow() const { return m_editor; }

void ColorButtonEx::SetGroupName(const wchar_t* name) { m_groupName = name ? name : L""; }

CString ColorButtonEx::GetGroupName() const { return m_groupName; }

void ColorButtonEx::ResetOthers() { ResetGroupCheck(); }

}

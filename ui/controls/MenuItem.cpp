/*
 * Keeps the state of a menu entry and paints it from a cached strip that holds one picture per
 * state, side by side. Mouse and keyboard changes go through ChangeState, which only asks the
 * parent for a repaint, since the picture for the new state is already in the strip. Changes to
 * what the pictures show, such as the tick, ask for a content repaint instead. A release over the
 * item goes to the parent as NotifyActionDone, and the parent decides what the click does.
 */
#include "ui/controls/MenuItem.h"

#include "platform/window/WinUser.h"
#include "ui/controls/ControlLook.h"
#include "ui/controls/MenuWnd.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    // One picture for each value of State, 0 to 3. The state is used directly as the picture's
    // position, so a new state needs a higher count here.
    constexpr int QuarterCount = 4;
    constexpr DWORD TitleColor = 0xFFFFFFFF;

}

MenuItem::MenuItem(MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
{
    m_alignment = 1;
    m_vAlignment = 4;
    m_frameCount = 3;
    m_highlightColor = Manager::GetSelectColor();
    // The mouse handlers and SetHover leave a disabled item alone, so its state has to be right
    // from the start.
    if (!enabled)
        m_state = StateDisabled;
}

MenuItem::~MenuItem()
{
    // The sub-menu is closed and not deleted, because it deletes itself with its window.
    if (GetPopupMenu())
        m_popupMenu->CloseWindow();
}

const wchar_t* MenuItem::GetClassNameW() { return L"MenuItem"; }

void MenuItem::Repaint(int flag)
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

int MenuItem::ChangeState(int state)
{
    if (state == m_state)
        return 0;
    m_state = state;
    Repaint(RepaintState);
    return 1;
}

// Returns the check value now in force: 0 for an item that is not checkable, and the old value for
// a disabled one, which keeps its check.
int MenuItem::SetCheck(int check)
{
    if (!m_checkable)
        return 0;
    if (!m_enabled)
        return m_check;
    bool changed = check != m_check;
    m_check = check;
    m_state = check ? StatePressed : StateNormal;
    // The tick is part of the cached image.
    if (changed)
        Repaint(RepaintContent);
    return m_check;
}

// Sets the value whatever m_checkable and m_enabled say, and repaints even if it is the same.
// Without a tick to redraw, only the state picture has to change.
void MenuItem::SetControlCheck(int check)
{
    m_check = check;
    m_state = check ? StatePressed : StateNormal;
    Repaint(m_checkable ? RepaintContent : RepaintState);
}

int MenuItem::SetHover(int hover)
{
    if (!m_enabled || m_separator)
        return 0;
    return ChangeState(hover ? StateHover : StateNormal);
}

void MenuItem::SetPopupMenu(MenuWnd* menu)
{
    m_popupMenu = menu;
    // The handle is taken now, so the menu must already have its window. Passed in earlier, it
    // would make IsPopup answer 1 while GetPopupMenu keeps returning null.
    m_popupWindow = menu ? menu->GetSafeHwnd() : nullptr;
    m_popup = menu ? 1 : 0;
}

MenuWnd* MenuItem::GetPopupMenu() const
{
    // A sub-menu deletes itself with its window: only a live window vouches for the object.
    return m_popupWindow && ::IsWindow(m_popupWindow) ? m_popupMenu : nullptr;
}

void MenuItem::SetHighlightImage(Gdiplus::Image* image, int width, int height)
{
    m_highlightImage = image;
    m_highlightWidth = width;
    m_highlightHeight = height;
}

void MenuItem::SetSecondImage(Gdiplus::Image* image, int width, int height)
{
    m_secondImage = image;
    m_secondWidth = width;
    m_secondHeight = height;
}

void MenuItem::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // An item that is enabled again returns to the state its check calls for; hover comes back
    // with the next mouse move.
    m_state = !enabled ? StateDisabled : m_check ? StatePressed : StateNormal;
    Repaint(RepaintContent);
}

int MenuItem::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    return ChangeState(PtInRect(point) ? StateHover : StateNormal);
}

int MenuItem::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    return ChangeState(StatePressed);
}

int MenuItem::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // A release alone is a click: the press may have started on another item.
    if (!PtInRect(point))
        return ChangeState(StateNormal);
    int changed = ChangeState(StateHover);
    // The result was saved beforehand because the parent may close the menu during this call; no
    // member is read after it.
    m_parent->OnBaseMessage(m_id, NotifyActionDone, 0, 0);
    return changed;
}

void MenuItem::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    // Hidden entries are given an empty rectangle by the menu's layout and end here.
    if (width <= 0 || height <= 0)
        return;
    int quarters = m_separator ? 1 : QuarterCount;
    // While m_update is set, the strip is reused and only the copy at the end runs.
    if (!m_update) {
        UpdateMemDC(dc, quarters * width, height);
        Gdiplus::Graphics graphics(m_memDC);
        for (int i = 0; i < quarters; ++i) {
            ::BitBlt(m_memDC, i * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            // Hover is highlighted, and so is pressed unless the item is checkable: there, pressed
            // means checked and the tick alone shows it.
            if (m_separator || !(i == StateHover || (i == StatePressed && !m_checkable)))
                continue;
            // The inset is taken off both sides: with width 100 and inset 2, the hover picture is
            // filled from x 102 to 198.
            Gdiplus::Rect highlight(i * width + m_frameInset, 0, width - 2 * m_frameInset, height);
            if (m_highlightImage) {
                graphics.DrawImage(
                    m_highlightImage, highlight, 0, 0, m_highlightWidth, m_highlightHeight, Gdiplus::UnitPixel);
            } else {
                Gdiplus::SolidBrush fill(m_highlightColor);
                graphics.FillRectangle(&fill, highlight);
            }
        }
        if (m_separator && m_image)
            graphics.DrawImage(
                m_image, Gdiplus::Rect(0, 0, width, height), 0, 0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
        Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
        if (!m_title.IsEmpty() && family) {
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
            graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
            Gdiplus::StringFormat format;
            format.SetAlignment(AlignmentOf(m_alignment, 1, 2));
            format.SetLineAlignment(AlignmentOf(m_vAlignment, 4, 8));
            format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
            Gdiplus::SolidBrush normal { Gdiplus::Color(TitleColor) };
            Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
            for (int i = 0; i < quarters; ++i) {
                // The width shrinks by the inset, so the text ends at its own picture's edge:
                // width 100 and inset 30 put the text of picture 2 at x 230 to 300.
                Gdiplus::RectF layout(static_cast<float>(i * width + m_textInset), 0.0f,
                    static_cast<float>(width - m_textInset), static_cast<float>(height));
                graphics.DrawString(
                    m_title, m_title.GetLength(), &font, layout, &format, i == StateDisabled ? &disabled : &normal);
            }
        }
        // The mouse moves a checked item between hover and normal while m_check stays, so the tick
        // must be in each picture.
        if (m_checkable && m_check) {
            // A tick in the left margin of every quarter.
            graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            for (int i = 0; i < quarters; ++i) {
                Gdiplus::Pen pen(Gdiplus::Color(i == StateDisabled ? DisabledTitleColor : TitleColor), 2.0f);
                float x = static_cast<float>(i * width + m_frameInset + 8);
                float middle = static_cast<float>(height) / 2.0f;
                graphics.DrawLine(&pen, x, middle, x + 3.0f, middle + 4.0f);
                graphics.DrawLine(&pen, x + 3.0f, middle + 4.0f, x + 10.0f, middle - 4.0f);
            }
        }
    }
    // Selects the source column: at width 200, StateDisabled copies from x 600. A separator has
    // just the one picture.
    int shown = m_separator ? 0 : m_state;
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, shown * width, 0, SRCCOPY);
}

CString MenuItem::GetGroupName() const { return m_groupName; }

void MenuItem::SetGroupName(CString name) { m_groupName = name; }

CString MenuItem::GetValue() const { return m_value; }

void MenuItem::SetSeparator(int separator) { m_separator = separator; }

int MenuItem::IsSeparator() const { return m_separator; }

int MenuItem::IsPopup() const { return m_popup; }

int MenuItem::IsHover() const { return m_state == StateHover ? 1 : 0; }

void MenuItem::SetFrameWidth(int width) { m_frameInset = width; }

int MenuItem::GetCheck() const { return m_check; }

void MenuItem::SetCheckable(int checkable) { m_checkable = checkable; }

int MenuItem::IsCheckable() const { return m_checkable; }

int MenuItem::GetState() const { return m_state; }

int MenuItem::GetFrameWidth() const { return m_frameInset; }

void MenuItem::SetTextInset(int inset) { m_textInset = inset; }

int MenuItem::GetTextInset() const { return m_textInset; }

void MenuItem::SetHighlightColor(Gdiplus::Color color) { m_highlightColor = color; }

Gdiplus::Color MenuItem::GetHighlightColor() const { return m_highlightColor; }

CString MenuItem::GetGroupValue() const { return CString(); }

int MenuItem::ResetGroupCheck() { return 1; }

MenuWnd* MenuItem::GetParentMenu() const { return nullptr; }

void MenuItem::ShowPopupMenu() { }

}

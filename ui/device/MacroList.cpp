/*
 * Gives the shared list box its scaled row geometry, its own row drawing and a two-part click. The
 * design row height is kept apart from its scaled value, which goes to the base as the pitch. A
 * press remembers the old selection, and the release either takes the hovered row and tells the
 * parent whether the row or its button area was hit, or puts the old selection back. A double
 * click opens the editor over the text, and that row's own text is then left undrawn.
 */
#include "ui/device/MacroList.h"

#include "ui/core/CEditWindow.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr int DefaultRowHeight = 36;
    constexpr int DragMargin = 60;
    constexpr Gdiplus::ARGB DefaultTextColor = 0xFFB8D3EF;
    constexpr int ButtonRightMargin = 15;
    constexpr int TextLeft = 15;
    constexpr int TextRightReserve = 50;
    constexpr int MacroEditorLinePadding = 6;

}

MacroList::MacroList(MObject* parent, UINT id, CRect rect, int visible)
    : ListBoxBase(parent, id, rect, visible, DefaultRowHeight, DragMargin)
    , m_rowHeight(DefaultRowHeight)
{
    SetTextColor(Gdiplus::Color(DefaultTextColor));
}

int MacroList::SetImage(const wchar_t* file, int count) { return LoadRowStrip(m_rowStrip, file, count); }

int MacroList::SetEditImage(const wchar_t* file, int) { return LoadButtonStrip(m_buttonStrip, file); }

// Truncates, so a length of 15 at scale 1.5 gives 22, not 23.
int MacroList::AtScale(int length) const { return static_cast<int>(static_cast<float>(length) * m_scale); }

void MacroList::ApplyPitch() { ListBoxBase::SetItemHeight(AtScale(m_rowHeight)); }

void MacroList::SetItemHeight(int height)
{
    // Kept unscaled, so that repeated scale changes start from the design height and rounding does
    // not build up: 36 gives 54 at 1.5 and 36 again at 1.0.
    m_rowHeight = height;
    ApplyPitch();
}

void MacroList::SetScaleValue(float scale)
{
    m_scale = scale;
    // The pitch must be set before SetControlRect, which leads to PlaceButton and its centring by
    // m_itemHeight.
    ApplyPitch();
    // The scroll range follows the new pitch at once.
    SetControlRect(m_rect);
}

int MacroList::GetCurData()
{
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(GetItemData(m_selection));
}

// The editor covers the row's text: from where the text starts to the button's reserve, one line high in the
// row's middle.
CRect MacroList::GetTextRect()
{
    const CRect row = EditedRowOnScreen();
    if (row.IsRectEmpty())
        return row;
    // The line height follows the font size alone, not the list's scale: a font of 14 gives a line
    // of 20, which starts 8 below the top of a 36 pixel row.
    const int lineHeight = m_fontSize + MacroEditorLinePadding;
    const int top = row.top + (row.Height() - lineHeight) / 2;
    return CRect(row.left + AtScale(TextLeft), top, row.right - AtScale(TextRightReserve), top + lineHeight);
}

void MacroList::PlaceButton()
{
    // The frame size and right margin are not scaled. A 20 by 20 frame in a list 300 wide with a
    // pitch of 36 gives left 265 and top 8.
    const int left = m_rect.Width() - m_buttonStrip.frameWidth - ButtonRightMargin;
    const int top = (m_itemHeight - m_buttonStrip.height) / 2;
    m_buttonRect = CRect(left, top, left + m_buttonStrip.frameWidth, top + m_buttonStrip.height);
}

void MacroList::SetControlRect(CRect rect)
{
    // The base goes first because PlaceButton reads m_rect, not the argument.
    ListBoxBase::SetControlRect(rect);
    PlaceButton();
}

// The selection moves only with a notice of it: a press shows its row chosen, and a release away from the rows
// gives the selection back.
int MacroList::OnControlLButtonDown(UINT, CPoint point)
{
    // Saved before PressRow, which may move the selection; the release needs the old value.
    m_selectionBeforePress = m_selection;
    return PressRow(point);
}

int MacroList::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // The row under the pointer at release counts, even if the press was on another one.
    if (m_rect.PtInRect(point) && m_hoverRow != -1) {
        m_selection = m_hoverRow;
        CRect button = m_buttonRect;
        {
            CriticalSectionLock guard(&m_itemLock);
            if (IsShownRow(m_selection))
                button.OffsetRect(RowOnScreen(m_selection).TopLeft());
        }
        // Sent after the lock's scope has ended, so the parent's handler does not run with the row
        // lock held.
        Notify(button.PtInRect(point) ? NotifyButtonReleased : NotifyRowReleased, 0, 0);
    } else {
        CriticalSectionLock guard(&m_itemLock);
        // The list may have shrunk between press and release, so the old index is checked again
        // and falls back to -1.
        m_selection = IsValidIndex(m_selectionBeforePress) ? m_selectionBeforePress : -1;
    }
    Repaint(RepaintContent);
    return 1;
}

int MacroList::OnControlLButtonDblClk(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    if (!SelectHoverRowAt(point))
        return 1;
    ShowEdit();
    // The limit goes to the editor window, so it can be set only after ShowEdit. It restricts
    // typing and does not cut a longer name already in the editor.
    if (CEditWindow* editor = GetEditWindow())
        editor->SendMessageW(EM_LIMITTEXT, NameLimit, 0);
    Repaint(RepaintContent);
    return 1;
}

int MacroList::OnControlRButtonUp(UINT, CPoint point)
{
    if (!m_rect.PtInRect(point))
        return m_enabled ? 1 : 0;
    return ReleaseRight(point, NotifyRightReleased, false);
}

void MacroList::DrawRows(Gdiplus::Graphics& graphics, int width)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize);
    Gdiplus::SolidBrush brush(m_textColor);
    // With editing off this is -1, which matches no row, so every shown row with text draws it.
    const int edited = m_editEnabled ? GetEditedItem() : -1;
    ForEachShownRow(width, [&](MacroItem& item, int i, int top) {
        DrawRowFrame(graphics, top, width, i == m_selection || i == m_hoverRow || i == edited, m_scale);
        // The editor shows the edited row's text.
        if (i == edited || !font || item.text.IsEmpty())
            return;
        graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
            Gdiplus::RectF(static_cast<Gdiplus::REAL>(AtScale(TextLeft)), static_cast<Gdiplus::REAL>(top),
                static_cast<Gdiplus::REAL>(width - AtScale(TextRightReserve)),
                static_cast<Gdiplus::REAL>(m_itemHeight)),
            &m_format, &brush);
    });
}

COLORREF MacroList::EditorBackground() const { return 0xFFFFFF; }

COLORREF MacroList::EditorText() const { return 0x050505; }

}

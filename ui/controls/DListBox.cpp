/*
 * Turns the shared list behaviour into a list of text rows: presses, edits and right releases go
 * to the base class, which keeps the rows, the selection and the scrolling. The button handlers
 * act on the hovered row found by an earlier mouse move, so a click needs that move to have come
 * first. When the buffer has to be drawn again, the base class calls DrawRows, which puts each
 * shown row's text over its frame.
 */
#include "ui/controls/DListBox.h"

#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {
    constexpr UINT ReleasedCode = 2;
    constexpr UINT RightReleasedCode = 5;
    constexpr int DefaultItemHeight = 36;
    constexpr int DragMargin = 60;
    constexpr int EditorInset = 6;
}

DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible)
    : ListBoxBase(parent, id, rect, visible, DefaultItemHeight, DragMargin)
{
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    // A row's text that does not fit ends in an ellipsis inside the row.
    m_format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
    m_alignment = 1;
    m_vAlignment = 4;
}

int DListBox::GetCurData()
{
    // GetItemData takes the same lock again, which a critical section allows to the thread that
    // holds it. With nothing selected the index is -1 and the result 0, the same as for a row
    // whose data is 0.
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(GetItemData(m_selection));
}

int DListBox::SetImage(const wchar_t* fileName, int frameCount)
{
    return LoadRowStrip(m_stripImage, fileName, frameCount);
}

int DListBox::SetEditImage(LPCWSTR file, int) { return LoadButtonStrip(m_editStrip, file); }

int DListBox::OnControlLButtonDown(UINT, CPoint point) { return PressRow(point); }

int DListBox::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // A release outside the list or over no row keeps the selection and reports nothing, yet the
    // list is still repainted and the result is 1.
    if (m_rect.PtInRect(point) && m_hoverRow != -1) {
        m_selection = m_hoverRow;
        Notify(ReleasedCode, 0, 0);
    }
    Repaint(RepaintContent);
    return 1;
}

int DListBox::OnControlLButtonDblClk(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    if (!SelectHoverRowAt(point))
        return 1;
    Repaint(RepaintContent);
    return 1;
}

int DListBox::OnControlRButtonDown(UINT, CPoint point) { return EditRowAt(point); }

int DListBox::OnControlRButtonUp(UINT, CPoint point) { return ReleaseRight(point, RightReleasedCode, false); }

CRect DListBox::GetTextRect()
{
    CRect row = EditedRowOnScreen();
    if (row.IsRectEmpty())
        return CRect();
    int rowHeight = row.Height();
    CRect rect(row.left + EditorInset, 0, row.right - EditorInset, 0);
    // The box is the font size plus the inset high and centred in the row: for a row 36 high at
    // 100 and a font size of 14, the top is 100 + (36 - 14 - 6) / 2 = 108 and the bottom 128.
    rect.top = row.top + (rowHeight - m_fontSize - EditorInset) / 2;
    rect.bottom = rect.top + m_fontSize + EditorInset;
    return rect;
}

void DListBox::DrawRows(Gdiplus::Graphics& graphics, int width)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize);
    Gdiplus::SolidBrush brush(m_textColor);
    ForEachShownRow(width, [&](ListBoxItem& item, int i, int top) {
        DrawRowFrame(graphics, top, width, i == m_selection || i == m_hoverRow, GetDrawScale());
        // Without a font the frames are still drawn and only the text is left out.
        if (font && !item.text.IsEmpty()) {
            graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(EditorInset), static_cast<Gdiplus::REAL>(top),
                    static_cast<Gdiplus::REAL>(width - 2 * EditorInset), static_cast<Gdiplus::REAL>(m_itemHeight)),
                &m_format, &brush);
        }
    });
}

COLORREF DListBox::EditorBackground() const { return 0xFFFFFF; }

COLORREF DListBox::EditorText() const { return 0x050505; }

}

/*
 * Paints the rows of a list box and supplies the colours and the rectangle for editing a row in
 * place. Mouse presses select the hovered row and report it to the owner, while a double click
 * hands over to the base class to open the editor. The row being edited is drawn without its text,
 * and GetTextRect gives the area for the editor, shifted by the same icon column that the drawing
 * uses.
 */
#include "ui/controls/MListBox.h"

#include "ui/core/MImageList.h"
#include "ui/core/MRender.h"

namespace DUI {

namespace {
    constexpr UINT PressedCode = 1;
    constexpr UINT RightReleasedCode = 5;
    constexpr int DefaultItemHeight = 30;
    constexpr int IconColumn = 30;
    constexpr int TextLeft = 5;
    constexpr int EditFrameCorner = 6;
    constexpr Gdiplus::ARGB DefaultTextColor = 0xFEFFFFFF;
    constexpr COLORREF DarkEditorText = 0x050505;
    constexpr int LightLuma = 128;

    // Height of the editor for one font size, and how many pixels it moves up from the centred
    // position.
    struct EditorBand {
        int fontSize;
        int height;
        int raise;
    };
    // The fonts the skins use get a band of their own; others take size + 6.
    constexpr EditorBand EditorBands[] = { { 8, 12, 0 }, { 10, 16, 0 }, { 14, 20, 1 } };
}

MListBox::MListBox(MObject* parent, UINT id, CRect rect, int visible)
    : ListBoxBase(parent, id, rect, visible, DefaultItemHeight, IconColumn)
    , m_highlightBrush(Gdiplus::Color(DefaultTextColor))
{
    SetTextColor(Gdiplus::Color(DefaultTextColor));
    m_format.SetAlignment(Gdiplus::StringAlignmentNear);
}

// The weights add up to 1000, so luma stays within 0 to 255. White gives 255 and is replaced by
// the dark colour; pure red gives 76 and is kept.
COLORREF MListBox::EditorText() const
{
    // The editor's background is near white: a light text colour would leave the typed text unreadable.
    int luma = (m_textColor.GetR() * 299 + m_textColor.GetG() * 587 + m_textColor.GetB() * 114) / 1000;
    if (luma > LightLuma)
        return DarkEditorText;
    return RGB(m_textColor.GetR(), m_textColor.GetG(), m_textColor.GetB());
}

int MListBox::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 1;
    if (m_rect.PtInRect(point)) {
        // The row comes from m_hoverRow and not from the point, so it is whatever row the hover
        // tracking last stored.
        m_selection = m_hoverRow;
        Notify(PressedCode, static_cast<WPARAM>(m_hoverRow), 0);
        HideEdit(0);
    }
    Repaint(RepaintContent);
    return 1;
}

int MListBox::OnControlLButtonUp(UINT, CPoint) { return 0; }

int MListBox::OnControlLButtonDblClk(UINT, CPoint point) { return EditRowAt(point); }

int MListBox::OnControlRButtonUp(UINT, CPoint point) { return ReleaseRight(point, RightReleasedCode, true); }

// The editor is centred in the row and then raised. In a row 30 high, font size 14 gives a height
// of 20 and a top offset of 10 / 2 - 1 = 4; size 12 has no band, so its height is 18 and its
// offset 6. Without an edited row on screen the result is empty.
CRect MListBox::GetTextRect()
{
    CRect row = EditedRowOnScreen();
    if (row.IsRectEmpty())
        return CRect();
    int height = m_fontSize + 6;
    int raise = 0;
    for (const EditorBand& band : EditorBands) {
        if (band.fontSize == m_fontSize) {
            height = band.height;
            raise = band.raise;
        }
    }
    CRect rect(row.left + 3, 0, row.right - 1, 0);
    rect.top = row.top + (row.Height() - height) / 2 - raise;
    rect.bottom = rect.top + height;
    if (m_imageList)
        rect.left += m_iconColumn;
    return rect;
}

void MListBox::DrawIcon(Gdiplus::Graphics& graphics, const ListBoxItem& item, int rowTop)
{
    if (!m_imageList)
        return;
    _M_IAMGELIST* entry = m_imageList->GetItemImageData(item.image);
    if (!entry || !entry->image)
        return;
    CSize size = m_imageList->GetIconSize();
    // Centres the icon in its column, then moves it by the text margin: a 16-pixel icon in a
    // column of 30 starts at 7 + 5 = 12.
    int left = (m_iconColumn - size.cx) / 2 + TextLeft;
    int top = rowTop + (m_itemHeight - size.cy) / 2;
    // The source starts at 0, 0 with the width of one frame, so only the first frame of an entry
    // is shown, scaled to the icon size.
    graphics.DrawImage(entry->image, Gdiplus::Rect(left, top, size.cx, size.cy), 0, 0, entry->frameWidth, entry->height,
        Gdiplus::UnitPixel);
}

void MListBox::DrawRows(Gdiplus::Graphics& graphics, int width)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize);
    const int textLeft = m_imageList ? m_iconColumn + TextLeft : TextLeft;
    const int rowHeight = m_itemHeight;
    Gdiplus::SolidBrush hoverFill(m_hoverColor);
    Gdiplus::SolidBrush selectFill(m_selectColor);
    ForEachShownRow(width, [&](ListBoxItem& item, int i, int top) {
        // The edited row gets the second frame of the strip as its background and keeps its icon,
        // but returns before the text so that the old text does not show around the editor.
        if (m_editEnabled && i == m_rowEditor.Row()) {
            if (m_image) {
                MRender::DrawImageFrame(
                    graphics, m_image, CRect(item.rect), m_frameWidth, 0, m_frameWidth, m_frameHeight, EditFrameCorner);
            }
            DrawIcon(graphics, item, top);
            return;
        }
        const Gdiplus::Brush* textBrush = m_textBrush;
        if (i == m_hoverRow || i == m_selection) {
            // Hover wins over selection when both fall on the same row.
            graphics.FillRectangle(i == m_hoverRow ? &hoverFill : &selectFill, 0, top, width, rowHeight);
            textBrush = &m_highlightBrush;
        }
        DrawIcon(graphics, item, top);
        if (font && !item.text.IsEmpty()) {
            graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(textLeft), static_cast<Gdiplus::REAL>(top),
                    static_cast<Gdiplus::REAL>(width - textLeft), static_cast<Gdiplus::REAL>(rowHeight)),
                &m_format, textBrush);
        }
    });
}

// EditorText picks its colour on the assumption that this background is light, so change the two
// together.
COLORREF MListBox::EditorBackground() const { return 0xF8F8F7; }

}

#include "ui/controls/DListBox.h"

#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {
    constexpr UINT ReleasedCode = 2;
    constexpr UINT RightReleasedCode = 5;
    constexpr int DefaultItemHeight = 36;
    constexpr int DragMargin = 60;
    constexpr int EditImageFrames = 4;
    constexpr int EditorInset = 6;
}

DListBox::DListBox(MObject* parent, UINT id, CRect rect, int visible)
    : ListBoxBase(parent, id, rect, visible, DefaultItemHeight, DragMargin)
{
    m_format.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_alignment = 1;
    m_vAlignment = 4;
}

int DListBox::GetCurData()
{
    CriticalSectionLock guard(&m_itemLock);
    return IsValidIndex(m_selection) ? static_cast<int>(m_items[static_cast<std::size_t>(m_selection)]->data) : 0;
}

int DListBox::SetImage(const wchar_t* fileName, int frameCount)
{
    m_image = nullptr;
    m_stripImage.reset();
    if (!fileName || frameCount < 1)
        return 0;
    m_stripImage = ImageStore::Load(GetSkinDirectory() + fileName);
    if (!m_stripImage)
        return 0;
    m_image = m_stripImage.get();
    m_frameCount = frameCount;
    m_frameWidth = static_cast<int>(m_stripImage->GetWidth()) / frameCount;
    m_frameHeight = static_cast<int>(m_stripImage->GetHeight());
    Repaint(RepaintContent);
    return 1;
}

int DListBox::SetEditImage(LPCWSTR file, int)
{
    m_editImage.reset();
    m_editImageFrameWidth = 0;
    m_editImageHeight = 0;
    if (!file)
        return 0;
    m_editImage = ImageStore::Load(GetSkinDirectory() + file);
    if (!m_editImage)
        return 0;
    m_editImageFrameWidth = static_cast<int>(m_editImage->GetWidth()) / EditImageFrames;
    m_editImageHeight = static_cast<int>(m_editImage->GetHeight());
    Repaint(RepaintContent);
    return 1;
}

int DListBox::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_rect.PtInRect(point) && m_hoverRow != -1) {
        m_selection = m_hoverRow;
        HideEdit(0);
    }
    Repaint(RepaintContent);
    return 1;
}

int DListBox::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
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

int DListBox::OnControlRButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    if (!SelectHoverRowAt(point))
        return 1;
    ShowEdit();
    Repaint(RepaintContent);
    return 1;
}

int DListBox::OnControlRButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int previous = m_selection;
    m_selection = m_hoverRow;
    if (m_rect.PtInRect(point))
        Notify(RightReleasedCode, static_cast<WPARAM>(m_selection), 0);
    if (m_selection != previous)
        Repaint(RepaintContent);
    return 1;
}

CRect DListBox::GetTextRect()
{
    CRect row = EditedRowOnScreen();
    if (row.IsRectEmpty())
        return CRect();
    int rowHeight = row.Height();
    CRect rect(row.left + EditorInset, 0, row.right - EditorInset, 0);
    rect.top = row.top + (rowHeight - m_fontSize - EditorInset) / 2;
    rect.bottom = rect.top + m_fontSize + EditorInset;
    return rect;
}

void DListBox::DrawRows(Gdiplus::Graphics& graphics, int width)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize);
    Gdiplus::SolidBrush brush(m_textColor);
    const int rowHeight = m_itemHeight;
    CriticalSectionLock guard(&m_itemLock);
    int last = std::min(m_lastVisible, static_cast<int>(m_items.size()) - 1);
    for (int i = m_firstVisible; i <= last; ++i) {
        ListBoxItem& item = *m_items[static_cast<std::size_t>(i)];
        int top = rowHeight * (i - m_firstVisible);
        item.rect = { 0, top, width, top + rowHeight };
        if (m_image) {
            int frame = (i == m_selection || i == m_hoverRow) ? 1 : 0;
            graphics.DrawImage(m_image, Gdiplus::Rect(0, top, width, rowHeight - 1), frame * m_frameWidth, 0,
                m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
        }
        if (font && !item.text.IsEmpty()) {
            graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
                Gdiplus::RectF(0, static_cast<Gdiplus::REAL>(top), static_cast<Gdiplus::REAL>(width),
                    static_cast<Gdiplus::REAL>(rowHeight)),
                &m_format, &brush);
        }
    }
}

COLORREF DListBox::EditorBackground() const { return 0xFFFFFF; }

COLORREF DListBox::EditorText() const { return 0x050505; }

}

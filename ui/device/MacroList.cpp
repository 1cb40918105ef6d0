#include "ui/device/MacroList.h"

#include "ui/core/CEditWindow.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

namespace DUI {

namespace {

    constexpr int DefaultRowHeight = 36;
    constexpr int DragMargin = 60;
    constexpr Gdiplus::ARGB DefaultTextColor = 0xFFB8D3EF;
    constexpr int ButtonFrames = 4;
    constexpr int ButtonRightMargin = 15;
    constexpr int TextLeft = 15;
    constexpr int TextRightReserve = 50;
    constexpr int NameLimit = 30;
    constexpr int MacroEditorLinePadding = 6;

    std::shared_ptr<Gdiplus::Image> LoadSkinImage(const wchar_t* file)
    {
        return file ? ImageStore::Load(GetSkinDirectory() + file) : nullptr;
    }

}

MacroList::MacroList(MObject* parent, UINT id, CRect rect, int visible)
    : ListBoxBase(parent, id, rect, visible, DefaultRowHeight, DragMargin)
    , m_rowHeight(DefaultRowHeight)
{
    SetTextColor(Gdiplus::Color(DefaultTextColor));
}

int MacroList::SetImage(const wchar_t* file, int count)
{
    m_image = nullptr;
    m_rowStrip = count >= 1 ? LoadSkinImage(file) : nullptr;
    if (!m_rowStrip)
        return 0;
    m_image = m_rowStrip.get();
    m_frameCount = count;
    m_frameWidth = static_cast<int>(m_rowStrip->GetWidth() / static_cast<UINT>(count));
    m_frameHeight = static_cast<int>(m_rowStrip->GetHeight());
    Repaint(RepaintContent);
    return 1;
}

int MacroList::SetEditImage(const wchar_t* file, int)
{
    m_buttonStrip = LoadSkinImage(file);
    m_buttonFrameWidth = m_buttonStrip ? static_cast<int>(m_buttonStrip->GetWidth()) / ButtonFrames : 0;
    m_buttonHeight = m_buttonStrip ? static_cast<int>(m_buttonStrip->GetHeight()) : 0;
    if (!m_buttonStrip)
        return 0;
    Repaint(RepaintContent);
    return 1;
}

void MacroList::ApplyPitch()
{
    ListBoxBase::SetItemHeight(static_cast<int>(static_cast<float>(m_rowHeight) * m_scale));
}

void MacroList::SetItemHeight(int height)
{
    m_rowHeight = height;
    ApplyPitch();
}

void MacroList::SetScaleValue(float scale)
{
    m_scale = scale;
    ApplyPitch();
    // The scroll range follows the new pitch at once.
    SetControlRect(m_rect);
}

int MacroList::GetCurData()
{
    CriticalSectionLock guard(&m_itemLock);
    return IsValidIndex(m_selection) ? static_cast<int>(m_items[static_cast<size_t>(m_selection)]->data) : 0;
}

// The editor covers the row's text: from where the text starts to the button's reserve, one line high in the
// row's middle.
CRect MacroList::GetTextRect()
{
    const CRect row = EditedRowOnScreen();
    if (row.IsRectEmpty())
        return row;
    const int lineHeight = m_fontSize + MacroEditorLinePadding;
    const int top = row.top + (row.Height() - lineHeight) / 2;
    return CRect(row.left + TextLeft, top, row.right - TextRightReserve, top + lineHeight);
}

void MacroList::PlaceButton()
{
    const int left = m_rect.Width() - m_buttonFrameWidth - ButtonRightMargin;
    const int top = (m_itemHeight - m_buttonHeight) / 2;
    m_buttonRect = CRect(left, top, left + m_buttonFrameWidth, top + m_buttonHeight);
}

void MacroList::SetControlRect(CRect rect)
{
    ListBoxBase::SetControlRect(rect);
    PlaceButton();
}

int MacroList::OnControlLButtonDown(UINT, CPoint point)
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

int MacroList::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_rect.PtInRect(point) && m_hoverRow != -1) {
        m_selection = m_hoverRow;
        CRect button = m_buttonRect;
        {
            CriticalSectionLock guard(&m_itemLock);
            if (IsShownRow(m_selection))
                button.OffsetRect(RowOnScreen(m_selection).TopLeft());
        }
        Notify(button.PtInRect(point) ? NotifyButtonReleased : NotifyRowReleased, 0, 0);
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
    if (CEditWindow* editor = GetEditWindow())
        editor->SendMessageW(EM_LIMITTEXT, NameLimit, 0);
    Repaint(RepaintContent);
    return 1;
}

int MacroList::OnControlRButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const int previous = m_selection;
    m_selection = m_hoverRow;
    if (m_rect.PtInRect(point))
        Notify(NotifyRightReleased, static_cast<WPARAM>(m_selection), 0);
    if (m_selection != previous)
        Repaint(RepaintContent);
    return 1;
}

void MacroList::DrawRows(Gdiplus::Graphics& graphics, int width)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize);
    Gdiplus::SolidBrush brush(m_textColor);
    const int pitch = m_itemHeight;
    const int edited = m_editEnabled ? GetEditedItem() : -1;
    CriticalSectionLock guard(&m_itemLock);
    const int last = std::min(m_lastVisible, static_cast<int>(m_items.size()) - 1);
    for (int i = m_firstVisible; i <= last; ++i) {
        MacroItem& item = *m_items[static_cast<size_t>(i)];
        const int top = pitch * (i - m_firstVisible);
        item.rect = { 0, top, width, top + pitch };
        if (m_image) {
            const bool lit = i == m_selection || i == m_hoverRow || i == edited;
            graphics.DrawImage(m_image, Gdiplus::Rect(0, top, width, pitch - 1), lit ? m_frameWidth : 0, 0,
                m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
        }
        // The editor shows the edited row's text.
        if (i == edited || !font || item.text.IsEmpty())
            continue;
        graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
            Gdiplus::RectF(static_cast<Gdiplus::REAL>(TextLeft), static_cast<Gdiplus::REAL>(top),
                static_cast<Gdiplus::REAL>(width - TextRightReserve), static_cast<Gdiplus::REAL>(pitch)),
            &m_format, &brush);
    }
}

COLORREF MacroList::EditorBackground() const { return 0xFFFFFF; }

COLORREF MacroList::EditorText() const { return 0x050505; }

}

/*
 * Keeps a row of buttons, draws them and turns mouse input over them into messages to the parent.
 * Render lays the buttons out and stores each rectangle in its item; mouse moves test those
 * rectangles to set the hover index, and a press or release turns that index into the selection.
 * The item list and the rectangles are guarded by one critical section, while hover and selection
 * are atomics. Hit tests therefore follow the last drawing, not the latest change to the items.
 */
#include "ui/device/ReporteCtrl.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr int FirstButtonX = 11;
    constexpr int ButtonWidth = 98;
    // Between two buttons' outlines where the control is too narrow for the design's step.
    constexpr int LeastGap = 4;
    constexpr float CornerRadius = 10.0f;
    constexpr float OutlineWidth = 2.0f;
    constexpr Gdiplus::ARGB ButtonFill = 0xFF231C14;
    constexpr INT SingleLine = Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;

}

ReporteCtrl::ReporteCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
{
    InitializeCriticalSection(&m_itemLock);
}

ReporteCtrl::~ReporteCtrl()
{
    m_items.clear();
    DeleteCriticalSection(&m_itemLock);
}

int ReporteCtrl::AddItem(CString text, int keyValue, int extraValue)
{
    auto item = std::make_unique<ReportItem>();
    item->text = text;
    item->keyValue = keyValue;
    item->extraValue = extraValue;
    // The index is taken under the same lock as the insertion, so an item added by another thread
    // cannot shift it.
    int index;
    {
        CriticalSectionLock guard(&m_itemLock);
        m_items.push_back(std::move(item));
        index = static_cast<int>(m_items.size()) - 1;
    }
    // The repaint is requested after the lock is released, since Render takes the same lock.
    UpdateControl(RepaintContent, 0);
    return index;
}

int ReporteCtrl::DeleteAllItems()
{
    {
        CriticalSectionLock guard(&m_itemLock);
        m_items.clear();
        // Both indices are reset with the list, or they would mark whichever items are added next
        // at those positions.
        m_hover = -1;
        m_selection = -1;
    }
    UpdateControl(RepaintContent, 0);
    return 1;
}

// The index is not checked against the items: -1, or any other index outside them, leaves no
// button marked as selected.
void ReporteCtrl::SetSelectItem(int index)
{
    if (index == m_selection)
        return;
    m_selection = index;
    UpdateControl(RepaintContent, 0);
}

// The first item with this value wins, and a value that no item has leaves the selection as it
// was.
void ReporteCtrl::SetSelectItemValue(int keyValue)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (m_items[i]->keyValue == keyValue) {
                m_selection = static_cast<int>(i);
                break;
            }
        }
    }
    UpdateControl(RepaintContent, 0);
}

int ReporteCtrl::GetItemCount()
{
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(m_items.size());
}

int ReporteCtrl::GetItemKeyValue(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return 0;
    return m_items[static_cast<size_t>(index)]->keyValue;
}

CString ReporteCtrl::GetItemKeyName(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return CString();
    return m_items[static_cast<size_t>(index)]->text;
}

void ReporteCtrl::SetItemText(int index, CString text)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return;
        ReportItem& item = *m_items[static_cast<size_t>(index)];
        if (item.text == text)
            return;
        item.text = text;
    }
    UpdateControl(RepaintContent, 0);
}

CRect ReporteCtrl::GetItemRect(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return CRect();
    return CRect(m_items[static_cast<size_t>(index)]->button);
}

// The two arcs and the lines that join them make a strip r wide with the rounded left corners, and
// a plain rectangle fills the rest. The rectangle starts one pixel inside the strip so that no
// seam shows between them: with x 0, w 100 and r 10 it starts at 9, is 91 wide and ends at 100.
void ReporteCtrl::DrawRectange(
    Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill)
{
    Gdiplus::GraphicsPath corners;
    corners.AddArc(x, y, 2 * r, 2 * r, 180, 90);
    corners.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    corners.CloseFigure();
    Gdiplus::SolidBrush brush(fill);
    graphics.FillPath(&brush, &corners);
    graphics.FillRectangle(&brush, x + r - 1, y, w - r + 1, h);
}

void ReporteCtrl::DrawControl(HDC& dc, CRect)
{
    DrawBuffered(dc, [&](int, int) {
        Gdiplus::Graphics graphics(m_memDC);
        Render(graphics);
    });
}

void ReporteCtrl::Render(Gdiplus::Graphics& graphics)
{
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    std::unique_ptr<Gdiplus::Font> font;
    // Without a font family the buttons are still drawn, only without their text.
    if (family)
        font = std::make_unique<Gdiplus::Font>(family, Real(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(SingleLine);
    Gdiplus::SolidBrush text(m_textColor);
    const int height = m_rect.Height();
    // Held through the whole loop, because the drawing reads the items and also writes the
    // rectangles that the mouse handlers read.
    CriticalSectionLock guard(&m_itemLock);
    const int count = static_cast<int>(m_items.size());
    const int step = Step(count);
    // The 2 is the extra pixel on each side of the hit rectangle. At scale 1 a step of 93 gives 93
    // - 2 - 4 = 87, while the full step of 120 gives 114, which is cut to 98.
    const int buttonWidth = std::clamp(step - 2 - LeastGap, 1, DrawScaled(ButtonWidth));
    const float corner = CornerRadius * GetDrawScale();
    for (int index = 0; index < count; ++index) {
        ReportItem& item = *m_items[static_cast<size_t>(index)];
        const int x = DrawScaled(FirstButtonX) + step * index;
        item.button = CRect(x - 1, 0, x + buttonWidth + 1, height);
        bool marked = index == m_hover || index == m_selection;
        MRender::DrawRoundRectange(graphics, Real(x), 1.0f, Real(buttonWidth), Real(height - 2), corner,
            marked ? Manager::m_select_color : Gdiplus::Color(ButtonFill), OutlineWidth, Gdiplus::Color(ButtonFill));
        if (font && !item.text.IsEmpty())
            graphics.DrawString(item.text.GetString(), item.text.GetLength(), font.get(),
                Gdiplus::RectF(Real(x - 1), 0.0f, Real(buttonWidth + 2), Real(height)), &format, &text);
    }
}

// The design's step at the control's scale, or the one that keeps the last button inside the control with the first
// one's margin.
int ReporteCtrl::Step(int count) const
{
    const int step = DrawScaled(ButtonStep);
    if (count < 2)
        return step;
    // At scale 1, four buttons in a width of 400 leave 400 - 22 - 98 = 280 for three steps, so the
    // step is 93 instead of 120. The lower limit of 1 keeps the step positive when the room is
    // negative.
    const int room = m_rect.Width() - 2 * DrawScaled(FirstButtonX) - DrawScaled(ButtonWidth);
    return std::clamp(room / (count - 1), 1, step);
}

void ReporteCtrl::SetControlRect(CRect rect)
{
    // The button rectangles keep their old places until the next Render works them out from the
    // new size.
    m_rect = rect;
    UpdateControl(RepaintContent, 0);
}

int ReporteCtrl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int hover = -1;
    if (m_rect.PtInRect(point)) {
        // Button rectangles are relative to the control, so the point is shifted before the tests.
        // An item not drawn yet has an empty rectangle and is never hit.
        CPoint local(point.x - m_rect.left, point.y - m_rect.top);
        CriticalSectionLock guard(&m_itemLock);
        int count = static_cast<int>(m_items.size());
        int current = m_hover;
        // A move within the hovered button ends here, without a search or a repaint.
        if (current >= 0 && current < count && CRect(m_items[static_cast<size_t>(current)]->button).PtInRect(local))
            return 1;
        for (int i = 0; i < count && hover < 0; ++i)
            if (CRect(m_items[static_cast<size_t>(i)]->button).PtInRect(local))
                hover = i;
    }
    // exchange stores the new index and returns the old one in one step, so a repaint is requested
    // only when the hover really changed.
    if (m_hover.exchange(hover) != hover)
        UpdateControl(RepaintContent, 0);
    return 0;
}

void ReporteCtrl::NotifyAtHover(UINT code)
{
    // One read of the atomic keeps the stored selection and the reported index equal, even if the
    // hover changes meanwhile. The selection is set first, so a parent that calls GetSelectItem
    // while handling the message gets the new index.
    int hover = m_hover;
    m_selection = hover;
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, static_cast<WPARAM>(hover), 0);
}

int ReporteCtrl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 1;
    if (m_rect.PtInRect(point) && m_hover >= 0)
        NotifyAtHover(NotifyLButtonDown);
    UpdateControl(RepaintContent, 0);
    return 1;
}

int ReporteCtrl::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // No press is remembered: a press on button 0 released with button 2 hovered selects and
    // reports 2.
    if (m_rect.PtInRect(point) && m_hover >= 0)
        NotifyAtHover(NotifyActionDone);
    UpdateControl(RepaintContent, 0);
    return 1;
}

int ReporteCtrl::GetSelectItem() const { return m_selection; }

void ReporteCtrl::SetScaleValue(float scale) { m_scale = scale; }

int ReporteCtrl::GetHoverItem() const { return m_hover; }

float ReporteCtrl::GetScaleValue() const { return m_scale; }

}

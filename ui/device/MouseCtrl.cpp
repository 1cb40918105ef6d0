/*
 * Draws lines with label boxes over a picture and lets the pointer choose among them. Callouts
 * keep their points in picture coordinates; each drawing maps these by scale and origin and writes
 * the resulting label box back into the callout. Mouse moves test those stored boxes to set the
 * hover, and a click takes the hovered callout rather than testing the point itself, so drawing
 * and moving both come before a useful click. The callouts, hover, selection, scale and origin are
 * shared under the list's lock.
 */
#include "ui/device/MouseCtrl.h"

#include "ui/controls/ControlLook.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    // The line width stays the same at every scale, while the dot, gaps and label box are
    // multiplied by it.
    constexpr float LineWidth = 2.0f;
    constexpr float DotSize = 6.0f;
    // Labels run from a small gap beside the line's end to 67 scaled pixels from it.
    constexpr float LabelGap = 1.0f;
    // A lit label on the left keeps a wider gap, so its near edge moves 2 scaled pixels away from
    // the line; a right label keeps the same gap lit or not.
    constexpr float LitLeftLabelGap = 3.0f;
    constexpr float LabelReach = 67.0f;
    constexpr float LabelHalfHeight = 13.0f;
    constexpr int LabelCorner = 6;
    constexpr float LabelPadding = 6.0f;
    constexpr Gdiplus::ARGB LineColor = 0xFFFFFFFF;
    constexpr Gdiplus::ARGB LitTextColor = 0xFF050505;

    // Cuts toward zero. MapPoint and DrawCallout both round through it, so a mapped point falls on
    // the same pixel as the drawn line's end.
    int Truncated(float value) { return static_cast<int>(value); }

}

MouseCtrl::MouseCtrl(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
    , m_labelFormat(NoWrapMeasureTrailingSpaces)
{
    // One format serves both measuring and drawing, so the width found by LabelWidening matches
    // the text as drawn.
    m_labelFormat.SetAlignment(Gdiplus::StringAlignmentCenter);
    m_labelFormat.SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

MouseCtrl::~MouseCtrl() = default;

void MouseCtrl::Repaint() { UpdateControl(RepaintContent, 0); }

int MouseCtrl::AddItem(CString text, int key, int side, CPoint first, CPoint second)
{
    // Filled in completely before it joins the list, so a drawing cannot meet a half-set callout.
    auto callout = std::make_unique<MouseLabelItem>();
    callout->text = text;
    callout->key = key;
    callout->side = side;
    callout->first = first;
    callout->second = second;
    const int index = m_callouts.Add(std::move(callout));
    Repaint();
    return index;
}

int MouseCtrl::DeleteAllItems()
{
    m_callouts.Clear();
    Repaint();
    return 1;
}

void MouseCtrl::SetSelectItem(int index)
{
    // Selecting from code repaints but sends the parent no notice, unlike a click.
    if (m_callouts.Select(index))
        Repaint();
}

int MouseCtrl::GetSelectItem() { return m_callouts.Selection(); }

void MouseCtrl::SetItemText(int index, CString text)
{
    if (m_callouts.Change(index, &MouseLabelItem::text, text))
        Repaint();
}

// A bad index gives 0, which a callout added with key 0 gives as well.
int MouseCtrl::GetItemKeyValue(int index) { return m_callouts.Read(index, &MouseLabelItem::key, 0); }

CString MouseCtrl::GetItemText(int index) { return m_callouts.Read(index, &MouseLabelItem::text, CString()); }

void MouseCtrl::SetKeyText(int key, CString text)
{
    m_callouts.ChangeFirstWithKey(key, &MouseLabelItem::text, text);
    Repaint();
}

int MouseCtrl::GetItemCount() { return m_callouts.Count(); }

CRect MouseCtrl::GetItemRect(int index)
{
    return m_callouts.DrawnRect(index, &MouseLabelItem::labelRect, m_rect.TopLeft());
}

void MouseCtrl::SetScaleValue(float scale)
{
    CriticalSectionLock guard(m_callouts.Lock());
    // No repaint is asked for here or in SetOrigin. Until the next drawing, labels are still hit
    // and reported at their old boxes.
    m_scale = scale;
}

void MouseCtrl::SetOrigin(CPoint origin)
{
    CriticalSectionLock guard(m_callouts.Lock());
    m_origin = origin;
}

CPoint MouseCtrl::MapPoint(CPoint picturePoint)
{
    CriticalSectionLock guard(m_callouts.Lock());
    // The point is scaled and truncated before the offsets are added. With the control at (200,
    // 100), origin (10, 20) and scale 1.5, the point (100, 40) maps to (360, 180).
    return CPoint(m_rect.left + m_origin.x + Truncated(static_cast<float>(picturePoint.x) * m_scale),
        m_rect.top + m_origin.y + Truncated(static_cast<float>(picturePoint.y) * m_scale));
}

// Callouts are stored relative to the control, so a move needs no new layout; the caller sees to
// the repaint.
void MouseCtrl::SetControlRect(CRect rect) { m_rect = rect; }

void MouseCtrl::DrawControl(HDC& dc, CRect)
{
    if (m_rect.IsRectEmpty())
        return;
    DrawBuffered(dc, [&](int, int) {
        Gdiplus::Graphics graphics(m_memDC);
        DrawCallouts(graphics);
    });
}

void MouseCtrl::DrawCallouts(Gdiplus::Graphics& graphics)
{
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font;
    if (Gdiplus::FontFamily* family = GetFontFamily(m_fontFace))
        font = std::make_unique<Gdiplus::Font>(
            family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    // Held over the whole loop, because DrawCallout reads the scale and origin and writes each
    // label box that mouse moves test.
    CriticalSectionLock guard(m_callouts.Lock());
    for (int i = 0; i < m_callouts.Count(); ++i) {
        const bool lit = i == m_callouts.selection || i == m_callouts.hover;
        DrawCallout(graphics, m_callouts[i], lit, font.get());
    }
}

void MouseCtrl::DrawCallout(Gdiplus::Graphics& graphics, MouseLabelItem& callout, bool lit, const Gdiplus::Font* font)
{
    const float s = m_scale;
    // These coordinates start at the control's corner, so unlike MapPoint they leave out m_rect's
    // position.
    const int x1 = m_origin.x + Truncated(static_cast<float>(callout.first.x) * s);
    const int y1 = m_origin.y + Truncated(static_cast<float>(callout.first.y) * s);
    const int x2 = m_origin.x + Truncated(static_cast<float>(callout.second.x) * s);
    const int y2 = m_origin.y + Truncated(static_cast<float>(callout.second.y) * s);
    Gdiplus::Pen pen(lit ? Manager::m_select_color : Gdiplus::Color(LineColor), LineWidth);
    graphics.DrawLine(&pen, x1, y1, x2, y2);

    const bool right = callout.side == MouseLabelItem::RightSide;
    const auto fx1 = static_cast<float>(x1);
    const auto fy1 = static_cast<float>(y1);
    const auto fx2 = static_cast<float>(x2);
    const auto fy2 = static_cast<float>(y2);
    // The dot goes at the end away from the label: the first point for a right label, the second
    // for a left one. It reaches 5 scaled pixels outward and 1 back over the point.
    if (right)
        graphics.DrawEllipse(&pen, fx1 - 5 * s, fy1 - 3 * s, DotSize * s, DotSize * s);
    else
        graphics.DrawEllipse(&pen, fx2 - s, fy2 - 3 * s, DotSize * s, DotSize * s);

    const float leftGap = lit ? LitLeftLabelGap : LabelGap;
    const float widening = LabelWidening(graphics, callout.text, font);
    // At scale 1 without widening, a right label for a second point (100, 50) spans 101 to 167
    // across and 37 to 63 down. A left label for a first point (200, 50) spans 133 to 199, or to
    // 197 when lit. The widening is added on the far edge, so the edge by the line stays put.
    CRect label = right ? CRect(Truncated(fx2 + LabelGap * s), Truncated(fy2 - LabelHalfHeight * s),
                      Truncated(fx2 + LabelReach * s + widening), Truncated(fy2 + LabelHalfHeight * s))
                        : CRect(Truncated(fx1 - LabelReach * s - widening), Truncated(fy1 - LabelHalfHeight * s),
                            Truncated(fx1 - leftGap * s), Truncated(fy1 + LabelHalfHeight * s));
    // Stored before the early return below, so a callout without text or font can still be hovered
    // and clicked.
    callout.labelRect = label;
    if (m_image)
        MRender::DrawImageFrame(
            graphics, m_image, label, lit ? m_frameWidth : 0, 0, m_frameWidth, m_frameHeight, LabelCorner);
    if (!font || callout.text.IsEmpty())
        return;
    Gdiplus::SolidBrush brush(lit ? Gdiplus::Color(LitTextColor) : m_textColor);
    graphics.DrawString(callout.text, callout.text.GetLength(), font,
        Gdiplus::RectF(static_cast<float>(label.left), static_cast<float>(label.top), static_cast<float>(label.Width()),
            static_cast<float>(label.Height())),
        &m_labelFormat, &brush);
}

// How much wider than its box a label must be for the whole of its text, padded like the box's corners.
float MouseCtrl::LabelWidening(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font* font) const
{
    if (!font || text.IsEmpty())
        return 0.0f;
    Gdiplus::RectF bounds;
    graphics.MeasureString(text, text.GetLength(), font, Gdiplus::PointF(0.0f, 0.0f), &m_labelFormat, &bounds);
    // At scale 1 a text measured at 80 needs 92 with padding; the box is 66 wide, so it grows by
    // 26. At 1.5 the same 80 needs 98 and fits the box of 99, so the result is 0.
    const float needed = bounds.Width + 2.0f * LabelPadding * m_scale;
    return std::max(0.0f, needed - (LabelReach - LabelGap) * m_scale);
}

int MouseCtrl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const bool inside = m_rect.PtInRect(point) != 0;
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    int previous;
    int hover = -1;
    {
        CriticalSectionLock guard(m_callouts.Lock());
        // Read before MoveHover, which may overwrite it; the comparison below decides whether to
        // repaint.
        previous = m_callouts.hover;
        if (!m_callouts.MoveHover(local, inside, &MouseLabelItem::labelRect))
            return 1;
        hover = m_callouts.hover;
    }
    // Done after the lock is released. A move that reaches this point returns 0 even when it has
    // just entered a label.
    if (hover != previous)
        Repaint();
    return 0;
}

int MouseCtrl::Click(CPoint point, UINT code)
{
    int chosen = -1;
    {
        CriticalSectionLock guard(m_callouts.Lock());
        // A click away from the labels keeps the selection and sends nothing.
        if (m_rect.PtInRect(point) && m_callouts.hover != -1) {
            m_callouts.selection = m_callouts.hover;
            chosen = m_callouts.selection;
        }
    }
    // The index was copied under the lock and is sent after its release, so the parent may call
    // back into the list from its handler.
    if (chosen != -1 && m_parent)
        m_parent->OnBaseMessage(m_id, code, static_cast<WPARAM>(chosen), 0);
    Repaint();
    return 1;
}

// Press and release both select, so pressing on callout 1 and releasing on callout 2 reports 1
// with the first code and 2 with the second. When disabled, a press still returns 1 but a release
// returns 0.
int MouseCtrl::OnControlLButtonDown(UINT, CPoint point) { return m_enabled ? Click(point, NotifyPressed) : 1; }

int MouseCtrl::OnControlLButtonUp(UINT, CPoint point) { return m_enabled ? Click(point, NotifyReleased) : 0; }

}

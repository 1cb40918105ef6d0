/*
 * Shows a row of cards, one per stage, each with a coloured band above its value, and lets the
 * user select a card, ask for its colour or type a new value. Changes to the stages are made under
 * m_stageLock, add to the stale area in m_stale and request a repaint; DrawControl then renews the
 * stale part of a kept memory image. A single in-place editor serves all the cards, and its text
 * goes into the selected stage when the edit is closed. Card and entry rectangles are relative to
 * the control, whereas m_rect, the pointer and the paint rectangle share the window's coordinates.
 */
#include "ui/device/DPIControl.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/OwnedEditor.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"
#include "ui/device/ValueEditWnd2.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <utility>

namespace DUI {

namespace {

    constexpr int EntryLeft = 24;
    constexpr int EntryRightInset = 21;
    constexpr int EntryTop = 51;
    constexpr int EntryBottom = 71;
    constexpr float CornerRadius = 10.0f;
    constexpr float OutlineWidth = 2.0f;
    constexpr Gdiplus::ARGB CardFill = 0xFF231C14;
    constexpr Gdiplus::ARGB LightInk = 0xFFFFFFFF;
    constexpr Gdiplus::ARGB DarkInk = 0xFF050505;
    // The relative luminance above which dark text stands out more than white.
    constexpr double DarkInkThreshold = 0.179;
    const wchar_t* const CardFace = L"Arial";

    Gdiplus::Color Opaque(COLORREF color)
    {
        return Gdiplus::Color(0xFF, GetRValue(color), GetGValue(color), GetBValue(color));
    }

    double LinearChannel(BYTE channel)
    {
        // The luminance weights apply to linear light, so the sRGB curve of the stored byte is
        // undone first.
        const double value = channel / 255.0;
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    }

    // The ink a caption needs on a band of the user's colour: dark on light colours, white on dark ones.
    Gdiplus::Color InkOn(COLORREF fill)
    {
        // White gives 1 and pure red 0.2126, both above the threshold and so with dark ink; pure
        // blue gives 0.0722 and gets white.
        const double luminance = 0.2126 * LinearChannel(GetRValue(fill)) + 0.7152 * LinearChannel(GetGValue(fill))
            + 0.0722 * LinearChannel(GetBValue(fill));
        return Gdiplus::Color(luminance > DarkInkThreshold ? DarkInk : LightInk);
    }

    CString Decimal(int value)
    {
        CString text;
        text.Format(L"%d", value);
        return text;
    }

    // The leading digits of a typed value; 0 without any, held to the range of an int.
    int TypedValue(const CString& text)
    {
        // wcstoll stops at the ends of its own range, so even a very long run of digits reaches
        // the clamp as a large number and not as a wrapped one.
        long long value = std::wcstoll(text.GetString(), nullptr, 10);
        return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    }

    void DrawShape(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path, Gdiplus::Color fill, int outline)
    {
        // The outline goes first and the fill covers its inner half, so about one of the pen's two
        // pixels stays visible around the shape.
        if (outline) {
            Gdiplus::Pen pen(Manager::m_select_color, OutlineWidth);
            graphics.DrawPath(&pen, &path);
        }
        Gdiplus::SolidBrush brush(fill);
        graphics.FillPath(&brush, &path);
    }

}

DPIControl::DPIControl(MObject* parent, UINT id, CRect rect, int visible, int)
    : MPanel(parent, id, rect, visible)
{
    InitializeCriticalSection(&m_stageLock);
}

DPIControl::~DPIControl()
{
    // Setup gave the editor a pointer to this control, so the editor goes while the stages and the
    // lock still exist.
    DestroyEditor();
    m_stages.clear();
    DeleteCriticalSection(&m_stageLock);
}

// m_editor is cleared before the window is destroyed, so code that runs during the destruction
// finds no editor.
void DPIControl::DestroyEditor() { DestroyOwnedEditor(std::exchange(m_editor, nullptr)); }

void DPIControl::OnWindowThread(const std::function<void()>& call)
{
    // Without a manager, or when HandToWindowThread returns false, the call is made at once on the
    // current thread, so it is not lost.
    if (!m_manager || !m_manager->HandToWindowThread(call))
        call();
}

// Computes a stage's rectangles from its index, the scale and the control's height. For a stage
// already in the list the caller must hold m_stageLock.
void DPIControl::PlaceStage(DPIItem& item, int index) const
{
    // The step is scaled and truncated before it is multiplied, which keeps the cards evenly
    // spaced. A step of 125 at scale 1.25 becomes 156, so card 4 would start at 624 and not at
    // 625.
    const int x = Scaled(CardStep) * index;
    const int width = Scaled(m_cardWidth);
    item.card = CRect(x, 0, x + width, m_rect.Height());
    item.entry
        = CRect(x + Scaled(EntryLeft), Scaled(EntryTop), x + width - Scaled(EntryRightInset), Scaled(EntryBottom));
}

int DPIControl::AddItem(int value, int color)
{
    auto item = std::make_unique<DPIItem>();
    item->value = value;
    item->color = static_cast<COLORREF>(color);
    int index;
    {
        CriticalSectionLock guard(&m_stageLock);
        index = static_cast<int>(m_stages.size());
        // The stage is placed before it joins the list, so no other thread can find it there
        // without its rectangles.
        PlaceStage(*item, index);
        m_stages.push_back(std::move(item));
    }
    RepaintAll();
    return index;
}

void DPIControl::ClearList()
{
    // A value being typed belongs to its stage: it is committed before the stages go.
    OnWindowThread([this] { HideEdit(); });
    {
        CriticalSectionLock guard(&m_stageLock);
        m_stages.clear();
        // The old hover index would name a card that is gone. Selection 0 means that the first
        // stage added next is the selected one.
        m_hover = -1;
        m_selection = 0;
    }
    RepaintAll();
}

void DPIControl::SetDPIValue(int index, int value)
{
    // The rectangle is copied out under the lock, because the stage may be removed as soon as the
    // lock is released.
    CRect card;
    {
        CriticalSectionLock guard(&m_stageLock);
        if (index < 0 || index >= static_cast<int>(m_stages.size()))
            return;
        DPIItem& stage = *m_stages[static_cast<size_t>(index)];
        stage.value = value;
        card = stage.card;
        // The union keeps areas that went stale earlier and have not been painted yet.
        m_stale.UnionRect(&m_stale, &card);
    }
    RepaintCard(card);
}

void DPIControl::SetDPIColorValue(int index, int color)
{
    CRect card;
    {
        CriticalSectionLock guard(&m_stageLock);
        if (index < 0 || index >= static_cast<int>(m_stages.size()))
            return;
        // The caption needs no separate change: RenderCard picks its ink from this colour each
        // time it draws.
        DPIItem& stage = *m_stages[static_cast<size_t>(index)];
        stage.color = static_cast<COLORREF>(color);
        card = stage.card;
        m_stale.UnionRect(&m_stale, &card);
    }
    RepaintCard(card);
}

void DPIControl::RepaintCard(CRect card)
{
    // A slider drag changes one stage per step: the other cards, and what lies beneath them, stay as they are.
    m_update = 0;
    // The paint request needs window coordinates, so the card is moved by the control's corner.
    card.OffsetRect(m_rect.left, m_rect.top);
    UpdateControl(card, 0, RepaintState);
}

void DPIControl::SetUpdate(int update, COLORREF backColor)
{
    // Asked from outside, for a change beneath the control: every card is drawn on it anew.
    if (!update) {
        CriticalSectionLock guard(&m_stageLock);
        m_stale = CRect(0, 0, m_rect.Width(), m_rect.Height());
    }
    MPanel::SetUpdate(update, backColor);
}

void DPIControl::RepaintAll()
{
    {
        CriticalSectionLock guard(&m_stageLock);
        m_stale = CRect(0, 0, m_rect.Width(), m_rect.Height());
    }
    UpdateControl(RepaintContent, 0);
}

int DPIControl::GetDPIValue(int index)
{
    // An index below the range and one beyond the last stage give different codes, so the caller
    // can tell the two apart.
    if (index < 0)
        return ValueBelowRange;
    CriticalSectionLock guard(&m_stageLock);
    if (index >= static_cast<int>(m_stages.size()))
        return ValueAboveRange;
    return m_stages[static_cast<size_t>(index)]->value;
}

int DPIControl::GetDPIColorValue(int index)
{
    CriticalSectionLock guard(&m_stageLock);
    // The 0 for a bad index is also the value of a black stage; a caller that must tell them apart
    // has to check the index against GetItemCount.
    if (index < 0 || index >= static_cast<int>(m_stages.size()))
        return 0;
    return static_cast<int>(m_stages[static_cast<size_t>(index)]->color);
}

int DPIControl::GetItemCount()
{
    CriticalSectionLock guard(&m_stageLock);
    return static_cast<int>(m_stages.size());
}

CRect DPIControl::GetCardRect(int index)
{
    CriticalSectionLock guard(&m_stageLock);
    if (index < 0 || index >= static_cast<int>(m_stages.size()))
        return CRect();
    return CRect(m_stages[static_cast<size_t>(index)]->card);
}

CRect DPIControl::GetEntryRect(int index)
{
    CriticalSectionLock guard(&m_stageLock);
    if (index < 0 || index >= static_cast<int>(m_stages.size()))
        return CRect();
    return CRect(m_stages[static_cast<size_t>(index)]->entry);
}

void DPIControl::SetSelectItem(int index)
{
    OnWindowThread([this, index] {
        // The edit is closed before the selection changes, because CloseEdit writes the typed text
        // to whichever stage is selected at that moment. The index is stored unchecked, and the
        // code that looks up a stage with it checks the range.
        HideEdit();
        m_selection = index;
    });
    RepaintAll();
}

void DPIControl::Select(int index)
{
    // The exchange stores the new index and returns the old one in a single step, so selecting the
    // same card again costs no repaint.
    if (m_selection.exchange(index) != index)
        RepaintAll();
}

void DPIControl::Notify(UINT code)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, 0, 0);
}

bool DPIControl::IsEditShown() const
{
    // The editor window is kept and reused between edits, so its existence is not enough: only a
    // visible one means that a value is being typed.
    return m_editor && ::IsWindow(m_editor->GetSafeHwnd()) && ::IsWindowVisible(m_editor->GetSafeHwnd());
}

// Opens the editor over the selected stage's entry. It does nothing when the control is disabled
// or the selection names no stage.
void DPIControl::ShowEdit()
{
    if (!m_enabled)
        return;
    const int selection = m_selection;
    CRect target;
    int value;
    {
        CriticalSectionLock guard(&m_stageLock);
        if (selection < 0 || selection >= static_cast<int>(m_stages.size()))
            return;
        // Rectangle and value are copied out so that the window calls below run without the lock
        // taken here.
        target = m_stages[static_cast<size_t>(selection)]->entry;
        value = m_stages[static_cast<size_t>(selection)]->value;
    }
    target.OffsetRect(m_rect.left, m_rect.top);
    if (m_editor && ::IsWindow(m_editor->GetSafeHwnd())) {
        // The font is sent again on reuse, since the scale may have changed after the last edit.
        m_editor->SendMessageW(WM_SETFONT, reinterpret_cast<WPARAM>(GetDefaultFont()), 0);
        m_editor->MoveWindow(&target, 1);
    } else {
        DestroyEditor();
        m_editor = new ValueEditWnd2;
        // If the window cannot be set up, the editor is dropped and the parent hears nothing of an
        // edit.
        if (!m_editor->Setup(this, target)) {
            DestroyEditor();
            return;
        }
    }
    m_title = Decimal(value);
    m_editor->SetWindowTextW(m_title.GetString());
    m_editor->ShowWindow(SW_SHOW);
    // Start and end are both the text length, so nothing is selected and the caret stands after
    // the last digit.
    m_editor->SendMessageW(EM_SETSEL, static_cast<WPARAM>(m_title.GetLength()), m_title.GetLength());
    m_editor->SetFocus();
    m_focused = 1;
    // The report comes last, so the parent's handler finds the editor filled, visible and focused.
    Notify(NotifyEditShown);
}

// Ends an edit and keeps what was typed; CancelEdit is the way to drop it.
void DPIControl::HideEdit()
{
    m_focused = 0;
    if (!IsEditShown())
        return;
    const int selection = m_selection;
    if (selection < 0 || selection >= GetItemCount())
        return;
    // The parent is told while the editor is still visible and holds the text, so its handler can
    // read it with GetEditText. CloseEdit stores the value after that.
    Notify(NotifyEditEnded);
    CloseEdit();
}

// Drops the typed text: the title goes back to the stage's own value, the editor is concealed, and
// the parent gets no report.
void DPIControl::CancelEdit()
{
    m_focused = 0;
    if (!IsEditShown())
        return;
    {
        CriticalSectionLock guard(&m_stageLock);
        if (m_selection >= 0 && m_selection < static_cast<int>(m_stages.size()))
            m_title = Decimal(m_stages[static_cast<size_t>(m_selection)]->value);
    }
    m_editor->Conceal();
    RepaintAll();
}

void DPIControl::CloseEdit()
{
    // The owner's handler may have closed the edit or changed the stages meanwhile.
    if (!IsEditShown())
        return;
    CString typed;
    m_editor->GetWindowTextW(typed);
    bool changed = false;
    {
        CriticalSectionLock guard(&m_stageLock);
        const int selection = m_selection;
        if (selection >= 0 && selection < static_cast<int>(m_stages.size())) {
            DPIItem& stage = *m_stages[static_cast<size_t>(selection)];
            m_title = Decimal(stage.value);
            // The comparison is of texts. If the owner's handler has already stored the typed
            // value, they match and nothing is changed; a typed "1200x" over 800 differs and is
            // stored as 1200.
            if (typed != m_title) {
                stage.value = TypedValue(typed);
                changed = true;
            }
        }
    }
    if (changed)
        RepaintAll();
    m_editor->Conceal();
}

CString DPIControl::GetEditText() { return EditedText(m_editor, IsEditShown(), m_title); }

// Changes the stored title alone, not the stage's value or the text in the editor window. A null
// text is ignored.
void DPIControl::SetEditText(const wchar_t* text)
{
    if (text && m_title != text)
        m_title = text;
}

void DPIControl::SetControlTitle(const wchar_t* title)
{
    if (!title || m_title == title)
        return;
    m_title = title;
    // Unlike SetEditText, this also passes the text to the editor window, whether it is visible or
    // not.
    if (m_editor && ::IsWindow(m_editor->GetSafeHwnd()))
        m_editor->SetWindowTextW(title);
    RepaintAll();
}

// The in-place editor writes at the size the cards draw their values.
HFONT DPIControl::GetDefaultFont() { return GdiFontOf(CardFace, Scaled(m_fontSize)); }

int DPIControl::SetControlFocus(int focus)
{
    MControl::SetControlFocus(focus);
    if (!m_visible || !m_enabled)
        return 0;
    // Losing the focus commits the typed value, just as a press on another card does.
    if (!focus)
        HideEdit();
    m_focused = focus;
    RepaintAll();
    return 1;
}

// Truncates to whole pixels for rectangles: 21 at scale 1.25 is 26.25 and becomes 26. ScaledReal
// keeps the fraction for drawing.
int DPIControl::Scaled(int value) const { return static_cast<int>(static_cast<float>(value) * m_scale); }

float DPIControl::ScaledReal(float value) const { return value * m_scale; }

void DPIControl::SetScaleValue(float scale)
{
    // A scale of zero or less would collapse or mirror the cards, so it is ignored.
    if (scale <= 0.0f || scale == m_scale)
        return;
    m_scale = scale;
    {
        CriticalSectionLock guard(&m_stageLock);
        for (size_t i = 0; i < m_stages.size(); ++i)
            PlaceStage(*m_stages[i], static_cast<int>(i));
    }
    RepaintAll();
}

void DPIControl::SetControlRect(CRect rect)
{
    m_rect = rect;
    {
        CriticalSectionLock guard(&m_stageLock);
        // The cards take their height from m_rect, so a new rectangle means placing them again.
        for (size_t i = 0; i < m_stages.size(); ++i)
            PlaceStage(*m_stages[i], static_cast<int>(i));
    }
    RepaintAll();
}

// Draws a shape with round upper corners and a flat lower edge. That edge lies at y + h - r, so
// the shape is shorter than h: RenderCard's band at scale 1 has y = 2, h = 45 and r = 10 and ends
// at 37, just above the lower part that starts at 38.
void DPIControl::DrawRectange(
    Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill, int outline)
{
    Gdiplus::GraphicsPath path;
    path.AddLine(x + r, y, x + w - r, y);
    path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270.0f, 90.0f);
    path.AddLine(x + w, y + r, x + w, y + h - r);
    path.AddLine(x + w, y + h - r, x, y + h - r);
    path.AddLine(x, y + h - r, x, y + r);
    path.AddArc(x, y, 2 * r, 2 * r, 180.0f, 90.0f);
    path.CloseFigure();
    DrawShape(graphics, path, fill, outline);
}

// The counterpart with a flat top and round lower corners. It uses the full height: on a card 100
// high at scale 1, y = 38 and h = 60 bring the lower edge to 98.
void DPIControl::DrawRectange2(
    Gdiplus::Graphics& graphics, float x, float y, float w, float h, float r, Gdiplus::Color fill, int outline)
{
    Gdiplus::GraphicsPath path;
    path.AddLine(x, y, x + w, y);
    path.AddLine(x + w, y, x + w, y + h - r);
    path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0.0f, 90.0f);
    path.AddLine(x + w - r, y + h, x + r, y + h);
    path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90.0f, 90.0f);
    path.AddLine(x, y + h - r, x, y);
    path.CloseFigure();
    DrawShape(graphics, path, fill, outline);
}

// Gives the area of the memory image to draw again, relative to the control. It reads m_stale
// without locking, so the caller must hold m_stageLock.
CRect DPIControl::PartToRenew(const CRect& update) const
{
    const CRect whole(0, 0, m_rect.Width(), m_rect.Height());
    // With no kept image, or one of another size, there is nothing to reuse and the whole control
    // is drawn.
    if (!m_memDC || m_memCx != whole.Width() || m_memCy != whole.Height())
        return whole;
    // A kept image is renewed where it went stale and the paint reaches: the rest of it still holds the cards as
    // they are, and what changed beyond the paint's rectangle waits for the paint its request brings.
    CRect painted = update;
    painted.OffsetRect(-m_rect.left, -m_rect.top);
    CRect part;
    // If x 100 to 200 is stale and the paint covers x 150 to 400, the part runs from 150 to 200.
    part.IntersectRect(&m_stale, &painted);
    return part;
}

// Answers, in window coordinates, what a paint of this rectangle would renew; the stale area
// itself stays unchanged.
CRect DPIControl::RenewedPart(const CRect& update)
{
    CriticalSectionLock guard(&m_stageLock);
    CRect part = PartToRenew(update);
    part.OffsetRect(m_rect.left, m_rect.top);
    return part;
}

void DPIControl::DrawControl(HDC& dc, CRect update)
{
    const int width = m_rect.Width();
    const int height = m_rect.Height();
    if (!m_update) {
        CRect part;
        bool staleLeft = false;
        {
            // The stale area is read and cleared under one lock, so a change made by another
            // thread afterwards marks it anew and is not lost.
            CriticalSectionLock guard(&m_stageLock);
            part = PartToRenew(update);
            CRect covered;
            covered.IntersectRect(&m_stale, &part);
            // If the paint does not cover the whole stale area, all of it stays marked, as one
            // rectangle cannot describe every remainder.
            staleLeft = !m_stale.IsRectEmpty() && covered != m_stale;
            if (!staleLeft)
                m_stale.SetRectEmpty();
            UpdateMemDC(dc, width, height);
        }
        ::BitBlt(m_memDC, part.left, part.top, part.Width(), part.Height(), dc, m_rect.left + part.left,
            m_rect.top + part.top, SRCCOPY);
        ::SetBkMode(m_memDC, TRANSPARENT);
        Gdiplus::Graphics graphics(m_memDC);
        // The clip matches the background just copied. Beyond it the kept cards would be drawn
        // over themselves, and their smoothed edges would grow heavier.
        graphics.SetClip(Gdiplus::Rect(part.left, part.top, part.Width(), part.Height()));
        Render(graphics);
        // m_update goes back to zero so that the next paint enters this branch again and renews
        // the rest.
        if (staleLeft)
            m_update = 0;
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, 0, SRCCOPY);
}

void DPIControl::Render(Gdiplus::Graphics& graphics)
{
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::FontFamily* family = GetFontFamily(CardFace);
    // The lock is held for the whole loop, so no stage can be removed while its card is being
    // drawn.
    CriticalSectionLock guard(&m_stageLock);
    for (size_t i = 0; i < m_stages.size(); ++i) {
        DPIItem& item = *m_stages[i];
        PlaceStage(item, static_cast<int>(i));
        RenderCard(graphics, item, static_cast<int>(i), family);
    }
}

// Draws one card from the back forward: outline, colour band, lower part, then the texts. The
// caller holds m_stageLock, as the item belongs to the list.
void DPIControl::RenderCard(Gdiplus::Graphics& graphics, const DPIItem& item, int index, Gdiplus::FontFamily* family)
{
    const int x = item.card.left;
    const int w = item.card.right - item.card.left;
    const int h = m_rect.Height();
    const bool hovered = index == m_hover;
    const bool selected = index == m_selection;
    const int part = m_hoverPart;
    // A hovered card outlines the part under the pointer; the selected one keeps its own outline as well.
    if (!hovered || selected)
        MRender::DrawRoundRectange(graphics, Real(x + 1), 1.0f, Real(w - 2), Real(h - 2), CornerRadius,
            selected ? Manager::m_select_color : Gdiplus::Color(CardFill), OutlineWidth, Gdiplus::Color(CardFill));
    // Part 0 is the band and part 1 the area below it, matching the values that OnControlMouseMove
    // stores in m_hoverPart.
    DrawRectange(graphics, Real(x + 2), 2.0f, Real(w - 4), ScaledReal(45.0f), CornerRadius, Opaque(item.color),
        hovered && part == 0);
    DrawRectange2(graphics, Real(x + 2), ScaledReal(38.0f), Real(w - 4), Real(h) - ScaledReal(40.0f), CornerRadius,
        Gdiplus::Color(CardFill), hovered && part == 1);
    // Without the font family the card is still drawn, but with no value or caption.
    if (!family)
        return;
    Gdiplus::Font font(family, ScaledReal(Real(m_fontSize)), Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    CString value = Decimal(item.value);
    Gdiplus::SolidBrush valueBrush { selected ? Manager::m_select_color : Gdiplus::Color(LightInk) };
    graphics.DrawString(value.GetString(), value.GetLength(), &font,
        Gdiplus::RectF(Real(x), ScaledReal(35.0f), Real(w), Real(h) - ScaledReal(30.0f)), &format, &valueBrush);
    CString caption;
    // Stages count from 0 in the code and from 1 on the screen, so index 0 reads "DPI 1".
    caption.Format(L"DPI %d", index + 1);
    Gdiplus::SolidBrush captionBrush { InkOn(item.color) };
    graphics.DrawString(caption.GetString(), caption.GetLength(), &font,
        Gdiplus::RectF(Real(x), ScaledReal(5.0f), Real(w), ScaledReal(30.0f)), &format, &captionBrush);
}

int DPIControl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // Once the pointer is outside, both the card and the part are forgotten; a repaint follows
    // only if a card was hovered.
    if (!m_rect.PtInRect(point)) {
        SetCursorEx(L"arrow");
        m_hoverPart = -1;
        if (m_hover.exchange(-1) != -1)
            RepaintAll();
        return 1;
    }
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    int hover = -1;
    {
        CriticalSectionLock guard(&m_stageLock);
        const int count = static_cast<int>(m_stages.size());
        const int current = m_hover;
        // The card already under the pointer is tried first, so a move within it just updates the
        // part. The range is checked because stages may have been removed since the last move.
        if (current >= 0 && current < count) {
            CRect card(m_stages[static_cast<size_t>(current)]->card);
            if (card.PtInRect(local)) {
                SetCursorEx(L"hand");
                int part = InBand(card, local) ? 0 : 1;
                // RepaintAll takes the lock a second time on this thread, which a Windows critical
                // section allows.
                if (m_hoverPart.exchange(part) != part)
                    RepaintAll();
                return 1;
            }
        }
        for (int i = 0; i < count && hover < 0; ++i)
            if (CRect(m_stages[static_cast<size_t>(i)]->card).PtInRect(local))
                hover = i;
    }
    SetCursorEx(L"arrow");
    // A move that enters a card records just the card. The part under the pointer and the hand
    // cursor come with the next move inside it.
    m_hoverPart = -1;
    if (m_hover.exchange(hover) != hover)
        RepaintAll();
    return 1;
}

int DPIControl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    // The card comes from the last mouse move, so a press with no hovered card does nothing.
    const int hover = m_hover;
    if (hover < 0)
        return 1;
    // The edit is closed before Select below changes the selection, so the typed value goes to the
    // card it was typed on.
    if (hover != m_selection)
        HideEdit();
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    CRect card = GetCardRect(hover);
    if (card.PtInRect(local)) {
        // A press on the band marks the card for a colour choice and leaves the selection as it
        // was.
        if (InBand(card, local))
            m_colorItem = hover;
        else
            Select(hover);
    }
    if (GetEntryRect(hover).PtInRect(local)) {
        // ShowEdit opens on the selected stage, so the selection has to be set first.
        Select(hover);
        ShowEdit();
    }
    SetCursorEx(L"hand");
    return 1;
}

int DPIControl::OnControlLButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    const int hover = m_hover;
    const CPoint local(point.x - m_rect.left, point.y - m_rect.top);
    // For an index with no stage this is an empty rectangle, which contains no point, so nothing
    // is reported.
    CRect card = GetCardRect(hover);
    if (hover >= 0 && card.PtInRect(local)) {
        if (InBand(card, local)) {
            // The index is stored before the report, so the parent's handler can ask GetColorItem
            // which card is meant. The other branch does the same with the selection.
            m_colorItem = hover;
            Notify(NotifySecondaryArea);
        } else {
            Select(hover);
            Notify(NotifyActionDone);
        }
    }
    SetCursorEx(L"arrow");
    return 1;
}

int DPIControl::GetSelectItem() const { return m_selection; }

int DPIControl::GetColorItem() const { return m_colorItem; }

int DPIControl::GetHoverItem() const { return m_hover; }

int DPIControl::GetHoverPart() const { return m_hoverPart; }

CString DPIControl::GetTitleEx() const { return m_title; }

// The control takes over the editor it is given: the destructor destroys whichever one it holds at
// the end.
void DPIControl::SetEditWindow(ValueEditWnd2* editor) { m_editor = editor; }

ValueEditWnd2* DPIControl::GetEditWindow() const { return m_editor; }

COLORREF DPIControl::GetEditBKColor() const { return 0xFFFFFF; }

COLORREF DPIControl::GetEditTextColor() const { return 0xFFFFFF; }

// Tests the height alone, so the caller must know already that the point is on the card. The
// band's lower limit itself belongs to the part below.
bool DPIControl::InBand(const CRect& card, CPoint local) const { return local.y < card.top + Scaled(BandHeight); }

}

/*
 * Keeps a check state and shows it through a cached strip in which frames 0 to 3 are unchecked and
 * 4 to 7 checked. Input handlers and setters combine m_check with a mouse state in FrameOf, store
 * the result in m_frame and ask for a repaint. The choice kind decides whether a click flips the
 * check or only sets it, with ResetOthers as the hook for clearing the rest of a group. DrawStrip
 * renders the images and leaves the titles to its caller's callback.
 */
#include "ui/controls/MChoiceButton.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/StateStrip.h"
#include "ui/core/ImgResInfo.h"
#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

namespace DUI {

namespace {

    constexpr UINT SpaceKey = 0x20;
    // Between the image and the title beside it.
    constexpr int TitleGap = 8;

}

MChoiceButton::MChoiceButton(
    MObject* parent, UINT id, CRect rect, const wchar_t* title, int visible, int enabled, Choice choice, int frameCount)
    : MControlFont(parent, id, rect, title, visible, enabled, 1)
    , m_choice(choice)
{
    m_tabStop = 1;
    m_frameCount = frameCount;
    SetVAlignment(4);
    // The mouse state serves directly as the frame, since an unchecked button adds 0 to it.
    if (!enabled)
        m_frame = MouseDisabled;
}

void MChoiceButton::Notify(UINT code, LPARAM lParam)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, 0, lParam);
}

// Returns 1 only when a repaint was requested, which the mouse handlers pass on as their own
// result.
int MChoiceButton::ChangeFrame(int frame)
{
    if (frame == m_frame)
        return 0;
    m_frame = frame;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MChoiceButton::SetCheck(int check)
{
    // A disabled button keeps its check, and the caller gets the standing value back. This method
    // itself sends no notification, unlike a click.
    if (!m_enabled)
        return m_check;
    m_frame = FrameOf(check, MouseNormal);
    if (check != m_check) {
        m_check = check;
        if (m_choice == Choice::Exclusive)
            ResetOthers();
        UpdateControl(RepaintState, 0);
    }
    return m_check;
}

int MChoiceButton::SetControlFocus(int focus)
{
    // The base class hears of the focus change even when the button is hidden or disabled; only
    // the rest is skipped.
    MControlFont::SetControlFocus(focus);
    if (!m_visible || !m_enabled)
        return 0;
    m_focus = focus;
    UpdateControl(RepaintContent, 0);
    return 1;
}

void MChoiceButton::SetControlEnabled(int enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // The check survives disabling: a checked button moves to the disabled frame of the upper four
    // and returns to its checked normal frame when enabled.
    m_frame = FrameOf(m_check, MouseStateOfEnabled());
    UpdateControl(RepaintState, 0);
}

int MChoiceButton::OnControlMouseMove(UINT, CPoint point)
{
    // While held, the pressed frame stays wherever the pointer goes; the release settles it.
    if (!m_enabled || m_held)
        return 0;
    return ChangeFrame(FrameOf(m_check, PtInRect(point) ? MouseHover : MouseNormal));
}

int MChoiceButton::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    m_held = 1;
    // Sets the flag that OnControlKeyDown needs before it accepts the space key.
    if (m_check)
        m_focus = 1;
    return ChangeFrame(FrameOf(m_check, MousePressed));
}

int MChoiceButton::OnControlLButtonUp(UINT, CPoint point)
{
    // The hold ends here even for a disabled button or a release outside, so no later release can
    // count as its click.
    int held = m_held;
    m_held = 0;
    if (!m_enabled)
        return 0;
    bool inside = PtInRect(point);
    int previousCheck = m_check;
    if (inside && held) {
        if (m_choice == Choice::Toggle) {
            m_check = !m_check;
        } else {
            m_check = 1;
            ResetOthers();
        }
        // m_check is updated before the parent is told, and the frame is worked out afterwards. If
        // the handler calls SetCheck, the frame below follows that newer value.
        Notify(NotifyClick, 0);
    }
    int changed = ChangeFrame(FrameOf(m_check, inside ? MouseHover : MouseNormal));
    return changed || m_check != previousCheck ? 1 : 0;
}

int MChoiceButton::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    bool accelerator = m_accelKey && key == m_accelKey && modifiers == m_accelModifiers;
    // Space needs the focus and no modifiers, while the accelerator works without focus.
    bool space = m_focus && key == SpaceKey && modifiers == 0;
    if (!accelerator && !space)
        return 0;
    if (m_enabled) {
        int previousCheck = m_check;
        m_check = m_choice == Choice::Toggle ? !m_check : 1;
        m_frame = FrameOf(m_check, MouseNormal);
        if (m_choice == Choice::Toggle) {
            // A toggle changes on each accepted key, so it always repaints; an exclusive choice
            // does so only when it was not checked before.
            UpdateControl(RepaintState, 0);
        } else if (!previousCheck) {
            ResetOthers();
            UpdateControl(RepaintState, 0);
        }
    }
    Notify(NotifyKeyCheck, m_check);
    return 1;
}

int MChoiceButton::TakeCachedImage(ImgResInfo* info, int frameCount)
{
    // A null entry leaves the current image, measures and frame count as they were.
    if (!info)
        return 0;
    m_frameCount = frameCount;
    m_image = info->image;
    m_frameWidth = info->frameWidth;
    m_frameHeight = info->height;
    return 1;
}

int MChoiceButton::SetCachedImage(UINT resourceId, CString resourceType, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeCachedImage(m_manager->AddImgResInfo(resourceId, resourceType, frameCount, 1), frameCount);
}

int MChoiceButton::SetCachedImage(const wchar_t* fileName, int frameCount)
{
    if (!m_manager)
        return 0;
    return TakeCachedImage(m_manager->AddImgResInfo(fileName, frameCount), frameCount);
}

void MChoiceButton::DrawStrip(HDC& dc, int frameCount, const std::function<void(Gdiplus::Graphics&)>& renderTitles)
{
    int height = m_rect.Height();
    if (!m_update) {
        UpdateMemDC(dc, frameCount * m_rect.Width(), height);
        const CSize frame(m_frameWidth, m_frameHeight);
        const CSize shown(DrawScaled(m_frameWidth), DrawScaled(m_frameHeight));
        StateStrip::Render(m_memDC, dc, m_rect, frameCount, [&](Gdiplus::Graphics& graphics, int i, const CRect& cell) {
            // The image sits at the cell's left edge, centred in height: a frame 16 high in a
            // button 30 high starts at y = 7.
            StateStrip::DrawFrame(
                graphics, m_image, frame, i, CRect(CPoint(cell.left, (height - shown.cy) / 2), shown));
        });
        Gdiplus::Graphics graphics(m_memDC);
        if (!m_title.IsEmpty())
            renderTitles(graphics);
    }
    StateStrip::Show(dc, m_memDC, m_rect, m_frame);
}

void MChoiceButton::RenderTitlesBeside(Gdiplus::Graphics& graphics, Gdiplus::Color checkedTextColor)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    std::unique_ptr<Gdiplus::Font> font = StateStrip::TitleFont(*this, m_fontSize);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::Size bounds = MRender::GetTextBounds(*font, format, m_title);
    int textWidth = bounds.Width;
    int textHeight = bounds.Height;
    int offsetX = m_alignment == 1 ? (width - textWidth) / 2 : m_alignment == 2 ? width - textWidth : 0;
    int offsetY = m_vAlignment == 4 ? (height - textHeight) / 2 : m_vAlignment == 8 ? height - textHeight : 0;
    Gdiplus::SolidBrush normal(m_textColor);
    Gdiplus::SolidBrush checked(checkedTextColor);
    Gdiplus::SolidBrush disabled { Gdiplus::Color(DisabledTitleColor) };
    // Fills eight cells, so the strip must have been made with eight frames. At scale 1, with a
    // width of 100, a frame 16 wide and no alignment offset, cell 2 has its title at x = 200 + 24
    // and 76 units of room.
    for (int i = 0; i < 8; ++i) {
        Gdiplus::Brush* brush = &normal;
        // Tested before the checked half, so a checked but disabled cell gets the disabled colour.
        if (i % 4 == MouseDisabled)
            brush = &disabled;
        else if (i >= 4)
            brush = &checked;
        Gdiplus::RectF layout(static_cast<float>(i * width + offsetX + TitleLeft()), static_cast<float>(offsetY + 2),
            static_cast<float>(width - offsetX - TitleLeft()), static_cast<float>(textHeight));
        graphics.DrawString(m_title, m_title.GetLength(), font.get(), layout, &format, brush);
    }
}

int MChoiceButton::TitleLeft() const { return DrawScaled(m_frameWidth + TitleGap); }

int MChoiceButton::WidthBeside()
{
    const int title = MeasureTextWidth(m_title);
    // Without a title the result is 0, not the image's width. At scale 1, a frame 16 wide and a
    // title of 40 give 24 + 40 = 64.
    return title > 0 ? TitleLeft() + title : 0;
}

int MChoiceButton::GetCheck() const { return m_check; }

int MChoiceButton::GetFrame() const { return m_frame; }

int MChoiceButton::FrameOf(int check, int mouse) const { return (check ? 4 : 0) + mouse; }

// Does nothing at this level; it is called once m_check already holds the new value.
void MChoiceButton::ResetOthers() { }

int MChoiceButton::MouseStateOfEnabled() const { return m_enabled ? MouseNormal : MouseDisabled; }

}

/*
 * Lays out a row or column of tabs, tracks the hovered and the selected one, and shows the page
 * that belongs to the selection. Changes to tabs or sizes lead to RefreshItems, which places each
 * tab's itemRect; mouse handling and drawing both work from those rectangles. Selecting a tab
 * sends a notice, then ShowPages makes one page visible and hides the others. The strip is drawn
 * once for each state into the memory DC, and DrawControl puts the visible strip together from
 * these copies. An index of -1 means no tab, for the selection as well as for the hover.
 */
#include "ui/controls/MTabCtrl.h"

#include "ui/controls/MTabLayout.h"

#include "ui/core/ControlCodes.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

#include <cwchar>

namespace DUI {

namespace {

    constexpr UINT NotifySelected = 2;
    constexpr int IconSize = 26;
    constexpr int IconLeft = 20;
    constexpr int TextLeft = 70;
    constexpr int IconTop = 10;

    int WidthOf(const RECT& rect) { return rect.right - rect.left; }
    int HeightOf(const RECT& rect) { return rect.bottom - rect.top; }

}

MTabCtrl::MTabCtrl(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1)
{
    m_frameCount = 3;
}

MTabCtrl::~MTabCtrl()
{
    // The tab images are loaded by InsertItem and belong to the strip, so they are freed here. The
    // pages are not touched.
    for (TabItemInfo& item : m_items)
        delete item.image;
}

const wchar_t* MTabCtrl::GetClassNameW() { return L"MTabCtrl"; }

LRESULT MTabCtrl::OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    return OnMessage(id, code, wParam, lParam);
}

LRESULT MTabCtrl::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // Messages from the pages climb on to the parent through its OnBaseMessage; without a parent
    // the answer is 0.
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int MTabCtrl::InsertItem(
    UINT id, const wchar_t* text, const wchar_t* imageFile, MControl* page, int frameCount, int width)
{
    TabItemInfo item;
    item.text = text ? text : L"";
    item.id = static_cast<int>(id);
    item.page = page;
    // A count of -1 stands for the usual three frames. A count of 0 is kept and leaves the frame
    // width at 0 below, which avoids a division by zero.
    item.frameCount = frameCount == -1 ? 3 : frameCount;
    if (imageFile && *imageFile)
        item.image = MRender::LoadImageFromFile(GetSkinDirectory() + imageFile);
    if (item.image) {
        item.imageHeight = static_cast<int>(item.image->GetHeight());
        item.frameWidth = item.frameCount > 0 ? static_cast<int>(item.image->GetWidth()) / item.frameCount : 0;
    }
    // An explicit width comes first, then the image's frame width, then the default. An image 78
    // wide with three frames gives a tab 26 wide.
    int tabWidth = width ? width : (item.frameWidth ? item.frameWidth : m_defaultTabWidth);
    // Just the width of this rectangle matters for now: RefreshItems may take it as the common tab
    // size and then sets the real position.
    item.itemRect = RECT { m_rect.left, m_rect.top, m_rect.left + tabWidth, m_rect.bottom };
    if (!m_items.empty())
        m_separators.push_back(RECT {});
    m_items.push_back(item);
    for (TabItemInfo& each : m_items)
        each.buttonState = 0;
    // The common size depends on the number of tabs, so it has to be fitted before RefreshItems
    // places them.
    FitItems();
    RefreshItems();
    return 1;
}

TabItemInfo* MTabCtrl::GetItemInfo(int index) { return ValidIndex(index) ? &m_items[index] : nullptr; }

// Shrinks the normal size so that all tabs share the span, but not below the minimum. With normal
// 120, minimum 60 and a span of 500, 3 tabs stay at 120, 5 tabs get 100 and 10 tabs get 60. A
// minimum of 0 or less switches shrinking off. Hidden tabs count as well.
int MTabCtrl::FitItemSize(int normal, int minimum, int span) const
{
    int size = normal;
    if (minimum > 0) {
        // This divides by the number of tabs, so callers must return early for an empty strip, as
        // FitItems, SetItemWidth and SetItemHeight do.
        int fit = span / GetItemCount();
        if (fit < normal)
            size = fit < minimum ? minimum : fit;
        else if (fit < minimum)
            size = minimum;
    }
    return size;
}

void MTabCtrl::FitItems()
{
    if (m_items.empty())
        return;
    if (m_type == TabVertical) {
        m_itemHeight
            = FitItemSize(m_normalItemHeight, m_minItemHeight, m_rect.bottom - m_padBottom - m_padTop - m_rect.top);
    } else {
        m_itemWidth
            = FitItemSize(m_normalItemWidth, m_minItemWidth, m_rect.right - m_padRight - m_padLeft - m_rect.left);
    }
}

void MTabCtrl::SetItemWidth(int normal, int minimum, int relayout)
{
    // The sizes are stored even while there are no tabs, because the FitItems call in InsertItem
    // reads them later.
    m_normalItemWidth = normal;
    m_minItemWidth = minimum;
    if (m_items.empty())
        return;
    int width = FitItemSize(normal, minimum, m_rect.right - m_padRight - m_padLeft - m_rect.left);
    if (width == m_itemWidth)
        return;
    m_itemWidth = width;
    // Without relayout the tabs keep their old rectangles until something else runs RefreshItems.
    if (relayout)
        RefreshItems();
}

void MTabCtrl::SetItemHeight(int normal, int minimum, int relayout)
{
    m_normalItemHeight = normal;
    m_minItemHeight = minimum;
    if (m_items.empty())
        return;
    int height = FitItemSize(normal, minimum, m_rect.bottom - m_padBottom - m_padTop - m_rect.top);
    if (height == m_itemHeight)
        return;
    m_itemHeight = height;
    if (relayout)
        RefreshItems();
}

// Places the visible tabs one after another from the padded corner, then repairs the selection and
// the hover, and shows the selected page. Run it after any change to the tabs, as hit tests and
// drawing trust the rectangles it leaves.
void MTabCtrl::RefreshItems()
{
    int x = m_rect.left + m_padLeft;
    int y = m_rect.top + m_padTop;
    for (size_t i = 0; i < m_items.size(); ++i) {
        TabItemInfo& item = m_items[i];
        if (ClearIfHidden(i))
            continue;
        if (m_type == TabHorizontal) {
            // A common size that is still zero is taken from the first visible tab and then holds
            // for the tabs after it.
            if (m_itemWidth == 0)
                m_itemWidth = WidthOf(item.itemRect);
            if (m_stripHeight == 0)
                m_stripHeight = item.imageHeight;
            item.itemRect = RECT { x, y, x + m_itemWidth, y + m_stripHeight };
            x += m_itemWidth;
        } else if (m_type == TabVertical) {
            if (m_itemHeight == 0)
                m_itemHeight = item.imageHeight;
            if (m_stripWidth == 0)
                m_stripWidth = WidthOf(item.itemRect);
            // In a vertical strip m_stripHeight is the height of one tab, and a gap of one pixel
            // follows each. With a height of 40, the tops lie at y, y + 41 and y + 82.
            item.itemRect = RECT { x, y, x + m_stripWidth, y + m_stripHeight };
            y += m_stripHeight + 1;
        }
    }
    int count = GetItemCount();
    // After a deletion the selection can lie past the end. It then moves to the last visible tab,
    // or to -1 if there is none: with tab 3 of four selected, deleting one leads to tab 2, if that
    // is visible.
    if (m_selected >= count) {
        m_selected = -1;
        for (int i = count - 1; i >= 0; --i) {
            if (m_items[i].visible) {
                m_selected = i;
                break;
            }
        }
    }
    if (m_hover >= count)
        m_hover = -1;
    // A hidden strip leaves the pages as its owner set them: a new size must not bring its page back.
    if (m_visible)
        ShowPages(m_selected);
    UpdateControl(RepaintContent, 0);
}

bool MTabCtrl::ClearIfHidden(size_t index)
{
    if (m_items[index].visible)
        return false;
    // An empty rectangle contains no point, so hit tests pass over a hidden tab without asking
    // whether it is visible.
    m_items[index].itemRect = RECT {};
    // The first tab adds no separator, so the last tab may have no entry here.
    if (index < m_separators.size())
        m_separators[index] = RECT {};
    return true;
}

// An index that matches no tab, such as -1, hides every page.
void MTabCtrl::ShowPages(int selected)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        MControl* page = m_items[i].page;
        if (!page)
            continue;
        int show = static_cast<int>(i) == selected ? 1 : 0;
        // Pages already in the wanted state are skipped, which makes it cheap to call this on
        // every layout.
        if (page->IsVisible() == show)
            continue;
        page->SetControlVisible(show);
        // A page that goes out of sight gives up its renderings, and the repaint below asks for
        // new content.
        if (!show)
            page->ReleaseRenderings();
        page->UpdateControl(RepaintContent, 1);
    }
}

// Returns the index selected before. The index is stored unchecked, and one without a tab hides
// all pages. Choosing the tab that is already selected sends the notice again.
int MTabCtrl::SetSelectItem(int index)
{
    int previous = m_selected;
    m_previous = m_selected;
    m_selected = index;
    m_hover = -1;
    // The notice goes out before the pages change, so at that point m_selected is already new
    // while the old page is still the visible one.
    SendMessageW(NotifySelected, static_cast<WPARAM>(index), 0);
    ShowPages(index);
    UpdateControl(RepaintState, 0);
    return previous;
}

void MTabCtrl::DeleteItem(int index)
{
    if (!ValidIndex(index))
        return;
    // The reference is good only until the erase below, so the page and the image have to be dealt
    // with first.
    TabItemInfo& item = m_items[index];
    if (item.page)
        RemoveControl(item.page);
    delete item.image;
    m_items.erase(m_items.begin() + index);
    // With one tab fewer the others may grow again. After the last tab is gone FitItems does
    // nothing, and RefreshItems sets the selection to -1.
    FitItems();
    RefreshItems();
}

int MTabCtrl::SetItemText(int index, CString text)
{
    if (!ValidIndex(index))
        return 0;
    // Only the stored text changes here; the strip shows it once its cached copies are drawn
    // again.
    m_items[index].text = text;
    return 1;
}

void MTabCtrl::SetItemVisible(int index, int visible)
{
    if (!ValidIndex(index))
        return;
    m_items[index].visible = visible;
    // The new layout closes the gap of a hidden tab or makes room again for one that returns.
    RefreshItems();
}

int MTabCtrl::GetItemVisible(int index) const { return ValidIndex(index) ? m_items[index].visible : 0; }

int MTabCtrl::GetItemID(int index) const { return ValidIndex(index) ? m_items[index].id : 0; }

void MTabCtrl::SetLeftRightPading(int left, int right)
{
    // The padding is only stored and takes effect with the next fit and layout.
    m_padLeft = left;
    m_padRight = right;
}

void MTabCtrl::SetTopBottomPading(int top, int bottom)
{
    m_padTop = top;
    m_padBottom = bottom;
}

void MTabCtrl::RefreshItemData()
{
    if (m_enabled) {
        RefreshItems();
        return;
    }
    // A disabled vertical strip keeps only its first slot; a horizontal one only drops hidden tabs.
    int x = m_rect.left + m_padLeft;
    int y = m_rect.top + m_padTop;
    for (size_t i = 0; i < m_items.size(); ++i) {
        // ClearIfHidden stands first so that it runs for every tab, in horizontal strips too. If
        // the first tab of a vertical strip is hidden, no tab keeps a slot.
        if (ClearIfHidden(i) || m_type != TabVertical)
            continue;
        m_items[i].itemRect = i == 0 ? RECT { x, y, x + m_stripWidth, y + m_stripHeight } : RECT {};
    }
    UpdateControl(RepaintContent, 0);
}

// Passing -1 hides the pages but leaves m_selected alone, so showing the strip again brings back
// the same page.
void MTabCtrl::SetTabCtrlVisible(int show) { ShowPages(show ? m_selected : -1); }

int MTabCtrl::PtInTabButton(CPoint point, TabItemInfo& item) const
{
    // The button's rectangle is relative to the strip's corner, while the point is in the same
    // coordinates as m_rect.
    CRect button(item.buttonRect);
    button.OffsetRect(m_rect.left, m_rect.top);
    return button.PtInRect(point);
}

void MTabCtrl::SetTabTooltip(int index, CString text)
{
    // Remembering the last index keeps the tooltip from being set anew at every mouse move over
    // the same tab. Leaving the strip resets it to -1.
    if (index != m_lastTooltip && ValidIndex(index) && m_items[index].showTip)
        SetTooltip(text, CRect(m_items[index].itemRect));
    m_lastTooltip = index;
}

MControl* MTabCtrl::CreatePanel(const wchar_t* className, UINT id, CRect rect)
{
    // The class name is tested for null first, since wcscmp must not be given a null pointer. Only
    // MTabLayout pages can be made here.
    if (!className || std::wcscmp(className, L"MTabLayout") != 0)
        return nullptr;
    auto* page = new MTabLayout(this, id, rect, 1);
    // The page gets its manager before it enters the list, so whoever finds it there under the
    // lock sees it complete. It has no tab yet; InsertItem ties it to one.
    if (m_manager)
        page->SetManager(m_manager);
    CriticalSectionLock guard(&m_controlLock);
    m_controls.push_back(page);
    return page;
}

void MTabCtrl::SetControlRect(CRect rect)
{
    m_rect = rect;
    // Only the tabs are laid out for the new rectangle; the pages' own rectangles are not changed
    // here.
    FitItems();
    RefreshItems();
}

void MTabCtrl::SetControlVisible(int visible)
{
    MControlFont::SetControlVisible(visible);
    // The pages are switched explicitly, because RefreshItems leaves them alone while the strip is
    // hidden.
    SetTabCtrlVisible(visible);
}

// Answers 0 only for the bare part of the strip, inside its band but on no visible tab. Points on
// a tab, and points outside the band where the pages lie, give 1.
int MTabCtrl::OnCheckMouseResponse(UINT, CPoint point)
{
    CRect band = m_rect;
    if (m_type == TabVertical)
        band.right = band.left + m_stripWidth;
    else
        band.bottom = band.top + m_stripHeight;
    if (!band.PtInRect(point))
        return 1;
    for (const TabItemInfo& item : m_items) {
        if (item.visible && CRect(item.itemRect).PtInRect(point))
            return 1;
    }
    return 0;
}

int MTabCtrl::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int before = m_hover;
    if (!m_rect.PtInRect(point)) {
        m_hover = -1;
        m_lastTooltip = -1;
        // While the mouse stays on the hovered tab only the tooltip is looked after, and no
        // repaint is asked for.
        ClearTooltip();
    } else if (ValidIndex(m_hover) && CRect(m_items[m_hover].itemRect).PtInRect(point)) {
        TabItemInfo& item = m_items[m_hover];
        SetTooltip(item.text, CRect(item.itemRect));
        if (m_tooltipOn && item.showTip)
            SetTabTooltip(m_hover, item.text);
        return 0;
    } else {
        if (ValidIndex(m_hover))
            m_hover = -1;
        ClearTooltip();
        if (m_hover == -1) {
            for (size_t i = 0; i < m_items.size(); ++i) {
                // Visibility need not be tested, as the layout gives hidden tabs an empty
                // rectangle.
                if (CRect(m_items[i].itemRect).PtInRect(point)) {
                    m_hover = static_cast<int>(i);
                    break;
                }
            }
        }
    }
    // The result is 1, with a repaint, only if the hover has moved and the strip is visible.
    if (m_hover == before || !m_visible)
        return 0;
    UpdateControl(RepaintState, 0);
    return 1;
}

int MTabCtrl::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    m_tabPressed = true;
    // The press relies on the hover found by an earlier mouse move. SetSelectItem clears the
    // hover, so a second press on the same tab selects again only after another move.
    if (ValidIndex(m_hover) && CRect(m_items[m_hover].itemRect).PtInRect(point)) {
        SetSelectItem(m_hover);
        UpdateControl(RepaintState, 0);
    }
    return 0;
}

int MTabCtrl::OnControlLButtonUp(UINT, CPoint point)
{
    if (m_enabled && point.x > 0 && point.y > 0) {
        m_tabPressed = false;
        UpdateControl(RepaintState, 0);
    }
    return 0;
}

int MTabCtrl::OnControlScroll(int type, UINT direction, CPoint point)
{
    if (!ValidIndex(m_selected))
        return 0;
    TabItemInfo& item = m_items[m_selected];
    // The page gets the scroll only while the pointer is over the selected tab itself.
    if (!item.page || !CRect(item.itemRect).PtInRect(point))
        return 0;
    return item.page->OnScroll(type, direction, point);
}

int MTabCtrl::OnControlKeyDown(UINT key, UINT repeat, UINT modifiers)
{
    if (!ValidIndex(m_selected) || !m_items[m_selected].page)
        return 0;
    // Keys go on to the selected page, and its answer becomes the strip's.
    return m_items[m_selected].page->OnKeyDown(key, repeat, modifiers);
}

int MTabCtrl::OnControlKeyUp(UINT, UINT, UINT) { return 0; }

// Copies the tab from its state's copy in the cache; the part of a tab that overruns the strip has no copy there
// and is left out.
void MTabCtrl::CopyItem(HDC& dc, int index, CPoint source, CSize slot)
{
    if (!ValidIndex(index) || !m_items[index].visible)
        return;
    CRect item;
    const CRect strip(m_rect.TopLeft(), slot);
    // The intersection is also empty for a tab that lies wholly outside the strip, and then there
    // is nothing to copy.
    if (!item.IntersectRect(&m_items[index].itemRect, &strip))
        return;
    // The offset inside the strip is added to the copy's origin. With a strip starting at x 10, a
    // tab at x 110 and the horizontal hover copy at y 40, the pixels come from x 100 and from y 40
    // plus the tab's offset.
    BitBlt(dc, item.left, item.top, item.Width(), item.Height(), m_memDC, source.x + item.left - m_rect.left,
        source.y + item.top - m_rect.top, SRCCOPY);
}

// The cache holds three copies of the strip side by side (vertical) or stacked (horizontal):
// normal, hover and selected. The strip shows the normal copy with the hovered and the selected
// tab taken from theirs.
void MTabCtrl::DrawControl(HDC& dc, CRect)
{
    if (m_type != TabVertical && m_type != TabHorizontal)
        return;
    bool vertical = m_type == TabVertical;
    CSize slot = vertical ? CSize(m_stripWidth, m_rect.Height()) : CSize(m_rect.Width(), m_stripHeight);
    if (slot.cx <= 0 || slot.cy <= 0)
        return;
    // Gives the corner of a state's copy. For a slot of 200 by 40, the hover copy starts at 200, 0
    // in a vertical strip and at 0, 40 in a horizontal one.
    auto origin = [&](int state) { return vertical ? CPoint(state * slot.cx, 0) : CPoint(0, state * slot.cy); };
    if (!m_update) {
        UpdateMemDC(dc, vertical ? 3 * slot.cx : slot.cx, vertical ? slot.cy : 3 * slot.cy);
        Gdiplus::Graphics graphics(m_memDC);
        for (int state = 0; state < 3; ++state) {
            CPoint at = origin(state);
            // Each copy begins with the background behind the strip, so transparent images blend
            // in and a tab can later be copied as a plain rectangle.
            BitBlt(m_memDC, at.x, at.y, slot.cx, slot.cy, dc, m_rect.left, m_rect.top, SRCCOPY);
            if (vertical)
                DrawVerticalTabs(graphics, state, at.x);
            else
                DrawHorizontalTabs(graphics, state, at.y);
        }
    }
    BitBlt(dc, m_rect.left, m_rect.top, slot.cx, slot.cy, m_memDC, 0, 0, SRCCOPY);
    // The hovered tab comes first, so that the selected look wins when both are the same tab.
    CopyItem(dc, m_hover, origin(1), slot);
    // Horizontal strips show the selected tab as hovered.
    CopyItem(dc, m_selected, origin(vertical ? 2 : 1), slot);
}

void MTabCtrl::DrawVerticalTabs(Gdiplus::Graphics& graphics, int state, int columnX)
{
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(0x1800);
    Gdiplus::SolidBrush brush(state == 2 ? Manager::GetSelectColor() : Gdiplus::Color(0xFFFFFFFF));
    for (const TabItemInfo& item : m_items) {
        if (!item.visible)
            continue;
        // A tab must be drawn at the offset its itemRect has within the strip, because CopyItem
        // cuts it out there.
        int x0 = columnX + m_padLeft;
        int y0 = item.itemRect.top - m_rect.top;
        int tabHeight = HeightOf(item.itemRect);
        // The normal state has no background of its own, so the first frame of m_image is not used
        // here.
        if (state > 0 && m_image)
            graphics.DrawImage(m_image, Gdiplus::Rect(x0, y0, WidthOf(item.itemRect), tabHeight), state * m_frameWidth,
                0, m_frameWidth, m_frameHeight, Gdiplus::UnitPixel);
        const int iconSize = DrawScaled(IconSize);
        if (item.image)
            graphics.DrawImage(item.image,
                Gdiplus::Rect(x0 + DrawScaled(IconLeft), y0 + (tabHeight - iconSize) / 2, iconSize, iconSize),
                item.frameWidth * state, 0, item.frameWidth, item.imageHeight, Gdiplus::UnitPixel);
        if (family && !item.text.IsEmpty()) {
            const int textLeft = DrawScaled(TextLeft);
            Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
            graphics.DrawString(item.text, -1, &font,
                Gdiplus::RectF(static_cast<Gdiplus::REAL>(x0 + textLeft), static_cast<Gdiplus::REAL>(y0),
                    static_cast<Gdiplus::REAL>(m_stripWidth - textLeft), static_cast<Gdiplus::REAL>(tabHeight)),
                &format, &brush);
        }
    }
}

void MTabCtrl::DrawHorizontalTabs(Gdiplus::Graphics& graphics, int state, int bandY)
{
    // Adding up the tab widths from the left padding repeats the positions RefreshItems assigned;
    // the two must stay in step, or CopyItem would cut tabs at the wrong place.
    int x = m_padLeft;
    for (const TabItemInfo& item : m_items) {
        if (!item.visible)
            continue;
        int tabWidth = WidthOf(item.itemRect);
        if (item.image) {
            // Only the hover copy uses the second frame, and only if the image has one.
            // DrawControl takes the selected tab from the hover copy as well, so this frame also
            // shows the selection.
            int frame = state == 1 && item.frameCount > 1 ? 1 : 0;
            graphics.DrawImage(item.image,
                Gdiplus::Rect(x + (tabWidth - item.frameWidth) / 2, bandY + m_padTop + IconTop, item.frameWidth,
                    item.imageHeight),
                frame * item.frameWidth, 0, item.frameWidth, item.imageHeight, Gdiplus::UnitPixel);
        }
        x += tabWidth;
    }
}

void MTabCtrl::SetTabType(TAB_TYPE type) { m_type = type; }

void MTabCtrl::EnableAnimateChangeTab(int enable) { m_animate = enable; }

void MTabCtrl::SetUpdataRect(CRect rect) { m_updateRect = rect; }

int MTabCtrl::GetItemCount() const { return static_cast<int>(m_items.size()); }

int MTabCtrl::GetSelectItem() const { return m_selected; }

// A width of 0 lets RefreshItems take the width of the first visible tab in a vertical strip.
void MTabCtrl::SetTabCtrlWidth(int width) { m_stripWidth = width; }

void MTabCtrl::SetTabCtrlHeight(int height) { m_stripHeight = height; }

int MTabCtrl::GetCtrlWidth() const { return m_stripWidth; }

int MTabCtrl::GetCtrlHeight() const { return m_stripHeight; }

void MTabCtrl::ClearTabTooltip() { }

int MTabCtrl::ValidIndex(int index) const { return index >= 0 && index < GetItemCount(); }

}

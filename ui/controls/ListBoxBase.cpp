/*
 * Keeps a list's rows, selection, hovered row and scroll position, and draws the shown rows
 * through a memory buffer. Methods that change the rows hold m_itemLock while they do, and release
 * it before they touch the scroll bar, move the row editor or call the parent. DrawControl works
 * out the shown range and the offset of the first row, and hit testing uses those results, so it
 * follows the last drawing. Mouse moves find the hovered row, which presses, edits and drags then
 * act on. Derived lists supply the row drawing, the editor's place and its colours.
 */
#include "ui/controls/ListBoxBase.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/RowFrame.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/core/PaintManager.h"

#include <algorithm>
#include <cwchar>

namespace DUI {

namespace {
    constexpr UINT ScrolledCode = 8;
    constexpr UINT TextEditedCode = 29;
    constexpr int WheelLineSteps = 10;
    constexpr int DragImageMaxWidth = 300;
    constexpr int DragTextPadding = 10;
    constexpr int DragFontGrowth = 2;
}

ListBoxBase::ListBoxBase(MObject* parent, UINT id, CRect rect, int visible, int itemHeight, int dragMargin)
    : MPanel(parent, id, rect, visible)
    , m_itemHeight(itemHeight)
    , m_hoverColor(Manager::m_select_color)
    , m_selectColor(Manager::m_select_color)
    , m_format(NoWrapMeasureTrailingSpaces)
    , m_dragMargin(dragMargin)
{
    InitializeCriticalSection(&m_itemLock);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // A new list has no rows, so its scroll bar starts hidden.
    if (m_vertical->IsVisible()) {
        m_vertical->SetControlVisible(0);
        RepaintChild(m_vertical, m_vertical->GetRect());
    }
}

ListBoxBase::~ListBoxBase()
{
    // The editor's window repaints its owner as it goes: while the list is still whole.
    m_rowEditor.Destroy();
    {
        // The inner block ends the guard, so the lock is free again before it is deleted below.
        CriticalSectionLock guard(&m_itemLock);
        m_items.clear();
    }
    DeleteCriticalSection(&m_itemLock);
}

// The callers here hold m_itemLock, so an index that passes stays valid while they use it.
bool ListBoxBase::IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

void ListBoxBase::Repaint(int flag)
{
    // A hidden list, or one without a parent, asks for nothing.
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

void ListBoxBase::Notify(UINT code, WPARAM wParam, LPARAM lParam)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, wParam, lParam);
}

void ListBoxBase::RepaintChild(MControl* child, CRect rect)
{
    if (MObject* owner = child->GetParantObject())
        owner->OnControlUpdate(rect, RepaintContent, child);
}

void ListBoxBase::UpdateScrollBar()
{
    int content = static_cast<int>(m_items.size()) * m_itemHeight;
    // The bar shows only when the rows are higher than the list: 10 rows of 36 pixels need it in a
    // list 300 high, but not in one 360 high.
    int needed = m_rect.Height() < content ? 1 : 0;
    if ((m_vertical->IsVisible() != 0) != (needed != 0)) {
        m_vertical->SetControlVisible(needed);
        RepaintChild(m_vertical, m_vertical->GetRect());
    }
    // A shorter list can leave the old position beyond the new range.
    if (m_vertical->GetScrollCurrentPos() > std::max(content, 0))
        m_vertical->SetScrollCurrentPos(std::max(content, 0));
    // The range is the full height of the rows, not that height less the visible part;
    // RowsShownFrom turns a position in this range into pixels.
    m_vertical->SetScrollMaxRange(content);
}

bool ListBoxBase::IsShownRow(int index) const
{
    return IsValidIndex(index) && index >= m_firstVisible && index <= m_lastVisible;
}

CRect ListBoxBase::RowOnScreen(int index) const
{
    // A row's rectangle is in buffer coordinates. In a list whose top is at 200, with 20 pixels of
    // the first row hidden, a row at 36 in the buffer stands at 200 + 36 - 20 = 216 on the screen.
    // The index has to be valid.
    CRect row(m_items[static_cast<std::size_t>(index)]->rect);
    row.OffsetRect(m_rect.left, m_rect.top - m_firstRowOffset);
    return row;
}

ListBoxBase::ShownRows ListBoxBase::RowsShownFrom(int count) const
{
    const int rowHeight = m_itemHeight;
    const int range = m_vertical->GetScrollMaxRange();
    // Computed in 64 bits, because the height of the rows times the position can outgrow an int.
    long long offset = 0;
    // The full range maps to the pixels that do not fit. For 20 rows of 36 in a list 300 high,
    // with a range of 720 and the position at 360, that is (720 - 300) * 360 / 720 = 210 pixels:
    // row 210 / 36 = 5 comes first, with 210 - 180 = 30 pixels of it hidden.
    if (range >= 1)
        offset
            = (static_cast<long long>(rowHeight) * count - m_rect.Height()) * m_vertical->GetScrollCurrentPos() / range;
    const int scroll = static_cast<int>(offset);
    // Rows without height show nothing.
    const int first = rowHeight > 0 ? std::max(scroll / rowHeight, 0) : 0;
    return { scroll, first, std::max(scroll - rowHeight * first, 0) };
}

int ListBoxBase::RowsWidth() const { return m_rect.Width() - (m_vertical->IsVisible() ? m_barThickness : 0); }

CRect ListBoxBase::RowBand(int index) const
{
    // Worked out from the scroll bar as it is now, not from the last drawing, so it holds before
    // the list is drawn again. With row 5 first and 30 pixels hidden, row 7 of a list at 100
    // starts at 100 + 36 * 2 - 30 = 142.
    ShownRows shown = RowsShownFrom(static_cast<int>(m_items.size()));
    int top = m_rect.top + m_itemHeight * (index - shown.first) - shown.hiddenAbove;
    return CRect(m_rect.left, top, m_rect.left + RowsWidth(), top + m_itemHeight);
}

CRect ListBoxBase::EditedRowOnScreen() const
{
    CriticalSectionLock guard(&m_itemLock);
    // With no row edited the index is -1, and the caller gets an empty rectangle.
    if (!IsValidIndex(m_rowEditor.Row()))
        return CRect();
    return RowBand(m_rowEditor.Row());
}

void ListBoxBase::FollowEditedRow(InPlaceRowEditor::RowChange change)
{
    // A closed editor gives up the list's focus flag, and a moved row takes its editor along.
    if (change == InPlaceRowEditor::RowChange::Closed)
        m_focused = 0;
    else if (change == InPlaceRowEditor::RowChange::Moved)
        m_rowEditor.Place(GetTextRect());
}

std::unique_ptr<Gdiplus::Font> ListBoxBase::MakeFont(int size) { return CreateFaceFont(size); }

int ListBoxBase::AddString(LPCWSTR text, int image) { return InsertString(-1, text, image, 0); }

int ListBoxBase::AddString(LPCWSTR text, long data, int image) { return InsertString(-1, text, image, data); }

int ListBoxBase::InsertString(int index, LPCWSTR text, int image, long data)
{
    int count;
    bool appended;
    {
        CriticalSectionLock guard(&m_itemLock);
        // -1 appends, and any other index has to name an existing row: with three rows, 0 to 2
        // insert before that row and 3 is refused. In an empty list only -1 is accepted.
        if (index < -1 || index > static_cast<int>(m_items.size()) - 1)
            return -1;
        auto item = std::make_unique<ListBoxItem>();
        item->text = text ? text : L"";
        item->image = image;
        item->data = data;
        appended = index == -1 || m_items.empty();
        if (appended)
            m_items.push_back(std::move(item));
        else
            m_items.insert(m_items.begin() + index, std::move(item));
        // Read under the lock, so that for an appended row count - 1 is its index even if another
        // thread adds a row next.
        count = static_cast<int>(m_items.size());
    }
    // The scroll bar comes before the editor, whose place depends on the bar's range and on
    // whether it is visible.
    UpdateScrollBar();
    if (!appended)
        FollowEditedRow(m_rowEditor.RowInserted(index));
    Repaint(RepaintContent);
    return count - 1;
}

int ListBoxBase::SetItemData(int index, long data)
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsValidIndex(index))
        return 0;
    m_items[static_cast<std::size_t>(index)]->data = data;
    return 1;
}

long ListBoxBase::GetItemData(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    // An invalid index gives 0, which can also be a row's real data.
    return IsValidIndex(index) ? m_items[static_cast<std::size_t>(index)]->data : 0;
}

int ListBoxBase::ModifyItemString(int index, LPCWSTR text)
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsValidIndex(index))
        return 0;
    // Null is stored as empty text. Unlike an insertion, this asks for no repaint.
    m_items[static_cast<std::size_t>(index)]->text = text ? text : L"";
    return 1;
}

int ListBoxBase::FindString(LPCWSTR text)
{
    if (!text)
        return -1;
    CriticalSectionLock guard(&m_itemLock);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The whole text has to match, case included, and the first such row wins.
        if (std::wcscmp(m_items[i]->text.GetString(), text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int ListBoxBase::FindItemData(long data)
{
    CriticalSectionLock guard(&m_itemLock);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->data == data)
            return static_cast<int>(i);
    }
    return -1;
}

int ListBoxBase::GetItemCount()
{
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(m_items.size());
}

int ListBoxBase::SetCurData(long data)
{
    int index = FindItemData(data);
    // Data that no row has returns -1 and keeps the old selection.
    if (index == -1 || index == m_selection)
        return index;
    m_selection = index;
    Repaint(RepaintContent);
    return index;
}

int ListBoxBase::SetCurSel(int index)
{
    // -1 is accepted and clears the selection.
    if (index < -1 || index > GetItemCount() - 1)
        return 0;
    if (index == m_selection)
        return 1;
    m_selection = index;
    Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::DeleteItem(int index)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        if (!IsValidIndex(index))
            return 0;
        // The rows behind the deleted one move up, so the hovered and selected indexes are dropped
        // rather than left pointing at other rows.
        m_hoverRow = -1;
        m_selection = -1;
        m_items.erase(m_items.begin() + index);
    }
    UpdateScrollBar();
    // With no shown range, mouse moves are ignored until the next drawing sets it again.
    m_firstVisible = -1;
    m_lastVisible = -1;
    FollowEditedRow(m_rowEditor.RowRemoved(index));
    Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::DeleteAllItems()
{
    {
        CriticalSectionLock guard(&m_itemLock);
        m_items.clear();
        m_hoverRow = -1;
        m_selection = -1;
        m_firstVisible = -1;
        m_lastVisible = -1;
    }
    if (m_vertical->IsVisible()) {
        m_vertical->SetControlVisible(0);
        RepaintChild(m_vertical, m_vertical->GetRect());
    }
    // An empty list starts again at the top.
    m_vertical->SetScrollCurrentPos(0);
    m_vertical->SetScrollMaxRange(0);
    FollowEditedRow(m_rowEditor.AllRowsRemoved());
    Repaint(RepaintContent);
    return 1;
}

// Gives an empty rectangle for any index; GetShownRowRect is the one that finds a drawn row.
CRect ListBoxBase::GetItemRect(int) { return CRect(0, 0, 0, 0); }

CRect ListBoxBase::GetShownRowRect(int index) const
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsShownRow(index))
        return CRect();
    const CRect row = RowOnScreen(index);
    CRect shown;
    // A row partly scrolled out is cut to the part inside the list.
    shown.IntersectRect(&row, &m_rect);
    return shown;
}

CString ListBoxBase::GetItemText(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    return IsValidIndex(index) ? m_items[static_cast<std::size_t>(index)]->text : CString();
}

int ListBoxBase::SetImageList(MImageList* list)
{
    m_imageList = list;
    return 1;
}

void ListBoxBase::SwapItem(int first, int second)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        if (first == second || !IsValidIndex(first) || !IsValidIndex(second))
            return;
        // Only the pointers change places, so no row is copied. The editor follows its row after
        // the lock is released.
        std::swap(m_items[static_cast<std::size_t>(first)], m_items[static_cast<std::size_t>(second)]);
    }
    FollowEditedRow(m_rowEditor.RowsSwapped(first, second));
}

int ListBoxBase::PtInRect(CPoint point)
{
    if (!m_visible)
        return 0;
    CRect inside = m_rect;
    inside.right -= m_barThickness;
    return inside.PtInRect(point) ? 1 : 0;
}

void ListBoxBase::SetControlRect(CRect rect)
{
    m_rect = rect;
    {
        CriticalSectionLock guard(&m_controlLock);
        for (MControl* child : m_controls) {
            UINT id = child->GetControlID();
            // Only the two scroll bars follow the list's rectangle; other children stay where they
            // are.
            if (id != VerticalBarId && id != HorizontalBarId)
                continue;
            const CRect swept = PlaceBar(child, rect);
            if (child->IsVisible())
                RepaintChild(child, swept);
        }
    }
    // The new height can change whether a bar is needed.
    UpdateScrollBar();
}

int ListBoxBase::SetControlFocus(int focus)
{
    if (!m_enabled)
        return 0;
    if (focus)
        return 1;
    // Losing the focus commits the edit. It has to be forced, because the edited row is often the
    // selected one, which HideEdit would otherwise leave open.
    HideEdit(1);
    Repaint(RepaintContent);
    return 1;
}

LRESULT ListBoxBase::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // A scroll repaints the list here, and the message still goes on to the parent under the bar's
    // own id.
    if ((id == VerticalBarId || id == HorizontalBarId) && code == ScrolledCode && m_visible)
        Repaint(RepaintContent);
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int ListBoxBase::OnControlMouseMove(UINT, CPoint point)
{
    if (!m_enabled || m_firstVisible == -1 || m_lastVisible == -1)
        return 0;
    int previous = m_hoverRow;
    {
        CriticalSectionLock guard(&m_itemLock);
        if (m_items.empty())
            return 0;
        // Outside the list nothing is hovered. Inside, the old row is tried first, so moving
        // within one row needs no search.
        if (!m_rect.PtInRect(point)) {
            m_hoverRow = -1;
        } else if (!IsShownRow(m_hoverRow) || !RowOnScreen(m_hoverRow).PtInRect(point)) {
            m_hoverRow = -1;
            // The shown range dates from the last drawing, so it is cut to the rows there are now.
            int last = std::min(m_lastVisible, static_cast<int>(m_items.size()) - 1);
            for (int i = m_firstVisible; i <= last; ++i) {
                if (RowOnScreen(i).PtInRect(point)) {
                    m_hoverRow = i;
                    break;
                }
            }
        }
    }
    if (m_hoverRow != previous)
        Repaint(RepaintContent);
    return 0;
}

int ListBoxBase::SelectHoverRowAt(CPoint point)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        // The hovered row comes from an earlier mouse move and may have been drawn elsewhere
        // since, so it is tested against this point again.
        if (!IsShownRow(m_hoverRow) || !RowOnScreen(m_hoverRow).PtInRect(point))
            return 0;
    }
    m_selection = m_hoverRow;
    return 1;
}

int ListBoxBase::LoadRowStrip(std::shared_ptr<Gdiplus::Image>& strip, const wchar_t* file, int count)
{
    // Cleared first, because replacing the strip can free the picture this plain pointer refers
    // to.
    m_image = nullptr;
    strip = file && count >= 1 ? ImageStore::Load(GetSkinDirectory() + file) : nullptr;
    if (!strip)
        return 0;
    m_image = strip.get();
    m_frameCount = count;
    // A strip 200 pixels wide with 2 frames gives frames of 100. A count below 1 was turned away
    // above, so this never divides by zero.
    m_frameWidth = static_cast<int>(strip->GetWidth()) / count;
    m_frameHeight = static_cast<int>(strip->GetHeight());
    Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::LoadButtonStrip(RowButtonStrip& strip, const wchar_t* file)
{
    constexpr int ButtonFrames = 4;
    // The strip holds four frames side by side: 96 pixels across make frames of 24. A failed load
    // leaves no picture and sizes of 0.
    strip.image = file ? ImageStore::Load(GetSkinDirectory() + file) : nullptr;
    strip.frameWidth = strip.image ? static_cast<int>(strip.image->GetWidth()) / ButtonFrames : 0;
    strip.height = strip.image ? static_cast<int>(strip.image->GetHeight()) : 0;
    if (!strip.image)
        return 0;
    Repaint(RepaintContent);
    return 1;
}

void ListBoxBase::DrawRowFrame(Gdiplus::Graphics& graphics, int top, int width, bool lit, float scale)
{
    // The qualified name calls the free function; without it the name would find this method. The
    // frame ends a pixel above the next row: a 36-pixel row at 72 is framed from 72 to 107.
    DUI::DrawRowFrame(graphics, m_image, CSize(m_frameWidth, m_frameHeight), lit ? 1 : 0,
        CRect(0, top, width, top + m_itemHeight - 1), scale);
}

int ListBoxBase::EditRowAt(CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    // A press inside the list but on no row counts as handled and opens no editor.
    if (!SelectHoverRowAt(point))
        return 1;
    ShowEdit();
    Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::PressRow(CPoint point)
{
    if (!m_enabled)
        return 0;
    if (m_rect.PtInRect(point) && m_hoverRow != -1) {
        // The selection changes before HideEdit(0), which leaves the editor open only while its
        // row is the selected one. A press on another row thus commits the edit, and a press on
        // the edited row keeps it.
        m_selection = m_hoverRow;
        HideEdit(0);
    }
    Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::ReleaseRight(CPoint point, UINT code, bool rowOnly)
{
    if (!m_enabled)
        return 0;
    const int previous = m_selection;
    // The selection follows the hovered row even when there is none, so a right release on empty
    // space clears it. Unless rowOnly is set, such a release inside the list is still reported,
    // with -1 as the row.
    m_selection = m_hoverRow;
    if (m_rect.PtInRect(point) && (!rowOnly || m_hoverRow != -1))
        Notify(code, static_cast<WPARAM>(m_selection), 0);
    if (m_selection != previous)
        Repaint(RepaintContent);
    return 1;
}

int ListBoxBase::OnControlScroll(int, UINT direction, CPoint)
{
    // When the rows fit there is nothing to scroll, and 0 tells the caller so.
    if (GetItemCount() * m_itemHeight <= m_rect.Height())
        return 0;
    int old = m_vertical->GetScrollCurrentPos();
    int step = WheelLineSteps * m_vertical->GetScrollStep();
    // With a scroll step of 3 the wheel moves the position by 30. The clamp keeps it in the range:
    // going back from 20 stops at 0 instead of -10.
    int moved = std::clamp(old + (direction == 1 ? step : -step), 0, std::max(m_vertical->GetScrollMaxRange(), 0));
    m_vertical->SetScrollCurrentPos(moved);
    if (m_vertical->GetScrollCurrentPos() != old)
        Repaint(RepaintContent);
    return 1;
}

void ListBoxBase::ShowEdit()
{
    if (!m_editEnabled || !m_enabled || m_selection < 0)
        return;
    // The row is marked first, because the editor's rectangle is worked out from the row it edits.
    m_rowEditor.Edit(m_selection);
    // Colours set by SetEditorColors take the place of the derived list's own.
    const auto [background, text] = m_editorColors.value_or(std::pair(EditorBackground(), EditorText()));
    m_rowEditor.Show(this, GetTextRect(), GetItemText(m_selection), background, text);
    m_focused = 1;
}

void ListBoxBase::HideEdit(int force)
{
    const int row = m_rowEditor.Row();
    // Without force, an editor over the selected row stays open.
    if (!m_editEnabled || (row == m_selection && !force))
        return;
    m_focused = 0;
    // The text has to be read before Close, which resets the row and so ends what TypedText can
    // return. A cancelled edit gives no text and just closes.
    if (std::optional<CString> typed = m_rowEditor.TypedText()) {
        bool changed = false;
        {
            CriticalSectionLock guard(&m_itemLock);
            if (IsValidIndex(row) && *typed != m_items[static_cast<std::size_t>(row)]->text) {
                m_items[static_cast<std::size_t>(row)]->text = *typed;
                changed = true;
            }
        }
        // The parent hears of the change after the lock is released, so its handler does not run
        // while the rows are locked. Unchanged text is not reported.
        if (changed) {
            Notify(TextEditedCode, 0, row);
            Repaint(RepaintContent);
        }
    }
    m_rowEditor.Close();
}

HBITMAP ListBoxBase::GetControlDropBitmap()
{
    if (!m_enabled || m_hoverRow < 0 || !m_manager)
        return nullptr;
    CRect rect;
    CString text;
    {
        CriticalSectionLock guard(&m_itemLock);
        if (!IsValidIndex(m_hoverRow))
            return nullptr;
        // The dragged row becomes the selected one. Its rectangle and text are copied so that
        // measuring and drawing can go on without the lock.
        m_selection = m_hoverRow;
        rect = m_items[static_cast<std::size_t>(m_hoverRow)]->rect;
        text = m_items[static_cast<std::size_t>(m_hoverRow)]->text;
    }
    int textWidth = 0;
    if (std::unique_ptr<Gdiplus::Font> font = MakeFont(m_fontSize + DragFontGrowth))
        textWidth = MRender::GetTextBounds(*font, m_format, text).Width;
    // A margin of 60 and a text 100 wide give an image of 60 + 100 + 10 = 170 pixels; a text 250
    // wide would need 320 and is cut to 300.
    rect.right = rect.left + std::min(m_dragMargin + textWidth + DragTextPadding, DragImageMaxWidth);
    // The buffer shows from the first row offset on: take the row where it is drawn.
    rect.OffsetRect(0, -m_firstRowOffset);
    return m_manager->GetDropBitmap(this, rect, 0);
}

void ListBoxBase::DrawControl(HDC& dc, CRect)
{
    const int height = m_rect.Height();
    const int width = RowsWidth();
    if (width <= 0 || height <= 0)
        return;
    const int rowHeight = m_itemHeight;
    const int count = GetItemCount();
    const ShownRows shown = RowsShownFrom(count);
    m_firstVisible = shown.first;
    // The row at the list's lower edge: with 210 pixels scrolled and a height of 300, (300 + 210)
    // / 36 = 14. An empty list also gets 0 here, so a shown index still has to be checked against
    // the rows.
    m_lastVisible = rowHeight > 0 ? std::max(std::min((height + shown.scroll) / rowHeight, count - 1), 0) : 0;
    // The buffer holds whole rows, those cut at the edges included: rows 5 to 14 need 10 * 36 =
    // 360 pixels in a list 300 high. The final copy starts below the hidden part of the first row.
    const int bufferHeight = std::max(height, rowHeight * (m_lastVisible - m_firstVisible + 1));
    m_firstRowOffset = shown.hiddenAbove;

    // While m_update is set the buffer is kept as it is and only copied to the screen.
    if (!m_update) {
        UpdateMemDC(dc, width, bufferHeight);
        MRender::FillSolidRect(m_memDC, 0, 0, width, bufferHeight, RGB(255, 255, 255));
        // The picture behind the list goes in at the offset the final copy starts from, so it
        // lands where it came from and shows wherever the rows leave it uncovered.
        MRender::BitBlt(m_memDC, 0, m_firstRowOffset, width, height, dc, m_rect.left, m_rect.top);
        if (count >= 1 && rowHeight > 0) {
            Gdiplus::Graphics graphics(m_memDC);
            DrawRows(graphics, width);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, m_firstRowOffset, SRCCOPY);
}

void ListBoxBase::EnableShowEdit(int enable) { m_editEnabled = enable; }

int ListBoxBase::GetCurSel() const { return m_selection; }

// Only stores the height. The scroll range takes it in when UpdateScrollBar next runs, as after an
// insertion or a new rectangle.
void ListBoxBase::SetItemHeight(int height) { m_itemHeight = height; }

int ListBoxBase::GetItemHeight() const { return m_itemHeight; }

int ListBoxBase::GetHoverItem() const { return m_hoverRow; }

int ListBoxBase::GetFirstVisibleItem() const { return m_firstVisible; }

int ListBoxBase::GetLastVisibleItem() const { return m_lastVisible; }

// -1 while no row is being edited.
int ListBoxBase::GetEditedItem() const { return m_rowEditor.Row(); }

CEditWindow* ListBoxBase::GetEditWindow() const { return m_rowEditor.Window(); }

void ListBoxBase::SetEditorColors(COLORREF background, COLORREF text) { m_editorColors = std::pair(background, text); }
}

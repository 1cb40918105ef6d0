/*
 * Keeps a list of records behind a lock and shows it as scrolled rows. Calls that add or delete
 * records change m_records under m_recordLock, release it, then update the scroll bar and repaint.
 * DrawControl turns the scroll position into the first and last row to draw, and DrawRecords
 * stores each row's rectangle in its record. The mouse handlers test the pointer against those
 * stored rectangles, so they find nothing before the first drawing. A mouse move sets m_hover, the
 * button handlers select from it, and notices go to the parent once the lock is free.
 */
#include "ui/device/CRecordList.h"

#include "ui/controls/ControlLook.h"
#include "ui/controls/RowFrame.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/ImageStore.h"
#include "ui/core/MRender.h"
#include "ui/core/Manager.h"
#include "ui/device/RecordPairs.h"

#include <algorithm>
#include <string>
#include <utility>

namespace DUI {

namespace {

    constexpr int DefaultRowHeight = 36;
    constexpr int WheelSteps = 10;
    constexpr int IconLeft = 90;
    constexpr int NumberLeft = 15;
    constexpr int NumberWidth = 50;
    constexpr int TextLeft = 190;
}

int CRecordList::Strip::Load(const wchar_t* file, int count)
{
    // A failed load drops the strip held before. The count is tested here, so the division below
    // never meets a zero. A 123 pixel wide image with 8 frames gives frames of 15 pixels and
    // leaves the last 3 columns unused.
    image = file && count >= 1 ? ImageStore::Load(GetSkinDirectory() + file) : nullptr;
    frameCount = image ? count : 0;
    frameWidth = image ? static_cast<int>(image->GetWidth()) / count : 0;
    frameHeight = image ? static_cast<int>(image->GetHeight()) : 0;
    return image ? 1 : 0;
}

CRecordList::CRecordList(MObject* parent, UINT id, CRect rect, int visible)
    : MPanel(parent, id, rect, visible)
    , m_rowHeight(DefaultRowHeight)
    , m_format(NoWrapMeasureTrailingSpaces)
{
    InitializeCriticalSection(&m_recordLock);
    m_format.SetAlignment(Gdiplus::StringAlignmentNear);
    m_format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    // An empty list needs no bar; UpdateScrollBar shows it once the rows are taller than the
    // panel.
    m_vertical->SetControlVisible(0);
}

CRecordList::~CRecordList()
{
    {
        // The inner block releases the lock before DeleteCriticalSection, because deleting a
        // critical section that is still owned has undefined results.
        CriticalSectionLock guard(&m_recordLock);
        m_records.clear();
    }
    DeleteCriticalSection(&m_recordLock);
}

int CRecordList::Pitch() const { return AtScale(m_rowHeight); }

// The fraction is cut off: a row height of 36 at scale 0.8 gives 28, not 28.8. Rows are placed at
// multiples of this whole number, so ten rows take 280 pixels, and scrolling and drawing agree on
// it.
int CRecordList::AtScale(int length) const { return static_cast<int>(static_cast<float>(length) * m_scale); }

void CRecordList::Repaint() { UpdateControl(RepaintContent, 0); }

void CRecordList::Notify(UINT code, WPARAM wParam)
{
    if (m_parent)
        m_parent->OnBaseMessage(m_id, code, wParam, 0);
}

int CRecordList::SetImage(const wchar_t* file, int count)
{
    int loaded = m_icons.Load(file, count);
    Repaint();
    return loaded;
}

// Unlike SetImage this asks for no repaint, so the new row frames appear with the next drawing.
int CRecordList::SetItemImage(const wchar_t* file, int count) { return m_rowStrip.Load(file, count); }

int CRecordList::SetMoreImage(const wchar_t* file, int count) { return m_moreStrip.Load(file, count); }

int CRecordList::GetColumnLeft(Column column) const
{
    switch (column) {
    case Column::Number:
        return m_rect.left + AtScale(NumberLeft);
    case Column::Icon:
        return m_rect.left + AtScale(IconLeft);
    case Column::Text:
        return m_rect.left + AtScale(TextLeft);
    }
    // Reached only by a value outside the enumeration.
    return m_rect.left;
}

int CRecordList::SetImageList(MImageList* list)
{
    m_imageList = list;
    return 1;
}

void CRecordList::SetItemHeight(int height)
{
    m_rowHeight = height;
    UpdateScrollBar();
}

void CRecordList::SetScaleValue(float scale)
{
    m_scale = scale;
    // The scroll range follows the new pitch at once.
    SetControlRect(m_rect);
}

void CRecordList::UpdateScrollBar()
{
    // The range is the full height of the rows, not the part that is out of view. With 20 records
    // at a pitch of 36 in a panel 400 high, the content is 720, the bar is shown and its position
    // runs from 0 to 720. DrawControl converts that position to pixels.
    const int content = Pitch() * GetItemCount();
    const int needed = m_rect.Height() < content ? 1 : 0;
    if ((m_vertical->IsVisible() != 0) != (needed != 0)) {
        m_vertical->SetControlVisible(needed);
        m_vertical->UpdateControl(RepaintContent, 1);
    }
    // Fewer records can leave the old position beyond the new range.
    if (m_vertical->GetScrollCurrentPos() > content)
        m_vertical->SetScrollCurrentPos(content);
    m_vertical->SetScrollMaxRange(content);
}

// The caller holds the lock. After a deletion the old indices may name other records or none, so
// the selection goes as well as the hover. Resetting m_beforePress keeps a later button release
// from bringing back an index from before the deletion. The -1 in m_firstDrawn makes the mouse
// move and GetShownRowRect give up until DrawControl sets it again.
void CRecordList::ForgetDrawing()
{
    m_hover = -1;
    m_selection = -1;
    m_beforePress.reset();
    m_firstDrawn = -1;
    m_lastDrawn = -1;
}

int CRecordList::AddString(CString text, int type, int value, int stamp)
{
    int index;
    {
        CriticalSectionLock guard(&m_recordLock);
        m_records.push_back(std::make_unique<RecordItem>(RecordItem { text, type, value, stamp, {} }));
        // Read while the lock is still held, so a record added by another thread cannot change the
        // index returned.
        index = static_cast<int>(m_records.size()) - 1;
    }
    UpdateScrollBar();
    Repaint();
    return index;
}

int CRecordList::InsertString(int index, CString text, int type, int value, int stamp)
{
    int last;
    {
        CriticalSectionLock guard(&m_recordLock);
        auto record = std::make_unique<RecordItem>(RecordItem { text, type, value, stamp, {} });
        if (index < 0 || index >= static_cast<int>(m_records.size())) {
            m_records.push_back(std::move(record));
        } else {
            // With the selection on 3, an insertion at 2 moves it to 4, and an insertion at 4
            // leaves it on 3.
            m_records.insert(m_records.begin() + index, std::move(record));
            // The selection stays on its record, which the page may be editing.
            if (m_selection >= index)
                ++m_selection;
        }
        m_selectedStamp = 0;
        last = static_cast<int>(m_records.size()) - 1;
    }
    UpdateScrollBar();
    Repaint();
    return last;
}

int CRecordList::DeleteItem(int index)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        if (!IsValidIndex(index))
            return 0;
        m_records.erase(m_records.begin() + index);
        ForgetDrawing();
    }
    UpdateScrollBar();
    Repaint();
    return 1;
}

int CRecordList::DeleteAllItems()
{
    {
        CriticalSectionLock guard(&m_recordLock);
        m_records.clear();
        ForgetDrawing();
    }
    UpdateScrollBar();
    Repaint();
    return 1;
}

void CRecordList::DeleteTimeStamp(int stamp)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        std::erase_if(
            m_records, [stamp](const std::unique_ptr<RecordItem>& record) { return record->timeStamp == stamp; });
        // This runs even when no record had the stamp, so the selection is cleared either way.
        ForgetDrawing();
    }
    UpdateScrollBar();
    Repaint();
}

void CRecordList::MoveTop(int index)
{
    CriticalSectionLock guard(&m_recordLock);
    if (!IsValidIndex(index))
        return;
    // Rotating the front part by one keeps the order of the others: index 2 in A B C D gives C A B
    // D. The moved record becomes the selection, whatever was selected before. MoveTop, MoveBottom
    // and SwapItem do not repaint; the caller has to see to that.
    std::rotate(m_records.begin(), m_records.begin() + index, m_records.begin() + index + 1);
    m_selection = 0;
}

void CRecordList::MoveBottom(int index)
{
    CriticalSectionLock guard(&m_recordLock);
    if (!IsValidIndex(index))
        return;
    // The mirror image of MoveTop: index 1 in A B C D gives A C D B, and the selection becomes 3.
    std::rotate(m_records.begin() + index, m_records.begin() + index + 1, m_records.end());
    m_selection = static_cast<int>(m_records.size()) - 1;
}

void CRecordList::SwapItem(int first, int second)
{
    CriticalSectionLock guard(&m_recordLock);
    if (first == second || !IsValidIndex(first) || !IsValidIndex(second))
        return;
    // Only the pointers change places. The selection keeps its index, so if it was on one of the
    // two it is now on the other record.
    std::swap(m_records[static_cast<size_t>(first)], m_records[static_cast<size_t>(second)]);
}

void CRecordList::SetRecordInfo(int stamp, int type, CString text, int value)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        for (const std::unique_ptr<RecordItem>& record : m_records) {
            if (record->timeStamp == stamp && record->type == type) {
                record->text = text;
                record->value = value;
            }
        }
    }
    Repaint();
}

void CRecordList::SetRecordInfo(int index, CString text, int type, int value, int stamp)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        if (!IsValidIndex(index))
            return;
        RecordItem& record = *m_records[static_cast<size_t>(index)];
        record.text = text;
        record.type = type;
        record.value = value;
        record.timeStamp = stamp;
    }
    Repaint();
}

void CRecordList::UpdateTimeStamp(int type, int value, int stamp)
{
    // Only an up event has a partner to look for; for other types this is 0 and the search below
    // runs through the whole list.
    const int pairedDown = type == RecordItem::KeyUp ? RecordItem::KeyDown
        : type == RecordItem::ButtonUp               ? RecordItem::ButtonDown
                                                     : 0;
    CriticalSectionLock guard(&m_recordLock);
    // The walk goes from the newest record to the oldest. For a list of down, up, down, up with
    // the same value, an up event stamps the last up, then the down before it, and returns, so the
    // earlier pair keeps its stamp. A down event stamps every down with that value. Nothing is
    // repainted here.
    for (auto record = m_records.rbegin(); record != m_records.rend(); ++record) {
        if ((*record)->value != value)
            continue;
        if ((*record)->type == type) {
            (*record)->timeStamp = stamp;
        } else if (pairedDown && (*record)->type == pairedDown) {
            (*record)->timeStamp = stamp;
            return;
        }
    }
}

bool CRecordList::UpdateDelayTime(int stamp)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        if (m_records.empty())
            return false;
        // The last record takes the stamp whatever its type is.
        m_records.back()->timeStamp = stamp;
    }
    Repaint();
    return true;
}

int CRecordList::GetItemCount()
{
    CriticalSectionLock guard(&m_recordLock);
    return static_cast<int>(m_records.size());
}

int CRecordList::GetEventCount()
{
    CriticalSectionLock guard(&m_recordLock);
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
        [](const std::unique_ptr<RecordItem>& record) { return record->type != RecordItem::Delay; }));
}

void CRecordList::GetRecordInfo(int index, CString& text, int& type, int& value, int& stamp)
{
    CriticalSectionLock guard(&m_recordLock);
    // For an invalid index the caller's variables stay as they were, so they need values
    // beforehand.
    if (!IsValidIndex(index))
        return;
    const RecordItem& record = *m_records[static_cast<size_t>(index)];
    text = record.text;
    type = record.type;
    value = record.value;
    stamp = record.timeStamp;
}

int CRecordList::GetPairedRecord(int index)
{
    CriticalSectionLock guard(&m_recordLock);
    return PairedRecord(m_records, index);
}

int CRecordList::GetRecrodTimeStamp(int index)
{
    CriticalSectionLock guard(&m_recordLock);
    // An invalid index gives 0, which a record may also carry as its stamp.
    return IsValidIndex(index) ? m_records[static_cast<size_t>(index)]->timeStamp : 0;
}

std::vector<RecordItem> CRecordList::GetRecordItems()
{
    // One lock covers the whole copy, so the result is the list at a single moment. The copies
    // include the rectangles of the last drawing.
    CriticalSectionLock guard(&m_recordLock);
    std::vector<RecordItem> copies;
    copies.reserve(m_records.size());
    for (const std::unique_ptr<RecordItem>& record : m_records)
        copies.push_back(*record);
    return copies;
}

// An index of -1 clears the selection. A value outside the list returns 0 and changes nothing; the
// current index returns 1 without a repaint. The parent gets no notice, and the selected stamp
// stays as it was.
int CRecordList::SetCurSel(int index)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        if (index < -1 || index >= static_cast<int>(m_records.size()))
            return 0;
        if (index == m_selection)
            return 1;
        m_selection = index;
    }
    Repaint();
    return 1;
}

int CRecordList::GetCurSel()
{
    CriticalSectionLock guard(&m_recordLock);
    return m_selection;
}

void CRecordList::SetTimeStampSelect(int stamp)
{
    {
        CriticalSectionLock guard(&m_recordLock);
        m_selectedStamp = stamp;
    }
    Repaint();
}

int CRecordList::GetTimeStampSelect()
{
    CriticalSectionLock guard(&m_recordLock);
    return m_selectedStamp;
}

void CRecordList::ShowEdit() { }

CString CRecordList::GetEditText() { return CString(); }

void CRecordList::SetEditText(CString) { }

void CRecordList::SetControlRect(CRect rect)
{
    // The base call comes first because UpdateScrollBar compares the rows with the height of
    // m_rect.
    MPanel::SetControlRect(rect);
    UpdateScrollBar();
}

int CRecordList::SetControlFocus(int focus)
{
    if (!m_enabled)
        return 0;
    if (!focus)
        Repaint();
    return 1;
}

LRESULT CRecordList::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    // A moving bar changes which rows are in view, so the list repaints itself before the message
    // goes on to the parent.
    if ((id == VerticalBarId || id == HorizontalBarId) && code == NotifyPositionChanging)
        Repaint();
    return m_parent ? m_parent->OnBaseMessage(id, code, wParam, lParam) : 0;
}

int CRecordList::OnControlScroll(int, UINT direction, CPoint)
{
    if (Pitch() * GetItemCount() <= m_rect.Height())
        return 0;
    const int old = m_vertical->GetScrollCurrentPos();
    const int step = WheelSteps * m_vertical->GetScrollStep();
    // Direction 1 scrolls down and any other value up. The inner maximum keeps the upper bound
    // from falling below 0, which std::clamp does not allow. At either end the position stays put
    // and no repaint follows, but the call still returns 1.
    const int moved
        = std::clamp(old + (direction == 1 ? step : -step), 0, std::max(m_vertical->GetScrollMaxRange(), 0));
    m_vertical->SetScrollCurrentPos(moved);
    if (moved != old)
        Repaint();
    return 1;
}

// Needs the lock and a valid index. A record's rectangle counts from the top of the first drawn
// row, which may lie above the panel. With the panel's top at 100, 12 pixels of the first row
// scrolled away and a pitch of 36, the second drawn row starts at 100 - 12 + 36 = 124.
CRect CRecordList::RowOnScreen(int index) const
{
    CRect row(m_records[static_cast<size_t>(index)]->rect);
    row.OffsetRect(m_rect.left, m_rect.top - m_inRowOffset);
    return row;
}

CRect CRecordList::GetShownRowRect(int index) const
{
    CriticalSectionLock guard(&m_recordLock);
    if (!IsValidIndex(index) || m_firstDrawn == -1 || index < m_firstDrawn || index > m_lastDrawn)
        return CRect();
    const CRect row = RowOnScreen(index);
    CRect shown;
    shown.IntersectRect(&row, &m_rect);
    return shown;
}

int CRecordList::HoveredRecordAt(CPoint point) const
{
    // Rows outside the drawn range may still carry rectangles from an earlier drawing, so they
    // must not be tested.
    if (!IsValidIndex(m_hover) || m_hover < m_firstDrawn || m_hover > m_lastDrawn)
        return -1;
    return RowOnScreen(m_hover).PtInRect(point) ? m_hover : -1;
}

int CRecordList::OnControlMouseMove(UINT, CPoint point)
{
    int previous;
    {
        CriticalSectionLock guard(&m_recordLock);
        if (m_records.empty() || !m_enabled || m_firstDrawn == -1)
            return 0;
        previous = m_hover;
        if (!m_rect.PtInRect(point)) {
            m_hover = -1;
        } else {
            // While the pointer stays in the same row there is nothing to search or repaint.
            if (HoveredRecordAt(point) != -1)
                return 1;
            m_hover = -1;
            // The drawn range dates from the last drawing, so it is cut to the present count
            // before the rows are read.
            const int last = std::min(m_lastDrawn, static_cast<int>(m_records.size()) - 1);
            for (int i = m_firstDrawn; i <= last && m_hover == -1; ++i)
                if (RowOnScreen(i).PtInRect(point))
                    m_hover = i;
        }
        if (m_hover == previous)
            return 0;
    }
    Repaint();
    return 0;
}

// The selection moves only with a notice of its choice: a press shows its record chosen, and a release away from
// the records gives the selection back.
int CRecordList::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 1;
    int selection;
    bool changed;
    {
        CriticalSectionLock guard(&m_recordLock);
        const int previous = m_selection;
        // Kept for the release. With record 2 selected, a press on 5 stores 2 here and selects 5.
        // A release outside the panel then restores 2 without a notice, while a release with 6
        // hovered selects 6 and sends NotifyReleased.
        m_beforePress = previous;
        // The hover from the last mouse move decides, not the point. A press in the panel with no
        // row hovered clears the selection, and the notice then carries -1 cast to WPARAM.
        m_selection = IsValidIndex(m_hover) ? m_hover : -1;
        if (m_selection != -1)
            m_selectedStamp = m_records[static_cast<size_t>(m_selection)]->timeStamp;
        selection = m_selection;
        changed = m_selection != previous;
    }
    // The parent's handler runs with the lock free, so other threads are not held up by it. The
    // local copy is sent because m_selection may change once the lock is released.
    Notify(NotifyPressed, static_cast<WPARAM>(selection));
    if (changed)
        Repaint();
    return 1;
}

int CRecordList::OnControlLButtonUp(UINT, CPoint point)
{
    bool chosen = false;
    bool changed = false;
    {
        CriticalSectionLock guard(&m_recordLock);
        // Taking the value also clears it, so a release without a press of its own restores
        // nothing.
        const std::optional<int> before = std::exchange(m_beforePress, std::nullopt);
        chosen = m_enabled && m_rect.PtInRect(point) && IsValidIndex(m_hover);
        if (chosen) {
            changed = m_selection != m_hover;
            m_selection = m_hover;
        } else if (before) {
            changed = m_selection != *before;
            m_selection = *before;
        }
    }
    // This notice carries no index, unlike the press and the right release; GetCurSel gives it.
    if (chosen)
        Notify(NotifyReleased, 0);
    if (changed)
        Repaint();
    return 0;
}

// Only a release on a record selects it; elsewhere the selection stays.
int CRecordList::OnControlRButtonUp(UINT, CPoint point)
{
    if (!m_enabled)
        return 0;
    int selection;
    bool changed;
    {
        CriticalSectionLock guard(&m_recordLock);
        if (!m_rect.PtInRect(point) || !IsValidIndex(m_hover))
            return 1;
        changed = m_selection != m_hover;
        m_selection = m_hover;
        selection = m_selection;
    }
    Notify(NotifyRightReleased, static_cast<WPARAM>(selection));
    if (changed)
        Repaint();
    return 1;
}

int CRecordList::OnControlLButtonDblClk(UINT, CPoint point)
{
    if (!m_enabled || !m_rect.PtInRect(point))
        return 0;
    bool changed = false;
    {
        CriticalSectionLock guard(&m_recordLock);
        // A double click also needs the point to lie in the hovered row, where the single click
        // trusts the hover alone.
        const int hovered = HoveredRecordAt(point);
        if (hovered != -1) {
            changed = m_selection != hovered;
            m_selection = hovered;
        }
    }
    if (changed)
        Repaint();
    return 1;
}

int CRecordList::IconFrame(int type, bool lit)
{
    // Frames come in pairs, with the plain one even and the lit one odd. Type 5 gives frame 4, or
    // 5 when lit; type 9 gives 0 or 1; a delay gives 6 or 7; types in no other group give 2 or 3.
    int plain = 2;
    if (type == RecordItem::Delay)
        plain = 6;
    else if (type >= 4 && type <= 7)
        plain = 4;
    else if (type >= 8 && type <= 12)
        plain = 0;
    return plain + (lit ? 1 : 0);
}

void CRecordList::DrawControl(HDC& dc, CRect)
{
    const int height = m_rect.Height();
    const int width = m_rect.Width() - (m_vertical->IsVisible() ? m_barThickness : 0);
    const int pitch = Pitch();
    // A small scale can cut the pitch to 0, and the row numbers below are found by dividing by it.
    if (width <= 0 || height <= 0 || pitch <= 0)
        return;
    const int count = GetItemCount();
    const int range = m_vertical->GetScrollMaxRange();
    // Maps the bar's range onto the pixels that do not fit, in 64 bits so that the product has
    // room. With 20 rows of 36, a height of 400, a range of 720 and a position of 360, the offset
    // is (720 - 400) * 360 / 720 = 160. Rows that all fit give a negative or zero result, which
    // becomes 0 below.
    long long offset = 0;
    if (range > 0)
        offset = (static_cast<long long>(pitch) * count - height) * m_vertical->GetScrollCurrentPos() / range;
    const int scroll = static_cast<int>(std::max(offset, 0LL));
    int bufferHeight;
    {
        CriticalSectionLock guard(&m_recordLock);
        // An offset of 160 at pitch 36 starts with row 4, since 4 * 36 = 144, and leaves 16 pixels
        // of it hidden. The last row is (160 + 400) / 36 = 15, so the buffer holds 12 whole rows,
        // 432 pixels, enough for the 16 hidden and 400 shown.
        m_firstDrawn = std::max(scroll / pitch, 0);
        m_lastDrawn = std::max(std::min((scroll + height) / pitch, count - 1), 0);
        m_inRowOffset = std::max(scroll - pitch * m_firstDrawn, 0);
        bufferHeight = std::max(height, pitch * (m_lastDrawn - m_firstDrawn + 1));
    }
    // With m_update set, the rows are not drawn again and the buffer goes to the screen as it is.
    if (!m_update) {
        UpdateMemDC(dc, width, bufferHeight);
        MRender::FillSolidRect(m_memDC, 0, 0, width, bufferHeight, RGB(255, 255, 255));
        // The background is placed at the same offset from which the final copy reads, so it does
        // not shift as the rows scroll.
        MRender::BitBlt(m_memDC, 0, m_inRowOffset, width, height, dc, m_rect.left, m_rect.top);
        if (count > 0) {
            Gdiplus::Graphics graphics(m_memDC);
            DrawRecords(graphics, width);
        }
    }
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, 0, m_inRowOffset, SRCCOPY);
}

void CRecordList::DrawRecords(Gdiplus::Graphics& graphics, int width)
{
    const int pitch = Pitch();
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
    std::unique_ptr<Gdiplus::Font> font;
    // Without a font family the frames and icons are still drawn, only the numbers and texts are
    // left out.
    if (Gdiplus::FontFamily* family = GetFontFamily(m_fontFace))
        font = std::make_unique<Gdiplus::Font>(
            family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    Gdiplus::SolidBrush brush(m_textColor);
    // From the strip drawn now, whenever it was loaded.
    const CSize iconSize(AtScale(m_icons.frameWidth), AtScale(m_icons.frameHeight));
    const CPoint iconPlace(AtScale(IconLeft), (pitch - iconSize.cy) / 2);
    // Held for the whole loop, because it reads the records and writes the rectangles the mouse
    // handlers use.
    CriticalSectionLock guard(&m_recordLock);
    const int paired = PairedRecord(m_records, m_selection);
    const int last = std::min(m_lastDrawn, static_cast<int>(m_records.size()) - 1);
    for (int k = m_firstDrawn; k <= last; ++k) {
        RecordItem& record = *m_records[static_cast<size_t>(k)];
        const int y = (k - m_firstDrawn) * pitch;
        record.rect = CRect(0, y, width, y + pitch);
        const bool chosen = k == m_selection || k == paired;
        const bool lit = chosen || k == m_hover;
        // The frame is one pixel shorter than the row, which leaves a line between frames. The
        // stored rectangle has the full pitch, so the pointer finds no gap there.
        DrawRowFrame(graphics, m_rowStrip.image.get(), CSize(m_rowStrip.frameWidth, m_rowStrip.frameHeight),
            lit ? 1 : 0, CRect(0, y, width, y + pitch - 1), m_scale);
        const auto top = static_cast<Gdiplus::REAL>(y);
        const auto rowHeight = static_cast<Gdiplus::REAL>(pitch);
        if (font) {
            const CString number = std::to_wstring(k + 1).c_str();
            graphics.DrawString(number, number.GetLength(), font.get(),
                Gdiplus::RectF(Real(AtScale(NumberLeft)), top, Real(AtScale(NumberWidth)), rowHeight), &m_format,
                &brush);
        }
        if (m_icons.image) {
            // The icon follows the selection and its pair only; a row that is merely hovered gets
            // the lit frame with the plain icon.
            const int frame = IconFrame(record.type, chosen);
            graphics.DrawImage(m_icons.image.get(),
                Gdiplus::Rect(iconPlace.x, y + iconPlace.y, iconSize.cx, iconSize.cy), frame * m_icons.frameWidth, 0,
                m_icons.frameWidth, m_icons.frameHeight, Gdiplus::UnitPixel);
        }
        if (font && !record.text.IsEmpty())
            graphics.DrawString(record.text, record.text.GetLength(), font.get(),
                Gdiplus::RectF(Real(AtScale(TextLeft)), top, Real(width - AtScale(TextLeft)), rowHeight), &m_format,
                &brush);
    }
}

// Ask this with the lock held and keep it while using the index, since another thread may change
// the count. In an empty list no index is valid.
bool CRecordList::IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_records.size()); }

}

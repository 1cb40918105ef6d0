/*
 * Keeps a locked list of owned items and a selection, paints the selected text on a strip of face
 * states, and opens a separate window to choose from. A release inside the face goes through
 * OnMessage to OpenDropDown, which copies the items into a new CComboBoxWnd. The chosen row comes
 * back through OnMessage to Choose, which selects it, tells the parent and closes the window. The
 * item lock guards the list, the selection and the title. m_dropDownFlag links closing the window
 * to the click that closed it, so that click does not open it again.
 */
#include "ui/controls/MComboBox.h"

#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"
#include "ui/controls/CComboBoxWnd.h"
#include "ui/controls/ControlLook.h"
#include "ui/core/MRender.h"
#include "ui/core/PaintManager.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr int TextInset = 3;
    constexpr int RowHeight = 30;
    constexpr int MostRowsShown = 8;
    // The drop-down's list is inset 6 pixels at the top and at the bottom.
    constexpr int DropDownFrame = 12;
    constexpr int DropDownGap = 2;
    constexpr DWORD DropDownStyle = 0x96000000; // WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
    // Left, top, right and bottom margins handed to the frame drawing; the third also serves as
    // the arrow's width in ArrowWidth.
    constexpr int FaceMargins[4] = { 6, 6, 39, 6 };
    constexpr UINT GdiTextFormat = 0x40020; // DT_SINGLELINE | DT_WORD_ELLIPSIS

}

MComboBox::MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled)
    : FaceStateControl(parent, id, rect, L"", visible, enabled)
{
    InitializeCriticalSection(&m_itemLock);
    m_alignment = 1;
    m_frameCount = FrameCount;
    ResetTextRect();
}

MComboBox::~MComboBox()
{
    {
        // No repaint from here: the window may be going too.
        CriticalSectionLock guard(&m_itemLock);
        for (ComboItem* item : m_items)
            delete item;
        m_items.clear();
    }
    // The block above has to end first, because its guard still holds the lock until then.
    DeleteCriticalSection(&m_itemLock);
    if (m_dropDown) {
        // The drop-down reports its destruction to its parent, which is going away.
        m_dropDown->SetParent(nullptr);
        if (::IsWindow(m_dropDown->GetSafeHwnd()))
            m_dropDown->DestroyWindow();
        delete m_dropDown;
    }
}

// Call this with the item lock released: drawing takes that lock through GetControlTitle while the
// window holds its own, and the opposite order could deadlock. A hidden or parentless combo asks
// for nothing.
void MComboBox::Repaint(int flag)
{
    if (m_visible && m_parent)
        m_parent->OnControlUpdate(m_rect, flag, this);
}

int MComboBox::AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color)
{
    // Index -1 appends, so the last index that InsertItem returns is the new item's own.
    return InsertItem(-1, text, data, icon, color);
}

int MComboBox::InsertItem(int index, const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color)
{
    CriticalSectionLock guard(&m_itemLock);
    // With three items, -1 appends and 0 to 2 insert before that item, while 3 is refused. An
    // empty list accepts only -1.
    if (!IsSelectableIndex(index))
        return -1;
    // The list owns the item from here on; DeleteItem, DelAllItems and the destructor free it.
    // Null text or icon is stored as an empty string.
    auto* item = new ComboItem { text ? text : L"", icon ? icon : L"", color, data, {} };
    if (index == -1 || m_items.empty())
        m_items.push_back(item);
    else
        m_items.insert(m_items.begin() + index, item);
    return static_cast<int>(m_items.size()) - 1;
}

int MComboBox::SetItemData(int index, long data)
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsValidIndex(index))
        return 0;
    m_items[static_cast<size_t>(index)]->data = data;
    return 1;
}

long MComboBox::GetItemData(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    // An invalid index gives 0, which a caller cannot tell from an item whose data is 0.
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)]->data : 0;
}

int MComboBox::SetItemText(int index, CString text)
{
    {
        CriticalSectionLock guard(&m_itemLock);
        if (!IsValidIndex(index))
            return 0;
        ComboItem* item = m_items[static_cast<size_t>(index)];
        // Unchanged text counts as success but skips the repaint.
        if (item->text == text)
            return 1;
        item->text = text;
        // The face paints m_title and not the item, so the copy has to follow when the selected
        // item is renamed.
        if (index == m_selection)
            m_title = text;
    }
    Repaint(RepaintContent);
    return 1;
}

CString MComboBox::GetItemText(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    return IsValidIndex(index) ? m_items[static_cast<size_t>(index)]->text : CString();
}

void MComboBox::SetTextColorEx(Gdiplus::Color normal, Gdiplus::Color active)
{
    SetTextColor(normal);
    m_hoverTextColor = active;
    m_pressedTextColor = active;
}

int MComboBox::SetCurSel(int index)
{
    if (!SelectLocked(index))
        return 0;
    Repaint(RepaintContent);
    return 1;
}

// Takes the lock itself and does not repaint, so SelectData can call it inside its own hold and
// ask for the repaint afterwards. Index -1 clears the selection and the title.
bool MComboBox::SelectLocked(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsSelectableIndex(index))
        return false;
    m_selection = index;
    m_title = index == -1 ? CString() : m_items[static_cast<size_t>(index)]->text;
    return true;
}

int MComboBox::GetCurSel()
{
    CriticalSectionLock guard(&m_itemLock);
    return m_selection;
}

int MComboBox::DeleteItem(int index)
{
    CriticalSectionLock guard(&m_itemLock);
    if (!IsSelectableIndex(index))
        return 0;
    // -1 passes the range check and counts as success with nothing removed.
    if (index == -1)
        return 1;
    delete m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    return 1;
}

int MComboBox::DelAllItems()
{
    {
        CriticalSectionLock guard(&m_itemLock);
        // Selection, title and items are reset in one hold of the lock, so another thread never
        // reads a selection that points into an emptied list.
        m_selection = -1;
        m_title.Empty();
        for (ComboItem* item : m_items)
            delete item;
        m_items.clear();
    }
    Repaint(RepaintContent);
    return 1;
}

long MComboBox::GetCurData()
{
    CriticalSectionLock guard(&m_itemLock);
    // GetItemData takes the lock a second time; a critical section lets the thread that owns it
    // enter again.
    return m_selection == -1 ? 0 : GetItemData(m_selection);
}

// Returns the first match when several items carry the same data, and -1 when none does.
int MComboBox::FindData(long data)
{
    CriticalSectionLock guard(&m_itemLock);
    auto found
        = std::find_if(m_items.begin(), m_items.end(), [data](const ComboItem* item) { return item->data == data; });
    return found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin());
}

int MComboBox::SelectData(long data)
{
    {
        // Found and selected in one hold of the lock; the repaint request goes out after it,
        // since the window takes its own locks before this one while drawing.
        CriticalSectionLock guard(&m_itemLock);
        int index = FindData(data);
        if (index == -1 || !SelectLocked(index))
            return 0;
    }
    Repaint(RepaintContent);
    return 1;
}

int MComboBox::SetBackImage(const wchar_t* file)
{
    // Null clears the name, which lets OpenDropDown fall back to the resource image. The image is
    // loaded when a drop-down opens, so one already open keeps its own.
    m_dropDownImage = file ? file : L"";
    return 1;
}

int MComboBox::SetBackImage(UINT resourceId, CString type)
{
    m_dropDownImageId = resourceId;
    m_dropDownImageType = type;
    return 1;
}

void MComboBox::SetScrollResID(UINT vertical, UINT horizontal)
{
    // Handed to the drop-down at its creation, so new ids take effect at the next opening.
    m_scrollIds[0] = vertical;
    m_scrollIds[1] = horizontal;
}

int MComboBox::SetShowModeMID(int left, int top, int right, int bottom)
{
    m_faceMargins[0] = left;
    m_faceMargins[1] = top;
    m_faceMargins[2] = right;
    m_faceMargins[3] = bottom;
    Repaint(RepaintContent);
    return 1;
}

int MComboBox::GetItemCount()
{
    CriticalSectionLock guard(&m_itemLock);
    return static_cast<int>(m_items.size());
}

CComboBoxWnd* MComboBox::GetDropDown()
{
    // The object can outlive its window, since Choose destroys only the window; the pointer alone
    // does not mean that a list is open.
    return m_dropDown && ::IsWindow(m_dropDown->GetSafeHwnd()) ? m_dropDown : nullptr;
}

void MComboBox::ResetTextRect()
{
    if (m_rect.IsRectEmpty())
        return;
    // Relative to the face's own corner, not to the window: a face of 200 by 30 gives left 3, top
    // 3, right 197, bottom 27. An empty control keeps the rectangle it had.
    m_textRect = CRect(TextInset, TextInset, m_rect.Width() - TextInset, m_rect.Height() - TextInset);
}

void MComboBox::SetControlRect(CRect rect)
{
    m_rect = rect;
    // This replaces a rectangle set earlier through SetTextRect, so such a caller has to set it
    // again after a move.
    ResetTextRect();
    Repaint(RepaintContent);
}

int MComboBox::OnControlLButtonDown(UINT, CPoint point)
{
    if (!m_enabled || !PtInRect(point))
        return 0;
    return ChangeState(StatePressed);
}

int MComboBox::OnControlLButtonUp(UINT, CPoint point)
{
    int previous = m_state;
    if (m_enabled) {
        // The release alone opens the list; whether the press also began inside is not checked.
        if (PtInRect(point)) {
            m_state = StateHover;
            OnMessage(OpenDropDownId, NotifyActionDone, 0, 0);
        } else {
            m_state = StateNormal;
        }
    }
    // Cleared after the attempt to open, so a set flag swallows one click and the next one opens
    // the list.
    m_dropDownFlag = false;
    if (m_state == previous)
        return 0;
    Repaint(RepaintState);
    return 1;
}

int MComboBox::OnControlKeyDown(UINT key, UINT, UINT modifiers)
{
    // Only reports whether the key and modifiers match the accelerator exactly; a zero m_accelKey
    // means there is none.
    return m_accelKey && key == m_accelKey && modifiers == m_accelModifiers;
}

// The order of the tests matters: destruction is recognised by code alone, the request to open by
// the combo's own id, and a chosen row by its lParam, with the row number in wParam.
LRESULT MComboBox::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (code == NotifyDropDownDestroyed)
        DropDownDestroyed();
    else if (code == NotifyActionDone && id == OpenDropDownId)
        OpenDropDown();
    else if (code == NotifyActionDone && lParam == RowChosen)
        Choose(static_cast<int>(wParam), lParam);
    return 0;
}

void MComboBox::DeleteDropDown()
{
    if (!m_dropDown)
        return;
    if (::IsWindow(m_dropDown->GetSafeHwnd()))
        m_dropDown->DestroyWindow();
    delete m_dropDown;
    m_dropDown = nullptr;
}

void MComboBox::OpenDropDown()
{
    HWND window = m_manager ? m_manager->GetPaintWnd() : nullptr;
    POINT anchor { m_rect.left, m_rect.bottom + DropDownGap };
    if (window)
        ::ClientToScreen(window, &anchor);
    // Comes before the flag test so that the object left from an earlier opening is freed even
    // when this click opens nothing.
    DeleteDropDown();
    // This very click closed the drop-down: it stays closed.
    if (m_dropDownFlag)
        return;
    if (!window)
        return;

    auto* dropDown = new CComboBoxWnd();
    dropDown->SetScrollResID(m_scrollIds[0], m_scrollIds[1]);
    dropDown->SetParent(this);
    // Stored before the window is created, so after a failed Create the object is still freed by
    // the next opening or by the destructor.
    m_dropDown = dropDown;
    int rows = std::min(GetItemCount(), MostRowsShown);
    const int rowHeight = DrawScaled(RowHeight);
    // The anchor is in screen coordinates, as a popup window needs. At a row height of 30, three
    // items give 30 * 3 + 12 = 102 pixels, and twenty items stop at eight rows, 252 pixels.
    CRect rect(anchor.x, anchor.y, anchor.x + m_rect.Width(), anchor.y + rowHeight * rows + DropDownFrame);
    // Created hidden: it shows once it holds the items.
    if (!dropDown->Create(window, L"ComboWnd", DropDownStyle & ~WS_VISIBLE, WS_EX_TOOLWINDOW, rect))
        return;
    {
        // Held while the items are copied, so another thread cannot free one halfway through the
        // loop.
        CriticalSectionLock guard(&m_itemLock);
        // A file name wins over the resource id, which is used only while the name is empty.
        if (!m_dropDownImage.IsEmpty()) {
            dropDown->SetBackMode(BackModeFrame, 6);
            dropDown->LoadBKImage(m_dropDownImage);
        } else if (m_dropDownImageId) {
            dropDown->SetBackMode(BackModeFrame, 6);
            dropDown->LoadBKImage(m_dropDownImageId, m_dropDownImageType);
        }
        dropDown->SetRowHeight(rowHeight);
        for (const ComboItem* item : m_items)
            dropDown->AddItem(item->text, item->data, item->icon, item->color);
        dropDown->RepaintList();
        dropDown->SetAlignment(m_alignment, m_vAlignment);
        dropDown->SetFont(m_fontFace, m_fontSize, m_fontStyle);
        dropDown->ShowWindow(SW_SHOW);
    }
    m_dropDownFlag = true;
    Repaint(RepaintState);
}

void MComboBox::Choose(int row, LPARAM)
{
    // Selected before the parent is told, so its handler already reads the new row from GetCurSel.
    SetCurSel(row);
    m_parent->OnBaseMessage(m_id, NotifyActionDone, static_cast<WPARAM>(row), 0);
    m_dropDownFlag = false;
    Repaint(RepaintState);
    // Only the window goes here: this call runs inside the drop-down's own message handling.
    if (m_dropDown && ::IsWindow(m_dropDown->GetSafeHwnd()))
        m_dropDown->DestroyWindow();
}

void MComboBox::DropDownDestroyed()
{
    m_dropDownFlag = false;
    Repaint(RepaintState);
    // Only a press still in progress is the click that closed the drop-down; after Escape with the
    // pointer resting on the combo, the next click must open it again.
    if (::GetKeyState(VK_LBUTTON) >= 0)
        return;
    HWND window = m_manager ? m_manager->GetPaintWnd() : nullptr;
    POINT cursor {};
    if (!window || !::GetCursorPos(&cursor) || !::ScreenToClient(window, &cursor))
        return;
    // The release of this same press finds the flag set, leaves the list closed and clears the
    // flag.
    if (m_rect.PtInRect(cursor))
        m_dropDownFlag = true;
}

CString MComboBox::GetControlTitle()
{
    CriticalSectionLock guard(&m_itemLock);
    return m_title;
}

void MComboBox::DrawFaceText(Gdiplus::Graphics& graphics, const CString& title, int frame, int width, int height)
{
    Gdiplus::Color color = frame == StateDisabled ? m_disabledTextColor : m_textColor;
    if (m_gdiText) {
        HDC dc = m_memDC;
        HGDIOBJ previous = ::SelectObject(dc, GetGDIFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, ToColorRef(color));
        // Shifted into the cell of its frame: with a width of 200, a text left of 3 becomes 403 in
        // frame 2.
        RECT rect = m_textRect;
        ::OffsetRect(&rect, frame * width, 0);
        ::DrawTextW(dc, title, title.GetLength(), &rect, m_alignment | m_vAlignment | GdiTextFormat);
        ::SelectObject(dc, previous);
        return;
    }
    Gdiplus::FontFamily* family = GetFontFamily(m_fontFace);
    if (!family)
        return;
    Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(m_fontSize), m_fontStyle, Gdiplus::UnitPixel);
    graphics.SetTextRenderingHint(m_renderingHint);
    Gdiplus::StringFormat format;
    // The alignment members hold DrawText flag values, 1 for centre and 2 for right, 4 for
    // vertical centre and 8 for bottom, so the GDI path above passes them on directly while GDI+
    // needs them translated.
    format.SetAlignment(AlignmentOf(m_alignment, 1, 2));
    format.SetLineAlignment(AlignmentOf(m_vAlignment, 4, 8));
    format.SetFormatFlags(NoWrapMeasureTrailingSpaces);
    Gdiplus::SolidBrush brush(color);
    // Only the horizontal extent comes from the text rectangle; vertically the text is aligned in
    // the whole face.
    Gdiplus::RectF layout(static_cast<float>(m_textRect.left + frame * width), 0.0f,
        static_cast<float>(m_textRect.Width()), static_cast<float>(height));
    graphics.DrawString(title, title.GetLength(), &font, layout, &format, &brush);
}

void MComboBox::DrawControl(HDC& dc, CRect)
{
    int width = m_rect.Width();
    int height = m_rect.Height();
    if (width <= 0 || height <= 0)
        return;
    // All frames are painted side by side once and reused until m_update is zero again; a change
    // of state then only copies another cell.
    if (!m_update) {
        UpdateMemDC(dc, FrameCount * width, height);
        CString title = GetControlTitle();
        // Each cell starts from the window's present content at the control, so transparent parts
        // of the face show what lies behind it.
        for (int frame = 0; frame < FrameCount; ++frame) {
            ::BitBlt(m_memDC, frame * width, 0, width, height, dc, m_rect.left, m_rect.top, SRCCOPY);
            Gdiplus::Graphics graphics(m_memDC);
            if (m_image) {
                MRender::DrawImageFrameMID(graphics, m_image, CRect(frame * width, 0, (frame + 1) * width, height),
                    m_frameWidth * frame, 0, m_frameWidth, m_frameHeight, FaceMargins[0], FaceMargins[1],
                    FaceMargins[2], FaceMargins[3], m_drawScale);
            }
            if (!title.IsEmpty())
                DrawFaceText(graphics, title, frame, width, height);
        }
    }
    // A set flag shows the pressed face whatever the mouse state is.
    int shown = m_dropDownFlag ? StatePressed : m_state;
    ::BitBlt(dc, m_rect.left, m_rect.top, width, height, m_memDC, shown * width, 0, SRCCOPY);
}

int MComboBox::ArrowWidth() const { return FaceMargins[2]; }

// A centred title keeps off the arrow on both sides.
int MComboBox::GetNeededWidth()
{
    const int title = MeasureTextWidth(GetControlTitle());
    if (title == 0)
        return 0;
    // At a scale of 1, a title 100 wide needs 100 + 2 * 39 = 178 when centred, and 3 + 100 + 39 =
    // 142 otherwise, with the default text rectangle.
    const int arrow = DrawScaled(ArrowWidth());
    if (m_alignment == 1)
        return title + 2 * std::max(arrow, static_cast<int>(m_textRect.left));
    return m_textRect.left + title + arrow;
}

void MComboBox::SetTextRect(CRect rect) { m_textRect = rect; }

bool MComboBox::IsDropDownFlagSet() const { return m_dropDownFlag; }

CRect MComboBox::GetTextRect() const { return m_textRect; }

// Reads the list without locking, so the caller must already hold the item lock; the same goes for
// IsSelectableIndex.
bool MComboBox::IsValidIndex(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

// Also admits -1, which stands for no selection or, in InsertItem, for the end of the list.
bool MComboBox::IsSelectableIndex(int index) const { return index >= -1 && index < static_cast<int>(m_items.size()); }

}

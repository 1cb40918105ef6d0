#pragma once

// What the two list boxes share: owned text rows, hover and selection, the row band that the
// vertical scroll bar moves, hover tracking, the in-place editor and the drag image. The list
// boxes draw their visible rows and place their editor themselves.
#include "ui/controls/InPlaceRowEditor.h"
#include "ui/controls/ListBoxItem.h"
#include "ui/core/MPanel.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace DUI {

class MImageList;

// The strip of a button drawn on each row: only its frame size counts.
struct RowButtonStrip {
    std::shared_ptr<Gdiplus::Image> image;
    int frameWidth = 0;
    int height = 0;
};

class VELORA_API ListBoxBase : public MPanel {
public:
    ListBoxBase(MObject* parent, UINT id, CRect rect, int visible, int itemHeight, int dragMargin);
    ~ListBoxBase() override;
    ListBoxBase(const ListBoxBase&) = delete;
    ListBoxBase& operator=(const ListBoxBase&) = delete;

    int PtInRect(CPoint point) override;
    void DrawControl(HDC& dc, CRect update) override;
    int SetControlFocus(int focus) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    HBITMAP GetControlDropBitmap() override;
    int OnControlMouseMove(UINT flags, CPoint point) override;
    int OnControlScroll(int type, UINT direction, CPoint point) override;

    int AddString(LPCWSTR text, int image);
    int AddString(LPCWSTR text, long data, int image);
    int InsertString(int index, LPCWSTR text, int image, long data);
    int SetItemData(int index, long data);
    long GetItemData(int index);
    int ModifyItemString(int index, LPCWSTR text);
    int FindString(LPCWSTR text);
    int FindItemData(long data);
    int GetItemCount();
    int SetCurData(long data);
    int SetCurSel(int index);
    int GetCurSel() const;
    void SetItemHeight(int height);
    int GetItemHeight() const;
    int DeleteItem(int index);
    int DeleteAllItems();
    CRect GetItemRect(int index);
    // The part of a row that the last drawing showed, in window coordinates; empty for a row not shown.
    CRect GetShownRowRect(int index) const;
    CString GetItemText(int index);
    int SetImageList(MImageList* list);
    void EnableShowEdit(int enable);
    // The in-place editor's background and text colours in place of the list's own; set before the first edit.
    void SetEditorColors(COLORREF background, COLORREF text);
    void ShowEdit();
    void SwapItem(int first, int second);
    void HideEdit(int force);

    int GetHoverItem() const;
    int GetFirstVisibleItem() const;
    int GetLastVisibleItem() const;
    int GetEditedItem() const;
    CEditWindow* GetEditWindow() const;

protected:
    // Step 4 of the drawing: the rows first ... last into the buffer of width W.
    virtual void DrawRows(Gdiplus::Graphics& graphics, int width) = 0;
    // The editor's rectangle over the edited row, in window coordinates; empty when none is edited.
    virtual CRect GetTextRect() = 0;
    virtual COLORREF EditorBackground() const = 0;
    virtual COLORREF EditorText() const = 0;

    bool IsValidIndex(int index) const;
    // A row of the last drawing pass: only those have a current rectangle.
    bool IsShownRow(int index) const;
    // The stored row rectangle moved to where the row shows in the window.
    CRect RowOnScreen(int index) const;
    // The edited row's rectangle on screen; empty when no row is edited.
    CRect EditedRowOnScreen() const;
    void Repaint(int flag);
    void Notify(UINT code, WPARAM wParam, LPARAM lParam);
    // The list's font at a size, from the window's private fonts first; null without such a face.
    std::unique_ptr<Gdiplus::Font> MakeFont(int size);
    // Selects the hover row when the point lies in its rectangle on screen; 0 when it does not.
    int SelectHoverRowAt(CPoint point);
    // The row strip: frame 0 for a row, frame 1 for a lit one; 0 when it did not load.
    VELORA_INTERNAL int LoadRowStrip(std::shared_ptr<Gdiplus::Image>& strip, const wchar_t* file, int count);
    // A strip of four button frames; 0 when it did not load.
    VELORA_INTERNAL int LoadButtonStrip(RowButtonStrip& strip, const wchar_t* file);
    // The row strip's frame behind a row, lit for the hovered or the selected one, its ends at the scale.
    VELORA_INTERNAL void DrawRowFrame(Gdiplus::Graphics& graphics, int top, int width, bool lit, float scale);
    // A press on the hovered row selects it and opens the editor over it.
    VELORA_INTERNAL int EditRowAt(CPoint point);
    // A left press on the hovered row selects it and closes the editor.
    VELORA_INTERNAL int PressRow(CPoint point);
    // A right release selects the hovered row and reports it with the code when it lies over the list,
    // with rowOnly only over a row.
    VELORA_INTERNAL int ReleaseRight(CPoint point, UINT code, bool rowOnly);
    // Gives each row the scroll position shows its rectangle in the buffer of the width, then
    // draw(item, index, top), under the rows' lock.
    template <class Draw> void ForEachShownRow(int width, Draw&& draw)
    {
        CriticalSectionLock guard(&m_itemLock);
        const int last = std::min(m_lastVisible, static_cast<int>(m_items.size()) - 1);
        for (int i = m_firstVisible; i <= last; ++i) {
            ListBoxItem* item = m_items[static_cast<std::size_t>(i)].get();
            if (!item)
                continue;
            const int top = m_itemHeight * (i - m_firstVisible);
            item->rect = { 0, top, width, top + m_itemHeight };
            draw(*item, i, top);
        }
    }

    std::vector<std::unique_ptr<ListBoxItem>> m_items;
    mutable CRITICAL_SECTION m_itemLock;
    int m_itemHeight;
    int m_hoverRow = -1;
    int m_selection = -1;
    Gdiplus::Color m_hoverColor;
    Gdiplus::Color m_selectColor;
    Gdiplus::StringFormat m_format;
    int m_firstVisible = -1;
    int m_lastVisible = -1;
    int m_dragMargin;
    MImageList* m_imageList = nullptr;
    int m_editEnabled = 0;
    int m_firstRowOffset = 0;
    InPlaceRowEditor m_rowEditor;

private:
    // The first row shown and how far it reaches above the top edge, for the scroll position.
    struct ShownRows {
        int scroll;
        int first;
        int hiddenAbove;
    };
    ShownRows RowsShownFrom(int count) const;
    int RowsWidth() const;
    // Where the drawing places a row in the window at the current scroll position, drawn yet or not.
    CRect RowBand(int index) const;
    void UpdateScrollBar();
    void RepaintChild(MControl* child, CRect rect);
    // After rows moved: the editor stays over the row it edits, or has closed with that row.
    void FollowEditedRow(InPlaceRowEditor::RowChange change);

    // Background, then text.
    std::optional<std::pair<COLORREF, COLORREF>> m_editorColors;
};

}

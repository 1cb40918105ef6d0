#pragma once

#include "ui/controls/ComboItem.h"
#include "ui/controls/FaceStateControl.h"

#include <vector>

namespace DUI {

class CComboBoxWnd;

// The drop-down selector: a four-state face showing the selected item's text, and on a click a
// drop-down window below itself listing copies of the items. The item list is read and changed
// under the item lock, since the device thread fills and selects combo boxes too.
class VELORA_API MComboBox : public FaceStateControl {
public:
    // The combo's own id when it asks itself to open the drop-down.
    static constexpr UINT OpenDropDownId = 9;
    // lParam of the drop-down's report of a chosen row.
    static constexpr LPARAM RowChosen = 19;

    MComboBox(MObject* parent, UINT id, CRect rect, int visible, int enabled);
    ~MComboBox() override;

    int AddItem(const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color);
    int InsertItem(int index, const wchar_t* text, long data, const wchar_t* icon, Gdiplus::Color color);
    int SetItemData(int index, long data);
    long GetItemData(int index);
    int SetItemText(int index, CString text);
    CString GetItemText(int index);
    void SetTextColorEx(Gdiplus::Color normal, Gdiplus::Color active);
    int SetCurSel(int index);
    int GetCurSel();
    int DeleteItem(int index);
    int DelAllItems();
    long GetCurData();
    int FindData(long data);
    int SelectData(long data);
    int SetBackImage(const wchar_t* file);
    int SetBackImage(UINT resourceId, CString type);
    void SetScrollResID(UINT vertical, UINT horizontal);
    int SetShowModeMID(int left, int top, int right, int bottom);
    void SetTextRect(CRect rect);
    int GetItemCount();

    bool IsDropDownFlagSet() const;
    // The drop-down whose window is open, or null.
    CComboBoxWnd* GetDropDown();
    CRect GetTextRect() const;

    // The shown text, read under the item lock.
    CString GetControlTitle() override;
    void DrawControl(HDC& dc, CRect update) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    void SetControlRect(CRect rect) override;
    int GetNeededWidth() override;

    int OnControlLButtonDown(UINT flags, CPoint point) override;
    int OnControlLButtonUp(UINT flags, CPoint point) override;
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override;

protected:
    // The width of the face's arrow at the design size, at its right.
    virtual int ArrowWidth() const;
    void ResetTextRect();
    bool IsValidIndex(int index) const;
    bool IsSelectableIndex(int index) const;
    void Repaint(int flag);

    std::vector<ComboItem*> m_items;
    CRITICAL_SECTION m_itemLock;
    int m_selection = -1;
    CComboBoxWnd* m_dropDown = nullptr;
    CRect m_textRect;
    int m_faceMargins[4] = { 4, 4, 35, 4 };
    CString m_dropDownImage = L"img_combobox_bkg.png";
    UINT m_dropDownImageId = 0;
    CString m_dropDownImageType = L"PNG";
    UINT m_scrollIds[2] = { 0, 0 };
    bool m_dropDownFlag = false;
    Gdiplus::Color m_hoverTextColor { 0xFF191919 };
    Gdiplus::Color m_pressedTextColor { 0xFF191919 };
    Gdiplus::Color m_disabledTextColor { 0xFF808080 };

private:
    bool SelectLocked(int index);
    void OpenDropDown();
    void Choose(int row, LPARAM lParam);
    void DropDownDestroyed();
    void DeleteDropDown();
    void DrawFaceText(Gdiplus::Graphics& graphics, const CString& title, int frame, int width, int height);
};

}

#pragma once

// The skinned popup menu: menu items stacked in a tool window that sizes itself to them, closes on
// a click, on Escape or when it loses the activation, and posts the chosen item to its owner
// window with the message the owner chose. It deletes itself once its window is gone.
#include "ui/core/MPopupWnd.h"

#include <vector>

namespace DUI {

class MenuItem;

class VELORA_API MenuWnd : public MPopupWnd {
public:
    explicit MenuWnd(MObject* parent);
    ~MenuWnd() override;

    int Create(HWND owner, CPoint point, UINT message, int width);
    int Create(HWND owner, CPoint point, UINT message);
    int Create(HWND owner, CPoint point, UINT message, CString backImage, int corner, int width, enumBackMode mode);

    int AddMenu(CString title, UINT id, CString iconFile, int, int);
    int AddMenu(CString title, UINT id, int iconResourceId, int, int);
    int AddSeparator(UINT id, CString image);
    // An item that toggles its check when clicked.
    int AddCheckMenu(CString title, UINT id, int check);
    // An item that opens a sub-menu; the sub-menu's items are added to the returned menu, whose
    // clicks reach this menu's owner window. Null when this menu has no window.
    MenuWnd* AddPopupMenu(CString title, UINT id);
    void SetMenuPoint();
    LRESULT SendMessageToParent(UINT unused, UINT code, WPARAM wParam, LPARAM lParam);
    void SetItemTitle(CString name, CString title);
    void SetItemVisible(CString name, int visible);
    void SetItemEnable(CString name, int enabled);
    void SetItemCheck(CString name, int check);
    void SetMenuFont(CString name, int size, int style);

    MenuItem* GetItem(UINT id);
    // The item under the keyboard highlight or the pointer, or null.
    MenuItem* GetHighlightedItem();
    // The sub-menu shown beside this menu, or null.
    MenuWnd* GetOpenSubMenu();

    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void InitUI(CRect client) override;
    void UISize(CRect client) override;
    LRESULT OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override;
    int OnMouseMove(UINT flags, CPoint point) override;
    int OnLButtonDown(UINT flags, CPoint point) override;
    int OnLButtonUp(UINT flags, CPoint point) override;
    int OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    int PostNcDestroy() override;
    void OnDestroyMessage(HWND window) override;

private:
    struct PendingChange {
        UINT id;
        CString name;
        CString title;
        int visible;
        int enabled;
        int check;
    };

    int CreateMenuWindow(HWND owner, CPoint point);
    MenuItem* CreateItem(CString title, UINT id);
    void ApplyPendingChanges();
    MenuItem* FindPendingTarget(const PendingChange& change);
    std::vector<MenuItem*> SelectableItems();
    // Keys of this menu and of the sub-menus it passed the keyboard to; 0 asks the caller to leave it.
    int HandleKey(UINT key);
    void MoveHighlight(int step);
    void SetHighlight(MenuItem* item);
    void ShowSubMenu(MenuItem* item, bool keyboard);
    void HideSubMenu();
    void CloseMenus();
    MenuItem* ItemAt(CPoint point);

    UINT m_message = 0;
    CString m_fontName = L"Arial";
    int m_fontSize = 14;
    int m_fontStyle = 0;
    int m_textIndent = 5;
    int m_itemHeight = 25;
    int m_width = 300;
    int m_itemFrameWidth = 0;
    int m_topMargin = 6;
    int m_bottomMargin = 6;
    HWND m_ownerWindow = nullptr;
    // The library's one accent unless set otherwise.
    Gdiplus::Color m_highlightColor;
    std::vector<PendingChange> m_pendingChanges;
    // Set on sub-menus: the menu that shows them.
    MenuWnd* m_parentMenu = nullptr;
    HWND m_parentMenuWindow = nullptr;
    MenuItem* m_openSubItem = nullptr;
    bool m_keyboardInSubMenu = false;
    // Windows appearing under a still pointer repeat its position; only real moves open sub-menus.
    CPoint m_lastPointer { -1, -1 };
    // The item a press started on: the window routes the release to it, but a release over another
    // item clicks that one.
    MenuItem* m_pressedItem = nullptr;
};

}

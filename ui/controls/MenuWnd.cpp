/*
 * Runs a popup menu as a window of its own: entries are controls of the paint manager, stacked by
 * SetMenuPoint, which also sizes the window to fit them. A click or Enter reaches OnMessage, which
 * opens a sub-menu or posts the item's id to the owner window and closes the menus. Sub-menus are
 * further MenuWnd objects that are shown without activation, so keys arrive at the menu that
 * opened them and HandleKey passes them down. The object deletes itself when its window is
 * destroyed, so it has to be created with new.
 */
#include "ui/controls/MenuWnd.h"

#include "ui/controls/MenuItem.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/Manager.h"

#include "platform/window/Messages.h"

#include <algorithm>

namespace DUI {

namespace {

    constexpr DWORD MenuStyle = 0x80B;
    constexpr COLORREF FillColor = 0x15170B;
    constexpr COLORREF BorderColor = 0x120F0A;
    constexpr int IconFrames = 4;
    constexpr int SeparatorHeight = 4;
    constexpr int ItemSideInset = 2;

    // Zero counts as not set, so a margin of 0 comes out as 2.
    int MarginOrDefault(int margin) { return margin ? margin : 2; }

}

MenuWnd::MenuWnd(MObject* parent)
{
    m_parent = parent;
    m_colorKey = 0xFFFFFF;
    m_highlightColor = Manager::GetSelectColor();
}

MenuWnd::~MenuWnd() = default;

int MenuWnd::CreateMenuWindow(HWND owner, CPoint point)
{
    // The height is provisional, a square of the menu's width; SetMenuPoint sets the real one once
    // there are items.
    CRect rect(point.x, point.y, point.x + m_width, point.y + m_width);
    return MWindow::Create(owner, L"Menu Window", MenuStyle, 0, rect) ? 1 : 0;
}

int MenuWnd::Create(HWND owner, CPoint point, UINT message, int width)
{
    m_width = width;
    m_message = message;
    m_ownerWindow = owner;
    m_paintManager.SetBackColor(FillColor, BorderColor);
    return CreateMenuWindow(owner, point);
}

// Leaves width and background as they are, so set them beforehand, as AddPopupMenu does for its
// sub-menu.
int MenuWnd::Create(HWND owner, CPoint point, UINT message)
{
    m_message = message;
    m_ownerWindow = owner;
    return CreateMenuWindow(owner, point);
}

int MenuWnd::Create(HWND owner, CPoint point, UINT message, CString backImage, int corner, int width, enumBackMode mode)
{
    m_message = message;
    m_ownerWindow = owner;
    m_width = width;
    LoadBKImage(backImage);
    SetBackMode(mode, corner);
    return CreateMenuWindow(owner, point);
}

// Returns null when the paint manager gives no MenuItem, so callers test the result. The font is
// copied into the item here.
MenuItem* MenuWnd::CreateItem(CString title, UINT id)
{
    auto* item = dynamic_cast<MenuItem*>(m_paintManager.CreateControl(1, this, L"MenuItem", id, CRect(), title, 1, 1));
    if (item)
        item->SetFont(m_fontName, m_fontSize, static_cast<Gdiplus::FontStyle>(m_fontStyle));
    return item;
}

// Returns -1 whether or not an item was made; GetItem finds it by its id.
int MenuWnd::AddMenu(CString title, UINT id, CString iconFile, int, int)
{
    MenuItem* item = CreateItem(title, id);
    if (item && !iconFile.IsEmpty())
        item->SetImage(iconFile, IconFrames);
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddMenu(CString title, UINT id, int iconResourceId, int, int)
{
    MenuItem* item = CreateItem(title, id);
    if (item && iconResourceId != -1)
        item->SetImage(static_cast<UINT>(iconResourceId), L"PNG", IconFrames);
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddSeparator(UINT id, CString image)
{
    MenuItem* item = CreateItem(L"", id);
    if (item) {
        item->SetSeparator(1);
        if (!image.IsEmpty())
            item->SetImage(image, 1);
    }
    SetMenuPoint();
    return -1;
}

int MenuWnd::AddCheckMenu(CString title, UINT id, int check)
{
    MenuItem* item = CreateItem(title, id);
    if (item) {
        // Must come before SetCheck, which ignores an item that is not checkable.
        item->SetCheckable(1);
        item->SetCheck(check);
    }
    SetMenuPoint();
    return -1;
}

MenuWnd* MenuWnd::AddPopupMenu(CString title, UINT id)
{
    // The sub-menu's window is created with this one as its owner, so this window must exist
    // first.
    if (!HasWindow())
        return nullptr;
    MenuItem* item = CreateItem(title, id);
    if (!item)
        return nullptr;
    auto* subMenu = new MenuWnd(this);
    subMenu->m_parentMenu = this;
    subMenu->m_parentMenuWindow = m_hWnd;
    // Width, font and highlight colour are copied once; later changes to this menu do not reach
    // the sub-menu.
    subMenu->m_width = m_width;
    subMenu->m_fontName = m_fontName;
    subMenu->m_fontSize = m_fontSize;
    subMenu->m_fontStyle = m_fontStyle;
    subMenu->m_highlightColor = m_highlightColor;
    subMenu->m_paintManager.SetBackColor(FillColor, BorderColor);
    // Owned by this menu's window, so that it goes with it; clicks are posted to this menu's owner.
    if (!subMenu->Create(m_hWnd, CPoint(0, 0), m_message)) {
        delete subMenu;
        // The new item stays in the menu as an ordinary entry, so it still needs its place.
        SetMenuPoint();
        return nullptr;
    }
    // Create has just stored this menu's window as the owner, so the real owner can only be put in
    // its place afterwards.
    subMenu->m_ownerWindow = m_ownerWindow;
    item->SetPopupMenu(subMenu);
    SetMenuPoint();
    return subMenu;
}

// Applies to items created from now on; existing ones keep the font they were given.
void MenuWnd::SetMenuFont(CString name, int size, int style)
{
    m_fontName = name;
    m_fontSize = size;
    m_fontStyle = style;
}

// Stacks the visible entries from the top and fits the window height to them. With margins of 0,
// an item height of 30 and the entries item, separator, item, the rows are 2 to 32, a line at 33
// to 34, and 36 to 66, which makes the window 68 high.
void MenuWnd::SetMenuPoint()
{
    int y = MarginOrDefault(m_topMargin);
    std::vector<MControl*>* controls = m_paintManager.GetControls();
    if (controls->empty())
        return;
    for (MControl* control : *controls) {
        const bool visible = control->IsVisible();
        auto* item = dynamic_cast<MenuItem*>(control);
        CRect rect;
        if (item)
            item->SetFrameWidth(m_itemFrameWidth);
        if (!visible) {
            // An empty rectangle takes no room in the stack and cannot be hit by the mouse.
            rect = CRect(0, 0, 0, 0);
        } else if (item && item->IsSeparator()) {
            rect = CRect(m_textIndent + 1, y + 1, m_width - 1, y + 2);
            y += SeparatorHeight;
        } else {
            rect = CRect(ItemSideInset, y, m_width - ItemSideInset, y + m_itemHeight);
            y += m_itemHeight;
            if (item) {
                item->SetTextInset(m_textIndent);
                item->SetHighlightColor(m_highlightColor);
            }
        }
        CRect old = control->GetRect();
        control->SetControlRect(rect);
        if (visible) {
            CRect both;
            // Covers the old place as well as the new one, so that nothing is left behind where
            // the entry used to be.
            both.UnionRect(&old, &rect);
            OnControlUpdate(both, RepaintContent, control);
        }
    }
    // Without a window only the rectangles are set; InitUI runs the layout again.
    if (!HasWindow())
        return;
    SetWindowPos(nullptr, 0, 0, m_width, y + MarginOrDefault(m_bottomMargin), SWP_NOMOVE);
    CRect client;
    GetClientRect(&client);
    InvalidateRect(client, FALSE);
}

// Posts both parameters unchanged, whereas OnMessage puts the item's id in lParam, and closes this
// menu alone, not its parents.
LRESULT MenuWnd::SendMessageToParent(UINT, UINT code, WPARAM wParam, LPARAM lParam)
{
    if (m_ownerWindow)
        ::PostMessageW(m_ownerWindow, m_message, wParam, lParam);
    if (code == NotifyActionDone)
        CloseWindow();
    return 1;
}

void MenuWnd::SetItemTitle(CString name, CString title)
{
    // An id of 0 means the item is looked up by title; an empty title and each -1 leave that
    // property alone.
    m_pendingChanges.push_back({ 0, name, title, -1, -1, -1 });
    ApplyPendingChanges();
}

void MenuWnd::SetItemVisible(CString name, int visible)
{
    m_pendingChanges.push_back({ 0, name, L"", visible, -1, -1 });
    ApplyPendingChanges();
}

void MenuWnd::SetItemEnable(CString name, int enabled)
{
    m_pendingChanges.push_back({ 0, name, L"", -1, enabled, -1 });
    ApplyPendingChanges();
}

void MenuWnd::SetItemCheck(CString name, int check)
{
    m_pendingChanges.push_back({ 0, name, L"", -1, -1, check });
    ApplyPendingChanges();
}

MenuItem* MenuWnd::FindPendingTarget(const PendingChange& change)
{
    if (change.id)
        return GetItem(change.id);
    // Compares with the current title, so after a rename from A to B later calls have to say B.
    for (MControl* control : *m_paintManager.GetControls()) {
        auto* item = dynamic_cast<MenuItem*>(control);
        if (item && !item->IsSeparator() && item->GetControlTitle() == change.name)
            return item;
    }
    return nullptr;
}

// The list is kept, so each run applies every change again in order: a change queued before its
// item exists takes effect on a later run, and of two changes to the same property the later one
// wins.
void MenuWnd::ApplyPendingChanges()
{
    bool relayout = false;
    for (const PendingChange& change : m_pendingChanges) {
        MenuItem* item = FindPendingTarget(change);
        if (!item)
            continue;
        if (!change.title.IsEmpty() && item->GetControlTitle() != change.title) {
            item->ClearGDIFont();
            item->SetControlTitle(change.title);
            if (item->IsVisible())
                OnControlUpdate(item->GetRect(), RepaintContent, item);
        }
        if (change.visible != -1 && (change.visible != 0) != (item->IsVisible() != 0)) {
            item->SetControlVisible(change.visible ? 1 : 0);
            relayout = true;
        }
        if (change.enabled != -1 && (change.enabled != 0) != (item->IsEnabled() != 0))
            item->SetControlEnabled(change.enabled ? 1 : 0);
        if (change.check != -1 && item->IsCheckable() && item->IsEnabled())
            item->SetCheck(change.check);
    }
    // One layout after the loop serves all visibility changes.
    if (relayout)
        SetMenuPoint();
}

MenuItem* MenuWnd::GetItem(UINT id) { return dynamic_cast<MenuItem*>(m_paintManager.GetControl(id)); }

// Built anew on each call, so items shown, hidden or disabled in between are taken into account.
std::vector<MenuItem*> MenuWnd::SelectableItems()
{
    std::vector<MenuItem*> items;
    for (MControl* control : *m_paintManager.GetControls()) {
        auto* item = dynamic_cast<MenuItem*>(control);
        if (item && item->IsVisible() && item->IsEnabled() && !item->IsSeparator())
            items.push_back(item);
    }
    return items;
}

MenuItem* MenuWnd::GetHighlightedItem()
{
    for (MenuItem* item : SelectableItems()) {
        if (item->IsHover())
            return item;
    }
    return nullptr;
}

// The remembered item does not prove that its sub-menu is still there or showing, so both are
// checked at each call.
MenuWnd* MenuWnd::GetOpenSubMenu()
{
    MenuWnd* subMenu = m_openSubItem ? m_openSubItem->GetPopupMenu() : nullptr;
    return subMenu && subMenu->IsWindowVisible() ? subMenu : nullptr;
}

// Null clears the highlight, as no item compares equal to it.
void MenuWnd::SetHighlight(MenuItem* highlighted)
{
    for (MenuItem* item : SelectableItems())
        item->SetHover(item == highlighted);
}

void MenuWnd::MoveHighlight(int step)
{
    std::vector<MenuItem*> items = SelectableItems();
    if (items.empty())
        return;
    auto current = std::find(items.begin(), items.end(), GetHighlightedItem());
    int count = static_cast<int>(items.size());
    // With nothing highlighted, down starts at the first item and up at the last. Adding count
    // keeps the remainder from going negative: of 5 items, up from index 0 gives (0 - 1 + 5) % 5 =
    // 4.
    int index = current == items.end() ? (step > 0 ? 0 : count - 1)
                                       : (static_cast<int>(current - items.begin()) + step + count) % count;
    SetHighlight(items[static_cast<size_t>(index)]);
}

void MenuWnd::ShowSubMenu(MenuItem* item, bool keyboard)
{
    MenuWnd* subMenu = item ? item->GetPopupMenu() : nullptr;
    if (!subMenu)
        return;
    // Just one open sub-menu is remembered, so another one must be hidden before its item is
    // replaced.
    if (m_openSubItem != item)
        HideSubMenu();
    // Raised by the sub-menu's top margin so that its first entry lines up with this item: an item
    // at 32 and a margin of 2 put the window at 30.
    POINT corner { item->GetRect().right, item->GetRect().top - MarginOrDefault(subMenu->m_topMargin) };
    ClientToScreen(&corner);
    subMenu->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    subMenu->ShowWindow(SW_SHOWNOACTIVATE);
    m_openSubItem = item;
    m_keyboardInSubMenu = keyboard;
    if (keyboard)
        subMenu->MoveHighlight(1);
}

void MenuWnd::HideSubMenu()
{
    MenuWnd* subMenu = GetOpenSubMenu();
    if (subMenu) {
        // Deeper levels go first, while this sub-menu can still find them.
        subMenu->HideSubMenu();
        subMenu->SetHighlight(nullptr);
        subMenu->ShowWindow(SW_HIDE);
    }
    m_openSubItem = nullptr;
    m_keyboardInSubMenu = false;
}

void MenuWnd::CloseMenus()
{
    CloseWindow();
    if (m_parentMenu && ::IsWindow(m_parentMenuWindow))
        m_parentMenu->CloseMenus();
}

// Returns 0 when the menu gives up the keyboard, on Left or Escape. The menu above then hides that
// sub-menu and reports the key as handled, so one press closes one level.
int MenuWnd::HandleKey(UINT key)
{
    if (MenuWnd* subMenu = m_keyboardInSubMenu ? GetOpenSubMenu() : nullptr) {
        if (!subMenu->HandleKey(key))
            HideSubMenu();
        return 1;
    }
    MenuItem* highlighted = GetHighlightedItem();
    switch (key) {
    case VK_DOWN:
        MoveHighlight(1);
        return 1;
    case VK_UP:
        MoveHighlight(-1);
        return 1;
    case VK_RIGHT:
        if (highlighted && highlighted->IsPopup())
            ShowSubMenu(highlighted, true);
        return 1;
    case VK_RETURN:
    case VK_SPACE:
        if (highlighted && highlighted->IsPopup())
            ShowSubMenu(highlighted, true);
        else if (highlighted)
            OnMessage(highlighted->GetControlID(), NotifyActionDone, 0, 0);
        return 1;
    case VK_LEFT:
    case VK_ESCAPE:
        return 0;
    default:
        return 1;
    }
}

int MenuWnd::OnKeyDown(UINT key, UINT, UINT)
{
    // A 0 arriving here comes from the top level, where Escape closes the menu and Left does
    // nothing.
    if (!HandleKey(key) && key == VK_ESCAPE)
        CloseWindow();
    return 1;
}

// Disabled items are found too; callers that care test IsEnabled themselves.
MenuItem* MenuWnd::ItemAt(CPoint point)
{
    for (MControl* control : *m_paintManager.GetControls()) {
        auto* item = dynamic_cast<MenuItem*>(control);
        if (item && item->IsVisible() && !item->IsSeparator() && item->GetRect().PtInRect(point))
            return item;
    }
    return nullptr;
}

int MenuWnd::OnMouseMove(UINT, CPoint point)
{
    // Windows can send a mouse move without any motion, for instance when a window appears under
    // the pointer; acting on it would hide a sub-menu just opened by keyboard.
    if (point == m_lastPointer)
        return 0;
    m_lastPointer = point;
    MenuItem* item = ItemAt(point);
    // Over a separator or a margin an open sub-menu stays open.
    if (!item)
        return 0;
    if (item->IsPopup() && item->IsEnabled()) {
        if (item != m_openSubItem)
            ShowSubMenu(item, false);
    } else {
        HideSubMenu();
    }
    return 0;
}

int MenuWnd::OnLButtonDown(UINT, CPoint point)
{
    m_pressedItem = ItemAt(point);
    return 0;
}

int MenuWnd::OnLButtonUp(UINT flags, CPoint point)
{
    MenuItem* item = ItemAt(point);
    MenuItem* pressed = m_pressedItem;
    // Cleared before the click is passed on, since that click may close the menu.
    m_pressedItem = nullptr;
    // Press on item A and release on B, and B is clicked.
    if (item && pressed && item != pressed)
        item->OnControlLButtonUp(flags, point);
    return 0;
}

LRESULT MenuWnd::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A sub-menu leaves the activation with the menu that shows it.
    if (message == WM_MOUSEACTIVATE && m_parentMenu)
        return MA_NOACTIVATE;
    return MPopupWnd::OnWindowMessage(message, wParam, lParam);
}

void MenuWnd::InitUI(CRect)
{
    // Changes come first so that the layout sees the final visibility. They run a layout only when
    // visibility changed, so the one below is still needed.
    ApplyPendingChanges();
    SetMenuPoint();
}

void MenuWnd::UISize(CRect) { }

LRESULT MenuWnd::OnMessage(UINT id, UINT code, WPARAM wParam, LPARAM)
{
    MenuItem* item = GetItem(id);
    // A popup item only opens its sub-menu: nothing is posted and the menus stay open.
    if (code == NotifyActionDone && item && item->IsPopup()) {
        ShowSubMenu(item, false);
        return 1;
    }
    if (code == NotifyActionDone && item && item->IsCheckable())
        item->SetCheck(item->GetCheck() ? 0 : 1);
    // Posted, not sent, so the owner handles it after this call has returned. Codes other than
    // NotifyActionDone are posted too, but leave the menu open.
    if (m_ownerWindow)
        ::PostMessageW(m_ownerWindow, m_message, wParam, static_cast<LPARAM>(id));
    if (code == NotifyActionDone)
        CloseMenus();
    return 1;
}

int MenuWnd::PostNcDestroy()
{
    delete this;
    return 1;
}

void MenuWnd::OnDestroyMessage(HWND window)
{
    // Has to happen before PostNcDestroy, which deletes this object and the paint manager with it.
    if (window && window == m_paintManager.GetPaintWnd())
        m_paintManager.DestroyData();
    PostNcDestroy();
}

}

/*
 * Keeps pop-up menus as lists of items behind handles and shows one in a window of its own until
 * the user picks or leaves. TrackPopupMenu copies the items, lays out the rows, stores a pointer
 * to its local Tracking in the window's user data and pumps messages. The keyboard is handled in
 * that loop, the mouse and the loss of activation or capture in MenuWindowProc. Both end the loop
 * by way of Tracking::Finish, after which the choice is returned or posted to the owner.
 */
#include "platform/window/PopupMenu.h"

#include "platform/base/Geometry.h"
#include "platform/base/WinError.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Messages.h"
#include "platform/window/WinUser.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kMenuClass[] = L"#32768";
constexpr int kItemHeight = 24;
constexpr int kSeparatorHeight = 9;
constexpr int kTextMargin = 12;
constexpr int kMinimumWidth = 120;
constexpr int kBorder = 1;

struct MenuItem {
    UINT flags = MF_STRING;
    UINT_PTR id = 0;
    std::wstring text;
    bool IsSeparator() const { return flags & MF_SEPARATOR; }
    bool IsGrayed() const { return flags & MF_GRAYED; }
};

struct Menu {
    std::vector<MenuItem> items;
};

// The menus that exist, so that a stale or made-up handle fails instead of being used.
class MenuTable {
public:
    static MenuTable& Get()
    {
        static MenuTable* table = new MenuTable;
        return *table;
    }

    HMENU Add()
    {
        auto menu = std::make_unique<Menu>();
        // The handle is the menu's address, but Find just compares it with the known ones, so a
        // wrong handle is not dereferenced.
        HMENU handle = reinterpret_cast<HMENU>(menu.get());
        std::lock_guard guard(m_mutex);
        m_menus.insert(menu.release());
        return handle;
    }

    // A copy of the menu's items; false when the menu does not exist.
    bool Items(HMENU handle, std::vector<MenuItem>& items)
    {
        // Copying lets TrackPopupMenu go on with its own items if the menu is changed or destroyed
        // while it is open.
        std::lock_guard guard(m_mutex);
        Menu* menu = Find(handle);
        if (!menu)
            return false;
        items = menu->items;
        return true;
    }

    bool Append(HMENU handle, MenuItem item)
    {
        std::lock_guard guard(m_mutex);
        Menu* menu = Find(handle);
        if (!menu)
            return false;
        menu->items.push_back(std::move(item));
        return true;
    }

    bool Remove(HMENU handle)
    {
        std::lock_guard guard(m_mutex);
        Menu* menu = Find(handle);
        if (!menu)
            return false;
        m_menus.erase(menu);
        delete menu;
        return true;
    }

private:
    // The caller holds m_mutex, and has to keep it while using the result, since Remove deletes
    // the menu.
    Menu* Find(HMENU handle)
    {
        auto found = m_menus.find(reinterpret_cast<Menu*>(handle));
        return found == m_menus.end() ? nullptr : *found;
    }

    std::mutex m_mutex;
    std::set<Menu*> m_menus;
};

// One run of TrackPopupMenu, reached by the menu window through its user data.
struct Tracking {
    std::vector<MenuItem> items;
    // Runs parallel to items: LayOut adds one row for each item, separators included, and one
    // index serves both.
    std::vector<RECT> rows;
    UINT flags = 0;
    int highlight = -1;
    bool done = false;
    int chosen = -1;

    // Greyed items count as hits, so they can be highlighted; separators, the border and points
    // outside give -1.
    int ItemAt(POINT point) const
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!items[i].IsSeparator() && PtInRect(&rows[i], point))
                return static_cast<int>(i);
        }
        return -1;
    }

    void Finish(int index)
    {
        chosen = index;
        done = true;
    }

    // The item is chosen unless it is greyed, which leaves the menu open.
    void Choose(int index)
    {
        if (!items[index].IsGrayed())
            Finish(index);
    }

    // The next command item from the highlight in the direction, wrapping round.
    void MoveHighlight(int step)
    {
        const int count = static_cast<int>(items.size());
        int index = highlight;
        for (int tried = 0; tried < count; ++tried) {
            // Adding count keeps the remainder from going negative: with 5 items, up from 0 gives
            // (0 - 1 + 5) % 5 = 4, and down from 4 gives 0. With no highlight, down starts at the
            // first item and up at the last.
            index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
            if (!items[index].IsSeparator()) {
                highlight = index;
                return;
            }
        }
    }
};

// Null until TrackPopupMenu stores the pointer and again once it clears it; MenuWindowProc then
// leaves messages to the default handling.
Tracking* TrackingOf(HWND window) { return reinterpret_cast<Tracking*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void Paint(HWND window, const Tracking& tracking)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(window, &client);
    HBRUSH border = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
    FillRect(dc, &client, border);
    DeleteObject(border);
    RECT inside = { client.left + kBorder, client.top + kBorder, client.right - kBorder, client.bottom - kBorder };
    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &inside, face);
    DeleteObject(face);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < tracking.items.size(); ++i) {
        RECT row = tracking.rows[i];
        if (tracking.items[i].IsSeparator()) {
            // One pixel high in the middle of the row: a row from 25 to 34 has its line from 29 to
            // 30.
            RECT line = { row.left + 4, (row.top + row.bottom) / 2, row.right - 4, (row.top + row.bottom) / 2 + 1 };
            HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
            FillRect(dc, &line, brush);
            DeleteObject(brush);
            continue;
        }
        const bool lit = static_cast<int>(i) == tracking.highlight;
        if (lit) {
            HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
            FillRect(dc, &row, brush);
            DeleteObject(brush);
        }
        // Grey wins over the highlight, so a greyed item still looks unavailable under the
        // pointer.
        const int textColor = tracking.items[i].IsGrayed() ? COLOR_GRAYTEXT
            : lit                                          ? COLOR_HIGHLIGHTTEXT
                                                           : COLOR_WINDOWTEXT;
        SetTextColor(dc, GetSysColor(textColor));
        RECT text = { row.left + kTextMargin, row.top, row.right - kTextMargin, row.bottom };
        const std::wstring& title = tracking.items[i].text;
        DrawTextW(dc, title.c_str(), static_cast<int>(title.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

LRESULT MenuWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Tracking* tracking = TrackingOf(window);
    if (!tracking)
        return DefWindowProcW(window, message, wParam, lParam);
    const POINT point = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (message) {
    case WM_PAINT:
        Paint(window, *tracking);
        return 0;
    case WM_MOUSEMOVE:
        if (const int item = tracking->ItemAt(point); item != tracking->highlight) {
            tracking->highlight = item;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        // The capture brings presses outside the window here too, with coordinates beyond the
        // client area. Such a press closes the menu, while one inside waits for the button to come
        // up.
        RECT client;
        GetClientRect(window, &client);
        if (!PtInRect(&client, point))
            tracking->Finish(-1);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (message == WM_RBUTTONUP && !(tracking->flags & TPM_RIGHTBUTTON))
            return 0;
        // A release that hits no item is ignored, so letting go of the button away from the items
        // does not close the menu.
        if (const int item = tracking->ItemAt(point); item >= 0)
            tracking->Choose(item);
        return 0;
    case WM_ACTIVATE:
        // Another window or program took the activation: the user went elsewhere.
        if (LOWORD(wParam) == WA_INACTIVE)
            tracking->Finish(-1);
        return 0;
    // Without the capture a press outside would go unseen, so the menu closes at once.
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        tracking->Finish(-1);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

bool RegisterMenuClass()
{
    static const bool registered = [] {
        WNDCLASSW menuClass {};
        menuClass.lpfnWndProc = MenuWindowProc;
        menuClass.lpszClassName = kMenuClass;
        menuClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return RegisterClassW(&menuClass) != 0;
    }();
    return registered;
}

// Lays the rows out, sized to the longest text; returns the menu's size.
SIZE LayOut(Tracking& tracking)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    int width = kMinimumWidth;
    for (const MenuItem& item : tracking.items) {
        SIZE text {};
        if (!item.IsSeparator()
            && GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text))
            width = std::max(width, static_cast<int>(text.cx) + 2 * kTextMargin);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);
    int y = kBorder;
    for (const MenuItem& item : tracking.items) {
        const int height = item.IsSeparator() ? kSeparatorHeight : kItemHeight;
        // A command, a separator and a command get rows 1 to 25, 25 to 34 and 34 to 58; with the
        // lower border the menu is 59 high.
        tracking.rows.push_back(RECT { kBorder, y, kBorder + width, y + height });
        y += height;
    }
    return SIZE { width + 2 * kBorder, y + kBorder };
}

// The menu's top-left corner: at the point, moved back inside the work area of the point's monitor.
POINT PlaceOnMonitor(POINT point, SIZE size)
{
    MONITORINFO info {};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info))
        return point;
    const RECT& work = info.rcWork;
    POINT place = point;
    // The menu flips to the other side of the point, stopping at the work area's edge: with a
    // right edge of 1920, a menu 122 wide opened at 1850 would reach 1972, so it starts at 1728.
    if (place.x + size.cx > work.right)
        place.x = std::max<LONG>(work.left, point.x - size.cx);
    if (place.y + size.cy > work.bottom)
        place.y = std::max<LONG>(work.top, point.y - size.cy);
    return place;
}

void HandleKey(Tracking& tracking, HWND window, UINT key)
{
    switch (key) {
    case VK_ESCAPE:
        tracking.Finish(-1);
        break;
    case VK_RETURN:
        // Enter without a highlight does nothing, and on a greyed item Choose keeps the menu open.
        if (tracking.highlight >= 0)
            tracking.Choose(tracking.highlight);
        break;
    case VK_UP:
    case VK_DOWN:
        tracking.MoveHighlight(key == VK_DOWN ? 1 : -1);
        InvalidateRect(window, nullptr, FALSE);
        break;
    default:
        break;
    }
}

}

HMENU CreatePopupMenu() { return MenuTable::Get().Add(); }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    MenuItem item;
    item.flags = flags;
    item.id = id;
    if (!(flags & MF_SEPARATOR) && text)
        item.text = text;
    if (!MenuTable::Get().Append(menu, std::move(item))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!MenuTable::Get().Remove(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// Blocks until the menu is finished. With TPM_RETURNCMD the result is the chosen id, or 0 for
// none; otherwise it is TRUE whether or not something was chosen, and a choice arrives as
// WM_COMMAND.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    Tracking tracking;
    tracking.flags = flags;
    if (!MenuTable::Get().Items(menu, tracking.items)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner) || tracking.items.empty() || !RegisterMenuClass()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const SIZE size = LayOut(tracking);
    const POINT place = PlaceOnMonitor(POINT { x, y }, size);
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMenuClass, L"", WS_POPUP, place.x, place.y,
        size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    if (!window)
        return FALSE;
    // Set after creation, so creation messages go to the default procedure, and before showing, so
    // the first paint finds the items.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&tracking));
    ShowWindow(window, SW_SHOW);
    SetCapture(window);
    MSG message;
    while (!tracking.done) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The quit belongs to the loop that runs the menu's caller.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!IsWindow(owner))
            break;
        // Keys are used here whichever window has the focus and are not dispatched, so the window
        // behind does not react to them.
        if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            HandleKey(tracking, window, static_cast<UINT>(message.wParam));
            continue;
        }
        if (message.message == WM_KEYUP || message.message == WM_CHAR || message.message == WM_SYSKEYUP)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Has to come before the capture is released and the window destroyed: the messages these
    // cause would otherwise reach Finish(-1) and wipe out the choice. The pointer also leads to a
    // local that ends with this call.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (GetCapture() == window)
        ReleaseCapture();
    DestroyWindow(window);
    const UINT_PTR id = tracking.chosen >= 0 ? tracking.items[tracking.chosen].id : 0;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    // Posted, not sent, so the owner handles the command after this call has returned.
    if (tracking.chosen >= 0)
        PostMessageW(owner, WM_COMMAND, id, 0);
    return TRUE;
}

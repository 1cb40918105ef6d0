/*
 * Wraps a window handle in an object and routes the window's messages to it. Create registers the
 * class, either a plain one served by WndProc or a superclass of an existing control served by
 * ControlProc, and passes the object along as the creation parameter. WM_NCCREATE ties object and
 * handle together, later messages reach OnWindowMessage through that tie, and WM_NCDESTROY cuts
 * it. Most of the remaining methods forward to the Windows function of the same name once the
 * handle passes a check, and otherwise return a neutral value.
 */
#include "ui/core/MWindow.h"

#include "ui/core/Manager.h"

#include <algorithm>

namespace DUI {

namespace {

    // Superclassed controls keep their object under this window property, which leaves
    // GWLP_USERDATA free for the control's own procedure.
    constexpr wchar_t ControlProperty[] = L"Control";

}

// Starting with DefWindowProcW lets OnWindowMessage forward without a check; RegisterSuperClass
// later puts the control's procedure in its place.
MWindow::MWindow()
    : m_hParent(nullptr)
    , m_hWnd(nullptr)
    , m_OldWndProc(::DefWindowProcW)
{
}

MWindow::~MWindow() = default;

LPCWSTR MWindow::GetWindowClassName() const { return L"MWindow"; }

// Null makes Create register a plain class; a class name here makes it build on that class
// instead.
LPCWSTR MWindow::GetSuperClassName() const { return nullptr; }

int MWindow::ShowWindow(int show)
{
    if (!IsHandleSet())
        return 0;
    return ::ShowWindow(m_hWnd, show);
}

LRESULT MWindow::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, message, wParam, lParam);
}

int MWindow::PreTranslateMessage(MSG*) { return 0; }

int MWindow::OnInitDialog() { return 1; }

void MWindow::OnDestroyMessage(HWND) { }

int MWindow::RegisterWindowClass()
{
    WNDCLASSW info {};
    info.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    info.lpfnWndProc = WndProc;
    info.hInstance = Manager::m_hInstance;
    info.lpszClassName = GetWindowClassName();
    if (::RegisterClassW(&info))
        return 1;
    // A second window of the same class finds it already registered, which is as good as success.
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

int MWindow::RegisterSuperClass()
{
    WNDCLASSEXW info {};
    info.cbSize = sizeof(WNDCLASSEXW);
    // The null instance finds the system's own classes; the second try looks for one registered by
    // this module. If both fail, Create returns null.
    if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &info)
        && !::GetClassInfoExW(Manager::m_hInstance, GetSuperClassName(), &info))
        return 0;
    // Stored before the registration and on each call, so every object gets the control's
    // procedure even when the class already exists.
    m_OldWndProc = info.lpfnWndProc;
    info.cbSize = sizeof(WNDCLASSEXW);
    info.lpfnWndProc = ControlProc;
    info.hInstance = Manager::m_hInstance;
    info.lpszClassName = GetWindowClassName();
    if (::RegisterClassExW(&info))
        return 1;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

// Returns the present window if it is still alive, so a repeated call creates nothing new and
// ignores its arguments.
HWND MWindow::Create(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, CRect rect, HMENU menu)
{
    if (IsHandleSet() && ::IsWindow(m_hWnd))
        return m_hWnd;
    m_hParent = parent;
    int registered = GetSuperClassName() ? RegisterSuperClass() : RegisterWindowClass();
    if (!registered)
        return nullptr;
    // The last argument carries this object to WM_NCCREATE, where m_hWnd is already set. Handlers
    // that run during creation can therefore use the handle before this call returns.
    m_hWnd = ::CreateWindowExW(exStyle, GetWindowClassName(), title, style, rect.left, rect.top, rect.Width(),
        rect.Height(), parent, menu, Manager::m_hInstance, this);
    OnInitDialog();
    return m_hWnd;
}

HWND MWindow::Create(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, CRect rect)
{
    return Create(parent, title, style, exStyle, rect, nullptr);
}

HWND MWindow::Create(HWND parent, CRect rect) { return Create(parent, L"MWindow", 0x80B, 0, rect); }

HWND MWindow::Create(HWND parent) { return Create(parent, CRect(0, 0, 800, 600)); }

// Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object and get the
// default handling.
LRESULT MWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = create ? static_cast<MWindow*>(create->lpCreateParams) : nullptr;
        if (self) {
            self->m_hWnd = window;
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
    } else {
        self = reinterpret_cast<MWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // WM_NCDESTROY is the window's last message and bypasses OnWindowMessage. The tie is cut
        // and m_hWnd cleared before OnDestroyMessage runs, and the object isn't touched after it,
        // since the result waits in a local.
        if (message == WM_NCDESTROY && self) {
            LRESULT result = ::CallWindowProcW(self->m_OldWndProc, window, message, wParam, lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->m_hWnd = nullptr;
            self->OnDestroyMessage(window);
            return result;
        }
    }
    if (self)
        return self->OnWindowMessage(message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The user data is read as an MWindow only if WndProc is the window's current procedure. Foreign
// windows, superclassed controls and windows whose procedure was replaced later give null.
MWindow* MWindow::FromHandle(HWND window)
{
    if (!::IsWindow(window) || ::GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&WndProc))
        return nullptr;
    return reinterpret_cast<MWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Works like WndProc, but keeps the object in a window property instead of the user data.
LRESULT MWindow::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        self = create ? static_cast<MWindow*>(create->lpCreateParams) : nullptr;
        if (self) {
            self->m_hWnd = window;
            ::SetPropW(window, ControlProperty, self);
        }
    } else {
        self = static_cast<MWindow*>(::GetPropW(window, ControlProperty));
        if (message == WM_NCDESTROY && self) {
            LRESULT result = ::CallWindowProcW(self->m_OldWndProc, window, message, wParam, lParam);
            ::SetPropW(window, ControlProperty, nullptr);
            self->m_hWnd = nullptr;
            self->OnDestroyMessage(window);
            return result;
        }
    }
    if (self)
        return self->OnWindowMessage(message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// Runs its own message loop until the window is gone and returns the wParam of the WM_CLOSE that
// was posted to it, or 0 if none passed through the loop. A window that isn't alive gives -1 cast
// to UINT.
UINT MWindow::ShowModal(int show)
{
    if (!IsLive())
        return static_cast<UINT>(-1);
    UINT result = 0;
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    // A window shown while another modal one of the same owner waits (a notice over a question) leaves the owner
    // disabled for that one, and hands the focus back to it.
    const bool ownerWaits = owner && !::IsWindowEnabled(owner);
    // Runs once when WM_CLOSE is seen and again after the loop, which covers a window destroyed in
    // some other way. Whether the owner was already disabled must be read before this method
    // disables it.
    const auto giveBack = [&] {
        if (!owner)
            return;
        if (!ownerWaits) {
            ::EnableWindow(owner, TRUE);
            ::SetFocus(owner);
        } else if (HWND waiting = ::GetWindow(owner, GW_ENABLEDPOPUP); waiting && waiting != m_hWnd) {
            ::SetFocus(waiting);
        }
    };
    ShowWindow(show);
    if (owner)
        ::EnableWindow(owner, FALSE);
    MSG message {};
    bool quit = false;
    while (::IsWindow(m_hWnd)) {
        // GetMessageW returns 0 for WM_QUIT, which is meant for the whole thread and not just for
        // this loop.
        if (!::GetMessageW(&message, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        // The owner is enabled before the window goes, so that activation returns to it.
        if (message.message == WM_CLOSE && message.hwnd == m_hWnd) {
            result = static_cast<UINT>(message.wParam);
            giveBack();
        }
        // A non-zero answer means the message was dealt with, and it is then not dispatched.
        if (!PreTranslateMessage(&message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (message.message == WM_QUIT) {
            quit = true;
            break;
        }
    }
    giveBack();
    // The quit message was taken from the queue here, so it is posted again with its exit code for
    // the outer loop to end as well.
    if (quit)
        ::PostQuitMessage(static_cast<int>(message.wParam));
    return result;
}

// Centres on the given window, or failing that on the parent of a child window or the owner of a
// top-level one. The result is then kept inside area.
void MWindow::CenterWindow(MWindow* centerWindow)
{
    if (!IsLive())
        return;
    DWORD style = GetStyle();
    bool child = style & WS_CHILD;
    HWND reference = nullptr;
    if (centerWindow)
        reference = centerWindow->GetSafeHwnd();
    else if (child)
        reference = ::GetParent(m_hWnd);
    else
        reference = ::GetWindow(m_hWnd, GW_OWNER);

    CRect area;
    CRect center;
    if (child) {
        // A child is positioned in its parent's client coordinates, so the reference rectangle has
        // to be mapped into them.
        HWND parent = ::GetParent(m_hWnd);
        ::GetClientRect(parent, &area);
        ::GetClientRect(reference, &center);
        ::MapWindowPoints(reference, parent, reinterpret_cast<POINT*>(&center), 2);
    } else {
        DWORD referenceStyle = reference ? static_cast<DWORD>(::GetWindowLongW(reference, GWL_STYLE)) : 0;
        MONITORINFO info { sizeof(MONITORINFO), {}, {}, 0 };
        // With no reference, or one that is hidden or minimised, the window is centred on the work
        // area of its own monitor.
        if (!reference || (referenceStyle & (WS_VISIBLE | WS_MINIMIZE)) != WS_VISIBLE) {
            ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &info);
            area = info.rcWork;
            center = info.rcWork;
        } else {
            ::GetMonitorInfoW(::MonitorFromWindow(reference, MONITOR_DEFAULTTONEAREST), &info);
            area = info.rcWork;
            ::GetWindowRect(reference, &center);
        }
    }

    CRect own;
    ::GetWindowRect(m_hWnd, &own);
    int width = own.Width();
    int height = own.Height();
    // For a reference from 0 to 800 and a width of 300, x is 400 - 150 = 250.
    int x = (center.left + center.right) / 2 - width / 2;
    int y = (center.top + center.bottom) / 2 - height / 2;
    // The right edge is corrected before the left, so a window wider than the area lines up with
    // the left edge and only its far side is cut off. Top and bottom work the same way.
    if (x + width > area.right)
        x = area.right - width;
    if (x < area.left)
        x = area.left;
    if (y + height > area.bottom)
        y = area.bottom - height;
    if (y < area.top)
        y = area.top;
    ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Windows limits which threads may change the foreground window. Joining the input of the thread
// that has it lifts that for the call, and the two are separated again straight afterwards.
void MWindow::BringToTop()
{
    if (!IsLive())
        return;
    DWORD foregroundThread = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    DWORD ownThread = ::GetWindowThreadProcessId(m_hWnd, nullptr);
    if (foregroundThread == ownThread) {
        ::SetForegroundWindow(m_hWnd);
    } else {
        ::AttachThreadInput(foregroundThread, ownThread, TRUE);
        ::AllowSetForegroundWindow(static_cast<DWORD>(-1));
        ::SetForegroundWindow(m_hWnd);
        ::AttachThreadInput(foregroundThread, ownThread, FALSE);
    }
    ShowWindow((GetStyle() & WS_MINIMIZE) ? SW_RESTORE : SW_SHOW);
}

int MWindow::DestroyWindow() { return IsLive() ? ::DestroyWindow(m_hWnd) : 0; }

// Tests the stored value only; IsLive also asks Windows whether the handle still names a window.
bool MWindow::IsHandleSet() const { return m_hWnd && m_hWnd != reinterpret_cast<HWND>(-1); }

bool MWindow::IsLive() const { return m_hWnd && ::IsWindow(m_hWnd); }

// Sets both the large icon (1) and the small one (0). Null is ignored, so this can't remove an
// icon.
void MWindow::SetIcon(HICON icon)
{
    if (!icon)
        return;
    ::SendMessageW(m_hWnd, WM_SETICON, 1, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(m_hWnd, WM_SETICON, 0, reinterpret_cast<LPARAM>(icon));
}

DWORD MWindow::GetStyle() const { return IsHandleSet() ? static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE)) : 0; }

DWORD MWindow::GetExStyle() const
{
    return IsHandleSet() ? static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE)) : 0;
}

// Removal comes before adding, so a bit given in both ends up set: 0110 with 0010 removed and 1000
// added gives 1100. Returns 0 when there is no window and also when nothing would change.
int MWindow::ModifyStyleOf(int index, DWORD remove, DWORD add, UINT flags)
{
    if (!IsHandleSet())
        return 0;
    DWORD old = static_cast<DWORD>(::GetWindowLongW(m_hWnd, index));
    DWORD updated = (old & ~remove) | add;
    if (updated == old)
        return 0;
    ::SetWindowLongW(m_hWnd, index, static_cast<LONG>(updated));
    // Some style changes show only after a SetWindowPos with flags such as SWP_FRAMECHANGED. The
    // added flags keep size, position, order and activation as they were.
    if (flags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int MWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return ModifyStyleOf(GWL_STYLE, remove, add, flags); }

int MWindow::ModifyExStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyStyleOf(GWL_EXSTYLE, remove, add, flags);
}

int MWindow::GetClientRect(RECT* rect) const { return IsLive() ? ::GetClientRect(m_hWnd, rect) : 0; }

int MWindow::GetWindowRect(RECT* rect) const { return IsLive() ? ::GetWindowRect(m_hWnd, rect) : 0; }

void MWindow::SetWindowTextW(LPCWSTR text)
{
    if (IsLive())
        ::SetWindowTextW(m_hWnd, text);
}

// Leaves text as it was if the window isn't alive.
void MWindow::GetWindowTextW(CString& text) const
{
    if (!IsLive())
        return;
    int length = ::GetWindowTextLengthW(m_hWnd);
    wchar_t* buffer = text.GetBufferSetLength(length + 1);
    int copied = ::GetWindowTextW(m_hWnd, buffer, length + 1);
    // The index is held between 0 and length, so the terminator stays inside the buffer even if
    // the text changed between the two calls.
    buffer[std::max(0, std::min(copied, length))] = 0;
    text.ReleaseBuffer();
}

// Returns -1 without a live window, which tells that case apart from an empty text.
int MWindow::GetWindowTextLengthW() const { return IsLive() ? ::GetWindowTextLengthW(m_hWnd) : -1; }

int MWindow::EnableWindow(int enable) { return IsLive() ? ::EnableWindow(m_hWnd, enable) : 0; }

int MWindow::IsWindowEnabled() const { return IsLive() ? ::IsWindowEnabled(m_hWnd) : 0; }

int MWindow::IsWindowVisible() const { return IsLive() ? ::IsWindowVisible(m_hWnd) : 0; }

int MWindow::IsIconic() const { return IsLive() ? ::IsIconic(m_hWnd) : 0; }

void MWindow::InvalidateRect(CRect rect, int erase)
{
    if (IsLive())
        ::InvalidateRect(m_hWnd, &rect, erase);
}

HWND MWindow::SetCapture() { return IsLive() ? ::SetCapture(m_hWnd) : nullptr; }

// Windows releases the capture for the thread, whichever of its windows holds it; this window's
// handle only decides whether the call is made.
int MWindow::ReleaseCapture() { return IsLive() ? ::ReleaseCapture() : 0; }

HWND MWindow::SetFocus() { return IsLive() ? ::SetFocus(m_hWnd) : nullptr; }

UINT MWindow::SetTimer(UINT id, UINT milliseconds, TIMERPROC procedure)
{
    return IsLive() ? static_cast<UINT>(::SetTimer(m_hWnd, id, milliseconds, procedure)) : 0;
}

int MWindow::KillTimer(UINT id) { return IsLive() ? ::KillTimer(m_hWnd, id) : 0; }

int MWindow::ClientToScreen(POINT* point) const { return IsLive() ? ::ClientToScreen(m_hWnd, point) : 0; }

int MWindow::ScreenToClient(POINT* point) const { return IsLive() ? ::ScreenToClient(m_hWnd, point) : 0; }

// A RECT is laid out as two points, left/top and right/bottom, which are converted one after the
// other. If the second conversion fails, the first corner has already changed.
int MWindow::ClientToScreen(RECT* rect) const
{
    if (!IsLive() || !rect)
        return 0;
    auto* corners = reinterpret_cast<POINT*>(rect);
    if (!::ClientToScreen(m_hWnd, &corners[0]))
        return 0;
    return ::ClientToScreen(m_hWnd, &corners[1]);
}

int MWindow::ScreenToClient(RECT* rect) const
{
    if (!IsLive() || !rect)
        return 0;
    auto* corners = reinterpret_cast<POINT*>(rect);
    if (!::ScreenToClient(m_hWnd, &corners[0]))
        return 0;
    return ::ScreenToClient(m_hWnd, &corners[1]);
}

int MWindow::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    return IsLive() ? ::SetWindowPos(m_hWnd, insertAfter, x, y, cx, cy, flags) : 0;
}

int MWindow::MoveWindow(int x, int y, int width, int height, int repaint)
{
    return IsLive() ? ::MoveWindow(m_hWnd, x, y, width, height, repaint) : 0;
}

// Turns the edges into a size: 10, 20, 110, 70 becomes position 10, 20 with width 100 and height
// 50. A null rect returns 0.
int MWindow::MoveWindow(const RECT* rect, int repaint)
{
    if (!rect)
        return 0;
    return MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

LRESULT MWindow::SendMessageW(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsHandleSet() ? ::SendMessageW(m_hWnd, message, wParam, lParam) : 0;
}

// The result only tells whether the message was queued, not what its handler returned.
LRESULT MWindow::PostMessageW(UINT message, WPARAM wParam, LPARAM lParam)
{
    return IsHandleSet() ? ::PostMessageW(m_hWnd, message, wParam, lParam) : 0;
}

// Null before the window is created and again once WM_NCDESTROY has been handled.
HWND MWindow::GetSafeHwnd() const { return m_hWnd; }

// The parent as given to Create; it isn't read back from the window, so a later SetParent doesn't
// show here.
HWND MWindow::GetParentHwnd() const { return m_hParent; }

}

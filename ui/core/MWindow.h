#pragma once

// The library's object wrapper around one window: class registration, creation with the object
// as creation parameter, message routing to OnWindowMessage and the modal loop.
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/window/WinUser.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

class VELORA_API MWindow {
public:
    MWindow();
    // A window has one owner.
    MWindow(const MWindow&) = delete;
    MWindow& operator=(const MWindow&) = delete;
    // The owner destroys the window first: it keeps a pointer to this object until WM_NCDESTROY.
    virtual ~MWindow();

    virtual LPCWSTR GetWindowClassName() const;
    virtual LPCWSTR GetSuperClassName() const;
    virtual int ShowWindow(int show);
    virtual LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual int PreTranslateMessage(MSG* message);
    virtual int OnInitDialog();
    virtual void OnDestroyMessage(HWND window);

    int RegisterWindowClass();
    int RegisterSuperClass();
    HWND Create(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, CRect rect, HMENU menu);
    HWND Create(HWND parent, LPCWSTR title, DWORD style, DWORD exStyle, CRect rect);
    HWND Create(HWND parent, CRect rect);
    HWND Create(HWND parent);
    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The object of a window that Create made with the window class of its own; null for any other window.
    static MWindow* FromHandle(HWND window);

    UINT ShowModal(int show);
    void CenterWindow(MWindow* centerWindow);
    void BringToTop();
    int DestroyWindow();

    HWND GetSafeHwnd() const;
    HWND GetParentHwnd() const;
    void SetIcon(HICON icon);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    int ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    int ModifyExStyle(DWORD remove, DWORD add, UINT flags = 0);
    int GetClientRect(RECT* rect) const;
    int GetWindowRect(RECT* rect) const;
    void SetWindowTextW(LPCWSTR text);
    void GetWindowTextW(CString& text) const;
    int GetWindowTextLengthW() const;
    int EnableWindow(int enable);
    int IsWindowEnabled() const;
    int IsWindowVisible() const;
    int IsIconic() const;
    void InvalidateRect(CRect rect, int erase);
    HWND SetCapture();
    int ReleaseCapture();
    HWND SetFocus();
    UINT SetTimer(UINT id, UINT milliseconds, TIMERPROC procedure);
    int KillTimer(UINT id);
    int ClientToScreen(POINT* point) const;
    int ScreenToClient(POINT* point) const;
    int ClientToScreen(RECT* rect) const;
    int ScreenToClient(RECT* rect) const;
    int SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
    int MoveWindow(int x, int y, int width, int height, int repaint);
    int MoveWindow(const RECT* rect, int repaint);
    LRESULT SendMessageW(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PostMessageW(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    HWND m_hParent;
    HWND m_hWnd;
    WNDPROC m_OldWndProc;

private:
    bool IsHandleSet() const;
    bool IsLive() const;
    int ModifyStyleOf(int index, DWORD remove, DWORD add, UINT flags);
};

}

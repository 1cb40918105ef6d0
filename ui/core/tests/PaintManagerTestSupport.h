#pragma once

// A window built only from the core classes: an MWindow whose PaintManager holds probe controls
// that paint a flat colour through their cached image and record what reaches them.
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/ThreadWindows.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MWindow.h"
#include "ui/core/PaintManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace coretest {

using DUI::MControl;
using DUI::MControlFont;
using DUI::MObject;
using DUI::PaintManager;

struct Notification {
    UINT id;
    UINT code;
    WPARAM wParam;
    LPARAM lParam;
};

class TestDialog : public DUI::MWindow, public MObject {
public:
    // Before the paint manager: controls it destroys still report to them.
    std::vector<Notification> notifications;
    // Runs as each notification arrives, for what a test must see at that moment.
    std::function<void(const Notification&)> onNotification;
    std::vector<CRect> updates;
    PaintManager manager;

    const wchar_t* GetClassNameW() override { return L"MDialog"; }
    int OnInitDialog() override
    {
        manager.Init(m_hWnd, this);
        return 1;
    }
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (LRESULT handled = manager.OnWindowMessage(message, wParam, lParam))
            return message == WM_PAINT || message == WM_TIMER ? 0 : handled;
        return MWindow::OnWindowMessage(message, wParam, lParam);
    }
    int PreTranslateMessage(MSG* message) override { return manager.PreTranslateMessage(message); }
    void OnDestroyMessage(HWND window) override { manager.OnDestroyMessage(window); }
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM lParam) override
    {
        notifications.push_back({ id, code, wParam, lParam });
        if (onNotification)
            onNotification(notifications.back());
        return 0;
    }
    LRESULT OnControlUpdate(CRect rect, int flag, MControl* control) override
    {
        updates.push_back(rect);
        return manager.OnControlUpdate(rect, flag, control);
    }
    HWND Open(CRect rect, DWORD style = WS_POPUP | WS_VISIBLE) { return Create(nullptr, L"core test", style, 0, rect); }
};

// Paints its rectangle in one colour from its cached image and logs every event it handles.
class Probe : public MControlFont {
public:
    Probe(MObject* parent, UINT id, CRect rect, COLORREF color, int handles = 1)
        : MControlFont(parent, id, rect, L"", 1, 1, 1)
        , color(color)
        , handles(handles)
    {
    }

    void DrawControl(HDC& dc, CRect) override
    {
        if (!m_update) {
            UpdateMemDC(dc, m_rect.Width(), m_rect.Height());
            RECT whole { 0, 0, m_rect.Width(), m_rect.Height() };
            HBRUSH brush = CreateSolidBrush(color);
            FillRect(m_memDC, &whole, brush);
            DeleteObject(brush);
            ++renders;
        }
        BitBlt(dc, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_memDC, 0, 0, SRCCOPY);
    }
    // A move to where the pointer already was (the display reports one with each button) is logged once.
    int OnControlMouseMove(UINT, CPoint point) override
    {
        if (point == lastMove)
            return handles;
        lastMove = point;
        return Log("move", point);
    }
    int OnControlLButtonDown(UINT, CPoint point) override { return Log("ldown", point); }
    int OnControlLButtonUp(UINT, CPoint point) override { return Log("lup", point); }
    int OnControlLButtonDblClk(UINT, CPoint point) override { return Log("ldbl", point); }
    int OnControlRButtonDown(UINT, CPoint point) override { return Log("rdown", point); }
    int OnControlRButtonUp(UINT, CPoint point) override { return Log("rup", point); }
    int OnControlScroll(int, UINT direction, CPoint point) override
    {
        return Log(direction ? "scroll-end" : "scroll-start", point);
    }
    int OnControlKeyDown(UINT key, UINT repeat, UINT modifiers) override
    {
        events.push_back("key" + std::to_string(key) + "/" + std::to_string(modifiers));
        return handles || MControlFont::OnControlKeyDown(key, repeat, modifiers);
    }
    int SetControlFocus(int focus) override
    {
        events.push_back(focus ? "focus" : "blur");
        m_focused = focus;
        return MControlFont::SetControlFocus(focus);
    }
    int OnControlTimer() override
    {
        ++ticks;
        if (onTimer)
            onTimer();
        return 1;
    }
    void ClearEvents() { events.clear(); }
    int Renders() const { return renders; }
    void SetDoubleClick(int value) { m_dblClk = value; }

    COLORREF color;
    int handles;
    CPoint lastMove { -1000, -1000 };
    int renders = 0;
    std::atomic<int> ticks { 0 };
    std::function<void()> onTimer;
    std::vector<std::string> events;

private:
    int Log(const char* name, CPoint point)
    {
        events.push_back(std::string(name) + "@" + std::to_string(point.x) + "," + std::to_string(point.y));
        return handles;
    }
};

// A fresh headless screen per test, with GDI+ started.
class CoreWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        display_ = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    void TearDown() override
    {
        // What a failed assertion left open goes before anything is dispatched to it.
        testing_support::DestroyThreadWindows();
        Pump();
        Gdiplus::GdiplusShutdown(token_);
    }
    // Dispatches what is queued, through the dialog's PreTranslateMessage as a modal loop would.
    void Pump(TestDialog* dialog = nullptr)
    {
        // A message that never comes back (a modal loop nobody ends) ends the test program with this place.
        const testing_support::WaitDeadline stuck;
        MSG message;
        for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (dialog && dialog->PreTranslateMessage(&message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    POINT Screen(HWND window, int x, int y)
    {
        POINT point { x, y };
        ClientToScreen(window, &point);
        return point;
    }

    const testing_support::WaitDeadline stuck_ { "the end of the test", testing_support::kTestLimit };
    platform::HeadlessDisplay* display_ = nullptr;
    ULONG_PTR token_ = 0;
};

}

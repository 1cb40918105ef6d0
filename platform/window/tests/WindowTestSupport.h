/*
 * Gives window tests a window procedure that logs each message into a Recorder, and a fixture that
 * installs a new headless display before a test and destroys the thread's windows after it.
 * MakeWindow passes the Recorder as the creation parameter, and RecordingProc keeps it in the
 * window's user data from WM_NCCREATE on. Posted messages, paints and timers reach the log only
 * once Pump dispatches them. The windows hold plain pointers, so a recorder must outlive its
 * windows; the fixture therefore owns those made with NewRecorder.
 */
#pragma once

// Windows that record what they receive, on a fresh headless display per test.
#include "platform/base/Thread.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/WinUser.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace testing_support {

struct Recorded {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The mutex covers the log only. The handler is read without it, so set or clear it on the thread
// that runs the window procedure.
class Recorder {
public:
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    void Add(const Recorded& entry)
    {
        std::lock_guard guard(m_mutex);
        m_log.push_back(entry);
    }
    std::vector<Recorded> Log()
    {
        std::lock_guard guard(m_mutex);
        return m_log;
    }
    // The order is that of the log, not of the list: with MOVE, PAINT, SIZE logged, asking for
    // SIZE and MOVE gives MOVE, SIZE. An empty list means no filter.
    std::vector<UINT> Messages(std::initializer_list<UINT> only = {})
    {
        std::vector<UINT> result;
        for (auto& entry : Log()) {
            if (only.size() == 0 || std::find(only.begin(), only.end(), entry.message) != only.end())
                result.push_back(entry.message);
        }
        return result;
    }
    std::vector<Recorded> Of(UINT message)
    {
        std::vector<Recorded> result;
        for (auto& entry : Log()) {
            if (entry.message == message)
                result.push_back(entry);
        }
        return result;
    }
    int Count(UINT message) { return static_cast<int>(Of(message).size()); }
    void Clear()
    {
        std::lock_guard guard(m_mutex);
        m_log.clear();
    }

    Handler handler;

private:
    std::mutex m_mutex;
    std::vector<Recorded> m_log;
};

inline LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A message that comes before this one finds no recorder and goes unlogged to the default
    // procedure.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (recorder) {
        // Logged before the handler runs, so messages the handler itself causes stand after this
        // one.
        recorder->Add({ window, message, wParam, lParam });
        if (recorder->handler) {
            if (auto result = recorder->handler(window, message, wParam, lParam))
                return *result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline constexpr const wchar_t* RecordingClass = L"RecordingWindow";
inline constexpr const wchar_t* SingleClickClass = L"SingleClickWindow";

inline void RegisterTestClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASSW info {};
    info.style = CS_DBLCLKS;
    info.lpfnWndProc = RecordingProc;
    info.hCursor = LoadCursorW(nullptr, IDC_HAND);
    info.lpszClassName = RecordingClass;
    RegisterClassW(&info);
    // Without CS_DBLCLKS the second of two quick clicks arrives as a plain button-down message.
    info.style = 0;
    info.hCursor = nullptr;
    info.lpszClassName = SingleClickClass;
    RegisterClassW(&info);
}

inline HWND MakeWindow(Recorder* recorder, DWORD style, RECT rect, HWND parent = nullptr, DWORD exStyle = 0,
    const wchar_t* className = RecordingClass, HMENU id = nullptr)
{
    RegisterTestClasses();
    return CreateWindowExW(exStyle, className, L"test", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent, id, nullptr, recorder);
}

// Dispatches everything that is ready, including paints and due timers; returns the number dispatched.
inline int Pump(int limit = 1000)
{
    const testing_support::WaitDeadline stuck;
    MSG message;
    int count = 0;
    while (count < limit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessageW has already removed the quit message, so it is posted again for the loop
        // further out, and it is not counted.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Monitors is called here and not in a constructor, so that a derived fixture's override
        // takes effect.
        auto display = std::make_unique<platform::HeadlessDisplay>(Monitors());
        display_ = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display))) << "a window of an earlier test is still alive";
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
    }

    void TearDown() override
    {
        // Handlers may refer to the finished test body's locals.
        for (auto& recorder : recorders_)
            recorder.handler = nullptr;
        // The recorders are still alive here, so the messages of destruction are logged as usual.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM) {
                DestroyWindow(window);
                return TRUE;
            },
            0);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
    }

    virtual std::vector<platform::MonitorDescription> Monitors()
    {
        return { { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 }, true } };
    }

    // Recorders live until the windows of the test are gone.
    Recorder& NewRecorder() { return recorders_.emplace_back(); }

    const WaitDeadline stuck_ { "the end of the test", kTestLimit };
    platform::HeadlessDisplay* display_ = nullptr;
    // A deque keeps its elements in place as it grows, which the pointers held by windows depend
    // on.
    std::deque<Recorder> recorders_;
};

}

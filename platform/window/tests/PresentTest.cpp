// Presenting and finding work to paint: what the window core holds while pixels go to the
// display, and which windows a thread's message retrieval looks at.
#include "WindowTestSupport.h"

#include "platform/window/WindowDC.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

using namespace testing_support;

namespace {

// A headless display whose presents can be held up, as a slow connection to a server would.
class GatedDisplay final : public platform::Display {
public:
    // Affects presents that reach the gate from now on; one that has already passed it goes on.
    void Hold()
    {
        std::lock_guard guard(m_mutex);
        m_held = true;
    }
    void Release()
    {
        {
            std::lock_guard guard(m_mutex);
            m_held = false;
        }
        // Notified after the lock is dropped, so a woken thread can take the mutex at once. Held
        // presents and WaitForHeldPresent share the variable, so all of them are woken.
        m_changed.notify_all();
    }
    // Waits until a present is being held; false after a few seconds.
    bool WaitForHeldPresent()
    {
        std::unique_lock guard(m_mutex);
        // The condition is tested before sleeping, so a present that was held before this call is
        // noticed too.
        return m_changed.wait_for(guard, std::chrono::seconds(5), [this] { return m_waiting > 0; });
    }

    // The inner display gets the sink itself, so what it reports goes straight to the window core.
    // This and the other plain forwards take no lock, so they work while a present is held.
    void Attach(platform::DisplaySink* sink) override { m_inner.Attach(sink); }
    platform::NativeWindowId CreateNativeWindow(const platform::NativeWindowParams& params) override
    {
        return m_inner.CreateNativeWindow(params);
    }
    void DestroyNativeWindow(platform::NativeWindowId id) override { m_inner.DestroyNativeWindow(id); }
    void ShowNativeWindow(platform::NativeWindowId id, bool visible) override { m_inner.ShowNativeWindow(id, visible); }
    void SetNativeWindowBounds(platform::NativeWindowId id, const RECT& screen) override
    {
        m_inner.SetNativeWindowBounds(id, screen);
    }
    void RestackNativeWindows(const std::vector<platform::NativeWindowId>& order) override
    {
        m_inner.RestackNativeWindows(order);
    }
    void SetNativeWindowTitle(platform::NativeWindowId id, const wchar_t* title) override
    {
        m_inner.SetNativeWindowTitle(id, title);
    }
    void SetNativeWindowMinimized(platform::NativeWindowId id, bool minimized) override
    {
        m_inner.SetNativeWindowMinimized(id, minimized);
    }
    void SetNativeWindowMaximized(platform::NativeWindowId id, bool maximized) override
    {
        m_inner.SetNativeWindowMaximized(id, maximized);
    }
    bool BeginMoveDrag(platform::NativeWindowId id, POINT screen) override { return m_inner.BeginMoveDrag(id, screen); }
    void SetNativeWindowLayering(platform::NativeWindowId id, const platform::NativeLayering& layering) override
    {
        m_inner.SetNativeWindowLayering(id, layering);
    }
    void SetNativeWindowShape(platform::NativeWindowId id, const std::vector<RECT>& shape) override
    {
        m_inner.SetNativeWindowShape(id, shape);
    }
    platform::Framebuffer GetFramebuffer(platform::NativeWindowId id) override { return m_inner.GetFramebuffer(id); }
    void Present(platform::NativeWindowId id, const RECT& dirty) override
    {
        // The gate's mutex is free again when the inner display is called, so Hold and Release
        // never wait for a present in progress.
        WaitWhileHeld();
        m_inner.Present(id, dirty);
    }
    void WriteAndPresent(
        platform::NativeWindowId id, const std::function<RECT(const platform::Framebuffer&)>& write) override
    {
        // Waits before the callback runs, so no pixel is written while the gate is closed.
        WaitWhileHeld();
        m_inner.WriteAndPresent(id, write);
    }
    std::vector<platform::MonitorDescription> GetMonitors() override { return m_inner.GetMonitors(); }
    void SetCursorShape(UINT_PTR cursor) override { m_inner.SetCursorShape(cursor); }
    POINT GetPointerPosition() override { return m_inner.GetPointerPosition(); }
    bool SetPointerPosition(POINT screen) override { return m_inner.SetPointerPosition(screen); }
    ULONGLONG Now() override { return m_inner.Now(); }
    bool IsClockVirtual() override { return m_inner.IsClockVirtual(); }
    int TranslateKey(UINT key, UINT scanCode, const BYTE* state, wchar_t* buffer, int size) override
    {
        return m_inner.TranslateKey(key, scanCode, state, buffer, size);
    }

private:
    // Blocks the presenting thread until the gate is open. Waiting on the variable gives up the
    // mutex, which lets Release get in to open it.
    void WaitWhileHeld()
    {
        std::unique_lock guard(m_mutex);
        // With the gate open, the count rises and falls under one lock, so WaitForHeldPresent sees
        // it above zero only for a present that is really held.
        ++m_waiting;
        // Wakes WaitForHeldPresent, which sleeps on the same variable.
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return !m_held; });
        --m_waiting;
    }

    platform::HeadlessDisplay m_inner;
    // Guards m_held and m_waiting.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    int m_waiting = 0;
};

// Runs a test on a GatedDisplay in place of the usual one and puts a plain headless display back
// afterwards.
class PresentTest : public WindowTest {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<GatedDisplay>();
        // Taken before the ownership moves away. The pointer is good only until TearDown installs
        // another display.
        gated_ = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display))) << "a window of an earlier test is still alive";
    }
    void TearDown() override
    {
        // The base goes first, because a display cannot be replaced while a window is still alive.
        WindowTest::TearDown();
        platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>());
    }

    GatedDisplay* gated_ = nullptr;
};

// Holds this thread inside a present and has another thread use the window calls meanwhile. If the
// core kept a lock while presenting, those calls would not finish until the gate opened.
TEST_F(PresentTest, OtherThreadsPostAndLookUpWindowsWhilePixelsArePresented)
{
    const WaitDeadline stuck("the posts beside the held present", kStuckLimit);
    // A way to make the window's own thread present pixels.
    struct Case {
        const char* name;
        std::function<void(HWND)> present;
    };
    // An opaque 16 by 16 picture with 16 * 4 = 64 bytes to a row. The framebuffer below only
    // points into this vector, so the vector has to outlive it.
    std::vector<DWORD> pixels(16 * 16, 0xFF336699u);
    platform::Framebuffer source { reinterpret_cast<BYTE*>(pixels.data()), 16, 16, 16 * 4 };
    const Case cases[] = {
        { "painting", [](HWND window) { UpdateWindow(window); } },
        { "a layered update",
            [&source](HWND window) {
                platform::UpdateLayeredSurface(window, nullptr, nullptr, source, { 0, 0 }, 255);
            } },
    };
    Recorder& log = NewRecorder();
    log.handler = [](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT paint;
        // BeginPaint marks the window as painted; without it the same WM_PAINT would keep coming
        // back.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        HWND window = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 16, 16 }, nullptr, WS_EX_LAYERED);
        ASSERT_NE(window, nullptr);
        // Gets the first paint done while the gate is open. Left until after Hold, it would block
        // with no thread running yet to release it.
        Pump();
        // UpdateWindow sends WM_PAINT only if something is invalid; without this the painting case
        // would present nothing.
        InvalidateRect(window, nullptr, FALSE);
        // Read here because the work below runs on another thread, where the call would give that
        // thread's id.
        DWORD self = GetCurrentThreadId();
        gated_->Hold();
        // Another thread posts while this one is held in the present; nothing it does may wait for it.
        std::promise<bool> posted;
        // A plain bool is enough: the poster writes it, and this thread reads it only after the
        // join.
        bool finished = false;
        std::thread poster([&] {
            if (gated_->WaitForHeldPresent()) {
                // The calls run on a third thread so that the poster stays free. If they get
                // stuck, it can still time out and open the gate.
                auto work = std::async(std::launch::async, [&] {
                    RECT rect;
                    return PostMessageW(window, WM_APP, 1, 0) && PostThreadMessageW(self, WM_APP, 2, 0)
                        && IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == self
                        && GetWindowRect(window, &rect);
                });
                // Must be asked before Release, since the point is whether the calls finish while
                // the present is still held.
                finished = work.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
                // Must come before work.get(): calls that are waiting for the present would
                // otherwise never end.
                gated_->Release();
                posted.set_value(work.get());
            } else {
                // Opens the gate even though no present came in time, so that a late one does not
                // hang the test.
                gated_->Release();
                posted.set_value(false);
            }
        });
        // Blocks here until the poster opens the gate.
        test.present(window);
        poster.join();
        ASSERT_TRUE(finished) << "a post waited for the present";
        EXPECT_TRUE(posted.get_future().get());
        MSG message;
        // The window filter leaves the message posted to the thread in the queue; the filter of -1
        // below takes only messages that belong to no window.
        EXPECT_TRUE(PeekMessageW(&message, window, WM_APP, WM_APP, PM_REMOVE));
        EXPECT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), WM_APP, WM_APP, PM_REMOVE));
        DestroyWindow(window);
    }
}

// Needs no gate, so it keeps the base fixture's own display.
class PaintOrderTest : public WindowTest { };

// The expected order is front, firstChild, grandChild, lastChild, back: the upper window first,
// and each parent before its children. The two filtered loops at the end each check a part of it.
TEST_F(PaintOrderTest, PaintsComeInStackingOrderParentsFirstAndOnlyForTheThreadsOwnWindows)
{
    const WaitDeadline stuck("the paints of the other thread", kStuckLimit);
    Recorder& log = NewRecorder();
    HWND back = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
    HWND front = MakeWindow(&log, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
    HWND firstChild = MakeWindow(&log, WS_CHILD | WS_VISIBLE, { 0, 0, 10, 10 }, front);
    HWND lastChild = MakeWindow(&log, WS_CHILD | WS_VISIBLE, { 10, 0, 20, 10 }, front);
    HWND grandChild = MakeWindow(&log, WS_CHILD | WS_VISIBLE, { 0, 0, 5, 5 }, firstChild);
    // Finishes the paints left from creating the windows, so that only the invalidations below
    // remain.
    Pump();
    // Invalidated in the reverse of the order they are painted in.
    for (HWND window : { back, firstChild, grandChild, lastChild, front })
        InvalidateRect(window, nullptr, FALSE);

    // Another thread with windows of its own sees none of these paints, and these windows none of its.
    std::promise<std::vector<HWND>> otherSaw;
    std::thread other([&] {
        // Lives on this thread's stack, so the window that reports to it is destroyed before the
        // thread function ends.
        Recorder otherLog;
        HWND own = MakeWindow(&otherLog, WS_POPUP | WS_VISIBLE, { 60, 0, 70, 10 });
        std::vector<HWND> paints;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_PAINT)
                paints.push_back(message.hwnd);
            // Removing a WM_PAINT does not make the window valid; handling it does, and without
            // that this loop would not end.
            DispatchMessageW(&message);
        }
        DestroyWindow(own);
        // The thread's own window goes last as the value to compare with, which also keeps the
        // list from being empty.
        paints.push_back(own);
        otherSaw.set_value(paints);
    });
    // Serves what the other thread sends here (activation) without taking this thread's paints.
    auto saw = otherSaw.get_future();
    MSG message;
    // The wait is kept short to come back here often. A plain get() could leave both threads
    // stuck, one waiting for the result and the other for an answer to its message.
    while (saw.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        PeekMessageW(&message, nullptr, WM_APP + 1, WM_APP + 1, PM_NOREMOVE);
    std::vector<HWND> seenByOther = saw.get();
    other.join();
    ASSERT_FALSE(seenByOther.empty());
    // Stops before the last entry, which is the other thread's own window and not a paint.
    for (size_t i = 0; i + 1 < seenByOther.size(); ++i)
        EXPECT_EQ(seenByOther[i], seenByOther.back()) << "another thread painted a window of this one";

    // A window filter takes the window and its descendants only.
    std::vector<HWND> order;
    while (PeekMessageW(&message, firstChild, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        order.push_back(message.hwnd);
        DispatchMessageW(&message);
    }
    EXPECT_EQ(order, (std::vector<HWND> { firstChild, grandChild }));
    order.clear();
    // The two windows painted above are valid now, so they must not turn up again.
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        order.push_back(message.hwnd);
        DispatchMessageW(&message);
    }
    EXPECT_EQ(order, (std::vector<HWND> { front, lastChild, back }));
}

}

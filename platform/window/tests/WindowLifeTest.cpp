/*
 * Checks the life of a window from the messages of its creation, through refused creation, to the
 * order of destruction and the dead handle, and also that a replaced display can end its own
 * thread. Several tests let a recorder log the messages of the windows and compare selected ones
 * with an expected order; a handler set on the recorder can answer a message itself or leave it by
 * returning an empty optional. The display test instead installs a display with a real thread,
 * whose destructor reports through a static flag whether that thread could finish.
 */
#include "WindowTestSupport.h"

#include "platform/window/tests/HelperThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <thread>

using namespace testing_support;

namespace {

class WindowLifeTest : public WindowTest { };

// Tells, from a thread's exit, that the thread-local state created after it (the thread's message
// queue) is gone.
struct ExitSignal {
    // Shared with the display, so the promise outlives it when the destructor gives up waiting and
    // detaches the thread.
    std::shared_ptr<std::promise<void>> exited;
    ~ExitSignal()
    {
        if (exited)
            exited->set_value();
    }
};
thread_local ExitSignal exitSignal;

// A display with an event thread that has a message queue, like a display reading a server.
class ThreadedDisplay final : public platform::Display {
public:
    ThreadedDisplay()
    {
        std::promise<void> ready;
        auto started = ready.get_future();
        // The thread starts in the body, when the mutex and condition variable it uses are already
        // constructed; they are declared after m_thread.
        m_thread = std::thread([this, &ready] {
            // Comes before PeekMessageW, which gives the thread its queue: thread-local objects
            // are destroyed in reverse order of construction, so the promise is fulfilled only
            // after the queue is gone.
            exitSignal.exited = m_exited;
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
            ready.set_value();
            std::unique_lock guard(m_mutex);
            m_wake.wait(guard, [this] { return m_stopping; });
        });
        // Waits until the thread has its queue, so the display is not installed without one to
        // tear down.
        started.wait();
    }
    // Stops the thread and waits for its exit signal with a limit instead of joining at once. If
    // the caller held a lock that the cleanup of the queue needs, a plain join would hang the test
    // run; here the flag is set after five seconds and the thread is detached, because destroying
    // a joinable std::thread ends the program.
    ~ThreadedDisplay() override
    {
        {
            // The flag changes under the mutex, or the notification could fall between the
            // thread's check and its wait and be lost.
            std::lock_guard guard(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_exited->get_future().wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            deadlocked = true;
            m_thread.detach();
            return;
        }
        m_thread.join();
    }

    void Attach(platform::DisplaySink*) override { }
    platform::NativeWindowId CreateNativeWindow(const platform::NativeWindowParams&) override { return 0; }
    void DestroyNativeWindow(platform::NativeWindowId) override { }
    void ShowNativeWindow(platform::NativeWindowId, bool) override { }
    void SetNativeWindowBounds(platform::NativeWindowId, const RECT&) override { }
    void RestackNativeWindows(const std::vector<platform::NativeWindowId>&) override { }
    void SetNativeWindowTitle(platform::NativeWindowId, const wchar_t*) override { }
    void SetNativeWindowMinimized(platform::NativeWindowId, bool) override { }
    void SetNativeWindowMaximized(platform::NativeWindowId, bool) override { }
    bool BeginMoveDrag(platform::NativeWindowId, POINT) override { return false; }
    void SetNativeWindowLayering(platform::NativeWindowId, const platform::NativeLayering&) override { }
    void SetNativeWindowShape(platform::NativeWindowId, const std::vector<RECT>&) override { }
    platform::Framebuffer GetFramebuffer(platform::NativeWindowId) override { return {}; }
    void Present(platform::NativeWindowId, const RECT&) override { }
    std::vector<platform::MonitorDescription> GetMonitors() override
    {
        return { { { 0, 0, 800, 600 }, { 0, 0, 800, 600 }, true } };
    }
    void SetCursorShape(UINT_PTR) override { }
    POINT GetPointerPosition() override { return {}; }
    bool SetPointerPosition(POINT) override { return false; }
    ULONGLONG Now() override { return 0; }
    bool IsClockVirtual() override { return true; }
    int TranslateKey(UINT, UINT, const BYTE*, wchar_t*, int) override { return 0; }

    // Static, because the test reads it after the display object has been destroyed.
    static inline std::atomic<bool> deadlocked = false;

private:
    std::thread m_thread;
    std::shared_ptr<std::promise<void>> m_exited = std::make_shared<std::promise<void>>();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

TEST_F(WindowLifeTest, ReplacedDisplayEndsItsEventThreadOutsideTheCoreLock)
{
    ASSERT_TRUE(platform::InstallDisplay(std::make_unique<ThreadedDisplay>()));
    display_ = nullptr;
    // The threaded display has to be destroyed within this call, or the flag would be read too
    // early.
    ASSERT_TRUE(platform::InstallDisplay(std::make_unique<platform::HeadlessDisplay>()));
    EXPECT_FALSE(ThreadedDisplay::deadlocked);
}

TEST_F(WindowLifeTest, CreationSendsItsMessagesBeforeReturning)
{
    Recorder& recorder = NewRecorder();
    LPVOID seenParameter = nullptr;
    recorder.handler = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_NCCREATE)
            seenParameter = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        return std::nullopt;
    };
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_BORDER, { 10, 20, 110, 70 });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(seenParameter, &recorder);
    auto order = recorder.Messages({ WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE });
    EXPECT_EQ(order, (std::vector<UINT> { WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE }));
    // The window is 100 by 50; one pixel of border on each side leaves 98 by 48.
    auto size = recorder.Of(WM_SIZE).front();
    EXPECT_EQ(LOWORD(size.lParam), 98) << "client width inside the one-pixel border";
    EXPECT_EQ(HIWORD(size.lParam), 48);
    // WM_MOVE carries the origin of the client area, hence 10 + 1 and 20 + 1.
    auto move = recorder.Of(WM_MOVE).front();
    EXPECT_EQ(LOWORD(move.lParam), 11);
    EXPECT_EQ(HIWORD(move.lParam), 21);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(WindowLifeTest, CreateReturningMinusOneAbortsCreation)
{
    Recorder& recorder = NewRecorder();
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE)
            return -1;
        return std::nullopt;
    };
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    EXPECT_EQ(window, nullptr);
    // WM_SIZE is asked for though not expected: an aborted creation must end before it.
    auto order = recorder.Messages({ WM_CREATE, WM_DESTROY, WM_NCDESTROY, WM_SIZE });
    EXPECT_EQ(order, (std::vector<UINT> { WM_CREATE, WM_DESTROY, WM_NCDESTROY }));
    EXPECT_FALSE(IsWindow(recorder.Log().front().window));

    Recorder& refusing = NewRecorder();
    refusing.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCCREATE)
            return FALSE;
        return std::nullopt;
    };
    EXPECT_EQ(MakeWindow(&refusing, WS_POPUP, { 0, 0, 10, 10 }), nullptr);
    EXPECT_EQ(refusing.Count(WM_CREATE), 0);
}

TEST_F(WindowLifeTest, DestroyTakesOwnedWindowsFirstThenChildren)
{
    Recorder& log = NewRecorder();
    HWND owner = MakeWindow(&log, WS_POPUP, { 0, 0, 200, 200 });
    HWND child = MakeWindow(&log, WS_CHILD | WS_VISIBLE, { 0, 0, 50, 50 }, owner);
    HWND grandChild = MakeWindow(&log, WS_CHILD | WS_VISIBLE, { 0, 0, 10, 10 }, child);
    HWND owned = MakeWindow(&log, WS_POPUP, { 0, 0, 30, 30 }, owner);
    ASSERT_TRUE(owner && child && grandChild && owned);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(child), owner);
    EXPECT_EQ(GetParent(owned), owner) << "a pop-up's parent is its owner";
    log.Clear();
    ASSERT_TRUE(DestroyWindow(owner));
    std::vector<std::pair<HWND, UINT>> sequence;
    for (auto& entry : log.Log()) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            sequence.emplace_back(entry.window, entry.message);
    }
    // The owned pop-up is gone completely before its owner hears of the destruction. Within the
    // owner's tree WM_DESTROY goes from the outermost window inwards and WM_NCDESTROY comes back
    // from the innermost outwards.
    std::vector<std::pair<HWND, UINT>> expected { { owned, WM_DESTROY }, { owned, WM_NCDESTROY }, { owner, WM_DESTROY },
        { child, WM_DESTROY }, { grandChild, WM_DESTROY }, { grandChild, WM_NCDESTROY }, { child, WM_NCDESTROY },
        { owner, WM_NCDESTROY } };
    EXPECT_EQ(sequence, expected);
    for (HWND window : { owner, child, grandChild, owned })
        EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(DestroyWindow(owner));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowLifeTest, HandlesAreNotReusedSoon)
{
    Recorder& recorder = NewRecorder();
    std::vector<HWND> seen;
    // Each window is destroyed before the next is created, so its handle would be free for reuse
    // at once.
    for (int i = 0; i < 50; ++i) {
        HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), window), seen.end());
        seen.push_back(window);
        DestroyWindow(window);
    }
    EXPECT_EQ(SendMessageW(seen.front(), WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageW(seen.front(), WM_USER, 0, 0));
}

TEST_F(WindowLifeTest, CloseDestroysByDefaultAndOnlyTheOwnerThreadDestroys)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    // Starts with the opposite of the expected result, so a helper that did nothing would fail the
    // test.
    BOOL fromOther = TRUE;
    DWORD error = 0;
    HelperThread("destroys a window of another thread", [&] {
        fromOther = DestroyWindow(window);
        // The last error belongs to the calling thread and must be read inside the helper.
        error = GetLastError();
    }).Join();
    EXPECT_FALSE(fromOther);
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(IsWindow(window));
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(WindowLifeTest, ChildWindowNeedsAParent)
{
    Recorder& recorder = NewRecorder();
    EXPECT_EQ(MakeWindow(&recorder, WS_CHILD, { 0, 0, 10, 10 }), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    // A parent handle that names no window gives another error than a missing parent.
    EXPECT_EQ(MakeWindow(&recorder, WS_CHILD, { 0, 0, 10, 10 }, reinterpret_cast<HWND>(0x99990)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

}

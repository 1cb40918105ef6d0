/*
 * Runs a window on a thread of its own and records the messages it gets, so that a test on another
 * thread can wait for them. The constructor returns once the window exists, and the loop then runs
 * until the destructor posts WM_QUIT. One mutex guards the list and the start-up state, with a
 * condition signalled after each change. Calls handed to RunOnThread go through the same message
 * loop.
 */
#include "WindowThread.h"

#include "platform/base/Thread.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/shell/Dbt.h"

#include <chrono>

namespace testing_support {

namespace {

    constexpr UINT kRunCall = WM_APP + 0x3F00;
    constexpr wchar_t kClassName[] = L"ShellTestWindow";

    void RegisterTestClass()
    {
        // A static, so the class is registered once however many windows the tests make;
        // registering the same name twice would fail.
        static const bool registered = [] {
            WNDCLASSW windowClass {};
            windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                // Null until Loop stores the pointer, so the messages sent during creation take
                // the default way.
                auto* self = reinterpret_cast<WindowThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
                return self ? WindowThread::Dispatch(self, window, message, wParam, lParam)
                            : DefWindowProcW(window, message, wParam, lParam);
            };
            windowClass.lpszClassName = kClassName;
            return RegisterClassW(&windowClass) != 0;
        }();
        (void)registered;
    }

}

WindowThread::WindowThread(std::function<std::wstring(UINT, WPARAM, LPARAM)> copyText)
    : m_copyText(std::move(copyText))
{
    m_thread = std::thread([this] { Loop(); });
    const WaitDeadline stuck("the test's window thread", kStuckLimit);
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return m_ready; });
}

WindowThread::~WindowThread()
{
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    const WaitDeadline stuck("the end of the test's window thread", kStuckLimit);
    m_thread.join();
}

void WindowThread::Loop()
{
    RegisterTestClass();
    HWND window = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Stored before m_ready is set, so that no message a test sends can come too early to be
    // recorded.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard guard(m_mutex);
        m_window = window;
        m_threadId = GetCurrentThreadId();
        m_ready = true;
    }
    m_changed.notify_all();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message without a window cannot be dispatched to one, so it is handled here. Its
        // lParam points to a function on the stack of RunOnThread, which waits until it has run.
        if (!message.hwnd && message.message == kRunCall)
            (*reinterpret_cast<std::function<void()>*>(message.lParam))();
        else
            DispatchMessageW(&message);
    }
    // A window can be destroyed only by the thread that created it.
    DestroyWindow(window);
}

LRESULT WindowThread::Dispatch(WindowThread* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Numbers below WM_USER are the system's own and would clutter the record; device changes are
    // the one exception.
    if (message < WM_USER && message != WM_DEVICECHANGE)
        return DefWindowProcW(window, message, wParam, lParam);
    ReceivedMessage received { message, wParam, lParam, GetCurrentThreadId(), {} };
    // Name and size are copied now, because the block belongs to the sender and may be gone when
    // the test reads the record.
    if (message == WM_DEVICECHANGE && lParam) {
        auto* broadcast = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
        if (broadcast->dbcc_devicetype == DBT_DEVTYP_DEVICEINTERFACE
            && broadcast->dbcc_classguid == GUID_DEVINTERFACE_HID)
            received.text = broadcast->dbcc_name;
        received.blockSize = broadcast->dbcc_size;
    } else if (self->m_copyText)
        received.text = self->m_copyText(message, wParam, lParam);
    {
        std::lock_guard guard(self->m_mutex);
        self->m_received.push_back(received);
    }
    self->m_changed.notify_all();
    return 0;
}

std::vector<ReceivedMessage> WindowThread::WaitFor(std::size_t count)
{
    std::unique_lock guard(m_mutex);
    // After ten seconds this returns what there is, so the result can be shorter than asked, and
    // also longer; callers check it.
    m_changed.wait_for(guard, std::chrono::seconds(10), [&] { return m_received.size() >= count; });
    return m_received;
}

std::vector<ReceivedMessage> WindowThread::Received()
{
    std::lock_guard guard(m_mutex);
    return m_received;
}

void WindowThread::RunOnThread(std::function<void()> call)
{
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    std::function<void()> wrapped = [&] {
        call();
        // Notified with the lock still held: the waiting caller cannot return and destroy these
        // locals before the notification is done.
        std::lock_guard guard(doneMutex);
        done = true;
        doneChanged.notify_all();
    };
    // To be called from another thread: the window's own would wait here for a message that only
    // it can fetch.
    PostThreadMessageW(m_threadId, kRunCall, 0, reinterpret_cast<LPARAM>(&wrapped));
    const WaitDeadline stuck("a call run on the test's window thread", kStuckLimit);
    std::unique_lock guard(doneMutex);
    doneChanged.wait(guard, [&] { return done; });
}

}

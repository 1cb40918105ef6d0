/*
 * Checks how messages reach a window: posted ones through the queue of the owning thread, sent
 * ones by a direct call or by a handover between threads, and quit, paint and timer messages once
 * nothing posted is left. Windows are tied to a recorder, whose optional handler either answers a
 * message with a value or returns nullopt to leave it unanswered. In the tests with several
 * threads the main thread usually owns the window and has to keep calling the message functions,
 * because a send from another thread cannot finish until the owner serves it. Results cross
 * threads in atomics or are read after a join.
 */
#include "WindowTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace testing_support;

namespace {

class MessageQueueTest : public WindowTest { };

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAndHonourFilters)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    PostMessageW(window, WM_USER + 1, 1, 0);
    PostMessageW(window, WM_USER + 2, 2, 0);
    // A null window posts to the calling thread itself, so this message sits in the same queue but
    // belongs to no window.
    PostMessageW(nullptr, WM_USER + 3, 3, 0);
    MSG message;
    // WM_USER + 1 is at the head but outside the range. PM_NOREMOVE leaves all three messages
    // queued for the calls below.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_USER + 2, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 2u) << "a range skips earlier messages outside it";
    ASSERT_TRUE(PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 3u) << "-1 asks for messages without a window";
    EXPECT_EQ(message.hwnd, nullptr);
    // The window filter matches both messages left, WM_USER + 1 and WM_USER + 2, and the older one
    // comes out first.
    ASSERT_TRUE(GetMessageW(&message, window, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 1u);
    DispatchMessageW(&message);
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.wParam, 2u);
    DispatchMessageW(&message);
    EXPECT_EQ(recorder.Count(WM_USER + 1), 1);
    EXPECT_EQ(recorder.Count(WM_USER + 2), 1);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    // The queue is empty here, yet the call does not block: a handle that names no window makes
    // GetMessageW return -1. That is why the message loops in these tests compare with > 0 instead
    // of testing for non-zero.
    EXPECT_EQ(GetMessageW(&message, reinterpret_cast<HWND>(0x77770), 0, 0), -1);
}

TEST_F(MessageQueueTest, QuitEndsNestedLoopsOneAfterAnother)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    int innerExit = -1;
    // WM_USER starts a second message loop inside the handler, while the outer loop is still
    // waiting in DispatchMessageW. The inner loop has to end first, then the outer one.
    recorder.handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        PostMessageW(window, WM_USER + 1, 0, 0);
        // The quit is held back until no posted message is left, so the inner loop still
        // dispatches WM_USER + 1 before GetMessageW returns 0.
        PostQuitMessage(7);
        MSG inner;
        while (GetMessageW(&inner, nullptr, 0, 0) > 0)
            DispatchMessageW(&inner);
        innerExit = static_cast<int>(inner.wParam);
        // Fetching WM_QUIT uses it up. Without posting the quit again, the outer GetMessageW would
        // find an empty queue and block for good.
        PostQuitMessage(innerExit);
        return 0;
    };
    PostMessageW(window, WM_USER, 0, 0);
    MSG message;
    int dispatched = 0;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchMessageW(&message);
        ++dispatched;
    }
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 7u);
    EXPECT_EQ(innerExit, 7);
    EXPECT_EQ(recorder.Count(WM_USER + 1), 1) << "posted messages come before the quit";
    // The outer loop dispatches only WM_USER; WM_USER + 1 was taken by the inner loop.
    EXPECT_EQ(dispatched, 1);
}

TEST_F(MessageQueueTest, SendCallsDirectlyOnTheOwnerThread)
{
    Recorder& recorder = NewRecorder();
    recorder.handler = [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    };
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    // The sender owns the window, so the handler runs inside this call and no message loop is
    // needed: 21 * 2 gives 42.
    EXPECT_EQ(SendMessageW(window, WM_USER, 21, 0), 42);
    EXPECT_FALSE(InSendMessage());
}

TEST_F(MessageQueueTest, SendFromAnotherThreadRunsOnTheOwnerAndReturnsItsResult)
{
    const WaitDeadline stuck("the message posted behind the send", kStuckLimit);
    Recorder& recorder = NewRecorder();
    std::atomic<DWORD> handledOn = 0;
    std::atomic<bool> insideSend = false;
    recorder.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        handledOn = GetCurrentThreadId();
        // This has to be asked inside the handler, since InSendMessage is true only while a
        // message sent by another thread is being handled.
        insideSend = InSendMessage();
        return static_cast<LRESULT>(wParam + 1);
    };
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    std::atomic<LRESULT> result = 0;
    // SendMessageW returns only after the owner has run the handler, so the post always follows
    // the send. The post is also what lets the owner's GetMessageW return, because serving a send
    // does not make it return.
    std::thread sender([&] {
        result = SendMessageW(window, WM_USER, 41, 0);
        PostMessageW(window, WM_USER + 5, 0, 0);
    });
    MSG message;
    // The send is served inside GetMessageW, which returns only the message posted after it.
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 5u);
    sender.join();
    // The handler's 41 + 1 travels back to the sending thread as the return value of SendMessageW.
    EXPECT_EQ(result, 42);
    EXPECT_EQ(handledOn, GetCurrentThreadId());
    EXPECT_TRUE(insideSend);
}

TEST_F(MessageQueueTest, SendsBetweenTwoThreadsDoNotDeadlock)
{
    const WaitDeadline stuck("the end of the sends between the two threads", kStuckLimit);
    Recorder& mine = NewRecorder();
    HWND window = MakeWindow(&mine, WS_POPUP, { 0, 0, 10, 10 });
    std::atomic<HWND> otherWindow = nullptr;
    Recorder& theirs = NewRecorder();
    // Sends back to the main thread while that thread is itself blocked in SendMessageW. It only
    // works if a thread waiting for its own send still serves the sends that come in; otherwise
    // both would wait for each other.
    theirs.handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            return SendMessageW(window, WM_USER + 1, 0, 0) + 1;
        return std::nullopt;
    };
    mine.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 1)
            return 10;
        return std::nullopt;
    };
    std::atomic<bool> stop = false;
    std::thread other([&] {
        // A window belongs to the thread that creates it, so it has to be made here for the sends
        // to cross threads. The handle is published only once the window exists.
        HWND created = MakeWindow(&theirs, WS_POPUP, { 0, 0, 10, 10 });
        otherWindow = created;
        MSG message;
        while (!stop && GetMessageW(&message, nullptr, 0, 0) > 0)
            DispatchMessageW(&message);
        // DestroyWindow works only on the thread that owns the window, so the cleanup cannot wait
        // until after the join.
        DestroyWindow(created);
    });
    while (!otherWindow)
        std::this_thread::yield();
    // WM_USER goes to the other thread, which sends WM_USER + 1 back and gets 10; adding 1 makes
    // 11.
    EXPECT_EQ(SendMessageW(otherWindow, WM_USER, 0, 0), 11);
    // The flag must be set before WM_NULL is posted. The other thread sleeps in GetMessageW and
    // looks at the flag again only after a message; in the reverse order it could handle WM_NULL,
    // still see false and go back to sleep.
    stop = true;
    PostMessageW(otherWindow, WM_NULL, 0, 0);
    other.join();
    EXPECT_FALSE(IsWindow(otherWindow)) << "windows of a finished thread are gone";
}

TEST_F(MessageQueueTest, TranslateMessagePostsCharactersFirst)
{
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 10, 10 });
    PostMessageW(window, WM_USER, 0, 0);
    // The key message is built by hand and never queued, so the WM_USER above is the only message
    // waiting when it is translated.
    MSG key { window, WM_KEYDOWN, 'A', 0x001E0001, 0, {} };
    EXPECT_TRUE(TranslateMessage(&key));
    MSG message;
    // WM_CHAR comes out ahead of WM_USER, although WM_USER was posted earlier. The virtual key 'A'
    // has become the character 'a'.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, static_cast<WPARAM>(L'a'));
    // A mouse move is no key message, so there is nothing to translate.
    MSG plain { window, WM_MOUSEMOVE, 0, 0, 0, {} };
    EXPECT_FALSE(TranslateMessage(&plain));
}

TEST_F(MessageQueueTest, PostToADeadThreadFails)
{
    DWORD finished = 0;
    std::thread([&] {
        finished = GetCurrentThreadId();
        MSG message;
        // A thread gets its message queue with its first message call. The peek makes sure this
        // one had a queue, so the later failure comes from the thread having ended.
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    }).join();
    EXPECT_FALSE(PostThreadMessageW(finished, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER, 3, 0));
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

}

namespace {

TEST_F(MessageQueueTest, OtherThreadsPostSendAndInvalidateWhileTheOwnerPumps)
{
    const WaitDeadline stuck("the quit posted behind the other threads", kStuckLimit);
    constexpr int Posts = 300;
    constexpr int Sends = 150;
    constexpr int Invalidations = 150;
    Recorder& recorder = NewRecorder();
    std::atomic<int> foreignCalls = 0;
    std::atomic<int> paints = 0;
    // Needs no lock because only the handler appends to it, and the handler is expected to run on
    // the owner thread alone, which foreignCalls checks.
    std::vector<WPARAM> postedOrder;
    DWORD owner = GetCurrentThreadId();
    recorder.handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (GetCurrentThreadId() != owner)
            ++foreignCalls;
        switch (message) {
        case WM_USER + 1:
            postedOrder.push_back(wParam);
            return 0;
        case WM_USER + 2:
            return static_cast<LRESULT>(wParam * 3);
        case WM_USER + 9:
            PostQuitMessage(5);
            return 0;
        case WM_PAINT: {
            // BeginPaint empties the update area. Without it WM_PAINT would be generated again and
            // again.
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            ++paints;
            return 0;
        }
        default:
            return std::nullopt;
        }
    };
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 200, 200 });
    // Takes the first paint of the new visible window out of the way, so that the count reset
    // below covers only the invalidations from the other thread.
    Pump();
    paints = 0;

    std::atomic<int> wrongResults = 0;
    std::thread poster([&] {
        for (int i = 0; i < Posts; ++i)
            PostMessageW(window, WM_USER + 1, static_cast<WPARAM>(i), 0);
    });
    std::thread sender([&] {
        for (int i = 0; i < Sends; ++i) {
            if (SendMessageW(window, WM_USER + 2, static_cast<WPARAM>(i), 0) != i * 3)
                ++wrongResults;
        }
    });
    std::thread invalidator([&] {
        for (int i = 0; i < Invalidations; ++i) {
            // The remainder keeps the 10-pixel square inside the 200-pixel window: in the last
            // round, i = 149, it spans 149 to 159.
            RECT area { i % 190, i % 190, i % 190 + 10, i % 190 + 10 };
            InvalidateRect(window, &area, FALSE);
        }
    });
    // Posts the final message only after the three workers are done, so it is queued behind all
    // their posts. The owner cannot do these joins before its loop: the sender would be waiting in
    // SendMessageW for an owner that is no longer serving sends.
    std::thread finisher([&] {
        poster.join();
        sender.join();
        invalidator.join();
        PostMessageW(window, WM_USER + 9, 0, 0);
    });

    MSG message;
    int result;
    while ((result = GetMessageW(&message, nullptr, 0, 0)) > 0)
        DispatchMessageW(&message);
    finisher.join();
    // Zero means the loop ended with WM_QUIT; an error would have left -1.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_EQ(foreignCalls, 0) << "every message ran on the owner thread";
    EXPECT_EQ(wrongResults, 0);
    ASSERT_EQ(postedOrder.size(), static_cast<size_t>(Posts));
    // One thread posted 0 to 299 in rising order, so 300 sorted values show that none overtook
    // another.
    EXPECT_TRUE(std::is_sorted(postedOrder.begin(), postedOrder.end()));
    // A paint may still be pending when the quit arrives, so it gets a chance to run here.
    // Invalidations merge into one update area, which is why only at least one paint is expected
    // and not 150.
    Pump();
    EXPECT_GT(paints, 0);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

}

namespace {

TEST_F(MessageQueueTest, BlockedOwnerWakesForInvalidationAndForTheClock)
{
    const WaitDeadline stuck("the paint and the timer that wake the owner", kStuckLimit);
    Recorder& recorder = NewRecorder();
    HWND window = MakeWindow(&recorder, WS_POPUP | WS_VISIBLE, { 0, 0, 100, 100 });
    // Uses up the first paint, so that GetMessageW below has nothing to return until the other
    // thread invalidates.
    Pump();
    std::thread invalidator([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RECT area { 1, 1, 5, 5 };
        InvalidateRect(window, &area, FALSE);
    });
    MSG message;
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_PAINT);
    // Dispatching has to clear the update area too, or the next GetMessageW would return WM_PAINT
    // again instead of the timer.
    DispatchMessageW(&message);
    invalidator.join();

    SetTimer(window, 9, 1000, nullptr);
    std::thread clock([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Moves the virtual clock by the timer's full period at once, so the test waits about 20
        // real milliseconds and not a second.
        display_->AdvanceClock(1000);
    });
    // Nothing is due on the virtual clock, so the owner sleeps until the clock is moved.
    ASSERT_TRUE(GetMessageW(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 9u);
    clock.join();
    KillTimer(window, 9);
}

}

namespace {

TEST_F(MessageQueueTest, ShowingAWindowFromAnotherThreadActivatesItOnItsOwnThread)
{
    const WaitDeadline stuck("the show from the other thread", kStuckLimit);
    Recorder& recorder = NewRecorder();
    // Created hidden, so the activation checked below can come only from the ShowWindow on the
    // other thread.
    HWND window = MakeWindow(&recorder, WS_POPUP, { 0, 0, 50, 50 });
    DWORD owner = GetCurrentThreadId();
    std::atomic<int> foreignActivations = 0;
    recorder.handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_ACTIVATE && GetCurrentThreadId() != owner)
            ++foreignActivations;
        return std::nullopt;
    };
    std::atomic<bool> shown = false;
    std::thread other([window, &shown] {
        ShowWindow(window, SW_SHOW);
        shown = true;
    });
    MSG message;
    // The owner keeps serving the messages that ShowWindow sends from the other thread.
    while (!shown)
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    other.join();
    Pump();
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(foreignActivations, 0);
}

TEST_F(MessageQueueTest, HidingOrMinimisingFromAnotherThreadPassesActivationOnOnTheOwnerThread)
{
    const WaitDeadline stuck("the hide from the other thread", kStuckLimit);
    DWORD owner = GetCurrentThreadId();
    for (int command : { SW_HIDE, SW_MINIMIZE }) {
        SCOPED_TRACE(command);
        Recorder& firstLog = NewRecorder();
        Recorder& secondLog = NewRecorder();
        HWND first = MakeWindow(&firstLog, WS_POPUP | WS_VISIBLE, { 0, 0, 50, 50 });
        HWND second = MakeWindow(&secondLog, WS_POPUP | WS_VISIBLE, { 100, 0, 150, 50 });
        // The window shown last is the active one, so hiding or minimising it has to hand
        // activation to the first.
        ASSERT_EQ(GetActiveWindow(), second);
        std::atomic<int> foreignMessages = 0;
        auto countForeign = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            bool focusMessage = message == WM_NCACTIVATE || message == WM_ACTIVATE || message == WM_SETFOCUS
                || message == WM_KILLFOCUS || message == WM_WINDOWPOSCHANGED;
            if (focusMessage && GetCurrentThreadId() != owner)
                ++foreignMessages;
            return std::nullopt;
        };
        firstLog.handler = countForeign;
        secondLog.handler = countForeign;
        std::atomic<bool> done = false;
        // A marker that is not null, so the check for null below passes only if the thread really
        // stored its answer.
        HWND activeOnOther = reinterpret_cast<HWND>(1);
        DWORD errorOnOther = 0;
        std::thread other([&] {
            ShowWindow(second, command);
            // The active window is kept per thread. This thread owns no window, so it gets null
            // even though the owner has an active one.
            activeOnOther = GetActiveWindow();
            // Clears the error, so that the value read afterwards comes from the call with 99,
            // which is no valid show command.
            SetLastError(0);
            ShowWindow(second, 99);
            errorOnOther = GetLastError();
            done = true;
        });
        MSG message;
        while (!done)
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        other.join();
        Pump();
        EXPECT_EQ(GetActiveWindow(), first);
        EXPECT_EQ(GetFocus(), first);
        EXPECT_EQ(GetForegroundWindow(), first);
        EXPECT_EQ(activeOnOther, nullptr);
        EXPECT_EQ(errorOnOther, static_cast<DWORD>(ERROR_INVALID_PARAMETER))
            << "the owner's failure reaches the caller";
        EXPECT_EQ(foreignMessages, 0);
        // The handlers refer to foreignMessages, which ends with this round of the loop, so they
        // are removed before the windows are destroyed and send further messages.
        firstLog.handler = nullptr;
        secondLog.handler = nullptr;
        DestroyWindow(second);
        DestroyWindow(first);
    }
}

}

#pragma once

// One message queue per thread: messages sent from other threads, posted messages, input
// waiting to be turned into messages, the quit flag and the thread's timers.
#include "platform/window/WinUser.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::window {

class ThreadQueue;

struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
    std::function<LRESULT()> call; // run on the receiving thread instead of a window procedure
};

struct RawInput {
    enum class Kind { Mouse, Key };
    Kind kind;
    UINT message; // the client-area mouse message, or WM_KEYDOWN / WM_KEYUP / WM_SYSKEYDOWN / WM_SYSKEYUP
    HWND target;
    POINT screen;
    WPARAM keys; // MK_ flags of a mouse message
    DWORD time;
    // A button's: when it moved by the display's clock, which pairs the presses of a double click.
    DWORD buttonTime;
    short wheel;
    UINT virtualKey;
    LPARAM keyData;
    bool captured;
    // The window under the pointer as the input came: it takes the input if the capture has ended by the time the
    // input is taken.
    HWND under;
    BYTE keyState[256]; // the keyboard as it was at this event, for GetKeyState
    unsigned long long serial;
    bool cooked;
    MSG cookedMessage;
};

struct QueueTimer {
    HWND window;
    UINT_PTR id;
    UINT elapse;
    ULONGLONG due;
    TIMERPROC proc;
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD thread)
        : thread(thread)
    {
    }

    // Wakes the owner out of GetMessageW or a cross-thread SendMessageW.
    void Wake()
    {
        std::lock_guard guard(mutex);
        ++generation;
        condition.notify_all();
    }

    const DWORD thread;

    std::mutex mutex;
    std::condition_variable condition;
    unsigned long long generation = 0;
    bool dead = false;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    std::deque<RawInput> input;
    bool quit = false;
    int quitCode = 0;
    std::vector<QueueTimer> timers;
    HWND activationRequest = nullptr;
    bool hasActivationRequest = false;

    // Owner-thread state: read and written only by the owning thread.
    HWND active = nullptr;
    HWND focus = nullptr;
    BYTE keys[256] {};
    MSG last {};
    int sendDepth = 0;
    struct Click {
        UINT message = 0;
        HWND window = nullptr;
        DWORD buttonTime = 0;
        POINT point {};
    } lastClick;
    struct Caret {
        HWND window = nullptr;
        POINT position {};
        SIZE size {};
        int hideCount = 1;
        bool drawn = false; // inverted on the screen in this blink phase
        ULONGLONG nextBlink = 0;
    } caret;
};

}

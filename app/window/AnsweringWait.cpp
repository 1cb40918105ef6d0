#include "app/window/AnsweringWait.h"

#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"
#include "platform/window/HandOver.h"
#include "platform/window/Messages.h"
#include "platform/window/RawInput.h"
#include "platform/window/WinUser.h"

#include <thread>
#include <utility>

namespace {

// How often the wait looks for messages besides the hand-overs it serves at once.
constexpr DWORD kServeEveryMs = 10;

// Everything but the user's input: a click or a key meanwhile waits for the work before it, in its order.
constexpr std::pair<UINT, UINT> kServedMessages[] = {
    { 0, WM_NCMOUSEMOVE - 1 },
    { WM_NCMBUTTONDBLCLK + 1, WM_INPUT - 1 },
    { WM_KEYLAST + 1, WM_MOUSEFIRST - 1 },
    { WM_MOUSELAST + 1, 0xFFFFFFFF },
};

// False once the thread was told to quit; the quit is posted again for the loop that waits for it. Stops as soon
// as the work has ended, so that a window posting itself a message on each one cannot keep the wait going.
bool ServeMessages(HANDLE ended)
{
    MSG message {};
    for (const auto& [first, last] : kServedMessages) {
        while (WaitForSingleObject(ended, 0) != WAIT_OBJECT_0
            && PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return true;
}

}

bool RunWhileWindowAnswers(HWND window, const std::function<bool()>& work)
{
    if (!window || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
        return work();
    HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool result = false;
    std::thread helper([&] {
        result = work();
        SetEvent(ended);
    });
    bool serving = true;
    while (WaitServingHandOvers(ended, kServeEveryMs) != WAIT_OBJECT_0) {
        if (serving)
            serving = ServeMessages(ended);
    }
    helper.join();
    CloseHandle(ended);
    return result;
}

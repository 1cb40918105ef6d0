#pragma once

// Problems the person at the desktop has to know about (a program file that cannot be used, settings that
// cannot be kept). Each is written to standard error at once and shown in a message box over the main
// window once its loop runs; a text is told once per run, however often it is reported, unless it answers
// an action of the person's own. Reports may come from any thread and before the window exists.
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

class XmlFileStatus;

class UserNotices {
public:
    // The window name of the notice box: not one of the boxes a change of the device closes.
    static constexpr const wchar_t* kWindowName = L"NoticeBox";

    void Report(const CString& text);
    // A notice of what is kept elsewhere until it has been told: told as Report, and once its box has been shown and
    // closed, told runs on the window's thread. A notice never shown leaves it to the next start.
    void ReportUntilShown(const CString& text, std::function<void()> told);
    // The failure of what the person just did: told each time, since each try must learn that it failed.
    void ReportEachTime(const CString& text);
    // A change the connected mouse did not take, told each time until the mouse goes (WithdrawMouseRefusals).
    void ReportMouseRefusal(const CString& text);
    // On the window's thread, once the mouse has gone: its refusals still waiting are dropped and the box of one that
    // shows closes. Each said that the change is kept and sent when the mouse connects again, which is what a missing
    // mouse means; a box left over the page of the missing mouse would hide it.
    void WithdrawMouseRefusals();
    // Nothing for a file that was read.
    void Report(const XmlFileStatus& status);
    // From now on each notice is posted to the window as the message; those waiting are posted at once.
    void Attach(HWND window, UINT message);
    void Detach();
    // On the window's thread, when the message arrives: the waiting notices, one box at a time.
    void ShowWaiting(HWND owner, const CString& caption);

private:
    struct Notice {
        CString text;
        bool mouseRefusal = false;
        std::function<void()> told;
    };

    void Tell(const CString& text, bool oncePerRun, bool mouseRefusal = false, std::function<void()> told = {});

    std::mutex m_lock;
    std::set<std::wstring> m_told;
    std::deque<Notice> m_waiting;
    HWND m_window = nullptr;
    UINT m_message = 0;
    bool m_showing = false;
    HWND m_shownRefusal = nullptr; // the box of a mouse refusal while it shows
};

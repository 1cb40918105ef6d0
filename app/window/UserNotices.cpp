/*
 * Collects notices in a queue and shows them one after another in modal boxes. The public report
 * functions end in Tell, which writes the text to standard error, queues it under m_lock and posts
 * a message if a window is attached. The window's thread answers with ShowWaiting, which works
 * from the front of the queue until it is empty. The lock guards the queue, the told texts and the
 * record of the open box, and is released while a box is open or a told callback runs.
 */
#include "app/window/UserNotices.h"

#include "app/config/XmlFileStatus.h"
#include "app/dialogs/CUIMessageBox.h"
#include "app/window/XmlFileProblemText.h"
#include "platform/text/CodePage.h"
#include "platform/window/WinUser.h"

#include <cstdio>
#include <memory>
#include <utility>

void UserNotices::Report(const CString& text) { Tell(text, true); }

void UserNotices::ReportUntilShown(const CString& text, std::function<void()> told)
{
    Tell(text, true, false, std::move(told));
}

void UserNotices::ReportEachTime(const CString& text) { Tell(text, false); }

void UserNotices::ReportMouseRefusal(const CString& text) { Tell(text, false, true); }

void UserNotices::WithdrawMouseRefusals()
{
    std::lock_guard guard(m_lock);
    std::erase_if(m_waiting, [](const Notice& notice) { return notice.mouseRefusal; });
    // Posting returns at once, so the lock is not held while the box closes; ShowWaiting clears
    // the handle after its modal loop ends.
    if (m_shownRefusal)
        PostMessageW(m_shownRefusal, WM_CLOSE, IDOK, 0);
}

void UserNotices::Tell(const CString& text, bool oncePerRun, bool mouseRefusal, std::function<void()> told)
{
    if (text.IsEmpty())
        return;
    std::fprintf(stderr, "%s\n", platform::ToUtf8(text.GetString()).c_str());
    std::lock_guard guard(m_lock);
    // A repeated text still reaches standard error above. Texts told each time are not entered in
    // the set, so they do not silence a later Report of the same words.
    if (oncePerRun && !m_told.insert(text.GetString()).second)
        return;
    m_waiting.push_back({ text, mouseRefusal, std::move(told) });
    if (m_window)
        PostMessageW(m_window, m_message, 0, 0);
}

void UserNotices::Report(const XmlFileStatus& status)
{
    if (!status.Ok())
        Report(XmlFileProblemText(status));
}

void UserNotices::Attach(HWND window, UINT message)
{
    std::lock_guard guard(m_lock);
    m_window = window;
    m_message = message;
    // One message is enough for several notices, since ShowWaiting loops until the queue is empty.
    if (!m_waiting.empty())
        PostMessageW(m_window, m_message, 0, 0);
}

void UserNotices::Detach()
{
    std::lock_guard guard(m_lock);
    m_window = nullptr;
}

void UserNotices::ShowWaiting(HWND owner, const CString& caption)
{
    for (;;) {
        Notice notice;
        {
            std::lock_guard guard(m_lock);
            // A notice that comes while a box is open waits for the next round of this loop.
            if (m_showing || m_waiting.empty())
                return;
            notice = m_waiting.front();
            m_waiting.pop_front();
            m_showing = true;
        }
        // The mutex is not recursive, so it must be free here: a report made while the box is open
        // takes it again in Tell. If that report's message brings a nested call of ShowWaiting,
        // m_showing makes it return.
        auto box = std::make_unique<CUIMessageBox>(notice.text, caption);
        if (HWND shown = box->CreateMessageBox(owner, CUIMessageBox::kOneButton, kWindowName)) {
            {
                std::lock_guard guard(m_lock);
                m_shownRefusal = notice.mouseRefusal ? shown : nullptr;
            }
            box->CenterWindow(nullptr);
            box->ShowModal(SW_SHOWNORMAL);
            if (notice.told)
                notice.told();
        }
        std::lock_guard guard(m_lock);
        m_shownRefusal = nullptr;
        m_showing = false;
    }
}

#pragma once

// Answers the boxes the program shows: a thread of its own looks for a box whenever the screen's windows
// change and, on the box's thread (the hand-over its loop serves), records its text and presses a button.
#include "app/dialogs/CUIMessageBox.h"
#include "app/window/UserNotices.h"
#include "app/window/tests/TextExtent.h"
#include "app/window/tests/WindowChanges.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/text/CodePage.h"
#include "platform/window/HandOver.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MWindow.h"

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {

// The button pressed: Cancel where the box has one, OK otherwise.
enum class NoticeAnswer { Ok, Cancel };

class NoticeWatcher {
public:
    // Each box's text goes to answered, when given, as the box is answered.
    explicit NoticeWatcher(const wchar_t* windowName = UserNotices::kWindowName, NoticeAnswer answer = NoticeAnswer::Ok,
        std::function<void(const CString& text)> answered = {})
        : m_windowName(windowName)
        , m_answer(answer)
        , m_answered(std::move(answered))
        , m_thread("answers the boxes", [this] { Watch(); })
    {
    }
    // Called on the boxes' thread: the watcher may be waiting for it to answer a box, which is served while
    // the watcher ends.
    ~NoticeWatcher()
    {
        m_stop = true;
        m_changes.Wake();
        m_thread.Join();
    }
    NoticeWatcher(const NoticeWatcher&) = delete;
    NoticeWatcher& operator=(const NoticeWatcher&) = delete;

    std::vector<CString> Texts() { return Read(m_texts); }
    // The title lines of the boxes, in the same order.
    std::vector<CString> Captions() { return Read(m_captions); }
    // Whether each box's text, wrapped as the box wraps it, fits the box's place for it; measured from the call on
    // (the text's font needs the drawing library started).
    void MeasureFit() { m_measure = true; }
    std::vector<bool> Fits() { return Read(m_fits); }
    // Where each box stood on the screen, in the same order.
    std::vector<CRect> Places() { return Read(m_places); }
    // The label of the last box's OK button.
    CString Button() { return Read(m_button); }
    // The next box, as drawn on the headless screen, goes to the PNG file of that name.
    void SaveNextAs(const std::string& name)
    {
        std::lock_guard guard(m_lock);
        m_saveAs = name;
    }

private:
    // What the boxes' thread recorded, as it stands now.
    template <class Recorded> Recorded Read(const Recorded& recorded)
    {
        std::lock_guard guard(m_lock);
        return recorded;
    }

    // A box already showing when the watcher is told to stop is still answered.
    void Watch()
    {
        HWND answered = nullptr;
        for (;;) {
            const bool stopping = m_stop;
            HWND box = FindWindowW(nullptr, m_windowName);
            if (box && box != answered && IsWindowVisible(box)) {
                answered = box;
                const char* pressed = nullptr;
                RunOnWindowThread(box, [this, box, &pressed] { pressed = Answer(box); });
                // The wait for the close may take the wake of the stop: the stop is looked at again first.
                if (pressed && !stopping) {
                    WaitForClose(box, pressed);
                    continue;
                }
            }
            if (stopping)
                return;
            m_changes.Wait();
        }
    }

    // A box closes as soon as its loop takes the press: one that stays ends the test program naming the box and the
    // button, rather than hold the test until its own limit.
    void WaitForClose(HWND box, const char* pressed)
    {
        constexpr std::chrono::seconds kCloseLimit { 10 };
        constexpr int kTextShown = 80;
        CString text = Texts().back();
        if (text.GetLength() > kTextShown)
            text = text.Left(kTextShown) + L"...";
        const testing_support::WaitDeadline stuck(
            "the box \"" + platform::ToUtf8(text.GetString()) + "\" to close after its " + pressed + " was pressed",
            kCloseLimit);
        while (!m_stop && IsWindow(box) && IsWindowVisible(box))
            m_changes.Wait();
    }

    // The label of the button pressed; none when the window is not a box.
    const char* Answer(HWND box)
    {
        auto* dialog
            = dynamic_cast<CUIMessageBox*>(reinterpret_cast<DUI::MWindow*>(GetWindowLongPtrW(box, GWLP_USERDATA)));
        if (!dialog)
            return nullptr;
        auto* text = dynamic_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kTextId));
        auto* caption = dynamic_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kCaptionId));
        auto* ok = dynamic_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kOkId));
        {
            std::lock_guard guard(m_lock);
            m_texts.push_back(text ? text->GetTitle() : CString());
            m_captions.push_back(caption ? caption->GetTitle() : CString());
            CRect place;
            GetWindowRect(box, &place);
            m_places.push_back(place);
            m_button = ok ? ok->GetTitle() : CString();
            if (m_measure && text)
                m_fits.push_back(Measure(*text, text->GetTitle(), static_cast<float>(text->GetRect().Width())).Height
                    <= static_cast<float>(text->GetRect().Height()));
            if (!m_saveAs.empty())
                Save(box, m_saveAs);
            m_saveAs.clear();
        }
        if (m_answered)
            m_answered(text ? text->GetTitle() : CString());
        const bool cancel = m_answer == NoticeAnswer::Cancel && dialog->GetControl(CUIMessageBox::kCancelId);
        dialog->OnMessage(cancel ? CUIMessageBox::kCancelId : CUIMessageBox::kOkId, DUI::NotifyActionDone, 0, 0);
        return cancel ? "Cancel" : "OK";
    }

    static void Save(HWND box, const std::string& name)
    {
        UpdateWindow(box);
        auto& screen = static_cast<platform::HeadlessDisplay&>(platform::CurrentDisplay());
        const platform::Framebuffer framebuffer = screen.FramebufferOf(box);
        if (!framebuffer.pixels)
            return;
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            framebuffer.pixels, CAIRO_FORMAT_ARGB32, framebuffer.width, framebuffer.height, framebuffer.stride);
        cairo_surface_write_to_png(
            surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / (name + ".png")).c_str());
        cairo_surface_destroy(surface);
    }

    const wchar_t* m_windowName;
    NoticeAnswer m_answer;
    std::function<void(const CString& text)> m_answered;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_measure { false };
    std::string m_saveAs;
    std::mutex m_lock;
    std::vector<CString> m_texts;
    std::vector<CString> m_captions;
    std::vector<bool> m_fits;
    std::vector<CRect> m_places;
    CString m_button;
    WindowChanges m_changes;
    testing_support::HelperThread m_thread;
};

}

#pragma once

// Answers the notice boxes the program shows: a thread of its own looks for each box and, on the box's
// thread (the hand-over its loop serves), records its text and presses its button.
#include "app/dialogs/CUIMessageBox.h"
#include "app/window/UserNotices.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/base/Thread.h"
#include "platform/window/HandOver.h"
#include "platform/window/WinUser.h"
#include "ui/core/ControlCodes.h"
#include "ui/core/MControlFont.h"
#include "ui/core/MWindow.h"

#include <cairo.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace windowtest {

class NoticeWatcher {
public:
    NoticeWatcher()
        : m_thread([this] { Watch(); })
    {
    }
    ~NoticeWatcher()
    {
        m_stop = true;
        m_thread.join();
    }
    NoticeWatcher(const NoticeWatcher&) = delete;
    NoticeWatcher& operator=(const NoticeWatcher&) = delete;

    std::vector<CString> Texts()
    {
        std::lock_guard guard(m_lock);
        return m_texts;
    }
    // The label of the last box's button.
    CString Button()
    {
        std::lock_guard guard(m_lock);
        return m_button;
    }
    // The next box, as drawn on the headless screen, goes to the PNG file of that name.
    void SaveNextAs(const std::string& name)
    {
        std::lock_guard guard(m_lock);
        m_saveAs = name;
    }

private:
    void Watch()
    {
        HWND answered = nullptr;
        while (!m_stop) {
            HWND box = FindWindowW(nullptr, UserNotices::kWindowName);
            if (box && box != answered && IsWindowVisible(box)) {
                answered = box;
                RunOnWindowThread(box, [this, box] { Answer(box); });
            }
            Sleep(2);
        }
    }

    void Answer(HWND box)
    {
        auto* dialog
            = dynamic_cast<CUIMessageBox*>(reinterpret_cast<DUI::MWindow*>(GetWindowLongPtrW(box, GWLP_USERDATA)));
        if (!dialog)
            return;
        auto* text = dynamic_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kTextId));
        auto* button = dynamic_cast<DUI::MControlFont*>(dialog->GetControl(CUIMessageBox::kOkId));
        {
            std::lock_guard guard(m_lock);
            m_texts.push_back(text ? text->GetTitle() : CString());
            m_button = button ? button->GetTitle() : CString();
            if (!m_saveAs.empty())
                Save(box, m_saveAs);
            m_saveAs.clear();
        }
        dialog->OnMessage(CUIMessageBox::kOkId, DUI::NotifyActionDone, 0, 0);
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
        cairo_surface_write_to_png(surface, (name + ".png").c_str());
        cairo_surface_destroy(surface);
    }

    std::atomic<bool> m_stop { false };
    std::string m_saveAs;
    std::mutex m_lock;
    std::vector<CString> m_texts;
    CString m_button;
    std::thread m_thread;
};

}

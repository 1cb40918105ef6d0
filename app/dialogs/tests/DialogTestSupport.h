#pragma once

// The program's dialogs on the headless display, drawn with the program's skins, texts and fonts
// laid beside the test program, and driven from inside their modal loops.
#include "app/dialogs/tests/StepWindow.h"
#include "app/storage/settings/LanguageStrings.h"
#include "platform/text/CodePage.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <cwchar>
#include <filesystem>
#include <memory>
#include <ostream>
#include <utility>

// Texts in failure messages.
inline void PrintTo(const CString& text, std::ostream* out)
{
    *out << '"' << platform::ToUtf8(text.GetString()) << '"';
}

namespace dialogtest {

constexpr int kEnglish = 1033;

class DialogTest : public coretest::CoreWindowTest {
protected:
    // The program's face, as its start sets it; each window loads it from the font folder beside the program.
    static void SetUpTestSuite() { DUI::Manager::SetFontName(L"Open Sans Semibold"); }
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        CurrentLcid = kEnglish;
    }
    void ClickAt(HWND window, CPoint client)
    {
        POINT point = Screen(window, client.x, client.y);
        display_->MoveMouse(point);
        display_->Click(platform::MouseButton::Left, point);
    }
    void SavePng(HWND window, const char* name)
    {
        platform::Framebuffer frame = display_->FramebufferOf(window);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
        cairo_surface_write_to_png(
            surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).c_str());
        cairo_surface_destroy(surface);
    }
    // Rows of the area that hold text pixels (lighter than the dark backgrounds): first and last, or (-1, -1) when
    // none.
    std::pair<int, int> TextRows(HWND window, CRect area)
    {
        int first = -1;
        int last = -1;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (IsLight(display_->PixelAt(window, x, y))) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
        return { first, last };
    }
    // Moves the screen's clock on and serves what falls due, as the window's loop would.
    void Advance(DWORD milliseconds)
    {
        display_->AdvanceClock(milliseconds);
        Pump();
    }
    // The top-level windows that carry the title.
    static int CountWindows(const wchar_t* title)
    {
        struct Search {
            const wchar_t* title;
            int count;
        } search { title, 0 };
        EnumWindows(
            [](HWND window, LPARAM parameter) {
                auto* wanted = reinterpret_cast<Search*>(parameter);
                wchar_t text[64] {};
                GetWindowTextW(window, text, 64);
                wanted->count += std::wcscmp(text, wanted->title) == 0;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.count;
    }
    static bool IsLight(DWORD argb)
    {
        return ((argb >> 16) & 0xFF) > 0x70 && ((argb >> 8) & 0xFF) > 0x70 && (argb & 0xFF) > 0x70;
    }
};

// A dialog test with an owner window open at ownerRect and a step window to act inside modal loops.
class OwnedDialogTest : public DialogTest {
protected:
    explicit OwnedDialogTest(CRect ownerRect = CRect(300, 200, 1300, 800))
        : m_ownerRect(ownerRect)
    {
    }
    void SetUp() override
    {
        DialogTest::SetUp();
        owner = ownerDialog.Open(m_ownerRect);
        step = std::make_unique<StepWindow>();
        Pump(&ownerDialog);
    }
    void TearDown() override
    {
        step.reset();
        ownerDialog.DestroyWindow();
        DialogTest::TearDown();
    }

    coretest::TestDialog ownerDialog;
    HWND owner = nullptr;
    std::unique_ptr<StepWindow> step;

private:
    CRect m_ownerRect;
};

}

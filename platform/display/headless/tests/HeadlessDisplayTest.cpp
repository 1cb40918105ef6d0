/*
 * Exercises the headless display and the US key translation without a real screen. The tests
 * create displays of their own, so no window, event or clock setting carries over from one test to
 * the next. Window handles are made-up numbers that serve as labels for looking pixels up, while
 * the id returned on creation drives the later calls.
 */
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/base/Event.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::HeadlessDisplay;

TEST(HeadlessDisplayTest, DefaultScreenHasATaskBarOutsideTheWorkArea)
{
    HeadlessDisplay display;
    auto monitors = display.GetMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(monitors[0].bounds.right, 1920);
    EXPECT_EQ(monitors[0].workArea.bottom, 1040);
}

TEST(HeadlessDisplayTest, FramebufferFollowsTheWindowSize)
{
    HeadlessDisplay display;
    auto window = reinterpret_cast<HWND>(0x100);
    auto id = display.CreateNativeWindow({ window, { 10, 10, 50, 30 }, 0, 0, nullptr });
    auto surface = display.GetFramebuffer(id);
    EXPECT_EQ(surface.width, 40);
    EXPECT_EQ(surface.height, 20);
    // 40 pixels of 4 bytes make a row of 160 bytes.
    EXPECT_EQ(surface.stride, 160);
    // Row 2, column 3 starts at byte (2 * 40 + 3) * 4 = 332, and offset 2 within the pixel is red.
    // PixelAt reports red in bits 16 to 23.
    surface.pixels[(2 * 40 + 3) * 4 + 2] = 0xAB;
    EXPECT_EQ(display.PixelAt(window, 3, 2), 0x00AB0000u);
    // Still 40 by 20, so this is a pure move and the buffer must stay the same one.
    display.SetNativeWindowBounds(id, { 20, 20, 60, 40 });
    EXPECT_EQ(display.GetFramebuffer(id).pixels, surface.pixels) << "a move keeps the pixels";
    display.SetNativeWindowBounds(id, { 0, 0, 10, 10 });
    EXPECT_EQ(display.GetFramebuffer(id).width, 10);
    // Column 10 is the first one outside a width of 10 and reads as 0.
    EXPECT_EQ(display.PixelAt(window, 10, 0), 0u);
    display.DestroyNativeWindow(id);
    EXPECT_EQ(display.GetFramebuffer(id).pixels, nullptr);
}

TEST(HeadlessDisplayTest, AWatchedEventIsSetWhenAWindowShowsHidesGoesOrIsRenamed)
{
    HeadlessDisplay display;
    // An auto-reset event: a wait that succeeds also clears it.
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    display.SignalWindowChanges(changed);
    auto id = display.CreateNativeWindow({ reinterpret_cast<HWND>(0x100), { 0, 0, 10, 10 }, 0, 0, nullptr });
    // The order matters, since the last step destroys the window that the others use.
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "shown", [&] { display.ShowNativeWindow(id, true); } },
        { "hidden", [&] { display.ShowNativeWindow(id, false); } },
        { "renamed", [&] { display.SetNativeWindowTitle(id, L"Notice"); } },
        { "gone", [&] { display.DestroyNativeWindow(id); } },
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Drops a signal left from creating the window or from an earlier step, so that the wait
        // below proves this change alone.
        ResetEvent(changed);
        change();
        EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_OBJECT_0);
    }
    display.StopSignallingWindowChanges(changed);
    id = display.CreateNativeWindow({ reinterpret_cast<HWND>(0x104), { 0, 0, 10, 10 }, 0, 0, nullptr });
    display.ShowNativeWindow(id, true);
    // The last wait in the loop consumed its signal, so a signal here could come only from the
    // second window.
    EXPECT_EQ(WaitForSingleObject(changed, 0), WAIT_TIMEOUT) << "left out";
    display.DestroyNativeWindow(id);
    CloseHandle(changed);
}

TEST(HeadlessDisplayTest, UsKeyboardCharacters)
{
    BYTE keys[256] {};
    wchar_t text[2];
    struct Case {
        UINT key;
        bool shift;
        bool control;
        wchar_t expected;
    };
    const Case cases[] = {
        { 'Q', false, false, L'q' },
        { 'Q', true, false, L'Q' },
        { '1', true, false, L'!' },
        { VK_OEM_2, false, false, L'/' },
        { 'C', false, true, 3 },
        { VK_RETURN, false, false, L'\r' },
        { VK_F1, false, false, 0 },
    };
    for (const auto& item : cases) {
        // Both modifiers are rewritten for every case because the key array is shared between
        // them.
        keys[VK_SHIFT] = item.shift ? 0x80 : 0;
        keys[VK_CONTROL] = item.control ? 0x80 : 0;
        int count = platform::TranslateUsKey(item.key, keys, text, 2);
        EXPECT_EQ(count, item.expected ? 1 : 0) << item.key;
        // Without a character the buffer still holds the one from an earlier case, so it is not
        // compared.
        if (count) {
            EXPECT_EQ(text[0], item.expected) << item.key;
        }
    }
}

TEST(HeadlessDisplayTest, ClockMovesOnlyWhenAdvanced)
{
    HeadlessDisplay display;
    ULONGLONG start = display.Now();
    EXPECT_TRUE(display.IsClockVirtual());
    EXPECT_EQ(display.Now(), start);
    EXPECT_TRUE(display.AdvanceClock(250));
    EXPECT_EQ(display.Now(), start + 250);

    HeadlessDisplay realTime(HeadlessDisplay::Clock::Real);
    EXPECT_FALSE(realTime.IsClockVirtual());
    EXPECT_FALSE(realTime.AdvanceClock(250));
}

}

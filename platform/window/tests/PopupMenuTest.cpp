/*
 * These tests open real popup menus on the test display and check what the menu returns, posts and
 * draws. TrackPopupMenu does not return until the menu closes, so the user's part has to be played
 * from inside its loop. Track does this: it posts a message to the owner, and the owner's handler
 * then finds the menu window and runs the test's action. An action that needs the menu repainted
 * first sets a timer on the owner and is run again when it fires. An action has to leave the menu
 * closing in the end, or the test hangs.
 */
#include "WindowTestSupport.h"

#include "platform/window/PopupMenu.h"

#include <cairo.h>

#include <filesystem>
#include <functional>

using testing_support::MakeWindow;
using testing_support::Pump;
using testing_support::Recorder;

namespace {

// Wakes the owner inside the menu's loop; Track posts it and its handler answers it.
constexpr UINT kAct = WM_APP + 1;
constexpr UINT_PTR kShowId = 1;
constexpr UINT_PTR kExitId = 2;
// Rows of the menu below: "Show window" 1..25, the separator 25..34, "Exit" 34..58.
constexpr int kShowRowY = 13;
// The middle of its row, (34 + 58) / 2 = 46, measured from the top of the menu window and not from
// the screen.
constexpr int kExitRowY = 46;
constexpr DWORD kHighlightPixel = 0xFF0078D7; // the system highlight colour

// Pictures for a person to look at go beside the test program, in the build folder.
std::filesystem::path BesideTheProgram(const char* name)
{
    // The link names the running binary, so the result does not depend on the working directory.
    // read_symlink throws if the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// Gives each test a visible owner window that logs its messages and a fresh menu of two items with
// a separator between them.
class PopupMenuTest : public testing_support::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_owner = MakeWindow(&m_log, WS_POPUP | WS_VISIBLE, { 100, 100, 500, 400 });
        SetFocus(m_owner);
        m_menu = CreatePopupMenu();
        AppendMenuW(m_menu, MF_STRING, kShowId, L"Show window");
        AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m_menu, MF_STRING, kExitId, L"Exit");
    }

    void TearDown() override
    {
        // The handler set by Track refers to that call's parameters, so it must not be there for
        // messages that arrive during the teardown.
        m_log.handler = nullptr;
        // The menu was never attached to a window, so no window's destruction frees it.
        DestroyMenu(m_menu);
        WindowTest::TearDown();
    }

    // Tracks the menu at the point while the action plays the user; the action runs inside the menu's
    // loop, again for each turn it asks for (returning true) and for a timer of the owner.
    BOOL Track(UINT flags, POINT at, std::function<bool(HWND menu, RECT bounds)> action)
    {
        // Captures the action by reference, so the handler is valid only while this call to Track
        // is running.
        m_log.handler = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != kAct && message != WM_TIMER)
                return std::nullopt;
            // A timer repeats until it is killed. Stopping it here makes one SetTimer in an action
            // mean one more run of that action.
            if (message == WM_TIMER)
                KillTimer(m_owner, wParam);
            // TrackPopupMenu hands out no window handle while it runs; the menu window is found by
            // #32768, the system's class name for menus.
            HWND menu = FindWindowW(L"#32768", nullptr);
            RECT bounds {};
            GetWindowRect(menu, &bounds);
            // Posting instead of calling again gives control back to the menu's loop between two
            // turns.
            if (action(menu, bounds))
                PostMessageW(m_owner, kAct, 0, 0);
            return 0;
        };
        // Must be posted before the call below, which blocks; the message waits in the queue until
        // the menu's own loop dispatches it.
        PostMessageW(m_owner, kAct, 0, 0);
        // Without TPM_RETURNCMD the result only tells success, even if nothing was chosen; with
        // it, the result is the chosen id, or 0.
        const BOOL result = TrackPopupMenu(m_menu, flags, at.x, at.y, 0, m_owner, nullptr);
        m_log.handler = nullptr;
        // The chosen command is posted, not sent, so it reaches the log only when messages are
        // pumped after the menu has closed.
        Pump();
        return result;
    }

    // Writes the menu's current pixels to a PNG. The cairo surface borrows the framebuffer's
    // memory, so destroying it frees no pixels.
    void SaveMenu(HWND menu, const char* name)
    {
        platform::Framebuffer frame = display_->FramebufferOf(menu);
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
        EXPECT_EQ(cairo_surface_write_to_png(image, BesideTheProgram(name).c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(image);
    }

    // Lists the WM_COMMAND messages logged since the last Clear. A menu command has a zero high
    // word, so the whole wParam equals the item's id.
    std::vector<WPARAM> Commands()
    {
        std::vector<WPARAM> ids;
        for (const auto& entry : m_log.Of(WM_COMMAND))
            ids.push_back(entry.wParam);
        return ids;
    }

    // Turns a row's offset into a screen point. For a menu at (200, 150) the "Exit" row gives
    // (220, 196).
    void Click(platform::MouseButton button, RECT bounds, int rowY)
    {
        display_->Click(button, POINT { bounds.left + 20, bounds.top + rowY });
    }

    Recorder m_log;
    HWND m_owner = nullptr;
    HMENU m_menu = nullptr;
};

TEST_F(PopupMenuTest, AClickOnAnItemPostsItsCommandToTheOwner)
{
    // Flags of 0 mean left and top alignment, so the menu's corner has to be exactly at the point
    // asked for.
    EXPECT_TRUE(Track(0, { 200, 150 }, [&](HWND menu, RECT bounds) {
        EXPECT_TRUE(IsWindowVisible(menu));
        EXPECT_EQ(bounds.left, 200);
        EXPECT_EQ(bounds.top, 150);
        Click(platform::MouseButton::Left, bounds, kExitRowY);
        return false;
    }));
    // Comparing the whole list also catches a command that was posted twice.
    EXPECT_EQ(Commands(), std::vector<WPARAM> { kExitId });
    EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr) << "the menu window is gone";
}

// Each case has to close the menu by itself, since Track returns only then. The two clicks that
// must have no effect are therefore followed by Escape.
TEST_F(PopupMenuTest, LeavingTheMenuChoosesNothing)
{
    struct Case {
        const char* name;
        std::function<void(RECT)> leave;
    };
    const Case cases[] = {
        { "a press outside",
            [&](RECT) {
                // Outside both the menu, which opens at (200, 150), and the owner, which starts at
                // (100, 100).
                display_->Click(platform::MouseButton::Left, POINT { 50, 50 });
            } },
        { "Escape", [&](RECT) { display_->PressKey(VK_ESCAPE); } },
        { "another program taking the activation", [&](RECT) { display_->ActivateOtherApplication(); } },
        { "a click on the separator, then Escape",
            [&](RECT bounds) {
                // Row offset 29 falls in the separator's 25..34.
                display_->Click(platform::MouseButton::Left, POINT { bounds.left + 20, bounds.top + 29 });
                display_->PressKey(VK_ESCAPE);
            } },
        { "a right click without the right-button flag, then Escape",
            [&](RECT bounds) {
                Click(platform::MouseButton::Right, bounds, kShowRowY);
                display_->PressKey(VK_ESCAPE);
            } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The log is shared by the cases, so a command from one would otherwise be blamed on the
        // next.
        m_log.Clear();
        // Leaving the menu still counts as success; only the missing WM_COMMAND shows that nothing
        // was chosen.
        EXPECT_TRUE(Track(0, { 200, 150 }, [&](HWND, RECT bounds) {
            test.leave(bounds);
            return false;
        }));
        EXPECT_TRUE(Commands().empty());
        EXPECT_EQ(FindWindowW(L"#32768", nullptr), nullptr);
    }
}

TEST_F(PopupMenuTest, TheKeysSkipTheSeparatorAndTheChoiceCanBeReturned)
{
    EXPECT_EQ(Track(TPM_RETURNCMD, { 200, 150 },
                  [&](HWND, RECT bounds) {
                      Click(platform::MouseButton::Left, bounds, kShowRowY);
                      return false;
                  }),
        static_cast<BOOL>(kShowId));
    EXPECT_TRUE(Commands().empty()) << "a returned choice is not posted";

    // The same right click is ignored in the test above; TPM_RIGHTBUTTON is what makes it choose.
    EXPECT_TRUE(Track(TPM_RIGHTBUTTON, { 200, 150 }, [&](HWND, RECT bounds) {
        Click(platform::MouseButton::Right, bounds, kShowRowY);
        return false;
    }));
    EXPECT_EQ(Commands(), std::vector<WPARAM> { kShowId });

    // Drops the command of the right click, so that the last check sees only what the keys chose.
    m_log.Clear();
    // The action runs twice, first for the posted message and then for the timer; this tells the
    // two runs apart.
    bool keysPressed = false;
    EXPECT_TRUE(Track(0, { 200, 150 }, [&](HWND menu, RECT) {
        if (!keysPressed) {
            // The first press lights "Show window" and the second must pass over the separator to
            // "Exit". If the separator counted as a stop, the "Exit" row would stay unlit.
            display_->PressKey(VK_DOWN);
            display_->PressKey(VK_DOWN);
            keysPressed = true;
            // A timer comes once the keys and the repaint they cause are handled.
            SetTimer(m_owner, 1, 1, nullptr);
            // Timers follow the display's own clock, so time has to be moved past the timer's due
            // time by hand.
            display_->AdvanceClock(20);
            return false;
        }
        EXPECT_EQ(display_->PixelAt(menu, 100, kExitRowY), kHighlightPixel) << "the last row is lit";
        platform::Framebuffer frame = display_->FramebufferOf(menu);
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            frame.pixels, CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
        EXPECT_EQ(cairo_surface_write_to_png(image, BesideTheProgram("popup_menu.png").c_str()), CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(image);
        // Comes after the pixel check and the picture, because Enter closes the menu.
        display_->PressKey(VK_RETURN);
        return false;
    }));
    EXPECT_EQ(Commands(), std::vector<WPARAM> { kExitId });
}

TEST_F(PopupMenuTest, AGreyedItemShowsGreyAndIsNotChosen)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | MF_GRAYED, kShowId, L"Greyed");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kExitId, L"&Exit");
    // Track shows m_menu, so the local menu takes its place and the fixture's menu is kept in the
    // local variable until the swap back.
    std::swap(menu, m_menu);
    // 0 waits for the first paint, 1 checks the pixels and sends the input, 2 checks that the menu
    // survived it.
    int step = 0;
    // Each step ends with a timer, which comes once the input and the repaint before it are handled.
    auto next = [&] {
        // Returns false because the timer, not a posted message, brings the next run. Timer
        // messages are delivered after input and paints, which is why the order holds.
        ++step;
        SetTimer(m_owner, 1, 1, nullptr);
        display_->AdvanceClock(20);
        return false;
    };
    EXPECT_TRUE(Track(0, { 200, 150 }, [&](HWND shown, RECT bounds) {
        if (step == 0)
            return next();
        if (step == 1) {
            // Darkest ink of a row's text: the greyed row has none darker than the grey text colour.
            auto darkest = [&](int rowY) {
                // Starts at the lightest value and keeps the lowest blue byte found. For the row
                // at 13 it scans y 5..20 and x 12..59, which stays inside the row's 1..25.
                DWORD darkest = 0xFF;
                for (int y = rowY - 8; y < rowY + 8; ++y) {
                    for (int x = 12; x < 60; ++x)
                        darkest = std::min<DWORD>(darkest, display_->PixelAt(shown, x, y) & 0xFF);
                }
                return darkest;
            };
            // At least, not equal: the smoothed edges of letters are lighter than the text colour
            // itself.
            EXPECT_GE(darkest(kShowRowY), 0x6Du) << "grey text";
            EXPECT_LT(darkest(kExitRowY), 0x30u) << "black text";
            SaveMenu(shown, "popup_menu_greyed.png");
            Click(platform::MouseButton::Left, bounds, kShowRowY);
            // The arrows have to end on the greyed row. Had Enter landed on "Exit" instead, the
            // menu would have closed and its command would be in the log.
            display_->PressKey(VK_UP);
            display_->PressKey(VK_UP);
            display_->PressKey(VK_RETURN);
            return next();
        }
        EXPECT_TRUE(IsWindowVisible(shown)) << "neither the click nor Enter on the greyed item chose it";
        display_->PressKey(VK_ESCAPE);
        return false;
    }));
    EXPECT_TRUE(Commands().empty());
    // Puts the fixture's menu back for TearDown to destroy; the local one is then destroyed here.
    std::swap(menu, m_menu);
    DestroyMenu(menu);
}

TEST_F(PopupMenuTest, TheMenuStaysOnTheMonitorAndBadHandlesFail)
{
    // The menu is at least 58 high, so opened at 1030 it would reach 1088 and has to be moved up
    // to end by 1040.
    EXPECT_TRUE(Track(0, { 1900, 1030 }, [&](HWND, RECT bounds) {
        EXPECT_LE(bounds.right, 1920);
        EXPECT_LE(bounds.bottom, 1040) << "above the task bar";
        display_->PressKey(VK_ESCAPE);
        return false;
    }));

    HMENU empty = CreatePopupMenu();
    SetLastError(ERROR_SUCCESS);
    // Called directly and not through Track: these calls must fail before any menu loop starts, so
    // there is nobody to play the user.
    EXPECT_FALSE(TrackPopupMenu(empty, 0, 0, 0, 0, m_owner, nullptr)) << "no items";
    EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, reinterpret_cast<HWND>(0x4242), nullptr)) << "no owner";
    EXPECT_TRUE(DestroyMenu(empty));
    // Clears the error so that the code read below comes from the second DestroyMenu.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(DestroyMenu(empty));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
    EXPECT_FALSE(AppendMenuW(empty, MF_STRING, 1, L"gone"));
    EXPECT_FALSE(TrackPopupMenu(empty, 0, 0, 0, 0, m_owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

}

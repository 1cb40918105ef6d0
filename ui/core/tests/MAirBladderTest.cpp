/*
 * Drives the balloon window on a headless display whose clock the tests move by hand, so
 * placement, timed hiding and drawing can be checked without real waiting. The fixture starts the
 * display and GDI+, then creates an owner window and a balloon owned by it. A test sets a message
 * and reads back bounds, visibility or pixels. Sizes that depend on the font are measured from a
 * first balloon and reused as the base for expected values. Timers and painting reach the window
 * through the message queue, so the queue is pumped before their effects are checked.
 */
#include "ui/core/MAirBladder.h"
#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/module/Module.h"
#include "platform/window/Messages.h"
#include "ui/core/HResultException.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/LayeredTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using DUI::MAirBladder;

constexpr UINT TIP_BACKGROUND = 103;

class MAirBladderTest : public ::testing::Test {
protected:
    // The display has to be in place before the first window is created. If the assertion fails,
    // gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        DUI::Manager::InitGdiplus();
        DUI::Manager::SetInstance(GetModuleHandleW(nullptr));
        m_owner.Create(nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 0, CRect(50, 50, 450, 350));
        // An empty rectangle is enough here: SetAirBladderMsg gives the window its size and place.
        m_balloon.Create(m_owner.GetSafeHwnd(), L"AirBladder Window", 0x96000080, 0, CRect());
        m_balloon.LoadBKImage(TIP_BACKGROUND, L"PNG");
    }
    // The balloon goes before its owner, since destroying an owner window also destroys the
    // windows it owns. The pump then clears leftover messages while GDI+ is still running.
    void TearDown() override
    {
        m_balloon.DestroyWindow();
        m_owner.DestroyWindow();
        Pump();
        DUI::Manager::SetInstance(nullptr);
        DUI::Manager::UnInitGdiplus();
    }
    // Returns as soon as the queue is empty. The loop has no limit of its own, so a handler that
    // kept posting messages would keep it running; the deadline object lives for exactly that
    // long.
    void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    // Moving the clock alone is not enough: a timer that has come due takes effect only when its
    // message is dispatched.
    void Advance(DWORD milliseconds)
    {
        m_display->AdvanceClock(milliseconds);
        Pump();
    }
    RECT Bounds()
    {
        RECT rect {};
        GetWindowRect(m_balloon.GetSafeHwnd(), &rect);
        return rect;
    }
    bool Shown() { return IsWindowVisible(m_balloon.GetSafeHwnd()); }

    // Borrowed: ownership went to InstallDisplay.
    platform::HeadlessDisplay* m_display = nullptr;
    DUI::MWindow m_owner;
    MAirBladder m_balloon;
};

TEST_F(MAirBladderTest, BalloonIsPlacedAgainstItsAnchorByMode)
{
    ASSERT_EQ(m_balloon.SetAirBladderMsg(L"Hello", { 100, 200 }, 1, 1), 1);
    RECT one = Bounds();
    // In mode 1 the window is the text plus 40 pixels across and 20 down, so this yields the bare
    // text size from which the other modes are computed.
    const int w = one.right - one.left - 40;
    const int h = one.bottom - one.top - 20;
    ASSERT_GT(w, 10) << "the library's own font was not found";
    ASSERT_GT(h, 5);
    EXPECT_EQ(one.left, 100);
    EXPECT_EQ(one.top, 200);

    struct Case {
        int mode;
        RECT expected;
    };
    // With w = 30 and h = 15, mode 2 spans 30 to 100 across and 173 to 208 down, ending at the
    // anchor's x. Mode 3 spans 75 to 145 and 200 to 245. Mode 4 is centred on the anchor and ends
    // at its y: 70 to 130 and 165 to 200. The unknown mode 9 gives an empty rectangle at the
    // origin.
    const Case cases[] = {
        { 2, { 100 - w - 40, 173, 100, 173 + h + 20 } },
        { 3, { 75, 200, 100 + w + 15, 200 + h + 30 } },
        { 4, { 100 - (w + 30) / 2, 200 - h - 20, 100 - (w + 30) / 2 + w + 30, 200 } },
        { 9, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        // Text and anchor stay the same between rows, so a change of mode alone must count as a
        // new message.
        m_balloon.SetAirBladderMsg(L"Hello", { 100, 200 }, 1, c.mode);
        RECT rect = Bounds();
        EXPECT_EQ(rect.left, c.expected.left) << c.mode;
        EXPECT_EQ(rect.top, c.expected.top) << c.mode;
        EXPECT_EQ(rect.right, c.expected.right) << c.mode;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.mode;
    }

    // Two lines: twice the line height.
    m_balloon.SetAirBladderMsg(L"Hello\nHello", { 100, 200 }, 1, 1);
    // The 20 pixels of margin are counted once, not per line: with h = 15 the height is 50.
    EXPECT_EQ(Bounds().bottom - Bounds().top, 2 * h + 20);

    // The same message again changes nothing, even where the window was moved since.
    MoveWindow(m_balloon.GetSafeHwnd(), 10, 10, 30, 30, TRUE);
    // A repeated message still reports 1, so the return value does not tell whether anything
    // moved.
    EXPECT_EQ(m_balloon.SetAirBladderMsg(L"Hello\nHello", { 100, 200 }, 1, 1), 1);
    EXPECT_EQ(Bounds().left, 10);
    // An empty text is stored but neither moves nor paints.
    EXPECT_EQ(m_balloon.SetAirBladderMsg(L"", { 300, 300 }, 1, 1), 1);
    EXPECT_EQ(Bounds().left, 10);
}

TEST_F(MAirBladderTest, NullTextFailsWithoutChange)
{
    m_balloon.SetAirBladderMsg(L"Tip", { 100, 200 }, 1, 1);
    RECT before = Bounds();
    try {
        // Anchor and mode both differ from the first call, so a move made before the failure would
        // show up in the left edge.
        m_balloon.SetAirBladderMsg(nullptr, { 5, 5 }, 1, 2);
        // FAIL returns from the test and throws nothing here, so the catch below cannot swallow
        // it.
        FAIL() << "no exception";
    } catch (const DUI::HResultException& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
    }
    EXPECT_EQ(Bounds().left, before.left);
}

TEST_F(MAirBladderTest, BalloonHidesFiveSecondsAfterAChangeUnlessItStays)
{
    m_balloon.SetAirBladderMsg(L"Tip", { 100, 200 }, 1, 5);
    m_balloon.ShowWindow(SW_SHOW);
    Advance(3000);
    // Repeating the message does not restart the timer.
    m_balloon.SetAirBladderMsg(L"Tip", { 100, 200 }, 1, 5);
    // 3000 + 1999 = 4999 ms, one short of the limit. Had the repeated message restarted the timer,
    // the next single millisecond would not hide the balloon.
    Advance(1999);
    EXPECT_TRUE(Shown());
    Advance(1);
    EXPECT_FALSE(Shown());

    // The third argument is 4 instead of 1, with anchor and mode unchanged; this is what keeps the
    // balloon up for four times the usual delay.
    m_balloon.SetAirBladderMsg(L"Stays", { 100, 200 }, 4, 5);
    m_balloon.ShowWindow(SW_SHOW);
    Advance(20000);
    EXPECT_TRUE(Shown());
}

TEST_F(MAirBladderTest, LosingTheFocusHidesTheBalloonExceptInModeFive)
{
    struct Case {
        int mode;
        bool staysShown;
    };
    const Case cases[] = { { 5, true }, { 3, false }, { 1, false } };
    for (const Case& c : cases) {
        m_balloon.SetAirBladderMsg(c.mode == 1 ? L"One" : L"Other", { 100, 200 }, 1, c.mode);
        m_balloon.ShowWindow(SW_SHOW);
        // The balloon must hold the focus first, otherwise moving it to the owner would send the
        // balloon no focus loss.
        SetFocus(m_balloon.GetSafeHwnd());
        SetFocus(m_owner.GetSafeHwnd());
        Pump();
        EXPECT_EQ(Shown(), c.staysShown) << c.mode;
        // The focus loss also killed the hide timer.
        m_balloon.ShowWindow(SW_SHOW);
        // 6000 ms is past the five-second limit, so a timer still running would have hidden the
        // balloon, in mode 5 as well.
        Advance(6000);
        EXPECT_TRUE(Shown()) << c.mode;
        m_balloon.ShowWindow(SW_HIDE);
    }
}

TEST_F(MAirBladderTest, BalloonDrawsWhiteTextOnItsSkinWithPerPixelAlpha)
{
    // The third argument 4 keeps the hide timer from interfering with the pixel checks.
    m_balloon.SetAirBladderMsg(L"Balloon tip\nsecond line", { 100, 200 }, 4, 1);
    m_balloon.ShowWindow(SW_SHOW);
    Pump();
    HWND window = m_balloon.GetSafeHwnd();
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // One comparison covers both demands: the two wanted bits are set, and the caption and sizing
    // frame bits are clear.
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_STYLE) & (0x06000008 | WS_CAPTION | WS_THICKFRAME), 0x06000008);
    EXPECT_TRUE(m_display->LayeringOf(window).perPixelAlpha);
    SaveWindowPng(*m_display, window, "balloon");
    RECT rect = Bounds();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // The background's blue at the middle of an edge; transparent outside the rounded corners.
    DWORD edge = m_display->PixelAt(window, width / 2, 2);
    EXPECT_GT(edge >> 24, 0xC0u);
    EXPECT_GT(edge & 0xFF, (edge >> 16) & 0xFF);
    EXPECT_EQ(m_display->PixelAt(window, 0, 0) >> 24, 0u);
    // Some text pixels are (nearly) white, all of them inside the margins.
    int white = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD pixel = m_display->PixelAt(window, x, y);
            bool isWhite = (pixel >> 24) > 0xF0 && ((pixel >> 16) & 0xFF) > 0xE0 && (pixel & 0xFF) > 0xE0;
            if (isWhite) {
                ++white;
                EXPECT_GE(x, 8);
                EXPECT_LT(x, width - 8);
            }
        }
    }
    // Without a minimum count the margin checks above would also pass for a balloon with no text.
    EXPECT_GT(white, 20);
}

TEST_F(MAirBladderTest, TextTooWideForTheOwnerWrapsIntoLinesThatKeepTheBalloonInside)
{
    // The second text has a single space, so it offers hardly any places to break at spaces.
    const wchar_t* texts[] = {
        L"Click a stage to make it the current one, drag the slider to set its DPI, and click its colour to "
        L"change the indicator light.",
        L"单击档位将其设为当前档位，拖动滑块设置 DPI，单击颜色更改指示灯颜色。单击档位将其设为当前档位。",
    };
    RECT owner {};
    GetWindowRect(m_owner.GetSafeHwnd(), &owner);
    m_balloon.SetAirBladderMsg(L"One line", { 100, 200 }, 4, 1);
    const int lineHeight = Bounds().bottom - Bounds().top - 20;
    for (const wchar_t* text : texts) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        m_balloon.SetAirBladderMsg(text, { 100, 200 }, 4, 1);
        m_balloon.ShowWindow(SW_SHOW);
        Pump();
        const RECT rect = Bounds();
        EXPECT_EQ(rect.left, 100);
        EXPECT_LE(rect.right, owner.right) << "the balloon ends within its window";
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // The division drops a remainder, so the exact height is checked below. With a line height
        // of 18, heights 74 and 75 both give 3 lines, but only 74 equals 3 * 18 + 20.
        const int lines = (height - 20) / lineHeight;
        EXPECT_GE(lines, 2);
        EXPECT_EQ(height, lines * lineHeight + 20);
        // Every line holds text, all of it within the margins; the widest reaches past the balloon's middle.
        int right = 0;
        std::vector<int> whiteInLine(static_cast<size_t>(lines));
        for (int y = 10; y < 10 + lines * lineHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                const DWORD pixel = m_display->PixelAt(m_balloon.GetSafeHwnd(), x, y);
                if ((pixel >> 24) < 0xF0 || ((pixel >> 16) & 0xFF) < 0xE0 || (pixel & 0xFF) < 0xE0)
                    continue;
                EXPECT_GE(x, 8);
                EXPECT_LT(x, width - 8);
                right = std::max(right, x);
                ++whiteInLine[static_cast<size_t>((y - 10) / lineHeight)];
            }
        }
        for (int line = 0; line < lines; ++line)
            EXPECT_GT(whiteInLine[static_cast<size_t>(line)], 10) << "line " << line;
        EXPECT_GT(right, width / 2);

        // Anchored near the window's bottom, the balloon rises to end inside it.
        m_balloon.SetAirBladderMsg(text, { 100, 330 }, 4, 1);
        // The owner ends at y = 350, so only 20 pixels remain below the anchor at 330, too few for
        // two lines. The height must stay the same: the balloon is moved, not cut.
        EXPECT_LE(Bounds().bottom, owner.bottom);
        EXPECT_EQ(Bounds().bottom - Bounds().top, height);
        EXPECT_EQ(Bounds().left, 100);
    }
}
}

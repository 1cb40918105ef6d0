/*
 * Checks a small shortcut pop-up: where it lands, what it paints and when it hides or closes. The
 * fixture installs a headless display, starts GDI+ and creates an owner and a hidden tip of empty
 * size. SetAirBladderMsg then gives the tip its lines and position, and ShowWindow followed by
 * Pump gets it painted. Painting is checked by reading pixels back from the display, and the timer
 * test moves the display's clock by hand instead of waiting.
 */
#include "ui/core/CKeyboardTips.h"

#include "platform/base/tests/WaitDeadline.h"
#include "platform/display/headless/HeadlessDisplay.h"
#include "platform/window/Messages.h"
#include "ui/core/MHandlerWindow.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/LayeredTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Records the close messages that reach the tip.
class RecordingTips : public DUI::CKeyboardTips {
public:
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Noted before the base class handles the message, since that handling ends in the
        // window's destruction.
        if (message == WM_CLOSE)
            closes.push_back(wParam);
        return CKeyboardTips::OnWindowMessage(message, wParam, lParam);
    }
    std::vector<WPARAM> closes;
};

class CKeyboardTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto display = std::make_unique<platform::HeadlessDisplay>();
        // Ownership moves to the platform in the next step, so a plain pointer is kept for reading
        // pixels and moving the clock.
        m_display = display.get();
        ASSERT_TRUE(platform::InstallDisplay(std::move(display)));
        DUI::Manager::InitGdiplus();
        m_owner.Create(nullptr, L"Owner", WS_POPUP | WS_VISIBLE, 0, CRect(50, 50, 450, 350));
        m_window = m_tips.Create(m_owner.GetSafeHwnd(), L"Keyboard Tips", 0x86000080, 0, CRect());
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override
    {
        // Both windows are destroyed and their remaining messages handled before GDI+ is shut
        // down.
        m_tips.DestroyWindow();
        m_owner.DestroyWindow();
        Pump();
        DUI::Manager::UnInitGdiplus();
    }
    void Pump()
    {
        const testing_support::WaitDeadline stuck;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    RECT Bounds()
    {
        RECT rect {};
        GetWindowRect(m_window, &rect);
        return rect;
    }
    DWORD Pixel(int x, int y) { return m_display->PixelAt(m_window, x, y); }
    // Tests the lowest colour byte only: the plate's 0x14 and the edges' 0x50 stay under the
    // limit, so only lighter text counts.
    static bool IsInk(DWORD pixel) { return (pixel & 0xFF) > 0x60; }
    // The columns of a band of rows that hold text, as first and last x; first > last when none.
    std::pair<int, int> InkColumns(int top, int bottom)
    {
        // These start values leave last at -1 when no pixel matches, which the tests use as the
        // sign of an empty band.
        int first = 1000, last = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 190; ++x)
                if (IsInk(Pixel(x, y))) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return { first, last };
    }

    platform::HeadlessDisplay* m_display = nullptr;
    DUI::MWindow m_owner;
    RecordingTips m_tips;
    HWND m_window = nullptr;
};

TEST_F(CKeyboardTipsTest, TipSitsWithItsBottomCentreOnTheAnchor)
{
    struct Case {
        const wchar_t* title;
        POINT anchor;
        int result;
        RECT expected;
    };
    // The tip is 190 by 100, so anchor (500, 400) gives left 500 - 95 = 405 and top 400 - 100 =
    // 300. The cases share one tip and run in order: the last two expect the rectangle left by the
    // second.
    const Case cases[] = {
        { L"Ctrl+C", { 500, 400 }, 1, { 405, 300, 595, 400 } },
        { L"Ctrl+V", { 95, 100 }, 1, { 0, 0, 190, 100 } },
        // An empty title is stored but neither moves nor paints; a null one is refused.
        { L"", { 800, 800 }, 1, { 0, 0, 190, 100 } },
        { nullptr, { 700, 700 }, 0, { 0, 0, 190, 100 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_tips.SetAirBladderMsg(c.title, L"Copy", L"Edit", c.anchor), c.result);
        RECT rect = Bounds();
        EXPECT_EQ(rect.left, c.expected.left) << c.anchor.x;
        EXPECT_EQ(rect.top, c.expected.top) << c.anchor.x;
        EXPECT_EQ(rect.right, c.expected.right) << c.anchor.x;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.anchor.x;
    }
    // The call places the tip; showing it is the owner's business.
    EXPECT_FALSE(IsWindowVisible(m_window));
}

TEST_F(CKeyboardTipsTest, SameLinesAndAnchorRepaintNothing)
{
    m_tips.ShowWindow(SW_SHOW);
    m_tips.SetAirBladderMsg(L"Ctrl+S", L"Save", nullptr, { 500, 400 });
    Pump();
    const int presents = m_display->PresentCount(m_window);
    // A null line and an empty one count as the same, so this call changes nothing.
    m_tips.SetAirBladderMsg(L"Ctrl+S", L"Save", L"", { 500, 400 });
    EXPECT_EQ(m_display->PresentCount(m_window), presents);
    m_tips.SetAirBladderMsg(L"Ctrl+S", L"Save", L"File", { 500, 400 });
    // Compared without pumping: a changed line is presented within the call itself, so the
    // unchanged count above is not just a paint still waiting in the queue.
    EXPECT_GT(m_display->PresentCount(m_window), presents);
}

TEST_F(CKeyboardTipsTest, DarkPlateWithGreyEdgesAndThreeCentredLines)
{
    m_tips.SetAirBladderMsg(L"Ctrl+Shift+K", L"Key tip", L"Shortcut", { 500, 400 });
    m_tips.ShowWindow(SW_SHOW);
    Pump();
    SaveWindowPng(*m_display, m_window, "keyboard_tips");
    EXPECT_TRUE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_TRUE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(m_display->LayeringOf(m_window).perPixelAlpha);

    // One grey pixel at the left and top, two at the right and bottom.
    struct Case {
        POINT at;
        DWORD colour;
    };
    // In a 190 by 100 tip, x 188 and 189 are the right edge and y 98 and 99 the bottom one. The
    // dark pixels right beside the edges pin down their thickness.
    const Case cases[] = {
        { { 0, 50 }, 0xFF505050 },
        { { 1, 50 }, 0xFF141414 },
        { { 95, 0 }, 0xFF505050 },
        { { 95, 1 }, 0xFF141414 },
        { { 189, 50 }, 0xFF505050 },
        { { 188, 50 }, 0xFF505050 },
        { { 187, 50 }, 0xFF141414 },
        { { 95, 99 }, 0xFF505050 },
        { { 95, 98 }, 0xFF505050 },
        { { 95, 97 }, 0xFF141414 },
        { { 5, 30 }, 0xFF141414 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(c.at.x, c.at.y), c.colour) << c.at.x << "," << c.at.y;

    // Each line holds text, centred within x 10 to 170.
    for (auto [top, bottom] : { std::pair { 10, 23 }, std::pair { 39, 59 }, std::pair { 67, 87 } }) {
        auto [first, last] = InkColumns(top, bottom);
        ASSERT_LE(first, last) << top;
        EXPECT_GE(first, 10) << top;
        EXPECT_LT(last, 170) << top;
        // The middle is 90 and not the plate's 95, because the text area runs from 10 to 170; 4
        // pixels allow for uneven glyph shapes.
        EXPECT_NEAR((first + last) / 2, 90, 4) << top;
    }
    // The rows between the first and second line must be free of text, so a line drawn too low or
    // wrapped shows up here.
    EXPECT_EQ(InkColumns(24, 38).second, -1);
}

TEST_F(CKeyboardTipsTest, LongTitleEndsInAnEllipsisOnOneLine)
{
    m_tips.SetAirBladderMsg(L"A title far too long for a tip of one hundred and ninety pixels", L"", L"", { 500, 400 });
    m_tips.ShowWindow(SW_SHOW);
    Pump();
    // Glyphs cannot be read back, so the ink's extent stands for the cut: more than 120 pixels
    // wide, yet ending before 170. The other two lines are empty, so ink below row 23 could only
    // be a wrapped title.
    auto [first, last] = InkColumns(10, 23);
    EXPECT_GE(first, 10);
    EXPECT_LT(last, 170);
    EXPECT_GT(last - first, 120);
    EXPECT_EQ(InkColumns(24, 100).second, -1);
}

TEST_F(CKeyboardTipsTest, EmptyTitleDrawsOnlyThePlate)
{
    // An empty title does not place the tip, which would otherwise keep the empty rectangle it was
    // created with.
    MoveWindow(m_window, 0, 0, 190, 100, FALSE);
    m_tips.SetAirBladderMsg(L"", L"Text", L"Note", { 500, 400 });
    m_tips.ShowWindow(SW_SHOW);
    Pump();
    EXPECT_EQ(InkColumns(1, 98).second, -1);
    EXPECT_EQ(Pixel(95, 50), 0xFF141414u);
}

TEST_F(CKeyboardTipsTest, FocusLossAndTheOwnersTimerHideTheTip)
{
    m_tips.SetAirBladderMsg(L"Alt+F4", L"Close", L"Window", { 500, 400 });
    m_tips.ShowWindow(SW_SHOW);
    // The tip must hold the focus first, or moving it to the owner would send the tip no focus
    // loss.
    SetFocus(m_window);
    SetFocus(m_owner.GetSafeHwnd());
    Pump();
    EXPECT_FALSE(IsWindowVisible(m_window));

    m_tips.ShowWindow(SW_SHOW);
    // The tip reacts to timer 10 by hiding itself, so whoever shows it picks the delay. At 999 ms
    // the timer is not yet due; one more millisecond fires it.
    m_tips.SetTimer(10, 1000, nullptr);
    m_display->AdvanceClock(999);
    Pump();
    EXPECT_TRUE(IsWindowVisible(m_window));
    m_display->AdvanceClock(1);
    Pump();
    EXPECT_FALSE(IsWindowVisible(m_window));
    // The timer was killed with it: showing again stays shown.
    m_tips.ShowWindow(SW_SHOW);
    m_display->AdvanceClock(5000);
    Pump();
    EXPECT_TRUE(IsWindowVisible(m_window));
}

TEST_F(CKeyboardTipsTest, CloseRequestsEndInAPostedClose)
{
    // The request's code travels on as the wParam of the posted WM_CLOSE, which is why 1 is
    // recorded below, while CloseWindow posts 0.
    EXPECT_EQ(SendMessageW(m_window, DUI::WM_USERCLOSEWINDOW, 1, 0), 1);
    EXPECT_TRUE(IsWindow(m_window)) << "the close is posted, not sent";
    Pump();
    EXPECT_EQ(m_tips.closes, (std::vector<WPARAM> { 1 }));
    EXPECT_FALSE(IsWindow(m_window));

    // The same object takes a new window once the old one is gone. Its record is not cleared, so
    // the second close is appended to the first.
    m_window = m_tips.Create(m_owner.GetSafeHwnd(), L"Keyboard Tips", 0x86000080, 0, CRect());
    m_tips.CloseWindow();
    Pump();
    EXPECT_EQ(m_tips.closes, (std::vector<WPARAM> { 1, 0 }));
    EXPECT_FALSE(IsWindow(m_window));
}

}

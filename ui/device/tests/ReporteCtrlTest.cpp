/*
 * Drives a row of selectable buttons with pointer calls made straight on the control, and checks
 * what it selects, reports, repaints and draws. The fixture fills the row with four items, paints,
 * and then empties the dialog's notification list, so a test sees just what it caused. Pointer
 * positions are in window coordinates while the item rectangles are relative to the row, so the
 * tests add the row's corner when they go from one to the other. The last test refills the row
 * from a second thread while the window's thread keeps hovering and painting.
 */
#include "ui/device/ReporteCtrl.h"
#include "platform/window/tests/HelperThread.h"
#include "ui/core/MPanel.h"
#include "ui/device/tests/DeviceTestSupport.h"

namespace {

using DUI::ReporteCtrl;
using namespace devicetest;

// The selector at (10, 20), 480 x 40, with the four rates of the performance page, in a window wide enough for
// the page's row of seven.
class ReporteCtrlTest : public DeviceWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 960, 100); }
    void SetUp() override
    {
        DeviceWindowTest::SetUp();
        rates = Add(new ReporteCtrl(&dialog, 122, CRect(10, 20, 490, 60), 1));
        // The codes fall as the rates rise, 1000 / 125 = 8 down to 1000 / 1000 = 1, so a key value
        // is not an index: 8 belongs to item 0 and 1 to item 3.
        const std::pair<const wchar_t*, int> items[]
            = { { L"125Hz", 8 }, { L"250Hz", 4 }, { L"500Hz", 2 }, { L"1000Hz", 1 } };
        for (auto [text, code] : items)
            rates->AddItem(text, code, 0x20A3FF);
        Paint();
        dialog.notifications.clear();
    }
    // Code and wParam of each notification.
    std::string Heard()
    {
        // A press and release on item 6 reads "1/6,2/6". Reading empties the list, so each call
        // answers for the time since the previous one, and an empty string means nothing was
        // reported.
        std::string heard;
        for (const coretest::Notification& n : dialog.notifications)
            heard += (heard.empty() ? "" : ",") + std::to_string(n.code) + "/" + std::to_string(n.wParam);
        dialog.notifications.clear();
        return heard;
    }
    // The row's left edge is 10 and half a step is 60, so item 1 gives x = 190. This holds while
    // the step is 120 pixels.
    CPoint Centre(int index) const { return CPoint(10 + 60 + 120 * index, 40); }
    ReporteCtrl* rates = nullptr;
};

TEST_F(ReporteCtrlTest, PagesCreateItByName)
{
    auto* page = Add(new DUI::MPanel(&dialog, 51, CRect(0, 0, 520, 100), 1));
    auto* made = page->CreateControl(L"ReporteCtrl", 123, CRect(10, 60, 490, 100), L"", 1, 1);
    // A fatal check, because the next line uses the cast pointer.
    ASSERT_NE(dynamic_cast<ReporteCtrl*>(made), nullptr);
    EXPECT_EQ(static_cast<ReporteCtrl*>(made)->GetSelectItem(), -1);
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"ReporteCtrl", 124, CRect(), L"", 1, 1), nullptr)
        << "the window's own factory does not know it";
}

TEST_F(ReporteCtrlTest, ButtonsStandEvery120Pixels)
{
    // The rectangles are relative to the row: its window position (10, 20) is not in them. Buttons
    // are 100 wide with 20 between them, and the fourth ends at 470 of 480.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rates->GetItemRect(i), CRect(10 + 120 * i, 0, 110 + 120 * i, 40)) << i;
    EXPECT_EQ(rates->GetItemRect(4), CRect());
    EXPECT_EQ(rates->GetSelectItem(), -1);
    EXPECT_EQ(rates->GetItemKeyValue(3), 1);
    EXPECT_EQ(rates->GetItemKeyName(2), L"500Hz");
    // One index before the first item and one past the last: both answer 0 and an empty name
    // instead of failing.
    for (int index : { -1, 4 }) {
        EXPECT_EQ(rates->GetItemKeyValue(index), 0) << index;
        EXPECT_EQ(rates->GetItemKeyName(index), L"") << index;
    }
}

// However narrow the page makes the row, every button lies whole inside it, apart from the others, in order; the
// row keeps the 120-pixel step wherever its width allows it (the DPI page's design width with the seven rates).
TEST_F(ReporteCtrlTest, ButtonsStayWholeInsideANarrowRow)
{
    const wchar_t* const texts[] = { L"125Hz", L"250Hz", L"500Hz", L"1000Hz", L"2000Hz", L"4000Hz", L"8000Hz" };
    // The expected steps agree with (width - 120) / (count - 1), rounded down and capped at 120:
    // seven buttons in 818 give 698 / 6 = 116. At a step of 88 the buttons must also be narrower
    // than their usual 100 to stay apart.
    struct Case {
        int width;
        int count;
        int step;
    };
    // 930 is the page's design width, 818 its width on a 1280 x 720 screen, 651 on an 800 x 600 one.
    const Case cases[]
        = { { 930, 7, 120 }, { 818, 7, 116 }, { 651, 7, 88 }, { 480, 4, 120 }, { 400, 4, 93 }, { 120, 1, 120 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " buttons in " + std::to_string(c.width));
        rates->DeleteAllItems();
        for (int i = 0; i < c.count; ++i)
            rates->AddItem(texts[i], 1 << i, 0);
        // The row is refilled and resized first and painted next, and its rectangles are read
        // last, so they belong to this case.
        rates->SetRect(CRect(10, 20, 10 + c.width, 60));
        Paint();
        for (int i = 0; i < c.count; ++i) {
            const CRect button = rates->GetItemRect(i);
            EXPECT_EQ(button.left, 10 + c.step * i) << i;
            EXPECT_GE(button.left, 0) << i;
            EXPECT_LE(button.right, c.width) << i;
            EXPECT_GE(button.Width(), 40) << i << ": room for its text";
            // Strictly greater, so at least one pixel stays free between neighbours.
            if (i > 0) {
                EXPECT_GT(button.left, rates->GetItemRect(i - 1).right) << i;
            }
        }
    }
}

// At the page's draw scale the buttons keep the design's spread: the first one's margin, their width and their step
// all at that scale, in a row of the page's width at that scale, and a press at the last one's middle reaches it.
TEST_F(ReporteCtrlTest, ButtonsSpreadAtThePagesScale)
{
    const wchar_t* const texts[] = { L"125Hz", L"250Hz", L"500Hz", L"1000Hz", L"2000Hz", L"4000Hz", L"8000Hz" };
    rates->DeleteAllItems();
    for (int i = 0; i < 7; ++i)
        rates->AddItem(texts[i], 1 << i, 0);
    for (float scale : { 0.6f, 1.0f, 1.79f }) {
        SCOPED_TRACE(scale);
        // Rounds to the nearest pixel: 11 at 0.6 is 6.6 and becomes 7.
        const auto at = [scale](int length) { return static_cast<int>(static_cast<float>(length) * scale + 0.5f); };
        rates->SetDrawScale(scale);
        rates->SetRect(CRect(0, 20, at(930), 20 + at(30)));
        Paint();
        for (int i = 0; i < 7; ++i) {
            const CRect button = rates->GetItemRect(i);
            // The step is rounded before it is multiplied: at 1.79 it is 215, so the seventh
            // button lies 1290 from the first, not 1289. The 1 and the 2 are not scaled; at scale
            // 1 this gives the usual left of 10 and width of 100.
            EXPECT_EQ(button.left, at(11) - 1 + at(120) * i) << i;
            EXPECT_EQ(button.Width(), at(98) + 2) << i;
            EXPECT_LE(button.right, rates->GetRect().Width()) << i;
        }
        dialog.notifications.clear();
        const CRect last = rates->GetItemRect(6);
        // The row starts at x = 0 here, so just y needs the row's offset. At 1.79 this x is 1397,
        // beyond the 960-pixel window, which does not matter because the handlers are called
        // directly.
        const CPoint middle(last.CenterPoint().x, 20 + last.Height() / 2);
        rates->OnControlMouseMove(0, middle);
        rates->OnControlLButtonDown(0, middle);
        rates->OnControlLButtonUp(0, middle);
        EXPECT_EQ(Heard(), "1/6,2/6");
    }
}

TEST_F(ReporteCtrlTest, PressAndReleaseTable)
{
    // The steps run in order on one row, so each expected selection builds on the step before: the
    // release on 125Hz moves it from 3 to 0, and the later misses leave it there.
    struct Step {
        const char* name;
        CPoint hover;
        bool press;
        CPoint at;
        int returned;
        const char* heard;
        int selection;
    };
    // The first button covers x 20 to 120 in the window and the second starts at 140, so 125 falls
    // in the gap.
    const CPoint between(10 + 115, 40);
    const Step steps[] = {
        { "press over 250Hz", Centre(1), true, Centre(1), 1, "1/1", 1 },
        { "release over it", Centre(1), false, Centre(1), 1, "2/1", 1 },
        { "press over 1000Hz", Centre(3), true, Centre(3), 1, "1/3", 3 },
        { "release moved onto 125Hz", Centre(0), false, Centre(0), 1, "2/0", 0 },
        { "press between two buttons", between, true, between, 1, "", 0 },
        { "release between two buttons", between, false, between, 1, "", 0 },
        { "press beside the row", CPoint(505, 40), true, CPoint(505, 40), 1, "", 0 },
        { "release outside, 500Hz hovered last", Centre(2), false, CPoint(505, 40), 1, "", 0 },
    };
    for (const Step& step : steps) {
        rates->OnControlMouseMove(0, step.hover);
        // Cleared after the hover, which may repaint by itself, so the check below counts the
        // press or release alone.
        dialog.updates.clear();
        int returned = step.press ? rates->OnControlLButtonDown(0, step.at) : rates->OnControlLButtonUp(0, step.at);
        EXPECT_EQ(returned, step.returned) << step.name;
        EXPECT_EQ(Heard(), step.heard) << step.name;
        EXPECT_EQ(rates->GetSelectItem(), step.selection) << step.name;
        EXPECT_FALSE(dialog.updates.empty()) << step.name << ": every press and release repaints";
    }
    rates->SetEnabled(0);
    rates->OnControlMouseMove(0, Centre(1));
    EXPECT_EQ(rates->OnControlLButtonDown(0, Centre(2)), 1) << "a disabled row takes the press";
    EXPECT_EQ(rates->OnControlLButtonUp(0, Centre(2)), 0);
    EXPECT_EQ(rates->OnControlMouseMove(0, Centre(3)), 0);
    EXPECT_EQ(Heard(), "");
    EXPECT_EQ(rates->GetSelectItem(), 0);
}

TEST_F(ReporteCtrlTest, HoverRepaintsOnlyWhenTheButtonChanges)
{
    rates->OnControlMouseMove(0, Centre(0));
    dialog.updates.clear();
    // The return value tells the cases apart: 1 when the hovered button stays the same, 0 when it
    // changes.
    EXPECT_EQ(rates->OnControlMouseMove(0, CPoint(Centre(0).x + 10, 30)), 1) << "still over the same button";
    EXPECT_TRUE(dialog.updates.empty());
    EXPECT_EQ(rates->OnControlMouseMove(0, Centre(2)), 0);
    EXPECT_EQ(rates->GetHoverItem(), 2);
    EXPECT_EQ(dialog.updates.size(), 1u);
    rates->OnControlMouseMove(0, CPoint(300, 90));
    EXPECT_EQ(rates->GetHoverItem(), -1) << "outside the row";
}

TEST_F(ReporteCtrlTest, SelectionByKeyValueAndRefill)
{
    rates->SetSelectItemValue(2);
    EXPECT_EQ(rates->GetSelectItem(), 2);
    rates->SetSelectItemValue(64);
    EXPECT_EQ(rates->GetSelectItem(), 2) << "a rate no button has keeps the selection";
    dialog.updates.clear();
    rates->SetSelectItem(2);
    EXPECT_TRUE(dialog.updates.empty()) << "the same selection does not repaint";
    rates->SetSelectItem(9);
    EXPECT_EQ(rates->GetSelectItem(), 9) << "stored unchecked, showing none";
    rates->SetItemText(3, L"1000 Hz");
    EXPECT_EQ(rates->GetItemKeyName(3), L"1000 Hz");
    rates->SetItemText(7, L"none");
    EXPECT_EQ(Heard(), "") << "the program's changes are not reported";

    // Also drops the stored 9, so a refilled row starts with no selection.
    EXPECT_EQ(rates->DeleteAllItems(), 1);
    EXPECT_EQ(rates->GetSelectItem(), -1);
    EXPECT_EQ(rates->GetItemCount(), 0);
    for (auto [text, code] : { std::pair { L"125Hz", 8 }, { L"8000Hz", 64 } })
        rates->AddItem(text, code, 0);
    // Value 64 now sits at index 1, which shows that the lookup goes by key value and not by
    // position.
    rates->SetSelectItemValue(64);
    EXPECT_EQ(rates->GetSelectItem(), 1);
    rates->SetScaleValue(1.25f);
    EXPECT_EQ(rates->GetScaleValue(), 1.25f);
}

TEST_F(ReporteCtrlTest, HoveredAndSelectedButtonsWearTheSelectionColour)
{
    rates->SetSelectItem(1);
    rates->OnControlMouseMove(0, Centre(3));
    Paint();
    const DWORD accent = DUI::Manager::m_select_color.GetValue();
    const DWORD plain = 0xFF231C14;
    // The outline's middle column, 2 pixels wide from the button's left edge at x + 0.
    for (int i = 0; i < 4; ++i) {
        // The row's left edge, 10, plus the button's own left, 10, plus 1 for the middle of the
        // outline. Item 1 is marked by selection and item 3 by hover, and both must look the same.
        const int left = 10 + 11 + 120 * i;
        const bool marked = i == 1 || i == 3;
        EXPECT_EQ(Pixel(left, 40), marked ? accent : plain) << i;
        EXPECT_EQ(Pixel(left + 20, 24), plain) << i << ": the fill";
    }
}

// The worker refills the row when it reads a model's settings, while the window draws and hovers.
TEST_F(ReporteCtrlTest, WorkerRefillsWhileTheWindowDrawsAndHovers)
{
    std::atomic<bool> done { false };
    testing_support::HelperThread worker("refills the rates", [&] {
        for (int round = 0; round < 40; ++round) {
            rates->DeleteAllItems();
            // The count runs from 4 to 7. The last round, 39, has 39 % 4 = 3 and leaves 7 items,
            // with value 2 at index 1, which the final checks expect.
            for (int k = 0; k < 4 + round % 4; ++k)
                rates->AddItem(L"Hz", 1 << k, 0);
            rates->SetSelectItemValue(2);
        }
        done = true;
    });
    // Sweeps across the buttons and the gaps in 7-pixel steps until the worker is done, so
    // hovering and painting meet the row at any stage of a refill.
    for (int x = 20; !done; x = x > 480 ? 20 : x + 7) {
        rates->OnControlMouseMove(0, CPoint(x, 40));
        Paint();
    }
    // Joined before the row is read, so the checks see the finished last round.
    worker.Join();
    EXPECT_EQ(rates->GetSelectItem(), 1);
    EXPECT_EQ(rates->GetItemCount(), 7);
}

}

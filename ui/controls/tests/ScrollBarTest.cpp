// The scroll bars' arithmetic: page and thumb from range and length, thumb position, dragging,
// track clicks, row steps and a range of 0; and what they tell their owner.
#include "ui/core/CScrollHorizontal.h"
#include "ui/core/CScrollVertical.h"

#include "platform/window/Messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using DUI::CScrollHorizontal;
using DUI::CScrollVertical;
using DUI::MControl;
using DUI::MScroll;

// A parent that records what a bar reports. Its bar pointer may stay null, and then each note
// carries -1 as its changing flag.
struct Owner : DUI::MObject {
    struct Note {
        UINT id;
        UINT code;
        WPARAM position;
        int changing;
    };
    std::vector<Note> notes;
    int repaints = 0;
    MScroll* bar = nullptr;
    LRESULT OnBaseMessage(UINT id, UINT code, WPARAM wParam, LPARAM) override
    {
        // The flag has to be read here, during the call, because the bar has reset it by the time
        // the mouse handler returns.
        notes.push_back({ id, code, wParam, bar ? bar->IsChangeing() : -1 });
        return 0;
    }
    LRESULT OnControlUpdate(CRect, int, MControl*) override
    {
        ++repaints;
        return 0;
    }
};

TEST(ScrollBar, ThumbFollowsRangePageAndPosition)
{
    struct Case {
        const char* name;
        int length, range, page, position;
        int expectedPage, thumbLength, thumbStart, needed, expectedPosition;
    };
    // The thumb is length * page / range, with a lower limit: 400 * 600 / 1000 = 240, while 300 *
    // 300 / 1000 = 90 is raised to 100. The 120 pixel track has a smaller limit, 70. The position
    // is scaled over the free track, so 500 of 1000 on 300 - 100 = 200 pixels starts the thumb at
    // 100. The bar counts as needed when the range exceeds the page.
    const Case cases[] = {
        { "automatic page, minimum thumb", 300, 1000, 0, 500, 300, 100, 100, 1, 500 },
        { "long range: page is a tenth", 300, 4000, 0, 0, 400, 100, 0, 1, 0 },
        { "short track", 120, 1000, 0, 0, 120, 70, 0, 1, 0 },
        { "range 0 fills the track", 300, 0, 0, 0, 300, 300, 0, 0, 0 },
        { "page larger than range", 300, 400, 500, 0, 500, 300, 0, 0, 0 },
        { "range 0 on a short bar", 60, 0, 0, 0, 60, 60, 0, 0, 0 },
        { "proportional thumb", 400, 1000, 600, 1000, 600, 240, 160, 1, 1000 },
        { "position past the end comes back", 300, 1000, 0, 2000, 300, 100, 200, 1, 1000 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A page of 0 is chosen again for the new range.
        auto configure = [&test](MScroll& scroll) {
            if (test.page == 0) {
                scroll.SetScrollMaxRange(test.range);
                scroll.SetScrollCurrentPos(test.position);
            } else {
                scroll.SetScrollInfo(test.range, test.position, test.page, 0);
            }
        };
        CScrollVertical bar(nullptr, 1, CRect(0, 0, 5, test.length), 1);
        configure(bar);
        EXPECT_EQ(bar.GetScrollPage(), test.expectedPage);
        EXPECT_EQ(bar.GetThumbRect().Height(), test.thumbLength);
        EXPECT_EQ(bar.GetThumbRect().top, test.thumbStart);
        EXPECT_EQ(bar.GetThumbRect().left, 0);
        EXPECT_EQ(bar.GetThumbRect().right, 5);
        EXPECT_EQ(bar.IsNeeded(), test.needed);
        EXPECT_EQ(bar.GetScrollCurrentPos(), test.expectedPosition);

        // Runs the same table with the axes swapped. The position is left out because this bar
        // keeps one that lies past the end, as the next test shows.
        CScrollHorizontal across(nullptr, 2, CRect(0, 0, test.length, 5), 1);
        configure(across);
        EXPECT_EQ(across.GetThumbRect().Width(), test.thumbLength);
        EXPECT_EQ(across.GetThumbRect().top, 0);
        EXPECT_EQ(across.GetThumbRect().bottom, 5);
        EXPECT_EQ(across.IsNeeded(), test.needed);
    }
}

TEST(ScrollBar, HorizontalThumbStopsAtTheEndWithoutCorrectingThePosition)
{
    CScrollHorizontal bar(nullptr, 2, CRect(0, 0, 300, 5), 1);
    bar.SetScrollInfo(1000, 2000, 0, 0);
    // The thumb's left edge meets the bar's right edge at 300 and the position stays 2000, while
    // the vertical bar in the table above brings 2000 back to 1000.
    EXPECT_EQ(bar.GetThumbRect().left, 300);
    EXPECT_EQ(bar.GetScrollCurrentPos(), 2000);
}

TEST(ScrollBar, AutomaticPageIsChosenAgainForANewRange)
{
    CScrollVertical bar(nullptr, 1, CRect(0, 0, 5, 300), 1);
    bar.SetScrollMaxRange(4000);
    // A tenth of 4000 is 400, more than the bar's length of 300. For 1000 a tenth would be 100, so
    // the length is taken instead.
    EXPECT_EQ(bar.GetScrollPage(), 400);
    bar.SetScrollMaxRange(1000);
    EXPECT_EQ(bar.GetScrollPage(), 300);
    // Giving a page explicitly turns the automatic choice off. Otherwise the range of 4000 below
    // would bring the page back to 400.
    bar.SetScrollSize(50, 7);
    EXPECT_EQ(bar.IsAutoPage(), 0);
    EXPECT_EQ(bar.GetScrollStep(), 7);
    bar.SetScrollMaxRange(4000);
    EXPECT_EQ(bar.GetScrollPage(), 50) << "a page set by the owner stays";
}

TEST(ScrollBar, RowStepsClampToTheRange)
{
    const struct {
        // The cases rely on the defaults, a range of 1000 and a step of 10, so two rows from 100
        // reach 120. A step cut short still counts as a change (5 to 0), but one that starts at
        // the limit returns 0.
        int position, rows, expected, changed;
    } cases[] = { { 5, -1, 0, 1 }, { 0, -1, 0, 0 }, { 995, 1, 1000, 1 }, { 1000, 3, 1000, 0 }, { 100, 2, 120, 1 } };
    for (const auto& test : cases) {
        CScrollVertical bar(nullptr, 1, CRect(0, 0, 5, 300), 1);
        bar.SetScrollCurrentPos(test.position);
        EXPECT_EQ(bar.ScrollRow(test.rows), test.changed) << test.position << " " << test.rows;
        EXPECT_EQ(bar.GetScrollCurrentPos(), test.expected);
    }
    CScrollVertical empty(nullptr, 1, CRect(0, 0, 5, 300), 1);
    empty.SetScrollMaxRange(0);
    EXPECT_EQ(empty.ScrollRow(1), 0);
    EXPECT_EQ(empty.GetScrollCurrentPos(), 0);
}

TEST(ScrollBar, DraggingTheThumbMovesThePositionAndTellsTheOwner)
{
    Owner owner;
    CScrollVertical bar(&owner, 1, CRect(0, 0, 5, 300), 1);
    // Set only now because the bar needs its owner when it is constructed.
    owner.bar = &bar;
    bar.SetScrollMaxRange(1000);
    EXPECT_EQ(bar.OnControlLButtonDown(MK_LBUTTON, CPoint(2, 50)), 1);
    EXPECT_EQ(bar.GetThumbState(), 2);
    EXPECT_EQ(bar.OnControlMouseMove(MK_LBUTTON, CPoint(2, 80)), 1);
    // The thumb is 100 of 300 pixels, which leaves 200 for a range of 1000, or 5 units a pixel.
    // Dragging 30 pixels gives 150.
    EXPECT_EQ(bar.GetScrollCurrentPos(), 150);
    ASSERT_EQ(owner.notes.size(), 1u);
    EXPECT_EQ(owner.notes[0].id, 1u);
    EXPECT_EQ(owner.notes[0].code, MScroll::NotifyScrolled);
    EXPECT_EQ(owner.notes[0].position, 150u);
    EXPECT_EQ(owner.notes[0].changing, 1);
    EXPECT_EQ(bar.IsChangeing(), 0);

    // Far past the end: the thumb stops there and the anchor follows only what was applied.
    bar.OnControlMouseMove(MK_LBUTTON, CPoint(2, 900));
    EXPECT_EQ(bar.GetScrollCurrentPos(), 1000);
    EXPECT_EQ(bar.GetThumbRect().bottom, 300);
    size_t notes = owner.notes.size();
    // The drag to 900 moved the thumb from 30 to 200, so the anchor went 170 on from 80, to 250.
    // The thumb cannot go further, and the anchor stays there.
    bar.OnControlMouseMove(MK_LBUTTON, CPoint(2, 950));
    EXPECT_EQ(owner.notes.size(), notes) << "no move, no notification";
    // Measured from the anchor at 250, this is 20 pixels back, so the thumb lies at 180 to 280. An
    // anchor at 900 would have thrown it far up the track.
    bar.OnControlMouseMove(MK_LBUTTON, CPoint(2, 230));
    EXPECT_EQ(bar.GetThumbRect().bottom, 280);

    EXPECT_EQ(bar.OnControlLButtonUp(0, CPoint(2, 230)), 1);
    // The release point is still on the thumb, so the state drops from pressed (2) to hovered (1)
    // and not to 0. With the drag over, a second release is not handled.
    EXPECT_EQ(bar.GetThumbState(), 1);
    EXPECT_EQ(bar.OnControlLButtonUp(0, CPoint(2, 230)), 0);
}

TEST(ScrollBar, BarsDragAlongTheirOwnDirectionWhereverTheyStand)
{
    // A horizontal bar whose left edge equals its top, and a vertical one whose top equals its left.
    Owner owner;
    CScrollHorizontal horizontal(&owner, 2, CRect(20, 20, 320, 25), 1);
    horizontal.SetScrollMaxRange(1000);
    EXPECT_EQ(horizontal.OnControlLButtonDown(MK_LBUTTON, CPoint(50, 22)), 1);
    horizontal.OnControlMouseMove(MK_LBUTTON, CPoint(80, 22));
    EXPECT_EQ(horizontal.GetScrollCurrentPos(), 150);
    // The thumb is counted from the bar's own edge: 20 plus the 30 pixels dragged.
    EXPECT_EQ(horizontal.GetThumbRect(), CRect(50, 20, 150, 25));

    CScrollVertical vertical(&owner, 1, CRect(30, 30, 35, 330), 1);
    vertical.SetScrollMaxRange(1000);
    EXPECT_EQ(vertical.OnControlLButtonDown(MK_LBUTTON, CPoint(32, 60)), 1);
    vertical.OnControlMouseMove(MK_LBUTTON, CPoint(32, 90));
    EXPECT_EQ(vertical.GetScrollCurrentPos(), 150);
    EXPECT_EQ(vertical.GetThumbRect(), CRect(30, 60, 35, 160));
}

TEST(ScrollBar, TrackClicksMoveByAPage)
{
    const struct {
        // A page of 300 in a range of 1000 moves the thumb 300 * 300 / 1000 = 90 pixels. From 900
        // the thumb starts at 180, and 270 would pass the end, so it stops at 200.
        int position, click, expectedTop;
    } cases[] = { { 0, 250, 90 }, { 450, 20, 0 }, { 900, 290, 200 } };
    for (const auto& test : cases) {
        Owner owner;
        CScrollVertical bar(&owner, 1, CRect(0, 0, 5, 300), 1);
        bar.SetScrollCurrentPos(test.position);
        bar.OnControlLButtonDown(MK_LBUTTON, CPoint(2, test.click));
        EXPECT_EQ(bar.GetThumbRect().top, test.expectedTop) << test.position;
        // Reads the position back from the thumb's top: 90 pixels of the free 200 are 450.
        EXPECT_EQ(bar.GetScrollCurrentPos(), test.expectedTop * 1000 / 200);
    }
}

TEST(ScrollBar, ABarThatIsNotNeededIgnoresTheMouse)
{
    Owner owner;
    CScrollVertical bar(&owner, 1, CRect(0, 0, 5, 300), 1);
    // A range of 0 leaves nothing to scroll, so the handlers return 0 and the owner hears nothing.
    bar.SetScrollInfo(0, 0, 0, 0);
    EXPECT_EQ(bar.OnControlLButtonDown(MK_LBUTTON, CPoint(2, 50)), 0);
    EXPECT_EQ(bar.OnControlMouseMove(MK_LBUTTON, CPoint(2, 90)), 0);
    EXPECT_EQ(bar.MoveRange(0), 0);
    EXPECT_TRUE(owner.notes.empty());
}

TEST(ScrollBar, HoverChangesRepaintOnlyWhenTheStateChanges)
{
    Owner owner;
    CScrollVertical bar(&owner, 1, CRect(0, 0, 5, 300), 1);
    bar.SetScrollMaxRange(1000);
    EXPECT_EQ(bar.OnControlMouseMove(0, CPoint(2, 50)), 1);
    EXPECT_EQ(bar.GetThumbState(), 1);
    bar.SetUpdate(1, 0);
    EXPECT_EQ(bar.OnControlMouseMove(0, CPoint(3, 60)), 0);
    // The thumb covers 0 to 100, so 200 is off it and the state falls back to 0. The move before
    // stayed on the thumb and returned 0.
    EXPECT_EQ(bar.OnControlMouseMove(0, CPoint(2, 200)), 1);
    EXPECT_EQ(bar.GetThumbState(), 0);
}

}

/*
 * Drives a list of mouse keys by sending pointer events straight to its handlers, then checks
 * painted pixels, the selected row and the notifications that arrived. Painting comes before the
 * pointer events, because a row has no rectangle until it has been drawn. A row is 30 high times
 * the scale and is followed by a gap of 10 that does not scale, so hits and pixels can be worked
 * out from the list's top and the pitch.
 */
#include "ui/core/PaintManager.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/tests/WidgetTestSupport.h"

namespace {

using DUI::MouseKeyCtrl;
using namespace devicetest;

constexpr UINT ListId = 65;

// An entry holds the code, the row and a 0. Code 1 comes from the press and code 2 from the
// release, each with the row under its own point, so the two rows can differ.
const Notes PressOnRowTwoReleaseOnRowThree { { 1, 2, 0 }, { 2, 3, 0 } };
// A press in the gap is still reported, with row -1, but its release adds no entry.
const Notes PressInTheGapReleaseThere { { 1, -1, 0 } };

class KeyListTest : public WidgetWindowTest {
protected:
    CRect WindowRect() const override { return CRect(0, 0, 420, 420); }
    // Key values start at 10, so row 3 holds 13 and a key value cannot be mistaken for a row
    // index.
    MouseKeyCtrl* AddList(CRect rect, float scale, int rows)
    {
        auto* list = Add(new MouseKeyCtrl(&dialog, ListId, rect, 1));
        list->SetImage(twoFrames.c_str(), 2);
        list->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        list->SetScaleValue(scale);
        for (int row = 0; row < rows; ++row)
            list->AddItem(L"Key", L"", 10 + row);
        return list;
    }
    // Hovers the point and presses and releases there, as the pointer would.
    void Click(MouseKeyCtrl* list, CPoint point)
    {
        list->OnControlMouseMove(0, point);
        list->OnControlLButtonDown(0, point);
        list->OnControlLButtonUp(0, point);
    }
};

TEST_F(KeyListTest, RowsAreDrawnAndHitAtTheScaledHeightWithAnUnscaledGap)
{
    struct Case {
        float scale;
        CRect rect;
        int height;
        int pitch;
        int textLeft;
    };
    // The pitch is the scaled height plus 10: 30 + 10 = 40, and 45 + 10 = 55. The text's start
    // scales as well, from 80 to 120. The lists stand side by side because the first is still in
    // the dialog when the second is painted.
    const Case cases[] = {
        { 1.0f, CRect(10, 10, 200, 410), 30, 40, 80 },
        { 1.5f, CRect(210, 10, 410, 410), 45, 55, 120 },
    };
    for (const Case& entry : cases) {
        MouseKeyCtrl* list = AddList(entry.rect, entry.scale, 4);
        list->SetItemKeyDesc(10, L"Volume up");
        EXPECT_TRUE(list->GetItemRect(0).IsRectEmpty()) << "not drawn yet";
        Paint();
        EXPECT_TRUE(list->GetItemRect(4).IsRectEmpty());
        // Taken just below the fourth row, this is the bare background that the gaps are compared
        // with.
        const DWORD empty = Pixel(entry.rect.left + 2, entry.rect.top + 4 * entry.pitch);
        for (int row = 0; row < 4; ++row) {
            const int top = entry.rect.top + row * entry.pitch;
            const int x = entry.rect.left + 2;
            SCOPED_TRACE(testing::Message() << "scale " << entry.scale << ", row " << row);
            EXPECT_EQ(Pixel(x, top), PlainColor);
            EXPECT_EQ(Pixel(x, top + entry.height - 1), PlainColor);
            EXPECT_EQ(Pixel(x, top + entry.height), empty) << "the gap belongs to no row";
            EXPECT_EQ(Pixel(x, top + entry.pitch - 1), empty);
            EXPECT_EQ(list->GetItemRect(row), CRect(entry.rect.left, top, entry.rect.right, top + entry.height));
            Click(list, CPoint(x + 40, top + entry.height - 1));
            ExpectNotes(ListId, "a click on the row's last line", { { 1, row, 0 }, { 2, row, 0 } });
            EXPECT_EQ(list->GetSelectItem(), row);
        }
        // The loop's last click left row 3 selected, and a new paint is needed before its pixels
        // show that.
        Paint();
        EXPECT_EQ(Pixel(entry.rect.left + 2, entry.rect.top + 3 * entry.pitch), LitColor) << "the selected row";
        // Row 0 has key value 10, the one given a description. Up to 3 pixels are allowed between
        // the text's start and the first ink of its glyph.
        const int firstInk
            = LeftmostInk(CRect(entry.rect.left, entry.rect.top, entry.rect.right, entry.rect.top + entry.height));
        EXPECT_GE(firstInk, entry.rect.left + entry.textLeft) << entry.scale;
        EXPECT_LE(firstInk, entry.rect.left + entry.textLeft + 3) << entry.scale;
    }
}

TEST_F(KeyListTest, APressInTheGapSelectsNothingAndItsReleaseReportsNothing)
{
    MouseKeyCtrl* list = AddList(CRect(10, 10, 300, 300), 1.0f, 4);
    Paint();
    // Row 0 covers y 10 to 39 and row 1 starts at 50, so y 45 is in the gap.
    Click(list, CPoint(50, 10 + 35));
    ExpectNotes(ListId, "press in the gap", PressInTheGapReleaseThere);
    EXPECT_EQ(list->GetSelectItem(), -1);

    // y 95 is in row 2 (90 to 119) and y 135 in row 3 (130 to 159). The selection ends on the row
    // of the release, not of the press.
    list->OnControlMouseMove(0, CPoint(50, 10 + 2 * 40 + 5));
    list->OnControlLButtonDown(0, CPoint(50, 10 + 2 * 40 + 5));
    list->OnControlMouseMove(0, CPoint(50, 10 + 3 * 40 + 5));
    list->OnControlLButtonUp(0, CPoint(50, 10 + 3 * 40 + 5));
    ExpectNotes(ListId, "press on row 2, release on row 3", PressOnRowTwoReleaseOnRowThree);
    EXPECT_EQ(list->GetSelectItem(), 3);
}

TEST_F(KeyListTest, ValuesPushedIntoTheListChangeItQuietly)
{
    MouseKeyCtrl* list = AddList(CRect(10, 10, 300, 300), 1.0f, 0);
    // AddItem answers the new row's index, and a repeated key value still gets a row of its own.
    EXPECT_EQ(list->AddItem(L"Left", L"", 7), 0);
    EXPECT_EQ(list->AddItem(L"Twin", L"", 7), 1);
    EXPECT_EQ(list->AddItem(L"Right", L"", 2), 2);
    EXPECT_EQ(list->GetItemKeyValue(2), 2);
    EXPECT_EQ(list->GetItemKeyValue(3), 0);
    EXPECT_EQ(list->GetItemKeyValue(-1), 0);
    EXPECT_EQ(list->GetItemKeyName(1), CString(L"Twin"));
    EXPECT_EQ(list->GetItemKeyName(9), CString());

    // Rows are found by key value here, and only the first row with 7 takes the text. The answer
    // is 1 for the unknown 99 too, so it does not tell whether a row was found.
    EXPECT_EQ(list->SetItemKeyDesc(7, L"Fire"), 1);
    EXPECT_EQ(list->SetItemKeyDesc(99, L"Nobody"), 1);
    list->SetSelectItem(2);
    Paint();
    EXPECT_TRUE(HasInk(CRect(90, 10, 300, 40))) << "the first row with the key value";
    EXPECT_FALSE(HasInk(CRect(90, 50, 300, 80))) << "the second keeps its empty description";
    EXPECT_EQ(Pixel(12, 10 + 80), LitColor);
    EXPECT_EQ(list->GetSelectItem(), 2);

    const DWORD before = Pixel(150, 25);
    list->SetItemText(0, L"Renamed");
    list->SetItemText(5, L"Nowhere");
    Paint();
    EXPECT_EQ(list->GetItemKeyName(0), CString(L"Renamed"));
    EXPECT_EQ(Pixel(150, 25), before) << "names are not drawn";
    ExpectNotes(ListId, "setters", NothingReported);

    list->DeleteAllItems();
    EXPECT_EQ(list->GetSelectItem(), -1);
    EXPECT_EQ(list->GetItemKeyName(0), CString());
}

TEST_F(KeyListTest, TheHoveredRowShowsItsDescriptionAsTooltipAndLeavesOtherTooltips)
{
    MouseKeyCtrl* list = AddList(CRect(10, 10, 300, 300), 1.0f, 3);
    list->SetItemKeyDesc(11, L"Back");
    Paint();
    // Key value 11 is row 1, which covers y 50 to 79. The tooltip needs a second move within the
    // row already hovered.
    list->OnControlMouseMove(0, CPoint(50, 55));
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0) << "the first move only hovers";
    EXPECT_EQ(list->OnControlMouseMove(0, CPoint(60, 56)), 1);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), static_cast<int>(ListId));
    list->OnControlMouseMove(0, CPoint(60, 10 + 35));
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0) << "the gap clears it";

    // Two moves bring the list's own tooltip back, so that there is one to lose when the id
    // changes to 77.
    list->OnControlMouseMove(0, CPoint(50, 55));
    list->OnControlMouseMove(0, CPoint(50, 56));
    // The pointer passes to a control that shows its own tooltip before the list hears of it.
    dialog.manager.SetTooltip(L"Other", CRect(320, 10, 400, 40));
    dialog.manager.SetTooltipCtrlID(77);
    // On leaving, the list may clear the tooltip only while the id is still its own; otherwise it
    // would wipe the other control's.
    list->OnControlMouseMove(0, CPoint(350, 20));
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 77);
}

TEST_F(KeyListTest, ADisabledListTakesPressesWithoutActing)
{
    MouseKeyCtrl* list = AddList(CRect(10, 10, 300, 300), 1.0f, 3);
    Paint();
    // Row 0 is hovered before the list is disabled, so the press that follows has a row it could
    // have acted on.
    list->OnControlMouseMove(0, CPoint(50, 25));
    list->SetEnabled(0);
    EXPECT_EQ(list->OnControlLButtonDown(0, CPoint(50, 25)), 1);
    EXPECT_EQ(list->OnControlLButtonUp(0, CPoint(50, 25)), 0);
    EXPECT_EQ(list->OnControlMouseMove(0, CPoint(50, 65)), 0);
    ExpectNotes(ListId, "disabled", NothingReported);
    EXPECT_EQ(list->GetSelectItem(), -1);
}

}

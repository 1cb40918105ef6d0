/*
 * Drives macro lists with direct mouse calls and typed keys, and compares the pixels drawn, the
 * notices reported and the list's own state. AddList puts a configured list on the page that SetUp
 * made; a test then draws with Paint(), clicks through the helpers and checks the notices. Clicks
 * leave notices of their own, so a test discards those it does not check with TakeNotes before the
 * next comparison. Row positions are worked out from the list's top edge and the scaled pitch, and
 * tests that loop over scales take their list off the page at the end of a round.
 */
#include "ui/device/MacroList.h"
#include "ui/core/CEditWindow.h"
#include "ui/core/MPanel.h"
#include "ui/core/MScroll.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <string>

namespace {

using DUI::MacroList;
using namespace devicetest;

constexpr UINT MacroListId = 153;
// Ten rows overflow this list at every scale; its scroll bar takes 5 pixels at the right.
const CRect MacroListRect(20, 20, 280, 308);

// A left release reports the same numbers whichever row it hit, so the tests read the row from
// GetCurSel().
const Notes ReleaseOnARow { { 2, 0, 0 } };
const Notes ReleaseOnTheRowButton { { 9, 0, 0 } };
// A right release carries its row in the second field; -1 means that no row was under the pointer.
const Notes RightReleaseBelowTheRows { { 5, -1, 0 } };
// The rename is reported before the release that ended it. Its row is in the third field: 2, the
// place of the row once a deletion above it has moved it up from 3.
const Notes RenameOfTheMovedRowThenRelease { { 29, 0, 2 }, { 2, 0, 0 } };

// Wide enough for the macro page's list at the largest scale.
const CRect MacroWindowRect(0, 0, 640, 420);

class MacroListTest : public WidgetWindowTest {
protected:
    CRect WindowRect() const override { return MacroWindowRect; }
    // Makes the list through the page, so it has to be taken off with page->RemoveControl. Row n
    // is named "Macro n" and carries the data 100 + n, which identifies a row after deletions have
    // changed its index. Returns null if the page makes no MacroList, so callers assert the result
    // first.
    MacroList* AddList(float scale, int rows)
    {
        DUI::MControl* made = page->CreateControl(L"MacroList", MacroListId, MacroListRect, nullptr, 1, 1);
        auto* list = dynamic_cast<MacroList*>(made);
        if (!list)
            return nullptr;
        list->SetImage(twoFrames.c_str(), 2);
        // Button frames of 20 x 20.
        list->SetEditImage(StripName, 4);
        list->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        list->SetScaleValue(scale);
        for (int row = 0; row < rows; ++row)
            list->AddString((L"Macro " + std::to_wstring(row)).c_str(), static_cast<long>(100 + row), -1);
        return list;
    }
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        // The panel is built on the base fixture's dialog, so the base set-up comes first.
        page = Add(new DUI::MPanel(&dialog, 150, MacroWindowRect, 1));
    }
    static DUI::MScroll* Bar(MacroList* list) { return static_cast<DUI::MScroll*>(list->GetScrollVertical()); }
    // Moves the pointer to the point before pressing, so that the list has seen it over the row it
    // is pressed on.
    void Click(MacroList* list, CPoint point)
    {
        list->OnControlMouseMove(0, point);
        list->OnControlLButtonDown(0, point);
        list->OnControlLButtonUp(0, point);
    }
    // The second press follows a complete click, so the release notice of that click is left among
    // the notices.
    void DoubleClick(MacroList* list, CPoint point)
    {
        Click(list, point);
        list->OnControlLButtonDblClk(0, point);
    }
    // Takes a key, not a character: 'X' without Shift types "x". The pump delivers the key to the
    // edit window before the caller reads its text.
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump(&dialog);
    }
    // Turns the editor's screen rectangle into window coordinates by subtracting the screen
    // position of the window's own origin. The editor must exist already.
    RECT EditorBounds(MacroList* list)
    {
        RECT bounds {};
        GetWindowRect(list->GetEditWindow()->GetSafeHwnd(), &bounds);
        POINT origin = Screen(window, 0, 0);
        OffsetRect(&bounds, -origin.x, -origin.y);
        return bounds;
    }
    // The editor lies over the row's text line, inside the row band from top down pitch pixels, from where the
    // text starts at the scale.
    bool EditorInRow(MacroList* list, int top, int pitch, float scale)
    {
        const RECT bounds = EditorBounds(list);
        // The left edge is compared exactly: at scale 1.5 it is 20 + 22 = 42, as 22.5 is
        // truncated.
        return bounds.top > top && bounds.bottom < top + pitch
            && bounds.left == MacroListRect.left + static_cast<int>(15 * scale);
    }
    std::wstring EditorText(MacroList* list)
    {
        wchar_t text[64] {};
        GetWindowTextW(list->GetEditWindow()->GetSafeHwnd(), text, 64);
        return text;
    }

    DUI::MPanel* page = nullptr;
};

// The expected geometry at one scale. The button keeps its 20 pixels at both scales and is centred
// in the row: (36 - 20) / 2 = 8 and (54 - 20) / 2 = 17.
struct ScaleCase {
    float scale;
    int pitch;
    int buttonTop;
};
const ScaleCase MacroScales[] = { { 1.0f, 36, 8 }, { 1.5f, 54, 17 } };

// Checks that drawing, hit testing and scrolling agree on where a row begins and ends, first
// unscrolled and then at the end of the range.
TEST_F(MacroListTest, RowsAreDrawnHitAndScrolledAtTheScaledPitch)
{
    for (const ScaleCase& scale : MacroScales) {
        SCOPED_TRACE(testing::Message() << "scale " << scale.scale);
        MacroList* list = AddList(scale.scale, 10);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(Bar(list)->IsVisible());
        // The range is the height of all rows, 360 or 540 pixels, not just the part that
        // overflows.
        EXPECT_EQ(Bar(list)->GetScrollMaxRange(), 10 * scale.pitch);
        Paint();
        // Two pixels in from the left edge, clear of the text, so the colour read is the row's
        // background.
        const int x = MacroListRect.left + 2;
        for (int row = 0; row < 4; ++row) {
            const int top = MacroListRect.top + row * scale.pitch;
            EXPECT_EQ(Pixel(x, top), PlainColor) << row;
            EXPECT_EQ(Pixel(x, top + scale.pitch - 2), PlainColor) << row;
            EXPECT_NE(Pixel(x, top + scale.pitch - 1), PlainColor) << "the row's last line stays clear";
            Click(list, CPoint(x + 40, top + scale.pitch - 2));
            ExpectNotes(MacroListId, "a release on the row's text", ReleaseOnARow);
            EXPECT_EQ(list->GetCurSel(), row);
        }
        // The searched area ends at 200, well before the row buttons at 245.
        const int firstInk = LeftmostInk(CRect(MacroListRect.left, MacroListRect.top, 200, 20 + scale.pitch));
        const int textLeft = MacroListRect.left + static_cast<int>(15 * scale.scale);
        // The text starts at 35 at scale 1.0 and at 42 at 1.5; up to 3 more pixels are allowed for
        // the blank edge of the first letter.
        EXPECT_GE(firstInk, textLeft);
        EXPECT_LE(firstInk, textLeft + 3);

        // The button area: 15 pixels in from the right edge, centred in the row.
        const int buttonLeft = MacroListRect.right - 20 - 15;
        const int rowTop = MacroListRect.top + 2 * scale.pitch;
        Click(list, CPoint(buttonLeft, rowTop + scale.buttonTop));
        ExpectNotes(MacroListId, "a release on the row's button", ReleaseOnTheRowButton);
        // The button covers 20 pixels from its corner, so offset 19 is the last one inside it.
        Click(list, CPoint(buttonLeft + 19, rowTop + scale.buttonTop + 19));
        ExpectNotes(MacroListId, "the button's last pixel", ReleaseOnTheRowButton);
        Click(list, CPoint(buttonLeft - 1, rowTop + scale.buttonTop));
        ExpectNotes(MacroListId, "left of the button", ReleaseOnARow);

        // At the end of the range the last row is shown whole at the bottom and hit there.
        for (int notch = 0; notch < 20; ++notch)
            list->OnControlScroll(1, 1, CPoint(60, 100));
        // The position runs up to the full range, although the rows move by less: at scale 1.0 it
        // ends at 360 while they shift by 360 - 288 = 72 pixels.
        EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), Bar(list)->GetScrollMaxRange());
        Paint();
        // The last row now starts one pitch above the list's bottom, at 272 or 254. It is plain
        // because the selected row is still row 2.
        EXPECT_EQ(Pixel(x, MacroListRect.bottom - scale.pitch), PlainColor);
        Click(list, CPoint(x + 40, MacroListRect.bottom - 2));
        EXPECT_EQ(list->GetCurSel(), 9);
        ExpectNotes(MacroListId, "a release on the last row", ReleaseOnARow);
        // Makes room for the next round, which creates a list with the same id in the same place.
        page->RemoveControl(list);
    }
}

// On the program's row strip, in a list as wide as the macro page makes it (251 pixels at the design size), the
// chosen row's name and its rename editor start after the row's marker at the list's scale: on a 1024 x 600 screen,
// at the design size and maximised on a 2560 x 1440 one.
TEST_F(MacroListTest, TheChosenRowsNameStartsAfterItsMarkerAtEveryScale)
{
    for (float scale : { 0.7f, 1.0f, 1.79f }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // Scales a design length and truncates it: 15 becomes 10 at 0.7 and 26 at 1.79.
        const auto at = [scale](int length) { return static_cast<int>(static_cast<float>(length) * scale); };
        MacroList* list = AddList(scale, 3);
        ASSERT_NE(list, nullptr);
        // Replaces the test strip that AddList set, so it has to come after it.
        ASSERT_EQ(list->SetImage(ProgramRowStrip, 2), 1);
        list->SetRect(CRect(MacroListRect.left, MacroListRect.top, MacroListRect.left + at(251), MacroListRect.bottom));
        list->EnableShowEdit(1);
        list->SetCurSel(1);
        Paint();
        const CRect row(
            list->GetRect().left, MacroListRect.top + at(36), list->GetRect().right, MacroListRect.top + 2 * at(36));
        // Searches the left half of the row, so that an accent colour further right is not taken
        // for the marker.
        const int markerRight = RightmostAccent(CRect(row.left, row.top, row.left + row.Width() / 2, row.bottom));
        // Without a marker the comparisons below would hold for no reason, so the test stops here.
        ASSERT_GE(markerRight, row.left) << "the chosen row shows its marker";
        EXPECT_TRUE(MarkerDrawnAtScale(row, markerRight, scale));
        const int ink = LeftmostInk(row);
        EXPECT_GT(ink, markerRight) << "the name starts at " << ink - row.left << ", inside the marker";
        EXPECT_GE(ink, row.left + at(15));
        EXPECT_LE(ink, row.left + at(15) + 3);

        DoubleClick(list, CPoint(row.left + at(100), row.CenterPoint().y));
        ASSERT_NE(list->GetEditWindow(), nullptr);
        EXPECT_GT(EditorBounds(list).left, markerRight) << "the editor covers the marker";
        page->RemoveControl(list);
    }
}

// Renames row 3 and deletes first a row above it, then the edited row itself. The edit has to
// follow its row in the first case and to be dropped in the second. Five rows fit at both scales
// (5 * 54 = 270 of 288 pixels), so nothing is scrolled.
TEST_F(MacroListTest, ARowDeletedDuringARenameNeverRenamesAnother)
{
    for (const ScaleCase& scale : MacroScales) {
        SCOPED_TRACE(testing::Message() << "scale " << scale.scale);
        MacroList* list = AddList(scale.scale, 5);
        ASSERT_NE(list, nullptr);
        list->EnableShowEdit(1);
        Paint();
        DoubleClick(list, CPoint(60, MacroListRect.top + 3 * scale.pitch + 5));
        ASSERT_NE(list->GetEditWindow(), nullptr);
        EXPECT_EQ(list->GetEditedItem(), 3);
        EXPECT_TRUE(EditorInRow(list, MacroListRect.top + 3 * scale.pitch, scale.pitch, scale.scale))
            << "over the row it renames";
        Type('X');
        EXPECT_EQ(EditorText(list), L"Macro 3x");
        TakeNotes(MacroListId);

        // Row 3 becomes row 2, and both the edited index and the editor's place have to follow.
        list->DeleteItem(1);
        EXPECT_EQ(list->GetEditedItem(), 2);
        EXPECT_TRUE(EditorInRow(list, MacroListRect.top + 2 * scale.pitch, scale.pitch, scale.scale))
            << "the editor moved with its row";
        Paint();
        // A click on another row ends the rename and commits its text.
        Click(list, CPoint(60, MacroListRect.top + 5));
        ExpectNotes(MacroListId, "the rename lands on the moved row", RenameOfTheMovedRowThenRelease);
        EXPECT_EQ(list->GetItemText(2), CString(L"Macro 3x"));
        // The data 103 proves that this is the former row 3 and not just a row with the right
        // text.
        EXPECT_EQ(list->GetItemData(2), 103);

        DoubleClick(list, CPoint(60, MacroListRect.top + 2 * scale.pitch + 5));
        Type('Y');
        TakeNotes(MacroListId);
        list->DeleteItem(2);
        EXPECT_EQ(list->GetEditedItem(), -1);
        // The edit window is kept and hidden, so its handle can still be asked for.
        EXPECT_FALSE(IsWindowVisible(list->GetEditWindow()->GetSafeHwnd()));
        Paint();
        Click(list, CPoint(60, MacroListRect.top + 5));
        ExpectNotes(MacroListId, "the edited row went: nothing renamed", ReleaseOnARow);
        // Rows 1 and 3 are gone, and the remaining three keep their first names.
        EXPECT_EQ(list->GetItemText(0), CString(L"Macro 0"));
        EXPECT_EQ(list->GetItemText(1), CString(L"Macro 2"));
        EXPECT_EQ(list->GetItemText(2), CString(L"Macro 4"));
        page->RemoveControl(list);
    }
}

// Covers the switch that allows renaming, the length limit, and the two ways a press or a loss of
// focus treats an open editor.
TEST_F(MacroListTest, RenamesAreOpenedByADoubleClickAndLimitedToThirtyCharacters)
{
    MacroList* list = AddList(1.0f, 3);
    ASSERT_NE(list, nullptr);
    Paint();
    DoubleClick(list, CPoint(60, 20 + 36 + 5));
    EXPECT_EQ(list->GetEditWindow(), nullptr) << "renaming is off";
    // The double click still selects its row while renaming is off.
    EXPECT_EQ(list->GetCurSel(), 1);

    list->EnableShowEdit(1);
    DoubleClick(list, CPoint(60, 20 + 5));
    ASSERT_NE(list->GetEditWindow(), nullptr);
    // Seven characters are there already, so 23 of the 30 letters fit and the last 7 are refused.
    for (int typed = 0; typed < 30; ++typed)
        Type('A');
    EXPECT_EQ(EditorText(list).size(), 30u) << "\"Macro 0\" and 23 of the letters";
    Click(list, CPoint(60, 20 + 5));
    EXPECT_TRUE(IsWindowVisible(list->GetEditWindow()->GetSafeHwnd())) << "a press on the edited row keeps it";
    TakeNotes(MacroListId);
    list->SetControlFocus(0);
    ExpectNotes(MacroListId, "losing the focus commits", { { 29, 0, 0 } });
    EXPECT_EQ(list->GetItemText(0).GetLength(), 30);
}

// A right release needs no press before it: the pointer's place alone decides the row.
TEST_F(MacroListTest, RightReleaseSelectsTheRowUnderThePointerOrNone)
{
    MacroList* list = AddList(1.0f, 3);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Bar(list)->IsVisible()) << "three rows fit";
    Paint();
    list->OnControlMouseMove(0, CPoint(60, 20 + 2 * 36 + 5));
    list->OnControlRButtonUp(0, CPoint(60, 20 + 2 * 36 + 5));
    ExpectNotes(MacroListId, "a right release on row 2", { { 5, 2, 0 } });
    EXPECT_EQ(list->GetCurData(), 102);
    list->OnControlMouseMove(0, CPoint(60, 250));
    list->OnControlRButtonUp(0, CPoint(60, 250));
    // The rows end at 20 + 3 * 36 = 128, so 250 is inside the list but on no row. This release is
    // reported too and clears the selection.
    ExpectNotes(MacroListId, "a right release below the rows", RightReleaseBelowTheRows);
    EXPECT_EQ(list->GetCurSel(), -1);
    // With nothing selected the data reads 0, which no row here carries, as theirs starts at 100.
    EXPECT_EQ(list->GetCurData(), 0);

    EXPECT_EQ(list->SetCurData(101), 1);
    // Three rows have the indexes 0 to 2; any other is refused with 0 and the selection stays.
    EXPECT_EQ(list->SetCurSel(7), 0);
    ExpectNotes(MacroListId, "selection setters", NothingReported);
}

// The page shows the macro of the selected row from its notice: a press or a right press released away from the
// rows leaves the selection where it was, without a notice.
TEST_F(MacroListTest, AReleaseAwayFromTheRowsKeepsTheSelection)
{
    MacroList* list = AddList(1.0f, 3);
    ASSERT_NE(list, nullptr);
    Paint();
    const CPoint rowTwo(60, 20 + 2 * 36 + 5);
    const CPoint belowRows(60, 250);
    const CPoint outside(MacroListRect.right + 40, 60);
    list->SetCurSel(0);
    TakeNotes(MacroListId);
    // One point is inside the list under its rows, the other is right of the list; both count as
    // away.
    for (const CPoint away : { belowRows, outside }) {
        list->OnControlMouseMove(0, rowTwo);
        list->OnControlLButtonDown(0, rowTwo);
        // The press selects row 2 for the time being, and a release away from the rows puts row 0
        // back.
        EXPECT_EQ(list->GetCurSel(), 2) << "the pressed row shows chosen";
        list->OnControlMouseMove(MK_LBUTTON, away);
        list->OnControlLButtonUp(0, away);
        EXPECT_EQ(list->GetCurSel(), 0);
    }
    // A right release outside the list keeps the selection, whereas one below the rows but inside
    // the list clears it.
    list->OnControlMouseMove(0, rowTwo);
    list->OnControlMouseMove(0, outside);
    list->OnControlRButtonUp(0, outside);
    EXPECT_EQ(list->GetCurSel(), 0);
    ExpectNotes(MacroListId, "releases away from the rows", NothingReported);
}

}

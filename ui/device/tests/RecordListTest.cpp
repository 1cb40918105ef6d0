/*
 * Fills record lists with key, button and delay events and checks how they are drawn, hit,
 * scrolled, paired, lit and edited, and that they can be read while another thread changes them.
 * AddList makes the list on the page, and Fill or AddString gives it records. A press is then
 * judged by its notice, and the selection by the lit rows and GetCurSel(). Which row the pointer
 * is over is settled when the list is drawn, so tests call Paint() after changing the records and
 * before using the mouse on them.
 */
#include "platform/window/tests/HelperThread.h"
#include "ui/core/MPanel.h"
#include "ui/core/MScroll.h"
#include "ui/device/CRecordList.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

namespace {

using controltest::CheckFrameColors;
using DUI::CRecordList;
using DUI::RecordItem;
using namespace devicetest;

constexpr UINT RecordListId = 163;
// 360 pixels high: ten rows of 36 fit.
const CRect RecordListRect(20, 20, 380, 380);
// The icons are 16 x 16, 90 scaled pixels in and centred in the row.
constexpr int IconLeft = 90;

// A press carries its record in the second field, while the release notice that follows it does
// not.
const Notes PressOnRecordThree { { 1, 3, 0 } };
// A press that hits no record is still reported, with -1.
const Notes PressBelowTheRecords { { 1, -1, 0 } };
const Notes ClickOnRecordOne { { 1, 1, 0 }, { 2, 0, 0 } };
const Notes RightReleaseOnRecordTwo { { 5, 2, 0 } };

// Wide enough for the macro page's event list at the largest scale.
const CRect RecordWindowRect(0, 0, 700, 420);

class RecordListTest : public WidgetWindowTest {
protected:
    CRect WindowRect() const override { return RecordWindowRect; }
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        page = Add(new DUI::MPanel(&dialog, 150, RecordWindowRect, 1));
    }
    // Here SetImage takes the strip of event icons, and the strip of the row backgrounds goes to
    // SetItemImage. Returns null if the page makes no CRecordList, so callers assert the result
    // first.
    CRecordList* AddList(float scale)
    {
        auto* list = dynamic_cast<CRecordList*>(
            page->CreateControl(L"CRecordList", RecordListId, RecordListRect, nullptr, 1, 1));
        if (!list)
            return nullptr;
        EXPECT_EQ(list->SetImage(CheckStripName, 8), 1);
        EXPECT_EQ(list->SetItemImage(twoFrames.c_str(), 2), 1);
        EXPECT_EQ(list->SetMoreImage(StripName, 4), 1);
        list->SetFont(DUI::Manager::GetFontName(), 14, Gdiplus::FontStyleRegular);
        list->SetScaleValue(scale);
        return list;
    }
    // Key-down records, none paired with another: only the selection is lit.
    static void Fill(CRecordList* list, int count)
    {
        // Record k reads "A k" and is stamped k + 1, so the index, the text and the stamp can be
        // told apart.
        for (int k = 0; k < count; ++k)
            list->AddString((L"A " + std::to_wstring(k)).c_str(), RecordItem::KeyDown, 65, k + 1);
    }
    static DUI::MScroll* Bar(CRecordList* list) { return static_cast<DUI::MScroll*>(list->GetScrollVertical()); }
    // Joins the texts with single spaces, so that the order of the whole list can be compared in
    // one string.
    static std::wstring Texts(CRecordList* list)
    {
        std::wstring texts;
        for (const RecordItem& record : list->GetRecordItems())
            texts += (texts.empty() ? L"" : L" ") + std::wstring(record.text.GetString());
        return texts;
    }
    // Does for the time stamps what Texts does for the texts.
    static std::string Stamps(CRecordList* list)
    {
        std::string stamps;
        for (const RecordItem& record : list->GetRecordItems())
            stamps += (stamps.empty() ? "" : " ") + std::to_string(record.timeStamp);
        return stamps;
    }
    // The record a press at the point selects, as the press reports it.
    long long PressedRecordAt(CRecordList* list, CPoint point)
    {
        list->OnControlMouseMove(0, point);
        list->OnControlLButtonDown(0, point);
        Notes notes = TakeNotes(RecordListId);
        // Gives -2 unless the press left exactly one notice, because -1 is a proper answer for a
        // press on no record. Notices left over from before count too, so they have to be taken
        // first.
        return notes.size() == 1 ? notes[0].wParam : -2;
    }
    DWORD IconPixel(int rowTop, int pitch, float scale)
    {
        // Reads the icon's centre. Its column is scaled but its size is not: at scale 1.5 that is
        // 20 + 135 + 8 = 163 across and (54 - 16) / 2 + 8 = 27 down from the row's top.
        return Pixel(RecordListRect.left + static_cast<int>(IconLeft * scale) + 8, rowTop + (pitch - 16) / 2 + 8);
    }

    DUI::MPanel* page = nullptr;
};

TEST_F(RecordListTest, RecordsAreDrawnHitAndScrolledAtTheScaledPitchDownToTheLast)
{
    // A scroll position and the rows it should bring to the top of the list.
    struct Case {
        float scale;
        int position;
        int range;
        // The record at the list's top edge and the line where the next one starts.
        int topRecord;
        int nextRecordLine;
    };
    // The rows shift by position / range * (range - 360). At scale 1.0 position 360 of 720 shifts
    // them by 180 pixels, exactly five rows. At 1.5 position 540 of 1080 shifts them by 360:
    // record 6 starts at 324, and record 7 at 378, 18 pixels below the top edge. The last case
    // shifts them by 720, with record 14 starting at 756, 36 pixels down.
    const Case cases[] = {
        { 1.0f, 360, 720, 5, 36 },
        { 1.5f, 540, 1080, 6, 18 },
        { 1.5f, 1080, 1080, 13, 36 },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << entry.scale << ", position " << entry.position);
        CRecordList* list = AddList(entry.scale);
        ASSERT_NE(list, nullptr);
        Fill(list, 20);
        EXPECT_TRUE(Bar(list)->IsVisible());
        EXPECT_EQ(Bar(list)->GetScrollMaxRange(), entry.range);
        Bar(list)->SetScrollCurrentPos(entry.position);
        Paint();
        const int top = RecordListRect.top;
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, top)), entry.topRecord);
        // The line just before the boundary still belongs to the top record, and the next line to
        // the one after it.
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, top + entry.nextRecordLine - 1)), entry.topRecord);
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, top + entry.nextRecordLine)), entry.topRecord + 1);
        // The last press selected the record below the boundary, and a new drawing is needed to
        // show it lit.
        Paint();
        EXPECT_EQ(Pixel(RecordListRect.left + 2, top + entry.nextRecordLine), LitColor) << "the selected record";
        EXPECT_NE(Pixel(RecordListRect.left + 2, top + entry.nextRecordLine - 1), PlainColor)
            << "a row's last line stays clear";
        page->RemoveControl(list);
    }
}

// The number column counts from 1: the first row shows one digit, the tenth "10", twice as wide.
TEST_F(RecordListTest, RecordsAreNumberedFromOne)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    Fill(list, 10);
    Paint();
    // Measures how wide the number of a row is, from the first to the last column with a pixel
    // unlike the background.
    const auto inkWidth = [&](int row) {
        const int top = RecordListRect.top + row * 36;
        // The background is sampled 5 pixels in, left of where the numbers begin.
        const DWORD fill = Pixel(RecordListRect.left + 5, top + 18);
        // The limits start crossed over, so a row without ink ends with right below left and gives
        // 0.
        int left = RecordListRect.right;
        int right = 0;
        for (int y = top + 4; y < top + 32; ++y) {
            // The columns from 15 to 65 hold the number and stop short of the icon at 90.
            for (int x = RecordListRect.left + 15; x < RecordListRect.left + 65; ++x) {
                if (Pixel(x, y) != fill) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return right >= left ? right - left + 1 : 0;
    };
    const int first = inkWidth(0);
    const int tenth = inkWidth(9);
    EXPECT_GT(first, 0);
    // Asks for more than 1.6 times the width. With whole numbers, a digit 5 pixels wide needs a
    // "10" of at least 9.
    EXPECT_GT(tenth, first * 8 / 5) << "\"10\" beside \"1\"";
}

// On the program's row strip, in a list as wide as the macro page makes it (356 pixels at the design size), the
// chosen event's number starts after the row's marker at the list's scale: on a 1024 x 600 screen, at the design size
// and maximised on a 2560 x 1440 one.
TEST_F(RecordListTest, TheChosenEventsNumberStartsAfterItsMarkerAtEveryScale)
{
    for (float scale : { 0.7f, 1.0f, 1.79f }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // Truncates like the list does: the row pitch of 36 becomes 25 at 0.7 and 64 at 1.79.
        const auto at = [scale](int length) { return static_cast<int>(static_cast<float>(length) * scale); };
        CRecordList* list = AddList(scale);
        ASSERT_NE(list, nullptr);
        // Replaces the row strip that AddList set, so it has to come after it.
        ASSERT_EQ(list->SetItemImage(ProgramRowStrip, 2), 1);
        list->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
        list->SetRect(
            CRect(RecordListRect.left, RecordListRect.top, RecordListRect.left + at(356), RecordListRect.bottom));
        Fill(list, 3);
        list->SetCurSel(1);
        Paint();
        // The second row, cut off where the icon column begins, so that the icon's colours are not
        // taken for the marker or the number.
        const CRect row(list->GetRect().left, RecordListRect.top + at(36), list->GetRect().left + at(90),
            RecordListRect.top + 2 * at(36));
        const int markerRight = RightmostAccent(row);
        // If no marker is found, the comparisons below would prove nothing, so the test stops
        // here.
        ASSERT_GE(markerRight, row.left) << "the chosen row shows its marker";
        EXPECT_TRUE(MarkerDrawnAtScale(row, markerRight, scale));
        const int ink = LeftmostInk(row);
        EXPECT_GT(ink, markerRight) << "the number starts at " << ink - row.left << ", inside the marker";
        // The number starts 15 design pixels in, with 3 pixels to spare for the blank edge of the
        // digit.
        EXPECT_GE(ink, row.left + at(15));
        EXPECT_LE(ink, row.left + at(15) + 3);
        page->RemoveControl(list);
    }
}

// Scrolls to the end with the wheel and checks that the last record is then whole, at the very
// bottom, and can be pressed on its first and last lines.
TEST_F(RecordListTest, TheWheelReachesTheLastRecordAtEveryScale)
{
    for (float scale : { 1.0f, 1.5f }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        CRecordList* list = AddList(scale);
        ASSERT_NE(list, nullptr);
        Fill(list, 20);
        Bar(list)->SetScrollCurrentPos(360);
        EXPECT_EQ(list->OnControlScroll(1, 1, CPoint(60, 60)), 1);
        // A notch moves the position by 100 at both scales; it does not grow with the row pitch.
        EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), 460) << "one notch towards the user";
        for (int notch = 0; notch < 10; ++notch)
            list->OnControlScroll(1, 1, CPoint(60, 60));
        // Ten more notches would go well past both ranges, 720 and 1080, so the position has to
        // stop at the end.
        EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), Bar(list)->GetScrollMaxRange());
        Paint();
        const int pitch = static_cast<int>(36 * scale);
        // One line above the last row's top is still record 18.
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, RecordListRect.bottom - pitch - 1)), 18);
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, RecordListRect.bottom - 1)), 19);
        // Pressed last, so that record 19 is the selected one when its first line is read below.
        EXPECT_EQ(PressedRecordAt(list, CPoint(60, RecordListRect.bottom - pitch)), 19);
        Paint();
        EXPECT_EQ(Pixel(RecordListRect.left + 2, RecordListRect.bottom - pitch), LitColor);
        page->RemoveControl(list);
    }
    CRecordList* fits = AddList(1.0f);
    Fill(fits, 10);
    EXPECT_FALSE(Bar(fits)->IsVisible()) << "ten rows fill 360 pixels exactly";
    // With nothing to scroll, the list answers 0 to the wheel.
    EXPECT_EQ(fits->OnControlScroll(1, 1, CPoint(60, 60)), 0);
}

// Each key or button event pairs with one other: a press and a release of its key or button that share their stamp,
// as a pair inserted together, else in their order, each press with the first free release after it.
TEST_F(RecordListTest, EachKeyOrButtonEventPairsWithOneOther)
{
    struct Record {
        int type;
        int value;
        int stamp;
    };
    // The records to show and, for each of them, the index of its partner, or -1 if it has none.
    struct Case {
        const char* records;
        std::vector<Record> shown;
        std::vector<int> paired;
    };
    // In the second case records 1 and 3 share the stamp 9 and pair first. The press at 0 then
    // finds the release at 3 taken and gets the one at 4. In the third case all stamps are equal,
    // so the order decides: 0 with 1, 2 with 3. The last case shows the limits: a release does not
    // pair with a press after it even with the same stamp, and a key does not pair with a button
    // of the same value.
    const Case cases[] = {
        { "a recording: every record stamped apart",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::Delay, 74, 2 }, { RecordItem::KeyUp, 65, 3 },
                { RecordItem::Delay, 75, 4 }, { RecordItem::KeyDown, 66, 5 }, { RecordItem::KeyUp, 66, 6 } },
            { 2, -1, 0, -1, 5, 4 } },
        { "a pair inserted inside a recorded press of its key",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::KeyDown, 65, 9 }, { RecordItem::Delay, 50, 10 },
                { RecordItem::KeyUp, 65, 9 }, { RecordItem::KeyUp, 65, 2 } },
            { 4, 3, -1, 1, 0 } },
        { "a file's clicks, all stamped 0",
            { { RecordItem::ButtonDown, 1, 0 }, { RecordItem::ButtonUp, 1, 0 }, { RecordItem::ButtonDown, 1, 0 },
                { RecordItem::ButtonUp, 1, 0 } },
            { 1, 0, 3, 2 } },
        { "two keys held across each other",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::KeyDown, 66, 2 }, { RecordItem::KeyUp, 65, 3 },
                { RecordItem::KeyUp, 66, 4 } },
            { 2, 3, 0, 1 } },
        { "a key held around another",
            { { RecordItem::KeyDown, 160, 1 }, { RecordItem::KeyDown, 65, 2 }, { RecordItem::KeyUp, 65, 3 },
                { RecordItem::KeyUp, 160, 4 } },
            { 3, 2, 1, 0 } },
        { "a key pressed twice before its releases, then again",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::KeyDown, 65, 2 }, { RecordItem::KeyUp, 65, 3 },
                { RecordItem::KeyUp, 65, 4 }, { RecordItem::KeyDown, 65, 5 }, { RecordItem::KeyUp, 65, 6 } },
            { 2, 3, 0, 1, 5, 4 } },
        { "a button inside a key, a key inside the button",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::ButtonDown, 1, 2 }, { RecordItem::KeyDown, 66, 3 },
                { RecordItem::KeyUp, 66, 4 }, { RecordItem::ButtonUp, 1, 5 }, { RecordItem::KeyUp, 65, 6 } },
            { 5, 4, 3, 2, 1, 0 } },
        { "a press never released before a pair of another key",
            { { RecordItem::KeyDown, 65, 1 }, { RecordItem::KeyDown, 66, 2 }, { RecordItem::KeyUp, 66, 3 } },
            { -1, 2, 1 } },
        { "a release before its press, a press never released, a key and a button of one value",
            { { RecordItem::KeyUp, 65, 1 }, { RecordItem::KeyDown, 65, 1 }, { RecordItem::KeyDown, 1, 2 },
                { RecordItem::ButtonUp, 1, 2 } },
            { -1, -1, -1, -1 } },
    };
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // One list serves all cases, so it is emptied before the next records go in.
        list->DeleteAllItems();
        for (const Record& record : c.shown)
            list->AddString(L"R", record.type, record.value, record.stamp);
        std::vector<int> paired;
        for (int record = 0; record < list->GetItemCount(); ++record)
            paired.push_back(list->GetPairedRecord(record));
        EXPECT_EQ(paired, c.paired);
    }
    EXPECT_EQ(list->GetPairedRecord(-1), -1);
    // The last case left four records, so 4 is the first index past the end.
    EXPECT_EQ(list->GetPairedRecord(4), -1);
}

// Only the selection is lit, with the event it pairs with, whatever selected it: a selection that went (a deletion,
// another macro's events, the same shown again) leaves nothing lit, and a stamp records share lights nothing more,
// the selected time stamp the page or a press gives among them.
// The icon is lit with the row; a hovered row lights its background only.
TEST_F(RecordListTest, OnlyTheSelectionAndTheEventItPairsWithAreLit)
{
    struct Record {
        int type;
        int value;
        int stamp;
    };
    // A recording of "a b": every record stamped apart. A file's click and key, all stamped 0.
    const std::vector<Record> recorded { { RecordItem::KeyDown, 65, 1 }, { RecordItem::Delay, 74, 2 },
        { RecordItem::KeyUp, 65, 3 }, { RecordItem::Delay, 75, 4 }, { RecordItem::KeyDown, 66, 5 },
        { RecordItem::Delay, 76, 6 }, { RecordItem::KeyUp, 66, 7 } };
    // With the stamp 0 on all five records, a stamp alone cannot tell which one is selected.
    const std::vector<Record> imported { { RecordItem::ButtonDown, 1, 0 }, { RecordItem::Delay, 50, 0 },
        { RecordItem::ButtonUp, 1, 0 }, { RecordItem::KeyDown, 65, 0 }, { RecordItem::KeyUp, 65, 0 } };
    for (float scale : { 1.0f, 1.5f }) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const int pitch = static_cast<int>(36 * scale);
        CRecordList* list = AddList(scale);
        ASSERT_NE(list, nullptr);
        const auto rowTop = [&](int record) { return RecordListRect.top + record * pitch; };
        // Four pixels below the row's top, so the point is on the row at both scales.
        const auto on = [&](int record) { return CPoint(60, rowTop(record) + 4); };
        // Right of the list but still in the window; resting the pointer here leaves no row
        // hovered.
        const CPoint outside(RecordListRect.right + 20, RecordListRect.top + 4);
        // Replaces the whole content, as when another macro is chosen.
        const auto show = [list](const std::vector<Record>& records) {
            list->DeleteAllItems();
            for (const Record& record : records)
                list->AddString(L"R", record.type, record.value, record.stamp);
        };
        const auto click = [&](int record) {
            list->OnControlMouseMove(0, on(record));
            list->OnControlLButtonDown(0, on(record));
            list->OnControlLButtonUp(0, on(record));
        };
        // The lit rows, with a mark where the icon is not lit as its row is.
        const auto litRows = [&] {
            // Draws first, so that the pixels show the state after the step that has just run.
            Paint();
            std::string lit;
            const std::vector<RecordItem> records = list->GetRecordItems();
            for (int record = 0; record < static_cast<int>(records.size()); ++record) {
                // The selected row and the hovered row both have this background, so the icon is
                // needed to tell them apart.
                const bool row = Pixel(RecordListRect.left + 2, rowTop(record)) == LitColor;
                // The plain icon is frame 6 for a delay, 4 for a button and 2 for a key, and the
                // lit one is the frame after it. Delays are tested first, since the button test is
                // just a comparison from ButtonDown upwards.
                const int plainIcon = records[static_cast<size_t>(record)].type == RecordItem::Delay ? 6
                    : records[static_cast<size_t>(record)].type >= RecordItem::ButtonDown            ? 4
                                                                                                     : 2;
                const bool icon = IconPixel(rowTop(record), pitch, scale) == CheckFrameColors[plainIcon + 1];
                // A row counts as soon as either part is lit. "0 1! 2" means that rows 0 and 2 are
                // lit whole and that the two parts of row 1 disagree.
                if (row || icon)
                    lit += (lit.empty() ? "" : " ") + std::to_string(record) + (row == icon ? "" : "!");
            }
            return lit;
        };
        // One action and the state expected after it: the lit rows, the selected index and the
        // selected time stamp.
        struct Step {
            const char* what;
            std::function<void()> act;
            const char* lit;
            int selection;
            // The selected time stamp: a press's record's, the page's, 0 after an insertion.
            int stamp;
        };
        // The steps run in order on one list, so each starts from what the one before it left, and
        // moving one changes the expectations of those after it. The index and the stamp are
        // separate: SetCurSel(2) selects a record but leaves the stamp at 5 from the click before,
        // and SetTimeStampSelect(3) then changes the stamp to 3 while the selection stays on 2.
        const Step steps[] = {
            { "a file's records shown", [&] { show(imported); }, "", -1, 0 },
            { "a click on a button's release", [&] { click(2); }, "0 2", 2, 0 },
            { "the page giving the stamp every record shares", [&] { list->SetTimeStampSelect(0); }, "0 2", 2, 0 },
            { "another macro's records shown", [&] { show(recorded); }, "", -1, 0 },
            { "a click on a delay", [&] { click(1); }, "1", 1, 2 },
            { "a right click on another delay",
                [&] {
                    // The right release selects record 5 but leaves the selected stamp at 2, from
                    // the click on record 1, although record 5 is stamped 6.
                    list->OnControlMouseMove(0, on(5));
                    list->OnControlRButtonUp(0, on(5));
                },
                "5", 5, 2 },
            { "the right-clicked delay deleted", [&] { list->DeleteItem(5); }, "", -1, 2 },
            { "a click on a key's press", [&] { click(4); }, "4 5", 4, 5 },
            { "the page selecting a key's release", [&] { list->SetCurSel(2); }, "0 2", 2, 5 },
            { "the page giving the release's stamp", [&] { list->SetTimeStampSelect(3); }, "0 2", 2, 3 },
            { "a delay inserted before it", [&] { list->InsertString(1, L"R", RecordItem::Delay, 50, 9); }, "0 3", 3,
                0 },
            { "the same records shown again", [&] { show(recorded); }, "", -1, 0 },
            { "a press released away from the records",
                [&] {
                    // The selection goes back to none, as before the press, while the selected
                    // stamp keeps the 5 that the press gave it.
                    list->OnControlMouseMove(0, on(4));
                    list->OnControlLButtonDown(0, on(4));
                    list->OnControlMouseMove(MK_LBUTTON, outside);
                    list->OnControlLButtonUp(0, outside);
                },
                "", -1, 5 },
        };
        for (const Step& step : steps) {
            step.act();
            // Takes the pointer off the rows, as a hovered row would show up among the lit ones.
            list->OnControlMouseMove(0, outside);
            EXPECT_EQ(litRows(), step.lit) << "after " << step.what;
            EXPECT_EQ(list->GetCurSel(), step.selection) << "after " << step.what;
            EXPECT_EQ(list->GetTimeStampSelect(), step.stamp) << "after " << step.what;
        }
        // Record 0 is the press of the key released by record 2, so both are lit while the pointer
        // rests on record 1.
        list->SetCurSel(0);
        list->OnControlMouseMove(0, on(1));
        EXPECT_EQ(litRows(), "0 1! 2") << "the hovered row's icon stays plain";
        TakeNotes(RecordListId);
        page->RemoveControl(list);
    }
}

// Checks the notice of a left click, a right release and a press, and what a double click and a
// disabled list do.
TEST_F(RecordListTest, ClicksReportTheirRecord)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    Fill(list, 4);
    Paint();
    const CPoint onOne(60, RecordListRect.top + 36 + 4);
    list->OnControlMouseMove(0, onOne);
    list->OnControlLButtonDown(0, onOne);
    list->OnControlLButtonUp(0, onOne);
    ExpectNotes(RecordListId, "a click on record 1", ClickOnRecordOne);
    const CPoint onTwo(60, RecordListRect.top + 2 * 36 + 4);
    list->OnControlMouseMove(0, onTwo);
    // The right release comes without a press and reports and selects its record by itself.
    EXPECT_EQ(list->OnControlRButtonUp(0, onTwo), 1);
    ExpectNotes(RecordListId, "a right release on record 2", RightReleaseOnRecordTwo);
    EXPECT_EQ(list->GetCurSel(), 2);
    list->OnControlMouseMove(0, onOne);
    EXPECT_EQ(list->OnControlLButtonDblClk(0, onOne), 1);
    // The double click selects record 1 again after the right release had moved the selection to
    // 2.
    EXPECT_EQ(list->GetCurSel(), 1);

    // A deletion drops the hovered record, and a move alone does not bring it back before the list
    // is drawn.
    list->DeleteItem(3);
    list->OnControlMouseMove(0, onOne);
    // The helper wants exactly one notice, so this also shows that the double click and the
    // deletion reported none.
    EXPECT_EQ(PressedRecordAt(list, onOne), -1) << "nothing is hovered until the next drawing";

    list->SetEnabled(0);
    // A disabled list still answers 1 to a press, but 0 to both releases, and reports nothing.
    EXPECT_EQ(list->OnControlLButtonDown(0, onOne), 1);
    EXPECT_EQ(list->OnControlLButtonUp(0, onOne), 0);
    EXPECT_EQ(list->OnControlRButtonUp(0, onOne), 0);
    ExpectNotes(RecordListId, "disabled", NothingReported);
}

// The page edits the selected record: the selection moves only with a notice of it, and a record inserted before
// it leaves it on its record.
TEST_F(RecordListTest, TheSelectionMovesOnlyWithANoticeAndStaysOnItsRecord)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    Fill(list, 4);
    Paint();
    const auto on = [](int record) { return CPoint(60, RecordListRect.top + record * 36 + 4); };
    // Reads the row's background near its left edge, clear of the number.
    const auto lit = [&](int record) { return Pixel(RecordListRect.left + 2, on(record).y) == LitColor; };
    // Four records end at 20 + 4 * 36 = 164, so 200 is inside the list but below them.
    const CPoint belowRecords(60, RecordListRect.top + 5 * 36);
    const CPoint outside(RecordListRect.right + 20, on(1).y);
    list->OnControlMouseMove(0, on(1));
    list->OnControlLButtonDown(0, on(1));
    list->OnControlLButtonUp(0, on(1));
    ExpectNotes(RecordListId, "a click on record 1", ClickOnRecordOne);
    // Repeats the press for a point under the records and one beside the list, since both have to
    // count as away.
    for (const CPoint away : { belowRecords, outside }) {
        list->OnControlMouseMove(0, on(3));
        list->OnControlLButtonDown(0, on(3));
        list->OnControlMouseMove(MK_LBUTTON, away);
        list->OnControlLButtonUp(0, away);
        // The press has already been reported as record 3, yet no release notice follows and the
        // selection returns to record 1.
        ExpectNotes(RecordListId, "a press released away", PressOnRecordThree);
        EXPECT_EQ(list->GetCurSel(), 1);
        list->OnControlMouseMove(0, away);
        // A right release away from the records is silent and keeps the selection, even inside the
        // list.
        list->OnControlRButtonUp(0, away);
        ExpectNotes(RecordListId, "a right release away", NothingReported);
        EXPECT_EQ(list->GetCurSel(), 1);
        Paint();
        EXPECT_TRUE(lit(1));
        EXPECT_FALSE(lit(3)) << "the pressed record is no longer lit";
    }
    list->OnControlMouseMove(0, on(3));
    list->OnControlLButtonDown(0, on(3));
    list->OnControlMouseMove(MK_LBUTTON, on(2));
    list->OnControlLButtonUp(0, on(2));
    // The press names record 3, but the release lands on 2 and its notice carries no index, so the
    // chosen record has to be read from GetCurSel().
    ExpectNotes(RecordListId, "a press released on another record", Notes { { 1, 3, 0 }, { 2, 0, 0 } });
    EXPECT_EQ(list->GetCurSel(), 2);
    // The pointer leaves first, so that a lit row can be due to the selection alone.
    list->OnControlMouseMove(0, outside);
    Paint();
    EXPECT_TRUE(lit(2));
    EXPECT_FALSE(lit(3)) << "only the chosen record is lit";

    struct Insert {
        int at;
        int selection;
    };
    // Starts with record 2 selected. An insertion before the selected record or at its own index
    // pushes it down: 0 makes it 3, and 3 makes it 4. At 5, or appended with -1, the new record
    // lands behind it and 4 stays.
    const Insert inserts[] = { { 0, 3 }, { 3, 4 }, { 5, 4 }, { -1, 4 } };
    for (const Insert& insert : inserts) {
        list->InsertString(insert.at, L"N", RecordItem::Delay, 50, 9);
        EXPECT_EQ(list->GetCurSel(), insert.selection) << "inserted at " << insert.at;
        // Whatever the index is by now, it has to lead to the same record, "A 2".
        EXPECT_EQ(list->GetRecordItems().at(static_cast<size_t>(list->GetCurSel())).text, CString(L"A 2"));
    }
    ExpectNotes(RecordListId, "inserts", NothingReported);
}

// Goes through the editing calls in turn, including indexes just past the end, which have to leave
// the records alone. None of the calls may report a notice.
TEST_F(RecordListTest, EditsChangeTheRecordsWithoutNotifying)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    for (const wchar_t* text : { L"A", L"B", L"C", L"D", L"E" })
        list->AddString(text, RecordItem::Delay, 10, 0);
    // The result is the index of the list's last record after the insertion, 5 of six, and not the
    // place the record went to.
    EXPECT_EQ(list->InsertString(2, L"N", RecordItem::KeyDown, 1, 0), 5);
    EXPECT_EQ(Texts(list), L"A B N C D E");
    EXPECT_EQ(list->InsertString(-1, L"Z", RecordItem::KeyDown, 1, 0), 6);
    EXPECT_EQ(list->InsertString(7, L"Y", RecordItem::KeyDown, 1, 0), 7) << "the count appends";
    EXPECT_EQ(Texts(list), L"A B N C D E Z Y");
    // Delays are not counted, which leaves N, Z and Y of the eight records.
    EXPECT_EQ(list->GetEventCount(), 3);

    list->DeleteAllItems();
    for (const wchar_t* text : { L"A", L"B", L"C", L"D", L"E" })
        list->AddString(text, RecordItem::Delay, 10, 0);
    dialog.updates.clear();
    // D goes to the front, the others move down by one, and the selection goes with it.
    list->MoveTop(3);
    EXPECT_EQ(Texts(list), L"D A B C E");
    EXPECT_EQ(list->GetCurSel(), 0);
    // B is not the record moved: the list reads D A B C E by now, so index 1 is A, which goes to
    // the end.
    list->MoveBottom(1);
    EXPECT_EQ(Texts(list), L"D B C E A");
    EXPECT_EQ(list->GetCurSel(), 4);
    list->SwapItem(0, 2);
    // With five records, the indexes 9 here and 5 in the next call are out of range, so the order
    // stays as the first swap left it.
    list->SwapItem(0, 9);
    list->MoveTop(5);
    EXPECT_EQ(Texts(list), L"C B D E A");
    EXPECT_TRUE(dialog.updates.empty()) << "moves leave the repaint to the page";

    // A key pair and a delay: (type, value, stamp) as the recorder stamps them.
    list->DeleteAllItems();
    list->AddString(L"down", RecordItem::KeyDown, 65, 1);
    list->AddString(L"up", RecordItem::KeyUp, 65, 2);
    list->AddString(L"down", RecordItem::KeyDown, 65, 3);
    list->AddString(L"up", RecordItem::KeyUp, 65, 4);
    // The last release of the key and the press before it both take the stamp 9, while the earlier
    // pair keeps 1 and 2.
    list->UpdateTimeStamp(RecordItem::KeyUp, 65, 9);
    EXPECT_EQ(Stamps(list), "1 2 9 9");
    // This form finds its record by stamp and type. Two records carry the stamp 9, and only the
    // press among them is changed.
    list->SetRecordInfo(9, RecordItem::KeyDown, CString(L"B down"), 66);
    EXPECT_EQ(Texts(list), L"down up B down up");
    // This form goes by index and replaces the type, the value and the stamp as well. The next
    // call, with index 8, changes nothing.
    list->SetRecordInfo(1, CString(L"wait"), RecordItem::Delay, 120, 5);
    list->SetRecordInfo(8, CString(L"nowhere"), RecordItem::Delay, 1, 1);
    EXPECT_EQ(Texts(list), L"down wait B down up");
    EXPECT_EQ(list->GetRecrodTimeStamp(1), 5);
    // An index past the end reads as 0, which a record may also carry as its stamp.
    EXPECT_EQ(list->GetRecrodTimeStamp(4), 0);
    EXPECT_EQ(list->GetEventCount(), 3);
    // Puts the stamp 12 on the last record in place of its 9, and answers false when the list is
    // empty.
    EXPECT_TRUE(list->UpdateDelayTime(12));
    EXPECT_EQ(Stamps(list), "1 5 9 12");

    CString text = L"untouched";
    int type = -1;
    int value = -1;
    int stamp = -1;
    // For an index past the end the text passed in keeps its old content, so a caller has to set
    // it beforehand.
    list->GetRecordInfo(4, text, type, value, stamp);
    EXPECT_EQ(text, CString(L"untouched"));
    list->GetRecordInfo(2, text, type, value, stamp);
    EXPECT_EQ(text, CString(L"B down"));
    EXPECT_EQ(type, RecordItem::KeyDown);
    EXPECT_EQ(value, 66);
    EXPECT_EQ(stamp, 9);

    // Removes just "B down", because the release that shared the stamp 9 has been given 12.
    list->DeleteTimeStamp(9);
    EXPECT_EQ(Texts(list), L"down wait up");
    // Three records have the indexes 0 to 2, so 3 is refused with 0. After the next deletion two
    // are left, and index 2 is refused as a selection too.
    EXPECT_EQ(list->DeleteItem(3), 0);
    EXPECT_EQ(list->DeleteItem(0), 1);
    EXPECT_EQ(list->SetCurSel(2), 0);
    EXPECT_EQ(list->SetCurSel(1), 1);
    list->DeleteAllItems();
    EXPECT_FALSE(list->UpdateDelayTime(1));
    EXPECT_TRUE(list->GetRecordItems().empty());
    ExpectNotes(RecordListId, "edits", NothingReported);
}

// The editing calls exist on this list but do nothing: no window opens, no text is kept and no
// repaint is asked for.
TEST_F(RecordListTest, TheListOpensNoEditorOfItsOwn)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    Fill(list, 3);
    list->SetCurSel(1);
    dialog.updates.clear();
    list->ShowEdit();
    // An editor would be a child of the test window, so having no child at all proves that none
    // was opened.
    EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr) << "no edit window";
    list->SetEditText(CString(L"typed"));
    EXPECT_TRUE(list->GetEditText().IsEmpty());
    EXPECT_EQ(Texts(list), L"A 0 A 1 A 2");
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(dialog.updates.empty());
    ExpectNotes(RecordListId, "no editor", NothingReported);
}

// First shows that changing a returned record does not reach the list, then reads the list in a
// loop while a helper thread empties and refills it.
TEST_F(RecordListTest, RecordsLeaveTheListOnlyAsCopiesWhileAnotherThreadChangesThem)
{
    CRecordList* list = AddList(1.0f);
    ASSERT_NE(list, nullptr);
    std::vector<RecordItem> taken = [&] {
        Fill(list, 3);
        return list->GetRecordItems();
    }();
    taken[0].text = L"changed";
    EXPECT_EQ(Texts(list), L"A 0 A 1 A 2") << "a copy changes nothing in the list";

    list->DeleteAllItems();
    std::atomic<bool> done { false };
    testing_support::HelperThread recorder("records into the list", [&] {
        // Each round empties the list and adds eight records, so the reader can meet it at any
        // length from 0 to 8.
        for (int round = 0; round < 200; ++round) {
            list->DeleteAllItems();
            for (int k = 0; k < 8; ++k)
                list->AddString(L"Event", RecordItem::KeyDown, 65, k);
        }
        done = true;
    });
    const testing_support::WaitDeadline stuck;
    while (!done) {
        // Walks over a copy taken in one call, so the loop is not disturbed when the other thread
        // empties the list meanwhile. A text other than "Event" would mean that a record was read
        // half written.
        for (const RecordItem& record : list->GetRecordItems())
            ASSERT_STREQ(record.text.GetString(), L"Event");
        CString text;
        int type = 0;
        int value = 0;
        int stamp = 0;
        // The list may shrink between the two calls, so the index can be out of range by the time
        // it is used, and the call has to cope with that.
        list->GetRecordInfo(list->GetItemCount() - 1, text, type, value, stamp);
    }
    // The count is stable only after the thread has ended; the last round leaves its eight
    // records.
    recorder.Join();
    EXPECT_EQ(list->GetItemCount(), 8);
}

}

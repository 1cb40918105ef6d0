/*
 * Tests the list boxes DListBox and MListBox: their rows, selection, scrolling, drawing, drag
 * image and renaming in place. A test creates a list by class name through the dialog's manager,
 * drives it by setters or by simulated mouse and keyboard input, and checks its getters, the
 * painted pixels and the notifications the dialog collected. Input helpers pump the dialog before
 * they return, so results can be read at once, while pixels are read after a Paint. ListNotes
 * empties the record it reads, so each check sees just what came since the last one.
 */
#include "ui/controls/DListBox.h"
#include "ui/controls/MListBox.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/CEditWindow.h"
#include "ui/core/MImageList.h"
#include "ui/core/MPanel.h"
#include "ui/core/MScroll.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using controltest::ControlWindowTest;
using DUI::DListBox;
using DUI::ListBoxBase;
using DUI::MListBox;

// Create gives this id to each list and ListNotes filters by it, so the tests that try both
// classes remove the first list before they create the second.
constexpr UINT ListId = 7;
// The strip's frames are plain colours, so a single pixel tells which frame a row was drawn with:
// frame 0 at rest, frame 1 under the mouse.
constexpr DWORD RowColour = controltest::FrameColors[0];
constexpr DWORD HighlightColour = controltest::FrameColors[1];

// A list box of the given class created by name at (20, 20, 220, 200), with the test strip.
class ListBoxTest : public ControlWindowTest {
protected:
    // Returns null when the manager makes nothing or makes another class, so callers assert on the
    // result. The manager keeps the list; tests take it away with RemoveControl and do not delete
    // it.
    template <typename List> List* Create(const wchar_t* className)
    {
        auto* list = dynamic_cast<List*>(
            dialog.manager.CreateControl(&dialog, className, ListId, CRect(20, 20, 220, 200), L"", 1, 1));
        if (!list)
            return nullptr;
        list->SetImage(StripName, 4);
        return list;
    }
    // Row n holds the text "Row n" and the data 100 + n, so a row can still be recognised after
    // its index has changed. The -1 gives it no image.
    static void Fill(ListBoxBase* list, int count)
    {
        for (int row = 0; row < count; ++row)
            list->AddString((L"Row " + std::to_wstring(row)).c_str(), static_cast<long>(100 + row), -1);
    }
    void MoveTo(int x, int y)
    {
        display_->MoveMouse(Screen(window, x, y));
        Pump(&dialog);
    }
    // Moves the mouse there first, so the list has seen the pointer over the row before the button
    // goes down.
    void Press(platform::MouseButton button, int x, int y)
    {
        MoveTo(x, y);
        display_->PressButton(button, Screen(window, x, y));
        Pump(&dialog);
    }
    void Release(platform::MouseButton button, int x, int y)
    {
        display_->ReleaseButton(button, Screen(window, x, y));
        Pump(&dialog);
    }
    void Click(platform::MouseButton button, int x, int y)
    {
        Press(button, x, y);
        Release(button, x, y);
    }
    // The key goes to whatever has the focus. No Shift is held, so Type('X') adds a small x.
    void Type(UINT key)
    {
        display_->PressKey(key);
        Pump(&dialog);
    }
    // The cast is unchecked and relies on the list's vertical scroll bar being an MScroll.
    static DUI::MScroll* Bar(ListBoxBase* list) { return static_cast<DUI::MScroll*>(list->GetScrollVertical()); }
    // The notifications of the list, as "code:wParam:lParam".
    std::vector<std::string> ListNotes()
    {
        std::vector<std::string> notes;
        // The parameters are cast to a signed type so that a row of -1 reads as "-1" and not as a
        // huge number.
        for (const coretest::Notification& note : dialog.notifications) {
            if (note.id == ListId)
                notes.push_back(std::to_string(note.code) + ":" + std::to_string(static_cast<long long>(note.wParam))
                    + ":" + std::to_string(static_cast<long long>(note.lParam)));
        }
        // Clears the notes of other controls as well, not just those of the list.
        dialog.notifications.clear();
        return notes;
    }
    // Hands the editor a colour message with a scratch memory DC and reads back the text colour
    // its handler set there. Nothing has to be painted for this.
    static COLORREF EditorTextColour(DUI::CEditWindow* editor)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        SendMessageW(editor->GetSafeHwnd(), WM_CTLCOLOREDIT + 0x2000, reinterpret_cast<WPARAM>(dc), 0);
        COLORREF colour = GetTextColor(dc);
        DeleteDC(dc);
        return colour;
    }
    // The buffer holds 63 characters and the closing zero; longer text would come back cut.
    static std::wstring EditorText(DUI::CEditWindow* editor)
    {
        wchar_t text[64] {};
        GetWindowTextW(editor->GetSafeHwnd(), text, 64);
        return text;
    }
};

TEST_F(ListBoxTest, RowsAreAddedFoundAndChangedOnlyAtValidIndexes)
{
    for (const wchar_t* name : { L"DListBox", L"MListBox" }) {
        SCOPED_TRACE(name[0] == L'D' ? "DListBox" : "MListBox");
        auto* list = Create<ListBoxBase>(name);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->InsertString(0, L"first", -1, 1), -1) << "no row 0 in an empty list";
        // The type of the number picks the overload: 5L is the row's data, while the plain 7 on
        // the next line is an image index and leaves the data at 0.
        EXPECT_EQ(list->AddString(L"alpha", 5L, -1), 0);
        EXPECT_EQ(list->AddString(L"gamma", 7), 1);
        // The result is the index of the last row after the insertion, not the place of the new
        // one: beta goes in at 1, between alpha and gamma, and the call returns 2.
        EXPECT_EQ(list->InsertString(1, L"beta", 2, 6L), 2);
        EXPECT_EQ(list->InsertString(-2, L"x", -1, 0), -1);
        // An index equal to the row count is refused too, so a row is appended with AddString and
        // not with InsertString.
        EXPECT_EQ(list->InsertString(3, L"x", -1, 0), -1);
        // Null text is accepted and makes a row with empty text.
        EXPECT_EQ(list->InsertString(0, nullptr, -1, 9L), 3);
        struct Case {
            int index;
            const wchar_t* text;
            long data;
        };
        // The row inserted at 0 has pushed the others down by one. Indexes past either end give
        // empty text and data 0, and as gamma's data is 0 as well, that value alone does not tell
        // a missing row.
        for (Case c : { Case { 0, L"", 9 }, Case { 1, L"alpha", 5 }, Case { 2, L"beta", 6 }, Case { 3, L"gamma", 0 },
                 Case { 4, L"", 0 }, Case { -1, L"", 0 } }) {
            EXPECT_EQ(list->GetItemText(c.index), c.text) << c.index;
            EXPECT_EQ(list->GetItemData(c.index), c.data) << c.index;
        }
        EXPECT_EQ(list->FindString(L"beta"), 2);
        EXPECT_EQ(list->FindString(L"Beta"), -1) << "case-sensitive";
        EXPECT_EQ(list->FindString(nullptr), -1);
        EXPECT_EQ(list->FindItemData(6), 2);
        EXPECT_EQ(list->FindItemData(42), -1);
        EXPECT_EQ(list->SetItemData(3, 8), 1);
        EXPECT_EQ(list->SetItemData(4, 8), 0);
        EXPECT_EQ(list->ModifyItemString(3, L"delta"), 1);
        EXPECT_EQ(list->ModifyItemString(-1, L"delta"), 0);
        list->SwapItem(1, 3);
        // Index 9 does not exist, so this swap must change nothing. The checks below see only the
        // first swap, which moved text and data together.
        list->SwapItem(1, 9);
        EXPECT_EQ(list->GetItemText(1), L"delta");
        EXPECT_EQ(list->GetItemData(1), 8);
        EXPECT_EQ(list->GetItemText(3), L"alpha");
        EXPECT_EQ(list->GetItemRect(1), CRect(0, 0, 0, 0));
        EXPECT_EQ(list->GetItemCount(), 4);
        // Makes room for the second class, which uses the same id and place.
        dialog.manager.RemoveControl(list);
    }
}

TEST_F(ListBoxTest, DListBoxImagesThatFailToLoadLeaveItWithout)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->GetImage(), nullptr);
    // A refused image also drops the one set before: the list has no image afterwards, rather than
    // keeping the old one.
    EXPECT_EQ(list->SetImage(StripName, 0), 0) << "at least one frame";
    EXPECT_EQ(list->GetImage(), nullptr);
    EXPECT_EQ(list->SetImage(L"no_such_strip.png", 2), 0);
    EXPECT_EQ(list->GetImage(), nullptr);
    EXPECT_EQ(list->SetImage(StripName, 2), 1);
    EXPECT_EQ(list->GetImageSize(), CSize(40, 20));
    EXPECT_EQ(list->SetEditImage(StripName, 7), 1);
    // The edit image is separate from the row image, so this failure leaves the rows drawn with
    // the strip.
    EXPECT_EQ(list->SetEditImage(L"no_such_strip.png", 4), 0);
    Fill(list, 2);
    Paint();
    EXPECT_EQ(Pixel(23, 25), RowColour) << "a row draws frame 0 of the two-frame strip";
}

TEST_F(ListBoxTest, SelectionSettersAndDeletionsNeverNotify)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    Fill(list, 4);
    EXPECT_EQ(list->SetCurSel(-2), 0);
    EXPECT_EQ(list->SetCurSel(4), 0);
    EXPECT_EQ(list->SetCurSel(2), 1);
    EXPECT_EQ(list->GetCurData(), 102);
    // SetCurData returns the index of the row it selects, or -1 when no row holds that data.
    EXPECT_EQ(list->SetCurData(999), -1);
    EXPECT_EQ(list->GetCurSel(), 2) << "unknown data keeps the selection";
    // Emptied so that the check below sees only the repaints SetCurData(102) asks for. Row 2 holds
    // 102 and is already selected, so there should be none.
    dialog.updates.clear();
    EXPECT_EQ(list->SetCurData(102), 2);
    EXPECT_TRUE(dialog.updates.empty()) << "the selected row's data repaints nothing";
    EXPECT_EQ(list->SetCurData(103), 3);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->DeleteItem(4), 0);
    // A deletion clears the selection even when another row goes: row 3 was selected and still
    // exists as row 2, yet GetCurSel gives -1.
    EXPECT_EQ(list->DeleteItem(0), 1);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCurData(), 0);
    EXPECT_EQ(list->GetItemText(0), L"Row 1");
    EXPECT_TRUE(ListNotes().empty());
}

TEST_F(ListBoxTest, ScrollBarShowsOnlyWhileRowsOverflowAndEmptyListsStayWhole)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Bar(list)->IsVisible());
    Fill(list, 5);
    EXPECT_FALSE(Bar(list)->IsVisible()) << "five rows of 36 px fill 180 px exactly";
    list->AddString(L"sixth", -1);
    EXPECT_TRUE(Bar(list)->IsVisible());
    EXPECT_EQ(Bar(list)->GetScrollMaxRange(), 6 * 36);
    // The bar is a strip 5 px wide along the list's right edge, inside its rectangle.
    EXPECT_EQ(Bar(list)->GetRect(), CRect(215, 20, 220, 200));
    list->OnControlScroll(1, 1, CPoint(50, 50));
    EXPECT_GT(Bar(list)->GetScrollCurrentPos(), 0);

    // Scrolled down just before, so this shows that emptying the list also takes the bar back to
    // the top.
    EXPECT_EQ(list->DeleteAllItems(), 1);
    EXPECT_FALSE(Bar(list)->IsVisible());
    EXPECT_EQ(Bar(list)->GetScrollMaxRange(), 0);
    EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), 0);
    // An empty list resized, drawn, scrolled and hovered; rows without height too.
    list->SetControlRect(CRect(20, 20, 220, 120));
    Paint();
    // With no rows there is nothing to scroll, and the handler returns 0.
    EXPECT_EQ(list->OnControlScroll(1, 1, CPoint(50, 50)), 0);
    MoveTo(60, 60);
    EXPECT_EQ(list->GetHoverItem(), -1);
    // With a height of 0 no point can lie in a row, so three rows still give no hover row.
    list->SetItemHeight(0);
    Fill(list, 3);
    Paint();
    MoveTo(60, 70);
    EXPECT_EQ(list->GetHoverItem(), -1);
    EXPECT_EQ(Pixel(22, 22), Pixel(22, 150)) << "rows without height show nothing";
}

TEST_F(ListBoxTest, TenThousandRowsScrollHoverAndSelect)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    Fill(list, 10000);
    Paint();
    EXPECT_EQ(list->GetFirstVisibleItem(), 0);
    // The values fit the row at offset + 180: 180 / 36 = 5, so the row just below the edge counts
    // although rows 0 to 4 already fill the list.
    EXPECT_EQ(list->GetLastVisibleItem(), 5);
    EXPECT_EQ(Pixel(23, 25), RowColour);

    // One notch: the bar moves by ten line steps, the rows by (36 * 10000 - 180) * 100 / 360000 = 99 px.
    display_->Wheel(Screen(window, 60, 60), -120);
    Pump(&dialog);
    Paint();
    EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), 100);
    // With the rows moved by 99 px, 99 / 36 gives row 2 as the first and (99 + 180) / 36 gives row
    // 7 as the last.
    EXPECT_EQ(list->GetFirstVisibleItem(), 2);
    EXPECT_EQ(list->GetLastVisibleItem(), 7);
    // Row 2 ends 27 px into the buffer, so 9 px below the list's top; row 3 follows.
    MoveTo(60, 20 + 12);
    EXPECT_EQ(list->GetHoverItem(), 3);
    // The new hover row gets its highlight in the pixels with this paint; the one before it showed
    // no hover.
    Paint();
    EXPECT_EQ(Pixel(23, 20 + 12), HighlightColour);
    EXPECT_EQ(Pixel(23, 20 + 5), RowColour);
    Click(platform::MouseButton::Left, 60, 20 + 12);
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(list->GetCurData(), 103);
    // Press and release together send one note, and it does not carry the row; the row is read
    // with GetCurSel.
    EXPECT_EQ(ListNotes(), (std::vector<std::string> { "2:0:0" }));

    display_->Wheel(Screen(window, 60, 60), 120);
    Pump(&dialog);
    EXPECT_EQ(Bar(list)->GetScrollCurrentPos(), 0);
    // As the bar reports a drag of its thumb to the end.
    Bar(list)->SetScrollCurrentPos(Bar(list)->GetScrollMaxRange());
    list->OnMessage(1, 8, static_cast<WPARAM>(Bar(list)->GetScrollMaxRange()), 0);
    Paint();
    // At the end the rows have moved by the full 360000 - 180 = 359820 px, and 359820 / 36 = 9995.
    // The last index stops at 9999, the last row there is.
    EXPECT_EQ(list->GetFirstVisibleItem(), 9995);
    EXPECT_EQ(list->GetLastVisibleItem(), 9999);
    MoveTo(60, 195);
    EXPECT_EQ(list->GetHoverItem(), 9999);
    MoveTo(300, 100);
    EXPECT_EQ(list->GetHoverItem(), -1) << "leaving the list clears the hover row";
}

TEST_F(ListBoxTest, RightPressRenamesARowInPlace)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    // Renaming has to be switched on for the right press to open the editor.
    list->EnableShowEdit(1);
    Fill(list, 4);
    Paint();
    // Row 1 covers y 56 to 92, so y 66 is 10 px into it.
    Click(platform::MouseButton::Right, 60, 20 + 36 + 10);
    DUI::CEditWindow* editor = list->GetEditWindow();
    ASSERT_NE(editor, nullptr);
    HWND native = editor->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(native));
    EXPECT_EQ(GetFocus(), native);
    EXPECT_EQ(list->GetEditedItem(), 1);
    EXPECT_EQ(EditorText(editor), L"Row 1");
    RECT bounds {};
    GetWindowRect(native, &bounds);
    POINT origin = Screen(window, 0, 0);
    // The editor is as high as the font plus 6 px and is centred in the 36 px row. A font of 14
    // would give a band of 20 px starting 8 px below the row's top. Its sides are 6 px inside the
    // list's, at 20 + 6 and 220 - 6.
    int band = list->GetFontWidth() + 6;
    EXPECT_EQ(bounds.left - origin.x, 26);
    EXPECT_EQ(bounds.right - origin.x, 214);
    EXPECT_EQ(bounds.top - origin.y, 56 + (36 - band) / 2);
    EXPECT_EQ(bounds.bottom - origin.y, 56 + (36 - band) / 2 + band);
    EXPECT_EQ(EditorTextColour(editor), 0x050505u);
    // Drops the notes of the right click, so they cannot mix with those of the rename.
    ListNotes();

    Type('X');
    EXPECT_EQ(EditorText(editor), L"Row 1x") << "the caret starts after the last character";
    Click(platform::MouseButton::Left, 60, 20 + 36 + 10);
    EXPECT_TRUE(IsWindowVisible(native)) << "a press on the edited row keeps the editor";
    ListNotes();
    // A press on another row closes the editor and stores its text. The note of code 29 carries
    // the renamed row in lParam, here 1.
    Click(platform::MouseButton::Left, 60, 20 + 3 * 36 + 10);
    EXPECT_FALSE(IsWindowVisible(native));
    EXPECT_EQ(list->GetItemText(1), L"Row 1x");
    EXPECT_EQ(list->GetEditedItem(), -1);
    auto notes = ListNotes();
    // Searched for instead of comparing the whole list, because the click on row 3 may send notes
    // of its own.
    EXPECT_NE(std::find(notes.begin(), notes.end(), "29:0:1"), notes.end());

    // Cancelled: the text typed and taken back leaves the row as it was, without code 29.
    Click(platform::MouseButton::Right, 60, 20 + 2 * 36 + 10);
    EXPECT_EQ(list->GetEditWindow(), editor) << "the hidden editor is reused";
    Type('Y');
    Type(VK_BACK);
    ListNotes();
    // Taking the focus from the list closes the editor just as a click elsewhere does. As the text
    // is back to "Row 2", no rename may be reported.
    list->SetControlFocus(0);
    EXPECT_FALSE(IsWindowVisible(native));
    EXPECT_EQ(list->GetItemText(2), L"Row 2");
    for (const std::string& note : ListNotes())
        EXPECT_NE(note.rfind("29:", 0), 0u) << note;

    // Destroying the editor's window clears the list's pointer.
    DestroyWindow(native);
    EXPECT_EQ(list->GetEditWindow(), nullptr);
}

// One change made to five rows while "Row 2" is open in the editor with "Row 2x" typed. The name
// becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct RowChangeCase {
    const char* name;
    std::function<void(ListBoxBase&)> change;
    // The row the editor of "Row 2" edits afterwards; -1 when the change closed it.
    int editedRow;
    // The texts from top to bottom once the editor has been closed and its text stored.
    std::vector<std::wstring> rowsAfterCommit;
};

// editedRow is the index "Row 2" has after the change: a row inserted above moves it from 2 to 3,
// one deleted above moves it to 1, and the swap of 4 and 2 carries it to 4.
const RowChangeCase RowChangeCases[] = {
    { "DeleteAbove", [](ListBoxBase& list) { list.DeleteItem(1); }, 1, { L"Row 0", L"Row 2x", L"Row 3", L"Row 4" } },
    { "DeleteBelow", [](ListBoxBase& list) { list.DeleteItem(3); }, 2, { L"Row 0", L"Row 1", L"Row 2x", L"Row 4" } },
    { "DeleteTheEditedRow", [](ListBoxBase& list) { list.DeleteItem(2); }, -1,
        { L"Row 0", L"Row 1", L"Row 3", L"Row 4" } },
    { "DeleteAll", [](ListBoxBase& list) { list.DeleteAllItems(); }, -1, {} },
    { "InsertAbove", [](ListBoxBase& list) { list.InsertString(0, L"New", -1, 0); }, 3,
        { L"New", L"Row 0", L"Row 1", L"Row 2x", L"Row 3", L"Row 4" } },
    { "Swap", [](ListBoxBase& list) { list.SwapItem(4, 2); }, 4,
        { L"Row 0", L"Row 1", L"Row 4", L"Row 3", L"Row 2x" } },
};

// GoogleTest finds this overload by the type of its argument and prints the case's name instead of
// its raw bytes.
void PrintTo(const RowChangeCase& c, std::ostream* out) { *out << c.name; }

// Adds the parameter to ListBoxTest, so the tests below keep its helpers.
class ListBoxRowChangeTest : public ListBoxTest, public ::testing::WithParamInterface<RowChangeCase> { };

// Rows that come and go while "Row 2" is renamed: the text typed lands on "Row 2" wherever it
// went, and the editor stays over it; when "Row 2" itself goes, nothing is renamed.
TEST_P(ListBoxRowChangeTest, TheEditedRowMovesWithTheRowsAndNoOtherRowIsRenamed)
{
    for (const wchar_t* name : { L"DListBox", L"MListBox" }) {
        SCOPED_TRACE(name[0] == L'D' ? "DListBox" : "MListBox");
        auto* list = Create<ListBoxBase>(name);
        ASSERT_NE(list, nullptr);
        list->EnableShowEdit(1);
        Fill(list, 5);
        Paint();
        // ShowEdit opens the editor on the selected row, so the selection has to come first.
        list->SetCurSel(2);
        list->ShowEdit();
        DUI::CEditWindow* editor = list->GetEditWindow();
        ASSERT_NE(editor, nullptr);
        // Text must be pending before the change; without it no rename could land on a wrong row.
        Type('X');
        ASSERT_EQ(EditorText(editor), L"Row 2x");
        RECT before {};
        GetWindowRect(editor->GetSafeHwnd(), &before);
        ListNotes();

        GetParam().change(*list);
        EXPECT_EQ(list->GetEditedItem(), GetParam().editedRow);
        const bool open = GetParam().editedRow != -1;
        // Closing hides the editor's window without destroying it, so its handle can still be
        // asked.
        EXPECT_EQ(IsWindowVisible(editor->GetSafeHwnd()) != FALSE, open);
        if (open) {
            RECT after {};
            GetWindowRect(editor->GetSafeHwnd(), &after);
            // The shift is counted in the list's own row height, as the two classes differ:
            // inserting above moves the editor down one row, deleting above moves it up one.
            EXPECT_EQ(after.top - before.top, (GetParam().editedRow - 2) * list->GetItemHeight())
                << "the editor stays over its row";
        }
        Paint();
        // Takes the focus away, which stores the text of an editor that is still open. Where the
        // change has closed it, nothing is left to store.
        list->SetControlFocus(0);

        std::vector<std::wstring> rows;
        for (int row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(list->GetItemText(row).GetString());
        EXPECT_EQ(rows, GetParam().rowsAfterCommit);
        std::vector<std::string> renames;
        for (const std::string& note : ListNotes()) {
            if (note.rfind("29:", 0) == 0)
                renames.push_back(note);
        }
        std::vector<std::string> expected;
        // One rename is due, reported under the row's new index and not under the 2 where editing
        // began.
        if (open)
            expected.push_back("29:0:" + std::to_string(GetParam().editedRow));
        EXPECT_EQ(renames, expected);
        EXPECT_EQ(list->GetEditedItem(), -1);
        dialog.manager.RemoveControl(list);
    }
}

// The case's name ends the test's name, so a failing change shows as InsertAbove or Swap rather
// than as a number.
INSTANTIATE_TEST_SUITE_P(Changes, ListBoxRowChangeTest, ::testing::ValuesIn(RowChangeCases),
    [](const ::testing::TestParamInfo<RowChangeCase>& info) { return std::string(info.param.name); });

// A row's text too wide for the row ends in an ellipsis inside it; one that fits is centred as before.
TEST_F(ListBoxTest, DListBoxCutsARowTooWideWithAnEllipsis)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    list->SetFontWidth(14);
    list->AddString(L"HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 100L, -1);
    list->AddString(L"Row", 101L, -1);
    Paint();
    // The columns of a row that hold a pixel not of its face, each with the first and last line it is in.
    const auto ink = [this](int row) {
        // Maps each x to the first and last y where the row's face is covered. The first hit in a
        // column sets both, and later ones only move the last down. One pixel at each edge of the
        // row is left out.
        std::map<int, std::pair<int, int>> columns;
        for (int x = 21; x < 219; ++x) {
            for (int y = 20 + 36 * row + 1; y < 20 + 36 * (row + 1) - 1; ++y) {
                if (Pixel(x, y) == RowColour)
                    continue;
                auto [column, added] = columns.try_emplace(x, y, y);
                column->second.second = y;
            }
        }
        return columns;
    };
    const auto cut = ink(0);
    ASSERT_FALSE(cut.empty());
    // The text keeps a margin of 6 px on both sides of the row.
    EXPECT_GE(cut.begin()->first, 20 + 6) << "inside the row";
    EXPECT_LT(cut.rbegin()->first, 220 - 6) << "inside the row";
    // The last marks are the ellipsis's dots on the line, where a letter stands the height of the line.
    const int last = cut.rbegin()->first;
    // Looks at the last nine columns that can hold ink. A dot is at most 4 lines high there, while
    // a letter cut off in the middle would stand taller.
    for (auto column = cut.lower_bound(last - 8); column != cut.end(); ++column)
        EXPECT_LE(column->second.second - column->second.first, 3) << "column " << column->first;
    EXPECT_GE(cut.begin()->second.second - cut.begin()->second.first, 8) << "a letter";
    const auto fits = ink(1);
    ASSERT_FALSE(fits.empty());
    // The middle of the row is (20 + 220) / 2 = 120; 2 px either way allow for the shape of the
    // letters.
    EXPECT_NEAR((fits.begin()->first + fits.rbegin()->first) / 2, 120, 2) << "centred";
}

TEST_F(ListBoxTest, RightButtonOutsideTheRowsReportsNoRow)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    list->EnableShowEdit(1);
    Fill(list, 2);
    // A row is selected first so that the right press can be seen to clear it.
    list->SetCurSel(0);
    Paint();
    // Two rows end at y 20 + 72 = 92, so y 150 is inside the list but below its rows.
    Click(platform::MouseButton::Right, 60, 150);
    EXPECT_EQ(list->GetEditWindow(), nullptr);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(ListNotes(), (std::vector<std::string> { "5:-1:0" }));
    list->SetCurSel(1);
    Click(platform::MouseButton::Left, 60, 150);
    EXPECT_EQ(list->GetCurSel(), 1) << "a press on no row keeps the selection";
}

TEST_F(ListBoxTest, DragImageIsTheHoveredRowWhereItIsDrawn)
{
    auto* list = Create<DListBox>(L"DListBox");
    ASSERT_NE(list, nullptr);
    Fill(list, 10);
    // Far wider than the 300 px at which the image is capped, so row 4 tests the limit and row 3
    // the ordinary width.
    list->ModifyItemString(4, std::wstring(200, L'W').c_str());
    EXPECT_EQ(list->GetControlDropBitmap(), nullptr) << "no hover row";
    Paint();
    // Scrolled so that a row's place on screen differs from 36 times its index. An image cut from
    // the unscrolled place would show a neighbour.
    display_->Wheel(Screen(window, 60, 60), -120);
    Pump(&dialog);
    Paint();
    for (int row : { 3, 4 }) {
        // Rows begin at list top + 36 * (row - first visible) - first row offset.
        int offset = static_cast<int>((36LL * 10 - 180) * Bar(list)->GetScrollCurrentPos() / (36 * 10));
        // With the bar at 100 the offset is 180 * 100 / 360 = 50, so row 3 starts at 20 + 108 - 50
        // = 78.
        int top = 20 + 36 * row - offset;
        MoveTo(60, top + 15);
        ASSERT_EQ(list->GetHoverItem(), row);
        // Asking for the image also selects the hovered row, as the check after it shows.
        HBITMAP image = list->GetControlDropBitmap();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(list->GetCurSel(), row);
        BITMAP info {};
        ASSERT_NE(GetObjectW(image, sizeof(info), &info), 0);
        EXPECT_EQ(info.bmHeight, 36);
        if (row == 4)
            EXPECT_EQ(info.bmWidth, 300) << "long texts stop at 300 px";
        else
            EXPECT_LT(info.bmWidth, 200);
        // GetObject fills bmBits only for a DIB section, so reading pixels this way needs the list
        // to return one. The stride below is in pixels of 4 bytes, and the comparison sets the
        // alpha byte so that only the colour counts.
        const auto* pixels = static_cast<const std::uint32_t*>(info.bmBits);
        int stride = info.bmWidthBytes / 4;
        // Above and below the text: the row's own highlight frame, not its neighbours.
        for (int y : { 1, 4, 33 })
            EXPECT_EQ(pixels[y * stride + 2] | 0xFF000000u, HighlightColour) << row << " line " << y;
        // The bitmap belongs to the caller, who must delete it for each row.
        DeleteObject(image);
    }
}

TEST_F(ListBoxTest, MListBoxReportsEveryLeftPressAndRenamesOnDoubleClick)
{
    auto* list = Create<MListBox>(L"MListBox");
    ASSERT_NE(list, nullptr);
    list->EnableShowEdit(1);
    Fill(list, 3);
    list->SetFontWidth(14);
    Paint();
    // Rows are 30 px high here, so y 60 is 10 px into row 1, which covers 50 to 80.
    Click(platform::MouseButton::Left, 60, 20 + 30 + 10);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(ListNotes(), (std::vector<std::string> { "1:1:0" }));
    // Below the last row, a left press clears the selection and reports -1. DListBox keeps its
    // selection in the same case.
    Click(platform::MouseButton::Left, 60, 150);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(ListNotes(), (std::vector<std::string> { "1:-1:0" }));
    list->SetCurSel(0);
    Click(platform::MouseButton::Right, 60, 150);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_TRUE(ListNotes().empty()) << "a right release on no row sends nothing";

    // Two clicks on the same spot, with nothing between them, make the double click that opens the
    // editor.
    Click(platform::MouseButton::Left, 60, 20 + 2 * 30 + 10);
    Click(platform::MouseButton::Left, 60, 20 + 2 * 30 + 10);
    DUI::CEditWindow* editor = list->GetEditWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(list->GetEditedItem(), 2);
    RECT bounds {};
    GetWindowRect(editor->GetSafeHwnd(), &bounds);
    POINT origin = Screen(window, 0, 0);
    EXPECT_EQ(bounds.top - origin.y, 80 + 4) << "font 14 in 30 px rows: a 20 px band 4 px below the row top";
    EXPECT_EQ(bounds.bottom - bounds.top, 20);
    EXPECT_EQ(bounds.left - origin.x, 23);
    EXPECT_EQ(EditorTextColour(editor), 0x050505u) << "dark text on the near-white editor";
    Type('Z');
    ListNotes();
    // A press below the rows also stores the text. It sends a note of its own as well, so the
    // rename is searched for among them.
    Click(platform::MouseButton::Left, 60, 150);
    EXPECT_EQ(list->GetItemText(2), L"Row 2z");
    auto notes = ListNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "29:0:2"), notes.end());

    // Two rows remain and y 25 is where the first will be drawn, but the list finds no row there
    // until the next paint.
    list->DeleteItem(0);
    MoveTo(60, 25);
    EXPECT_EQ(list->GetHoverItem(), -1) << "no hit test before the list is drawn again";
}

TEST_F(ListBoxTest, EnterKeepsARenameEscapeTakesItBackAndTheEditorWearsTheColoursItWasGiven)
{
    for (const wchar_t* name : { L"DListBox", L"MListBox" }) {
        SCOPED_TRACE(name[0] == L'D' ? "DListBox" : "MListBox");
        auto* list = Create<ListBoxBase>(name);
        ASSERT_NE(list, nullptr);
        list->EnableShowEdit(1);
        // The second colour is the one for the text, as the check below reads it back.
        list->SetEditorColors(RGB(12, 15, 19), RGB(230, 233, 238));
        Fill(list, 3);
        Paint();
        list->SetCurSel(1);
        list->ShowEdit();
        DUI::CEditWindow* editor = list->GetEditWindow();
        ASSERT_NE(editor, nullptr);
        const HWND native = editor->GetSafeHwnd();
        EXPECT_EQ(EditorTextColour(editor), RGB(230, 233, 238));
        LOGFONTW font {};
        // A negative lfHeight gives the height of the characters without the extra leading, so it
        // is compared with the negated font size.
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(native, WM_GETFONT, 0, 0)), sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, -list->GetFontWidth()) << "the characters of the list's own rows";

        Type('X');
        ListNotes();
        // Enter stores the text, hides the editor and gives the focus back to the dialog's window.
        // With no mouse press involved, the rename is the only note.
        Type(VK_RETURN);
        EXPECT_FALSE(IsWindowVisible(native));
        EXPECT_EQ(GetFocus(), window);
        EXPECT_EQ(list->GetItemText(1), L"Row 1x");
        EXPECT_EQ(ListNotes(), (std::vector<std::string> { "29:0:1" }));

        // Row 1 is still selected after the rename, so the editor opens on it again.
        list->ShowEdit();
        Type('Y');
        ListNotes();
        // Escape drops the typed y, and the row keeps "Row 1x" from the first rename.
        Type(VK_ESCAPE);
        EXPECT_FALSE(IsWindowVisible(native));
        EXPECT_EQ(GetFocus(), window);
        EXPECT_EQ(list->GetItemText(1), L"Row 1x");
        EXPECT_TRUE(ListNotes().empty()) << "no rename is told";
        EXPECT_EQ(list->GetEditedItem(), -1);
        dialog.manager.RemoveControl(list);
    }
}

TEST_F(ListBoxTest, MListBoxKeepsAChosenDarkEditorColour)
{
    auto* list = Create<MListBox>(L"MListBox");
    ASSERT_NE(list, nullptr);
    // Set before the editor is opened, which then takes over this colour instead of the 0x050505
    // seen with the default one.
    list->SetTextColor(Gdiplus::Color(0xFF203080));
    list->EnableShowEdit(1);
    Fill(list, 1);
    list->SetCurSel(0);
    list->ShowEdit();
    ASSERT_NE(list->GetEditWindow(), nullptr);
    // The list's colour is ARGB and the editor's a COLORREF with red in the lowest byte, so the
    // parts are compared through RGB and not as one number.
    EXPECT_EQ(EditorTextColour(list->GetEditWindow()), RGB(0x20, 0x30, 0x80));
}

TEST_F(ListBoxTest, MListBoxIconsSitInTheirColumn)
{
    testimages::Pixels blue { 8, 8, std::vector<std::uint32_t>(64, 0xFF0000FF) };
    const std::wstring iconFile = L"list_icon_" + std::to_wstring(getpid()) + L".png";
    WriteSkin(iconFile, testimages::Png(blue));
    // The list is given the address of this local, so it must be gone before the test body ends.
    DUI::MImageList images;
    ASSERT_GE(images.AddImage((DUI::GetSkinDirectory() + iconFile.c_str()).GetString(), 1, 1), 0);
    images.SetDrawImgSize(16, 16);
    auto* list = Create<MListBox>(L"MListBox");
    ASSERT_NE(list, nullptr);
    list->SetImageList(&images);
    // The plain int is the image index: 0 is the one image added, -1 means none, and 5 is past the
    // end and must draw nothing.
    list->AddString(L"icon", 0);
    list->AddString(L"none", -1);
    list->AddString(L"beyond", 5);
    Paint();
    // The 16 px icon starts 12 px in and is centred in the 30 px row, (30 - 16) / 2 = 7 px down.
    // Its corners are therefore at offsets (12, 7) and (12 + 15, 7 + 15) = (27, 22), and the
    // pixels just left of and above the first corner must not be blue.
    EXPECT_EQ(Pixel(20 + 12, 20 + 7), 0xFF0000FFu);
    EXPECT_EQ(Pixel(20 + 27, 20 + 22), 0xFF0000FFu);
    EXPECT_NE(Pixel(20 + 11, 20 + 7), 0xFF0000FFu);
    EXPECT_NE(Pixel(20 + 12, 20 + 6), 0xFF0000FFu);
    // Reads a point that an icon in these rows would cover.
    for (int row : { 1, 2 })
        EXPECT_NE(Pixel(20 + 18, 20 + 30 * row + 14), 0xFF0000FFu) << row;
    // Removes the list while the image list it points to still exists; images is destroyed at the
    // end of this body, before the fixture is.
    dialog.manager.RemoveControl(list);
}

TEST_F(ListBoxTest, FactoriesKnowBothListsByName)
{
    auto* panel = Add(new DUI::MPanel(&dialog, 29, CRect(0, 0, 300, 300), 1));
    for (const wchar_t* name : { L"DListBox", L"MListBox" }) {
        // The 0 before the last argument creates the list hidden, which the IsVisible check
        // confirms.
        DUI::MControl* top = dialog.manager.CreateControl(&dialog, name, 30, CRect(0, 0, 50, 50), L"", 0, 1);
        EXPECT_NE(dynamic_cast<ListBoxBase*>(top), nullptr);
        EXPECT_EQ(top->IsVisible(), 0);
        // A panel creates its children through a call of its own, so both ways have to know the
        // two names.
        DUI::MControl* inPanel = panel->CreateControl(name, 31, CRect(0, 0, 50, 50), L"", 1, 0);
        EXPECT_NE(dynamic_cast<ListBoxBase*>(inPanel), nullptr);
    }
    // Names are matched with their case, and an unknown name gives null.
    EXPECT_EQ(dialog.manager.CreateControl(&dialog, L"dlistbox", 32, CRect(), L"", 1, 1), nullptr);
}

}

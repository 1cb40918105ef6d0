/*
 * Drives a combo box with simulated mouse, wheel and keyboard input on a headless display and
 * checks what it stores, shows, paints and reports. The fixture writes its own skin strips, puts
 * one combo into the dialog's window and offers helpers that fill it and open its drop-down by a
 * click. Input is queued by the display and takes effect when the dialog's messages are pumped, so
 * expectations come after a pump or a paint. Results are read from the combo, from the drop-down's
 * list, from painted pixels and from the notifications and updates the dialog records.
 */
#include "platform/window/tests/HelperThread.h"
#include "ui/controls/CComboBoxList.h"
#include "ui/controls/CComboBoxWnd.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/CScrollVertical.h"
#include "ui/core/MPanel.h"

#include <atomic>
#include <functional>
#include <thread>

namespace {

using DUI::CComboBoxList;
using DUI::CComboBoxWnd;
using DUI::MComboBox;
using platform::MouseButton;

// Size of one frame of the face; the strip holds four side by side, so it is 240 x 24 pixels.
constexpr int FaceWidth = 60;
constexpr int FaceHeight = 24;
// Differs from the frame colours of the face, so a pixel of this value can only come from the row
// strip.
constexpr DWORD RowHighlight = 0xFF3050F0;

class ComboBoxTest : public controltest::ControlWindowTest {
protected:
    void SetUp() override
    {
        // Must run first: the base sets the skin folder that WriteSkin writes into and opens the
        // window the combo is added to.
        ControlWindowTest::SetUp();
        testimages::Pixels face { 4 * FaceWidth, FaceHeight,
            std::vector<std::uint32_t>(static_cast<std::size_t>(4 * FaceWidth * FaceHeight)) };
        // The column picks the frame: x = 130 gives 130 / 60 = 2, the pressed colour.
        for (int y = 0; y < FaceHeight; ++y)
            for (int x = 0; x < 4 * FaceWidth; ++x)
                face.argb[static_cast<std::size_t>(y * 4 * FaceWidth + x)] = controltest::FrameColors[x / FaceWidth];
        WriteSkin(faceName, testimages::Png(face));
        // Two frames of 10 x 10 in one colour, 200 pixels in all, so a lit row has the same colour
        // whichever frame is drawn.
        testimages::Pixels rows { 2 * 10, 10, std::vector<std::uint32_t>(200, RowHighlight) };
        WriteSkin(rowsName, testimages::Png(rows));
        // The combo is 160 wide and 30 high with id 7; the positions and the notification id
        // expected below follow from these numbers.
        combo = Add(new MComboBox(&dialog, 7, CRect(20, 20, 180, 50), 1, 1));
        combo->SetImage(faceName.c_str(), 4);
    }
    // Appends without clearing, so a test that refills calls DelAllItems first. Row i reads "Item
    // i" and carries the data 100 + i, which keeps data and index apart.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            combo->AddItem((L"Item " + std::to_wstring(i)).c_str(), 100 + i, nullptr, Gdiplus::Color(0));
    }
    // Takes points relative to any window, the drop-down included, and hides the base's ClickAt,
    // which knows only the dialog's window.
    void ClickAt(HWND target, int x, int y)
    {
        display_->Click(MouseButton::Left, Screen(target, x, y));
        Pump(&dialog);
    }
    // Clicks the middle of the combo, so it opens a closed drop-down but closes an open one.
    // Returns null when none is open afterwards. The row strip is set again at each opening,
    // because closing leaves the combo without a drop-down.
    CComboBoxWnd* Open()
    {
        ClickAt(window, 100, 35);
        CComboBoxWnd* dropDown = combo->GetDropDown();
        if (dropDown && dropDown->GetList())
            dropDown->GetList()->SetImage(rowsName.c_str(), 2);
        // Handles whatever setting the image has queued, so the caller meets a settled window.
        Pump(&dialog);
        return dropDown;
    }
    // The result is in screen coordinates, to be compared with points that Screen has converted.
    CRect WindowRectOf(HWND target)
    {
        CRect rect;
        GetWindowRect(target, &rect);
        return rect;
    }
    // The drop-down's list starts 6 pixels down; rows are 30 pixels high.
    static int RowCentre(int row) { return 6 + 30 * row + 15; }

    // WriteSkin also notes the name for TearDown, which deletes the file.
    const std::wstring faceName = L"combo_face_" + std::to_wstring(getpid()) + L".png";
    const std::wstring rowsName = L"combo_rows_" + std::to_wstring(getpid()) + L".png";
    // Registered with the dialog's manager by Add; a test that swaps the control must update this
    // pointer too.
    MComboBox* combo = nullptr;
};

TEST_F(ComboBoxTest, ItemOperationsKeepTheListAndSelectionConsistent)
{
    EXPECT_EQ(combo->InsertItem(0, L"a", 1, nullptr, Gdiplus::Color(0)), -1) << "an empty list takes only -1";
    EXPECT_EQ(combo->AddItem(L"a", 1, nullptr, Gdiplus::Color(0)), 0);
    combo->AddItem(L"c", 3, L"icon.png", Gdiplus::Color(0xFF112233));
    combo->AddItem(L"d", 4, nullptr, Gdiplus::Color(0));
    EXPECT_EQ(combo->InsertItem(1, L"b", 2, nullptr, Gdiplus::Color(0)), 3) << "the last index, wherever inserted";
    // With four items, 5 lies past the end; together with -2 below it shows that a refused insert
    // returns -1 and leaves the count at 4.
    EXPECT_EQ(combo->InsertItem(5, L"x", 9, nullptr, Gdiplus::Color(0)), -1);
    EXPECT_EQ(combo->InsertItem(-2, L"x", 9, nullptr, Gdiplus::Color(0)), -1);
    ASSERT_EQ(combo->GetItemCount(), 4);
    // Finding a, b, c, d in order proves that "b" went in at index 1, although the call returned
    // 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo->GetItemText(i), CString(std::wstring(1, static_cast<wchar_t>(L'a' + i)).c_str())) << i;

    struct Case {
        const char* what;
        // Called in the loop below and not while the table is built, so the cases run in table
        // order and the last one can count what the deletions left.
        std::function<long()> call;
        long expected;
    };
    const Case cases[] = {
        { "data of an invalid index", [&] { return combo->GetItemData(-1); }, 0 },
        { "data set at -1", [&] { return static_cast<long>(combo->SetItemData(-1, 5)); }, 0 },
        { "data set past the end", [&] { return static_cast<long>(combo->SetItemData(4, 5)); }, 0 },
        { "no selection has no data", [&] { return combo->GetCurData(); }, 0 },
        { "selecting the count", [&] { return static_cast<long>(combo->SetCurSel(4)); }, 0 },
        { "selecting none", [&] { return static_cast<long>(combo->SetCurSel(-1)); }, 1 },
        { "finding data", [&] { return static_cast<long>(combo->FindData(3)); }, 2 },
        { "finding missing data", [&] { return static_cast<long>(combo->FindData(42)); }, -1 },
        { "deleting -1", [&] { return static_cast<long>(combo->DeleteItem(-1)); }, 1 },
        { "deleting the count", [&] { return static_cast<long>(combo->DeleteItem(4)); }, 0 },
        { "nothing was deleted", [&] { return static_cast<long>(combo->GetItemCount()); }, 4 },
    };
    for (const Case& check : cases)
        EXPECT_EQ(check.call(), check.expected) << check.what;

    // Emptied so that the check for silence covers just the two SelectData calls. Data 3 belongs
    // to "c" at index 2.
    dialog.notifications.clear();
    EXPECT_EQ(combo->SelectData(3), 1);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetTitle(), CString(L"c"));
    EXPECT_EQ(combo->GetCurData(), 3);
    EXPECT_EQ(combo->SelectData(42), 0);
    EXPECT_EQ(combo->GetCurSel(), 2) << "no match keeps the selection";
    EXPECT_TRUE(dialog.notifications.empty()) << "selecting from code notifies nobody";

    dialog.updates.clear();
    EXPECT_EQ(combo->SetItemText(2, L"c"), 1);
    EXPECT_TRUE(dialog.updates.empty()) << "the same text asks for no repaint";
    EXPECT_EQ(combo->SetItemText(2, L"C"), 1);
    EXPECT_EQ(combo->GetTitle(), CString(L"C")) << "the selected item's text is shown";
    EXPECT_FALSE(dialog.updates.empty());

    EXPECT_EQ(combo->DeleteItem(2), 1);
    EXPECT_EQ(combo->GetCurSel(), 2) << "deleting keeps the selection index";
    EXPECT_EQ(combo->GetTitle(), CString(L"C")) << "and the shown text";
    // The rows are now a, b, d: index 2 has come to mean "d" while the title still reads "C".
    EXPECT_EQ(combo->GetItemText(2), CString(L"d"));

    // "d" at index 2 and "e" at index 3 now share the data 4.
    combo->AddItem(L"e", 4, nullptr, Gdiplus::Color(0));
    EXPECT_EQ(combo->SelectData(4), 1);
    EXPECT_EQ(combo->GetCurSel(), 2) << "equal data selects the first";

    EXPECT_EQ(combo->DelAllItems(), 1);
    EXPECT_EQ(combo->GetItemCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
    EXPECT_TRUE(combo->GetTitle().IsEmpty());
}

TEST_F(ComboBoxTest, DropDownOpensBelowWithAtMostEightRows)
{
    struct Case {
        int items;
        int height;
        bool scrollBar;
    };
    // Eight and nine items sit on either side of the row limit. The height is 12 + 30 * min(items,
    // 8): three items give 102, and both nine and twelve give 252.
    for (const Case& check : { Case { 0, 12, false }, Case { 3, 102, false }, Case { 8, 252, false },
             Case { 9, 252, true }, Case { 12, 252, true } }) {
        SCOPED_TRACE(check.items);
        combo->DelAllItems();
        Fill(check.items);
        CComboBoxWnd* dropDown = Open();
        ASSERT_NE(dropDown, nullptr);
        CRect rect = WindowRectOf(dropDown->GetSafeHwnd());
        // The combo ends at y = 50, so the drop-down starts two pixels below it, flush with its
        // left edge.
        POINT anchor = Screen(window, 20, 52);
        EXPECT_EQ(rect.left, anchor.x);
        EXPECT_EQ(rect.top, anchor.y);
        EXPECT_EQ(rect.Width(), 160);
        EXPECT_EQ(rect.Height(), check.height);
        EXPECT_TRUE(IsWindowVisible(dropDown->GetSafeHwnd()));
        EXPECT_EQ(GetActiveWindow(), dropDown->GetSafeHwnd());
        CComboBoxList* list = dropDown->GetList();
        ASSERT_NE(list, nullptr);
        // The list is inset by 3 pixels at the sides and 6 at top and bottom, which accounts for
        // the fixed 12 in the height; with no items it has no height.
        EXPECT_EQ(list->GetRect(), CRect(3, 6, 157, check.height - 6));
        EXPECT_EQ(list->GetItemCount(), check.items);
        auto* bar = static_cast<DUI::CScrollVertical*>(list->GetScrollVertical());
        EXPECT_EQ(bar->IsVisible() != 0, check.scrollBar);
        if (check.scrollBar) {
            // The range covers all rows and not just the hidden ones: nine items make 270 pixels
            // against a list 240 high.
            EXPECT_EQ(bar->GetScrollMaxRange(), 30 * check.items);
        }
        EXPECT_EQ(combo->GetState(), MComboBox::StateHover);
        EXPECT_FALSE(combo->IsDropDownFlagSet()) << "the release that opened it clears the flag";
        // Closes the drop-down before the next case, whose opening click would otherwise close it
        // instead.
        display_->PressKey(VK_ESCAPE);
        Pump(&dialog);
        EXPECT_EQ(combo->GetDropDown(), nullptr);
    }
}

TEST_F(ComboBoxTest, ARowIsChosenByMouseAndTheDropDownCloses)
{
    Fill(5);
    CComboBoxWnd* dropDown = Open();
    ASSERT_NE(dropDown, nullptr);
    // Kept apart from the object, since the handle can still be tested with IsWindow once the
    // drop-down has closed.
    HWND popup = dropDown->GetSafeHwnd();
    display_->MoveMouse(Screen(popup, 40, RowCentre(1)));
    Pump(&dialog);
    EXPECT_EQ(dropDown->GetList()->GetHoverRow(), 1);
    EXPECT_EQ(display_->PixelAt(popup, 40, RowCentre(1)), RowHighlight) << "the row under the pointer is lit";
    EXPECT_NE(display_->PixelAt(popup, 40, RowCentre(0)), RowHighlight);

    // Pressed over row 2, released elsewhere in the drop-down: row 2 is chosen.
    display_->MoveMouse(Screen(popup, 40, RowCentre(2)));
    display_->PressButton(MouseButton::Left, Screen(popup, 40, RowCentre(2)));
    display_->MoveMouse(Screen(popup, 40, RowCentre(4)));
    display_->ReleaseButton(MouseButton::Left, Screen(popup, 40, RowCentre(4)));
    Pump(&dialog);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetTitle(), CString(L"Item 2"));
    // Stops the test here if the count is wrong, as the lines below index the first entry. Its
    // wParam carries the chosen row.
    ASSERT_EQ(dialog.notifications.size(), 1u);
    EXPECT_EQ(dialog.notifications[0].id, 7u);
    EXPECT_EQ(dialog.notifications[0].code, 2u);
    EXPECT_EQ(dialog.notifications[0].wParam, 2u);
    EXPECT_EQ(dialog.notifications[0].lParam, 0);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    EXPECT_FALSE(combo->IsDropDownFlagSet());
    EXPECT_EQ(GetActiveWindow(), window) << "the owner is active again";

    // A press below the rows chooses nothing.
    combo->DelAllItems();
    Fill(2);
    dialog.notifications.clear();
    dropDown = Open();
    ASSERT_NE(dropDown, nullptr);
    // Two rows end at 6 + 60 = 66 and the drop-down at 72, so y = 69 hits the margin under the
    // last row.
    ClickAt(dropDown->GetSafeHwnd(), 40, 69);
    EXPECT_TRUE(dialog.notifications.empty());
    EXPECT_NE(combo->GetDropDown(), nullptr);
}

TEST_F(ComboBoxTest, KeyboardMovesChoosesAndCancels)
{
    Fill(12);
    CComboBoxWnd* dropDown = Open();
    ASSERT_NE(dropDown, nullptr);
    CComboBoxList* list = dropDown->GetList();
    // No row is highlighted at first, so the first press lands on row 0 and the tenth on row 9,
    // beyond the eight that fit.
    for (int i = 0; i < 10; ++i)
        display_->PressKey(VK_DOWN);
    Pump(&dialog);
    EXPECT_EQ(list->GetHoverRow(), 9);
    EXPECT_GT(list->GetScrollVertical()->IsVisible(), 0);
    EXPECT_GT(static_cast<DUI::CScrollVertical*>(list->GetScrollVertical())->GetScrollCurrentPos(), 0)
        << "the highlighted row is scrolled into view";
    // Both keys are queued before the pump and handled in order: up to row 8, then that row is
    // chosen.
    display_->PressKey(VK_UP);
    display_->PressKey(VK_RETURN);
    Pump(&dialog);
    EXPECT_EQ(combo->GetCurSel(), 8);
    ASSERT_EQ(dialog.notifications.size(), 1u);
    EXPECT_EQ(dialog.notifications[0].wParam, 8u);
    EXPECT_EQ(combo->GetDropDown(), nullptr);

    dialog.notifications.clear();
    ASSERT_NE(Open(), nullptr);
    // Moves the highlight before cancelling, so an unchanged selection of 8 shows that moving
    // alone chooses nothing.
    display_->PressKey(VK_DOWN);
    display_->PressKey(VK_ESCAPE);
    Pump(&dialog);
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    EXPECT_TRUE(dialog.notifications.empty());
    EXPECT_EQ(combo->GetCurSel(), 8);
    EXPECT_FALSE(combo->IsDropDownFlagSet());
}

TEST_F(ComboBoxTest, TheDropDownClosesWhenTheUserLooksElsewhere)
{
    Fill(4);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "a press on the desktop",
            [&] {
                display_->Click(MouseButton::Left, { 900, 700 });
            } },
        { "a press elsewhere in the owner", [&] { ClickAt(window, 300, 250); } },
        { "another application", [&] { display_->ActivateOtherApplication(); } },
        { "the owner moving", [&] { SetWindowPos(window, nullptr, 140, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER); } },
        { "the user moving the owner",
            [&] {
                display_->MoveByUser(window, { 60, 80 });
            } },
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        // An earlier case may have left another application active; each opening starts from an
        // active owner. Moves of the owner do no harm, because Open converts its point from the
        // window's current position.
        SetActiveWindow(window);
        CComboBoxWnd* dropDown = Open();
        ASSERT_NE(dropDown, nullptr);
        HWND popup = dropDown->GetSafeHwnd();
        check.act();
        Pump(&dialog);
        EXPECT_FALSE(IsWindow(popup));
        EXPECT_FALSE(combo->IsDropDownFlagSet());
        // Never cleared inside the loop, so a notification from any earlier case would show here
        // as well.
        EXPECT_TRUE(dialog.notifications.empty()) << "closing chooses nothing";
    }
}

TEST_F(ComboBoxTest, ClickingTheComboWhileOpenClosesTheDropDownForGood)
{
    Fill(3);
    ASSERT_NE(Open(), nullptr);
    ClickAt(window, 100, 35);
    EXPECT_EQ(combo->GetDropDown(), nullptr);
    EXPECT_FALSE(combo->IsDropDownFlagSet()) << "the release clears the flag";
    EXPECT_EQ(GetActiveWindow(), window);
    ASSERT_NE(Open(), nullptr) << "the next click opens it again";
}

TEST_F(ComboBoxTest, AWheelOverTheDropDownScrollsOnlyRowsThatDoNotFit)
{
    Fill(3);
    CComboBoxWnd* dropDown = Open();
    ASSERT_NE(dropDown, nullptr);
    // Asked directly for its return value: with three rows there is nothing to scroll, and the
    // list answers 0.
    EXPECT_EQ(dropDown->GetList()->OnControlScroll(0, 1, CPoint(20, 20)), 0);
    display_->PressKey(VK_ESCAPE);
    Pump(&dialog);

    combo->DelAllItems();
    Fill(20);
    dropDown = Open();
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(dropDown->GetList()->GetFirstVisibleRow(), 0);
    // One wheel notch towards the user, which scrolls down. Twenty rows need 600 pixels and 240
    // are shown.
    display_->Wheel(Screen(dropDown->GetSafeHwnd(), 40, 60), -120);
    Pump(&dialog);
    // Forces a paint at once, so the first visible row is read after the list has been drawn at
    // its new position.
    InvalidateRect(dropDown->GetSafeHwnd(), nullptr, FALSE);
    UpdateWindow(dropDown->GetSafeHwnd());
    EXPECT_GT(dropDown->GetList()->GetFirstVisibleRow(), 0);
}

// Passes repaint requests on to the window without recording them, as a dialog does from any thread.
class ForwardingOwner : public DUI::MObject {
public:
    explicit ForwardingOwner(DUI::PaintManager& manager)
        : m_manager(manager)
    {
    }
    // Runs on whichever thread calls it, so a change made by the worker below may arrive here on
    // the worker's thread.
    LRESULT OnControlUpdate(CRect rect, int flag, DUI::MControl* control) override
    {
        return m_manager.OnControlUpdate(rect, flag, control);
    }

private:
    // Only referenced: the manager must outlive this object, as the fixture's dialog does for an
    // owner local to a test.
    DUI::PaintManager& m_manager;
};

TEST_F(ComboBoxTest, ItemsChangedFromAnotherThreadWhileOpenDoNotTear)
{
    ForwardingOwner owner(dialog.manager);
    // Replaces the fixture's combo with one of the same id and place whose repaint requests go to
    // the forwarding owner.
    dialog.manager.RemoveControl(combo);
    combo = Add(new MComboBox(&owner, 7, CRect(20, 20, 180, 50), 1, 1));
    Fill(4);
    std::atomic<bool> stop { false };
    testing_support::HelperThread worker("fills the combo box", [&] {
        // The round limit ends the worker even if the stop flag is never raised.
        for (int round = 0; !stop && round < 5000; ++round) {
            std::this_thread::yield();
            combo->AddItem(L"worker", round, nullptr, Gdiplus::Color(0));
            // Only the worker changes items while it runs, so the count cannot shift between
            // reading it and selecting the last row.
            combo->SetCurSel(combo->GetItemCount() - 1);
            // Tested after each single addition, so the list grows to 31 at most before it is
            // emptied; the bound checked while the drop-down is open rests on this.
            if (combo->GetItemCount() > 30) {
                combo->DeleteItem(0);
                combo->DelAllItems();
            }
        }
    });
    for (int round = 0; round < 6; ++round) {
        CComboBoxWnd* dropDown = Open();
        // A round in which nothing opened is passed over; the aim is to overlap opening, painting
        // and closing with the worker's changes.
        if (dropDown) {
            EXPECT_LE(dropDown->GetList()->GetItemCount(), 31);
            // Stays queued until the pump inside Paint, which closes the drop-down before the next
            // round clicks.
            display_->PressKey(VK_ESCAPE);
        }
        Paint();
    }
    stop = true;
    // The title and the selection are read in separate calls, so the worker must have ended first.
    // If its last round emptied the list, the selection is -1 and both texts are expected to be
    // empty.
    worker.Join();
    EXPECT_EQ(combo->GetTitle(), combo->GetItemText(combo->GetCurSel()));
    // The combo holds the address of a local owner, so it has to leave the manager before this
    // function returns.
    dialog.manager.RemoveControl(combo);
}

TEST_F(ComboBoxTest, TheFaceShowsItsStateAndTheTextInTheStateColour)
{
    combo->AddItem(L"MMMMMM", 1, nullptr, Gdiplus::Color(0));
    combo->SetCurSel(0);
    combo->SetTextColorEx(Gdiplus::Color(0xFFFFFF00), Gdiplus::Color(0xFF00FFFF));
    combo->SetFont(DUI::Manager::GetFontName(), 18, Gdiplus::FontStyleBold);
    // Counts matching pixels in an area of 80 x 22 inside the combo, clear of its edges, so the
    // exact glyph shapes do not matter.
    auto countText = [&](auto matches) {
        int count = 0;
        for (int y = 24; y < 46; ++y)
            for (int x = 60; x < 140; ++x)
                count += matches(Pixel(x, y)) ? 1 : 0;
        return count;
    };
    auto yellow = [](DWORD p) { return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; };
    // Accepts mid-grey around 0x80 in each channel. The disabled frame is 0x64 and falls below the
    // range, so the face itself is not counted as text.
    auto grey = [](DWORD p) {
        int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 0x70 && r < 0x90 && g > 0x70 && g < 0x90 && b > 0x70 && b < 0x90;
    };
    Paint();
    // Two pixels inside the combo's corner, away from the text, where the bare frame shows.
    EXPECT_EQ(Pixel(22, 22), controltest::FrameColors[0]);
    EXPECT_GT(countText(yellow), 10) << "the text in the text colour";

    display_->MoveMouse(Screen(window, 100, 35));
    Pump(&dialog);
    Paint();
    EXPECT_EQ(Pixel(22, 22), controltest::FrameColors[1]);
    EXPECT_GT(countText(yellow), 10);

    // The pointer still rests on the combo, so this also shows that the disabled frame takes
    // precedence over hover.
    combo->SetEnabled(0);
    Paint();
    EXPECT_EQ(combo->GetState(), MComboBox::StateDisabled);
    EXPECT_EQ(Pixel(22, 22), controltest::FrameColors[3]);
    EXPECT_EQ(countText(yellow), 0);
    EXPECT_GT(countText(grey), 10) << "the disabled text colour";
    ClickAt(window, 100, 35);
    EXPECT_EQ(combo->GetDropDown(), nullptr) << "a disabled combo ignores the mouse";
}

TEST_F(ComboBoxTest, BothFactoriesMakeTheComboAndTheMenuItemByName)
{
    for (const wchar_t* name : { L"MComboBox", L"CComboBoxList", L"MenuItem" }) {
        DUI::MControl* control = dialog.manager.CreateControl(1, &dialog, name, 90, CRect(0, 0, 10, 10), L"", 1, 1);
        ASSERT_NE(control, nullptr) << CString(name).GetString();
        EXPECT_EQ(control->GetControlID(), 90u);
        dialog.manager.RemoveControl(control);
    }
    // Names are matched by case: the lower-case spelling yields null.
    EXPECT_EQ(dialog.manager.CreateControl(1, &dialog, L"mcombobox", 90, CRect(), L"", 1, 1), nullptr);
    auto* panel = Add(new DUI::MPanel(&dialog, 91, CRect(0, 0, 100, 100), 1));
    EXPECT_NE(panel->CreateControl(L"MComboBox", 3, CRect(0, 0, 50, 20), L"", 1, 1), nullptr);
    EXPECT_NE(panel->CreateControl(L"MenuItem", 4, CRect(0, 20, 50, 40), L"Open", 1, 1), nullptr);
    // The panel's factory refuses the bare list, which the manager's factory created above.
    EXPECT_EQ(panel->CreateControl(L"CComboBoxList", 5, CRect(), L"", 1, 1), nullptr);
}

}

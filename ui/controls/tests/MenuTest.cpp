/*
 * Opens MenuWnd pop-ups over a test window and checks their layout, drawing, choices and closing.
 * OpenMenu creates the menu hidden, a test fills it, and Show displays it; display input or a
 * direct OnMessage call then drives it. PumpMenu delivers the queued messages and collects those
 * the menu posts to its owner in posted. A finished menu destroys its own window, so tests ask
 * IsWindow about the saved handle and do not touch the menu object again.
 */
#include "platform/base/tests/WaitDeadline.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/MenuWnd.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/Manager.h"

#include <functional>

namespace {

using DUI::MenuItem;
using DUI::MenuWnd;
using platform::MouseButton;

// Message number given to Create; the menu posts it to the owner, with the item's id in lParam.
constexpr UINT MenuMessage = 1709;

struct Posted {
    WPARAM wParam;
    LPARAM lParam;
};

// Holds one top-level menu at a time: OpenMenu overwrites menuWindow, so an earlier menu has to be
// closed first. posted is not cleared between menus, which is why later counts in a test build on
// earlier ones.
class MenuTest : public controltest::ControlWindowTest {
protected:
    // A menu at (200, 150) on the screen, in the library's face so that titles draw.
    MenuWnd* OpenMenu(int width = 200)
    {
        auto* menu = new MenuWnd(&dialog);
        menu->SetMenuFont(DUI::Manager::GetFontName(), 14, 0);
        // The menu is deleted here only when Create fails; afterwards its life is tied to its
        // window.
        if (!menu->Create(window, CPoint(200, 150), MenuMessage, width)) {
            delete menu;
            return nullptr;
        }
        menu->GetPaintManager().AddTempFont(
            DUI::Manager::GetFontName(), L"/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
        menuWindow = menu->GetSafeHwnd();
        return menu;
    }
    void Show(MenuWnd* menu)
    {
        menu->ShowWindow(SW_SHOW);
        PumpMenu();
    }
    // Dispatches everything, keeping the menu messages that reach the owner.
    void PumpMenu()
    {
        // Two guards against a hang: the deadline object covers the whole call, and the loop stops
        // after 2000 messages even if handling them keeps queueing more.
        const testing_support::WaitDeadline stuck;
        MSG message;
        for (int i = 0; i < 2000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            // The owner's copy is recorded instead of dispatched, so the dialog itself does not
            // get it.
            if (message.hwnd == window && message.message == MenuMessage) {
                posted.push_back({ message.wParam, message.lParam });
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Press and release are both queued before the messages are pumped. The target may be the
    // menu, a sub-menu or the owner window.
    void ClickMenu(HWND target, int x, int y)
    {
        display_->Click(MouseButton::Left, Screen(target, x, y));
        PumpMenu();
    }
    CRect WindowRectOf(HWND target)
    {
        CRect rect;
        GetWindowRect(target, &rect);
        return rect;
    }
    // Item rows start 6 pixels down and are 25 pixels high.
    static int RowCentre(int row) { return 6 + 25 * row + 12; }
    void TearDown() override
    {
        // A test may leave its menu open; it is closed before the base fixture takes the owner
        // window down. A null or already destroyed handle fails IsWindow and is skipped.
        if (IsWindow(menuWindow))
            DestroyWindow(menuWindow);
        ControlWindowTest::TearDown();
    }

    HWND menuWindow = nullptr;
    std::vector<Posted> posted;
};

TEST_F(MenuTest, ItemsStackAndTheMenuSizesItselfToThem)
{
    MenuWnd* menu = OpenMenu(300);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(IsWindowVisible(menuWindow)) << "the opener shows it once filled";
    menu->AddMenu(L"First", 101, L"", 0, -1);
    // This one uses the overload that takes a number where the others pass an image name.
    menu->AddMenu(L"Second", 102, -1, 0, -1);
    menu->AddMenu(L"Third", 103, L"", 0, -1);
    // 87 is 6 + 3 × 25 + 6, three rows with a margin above and below. The second row therefore
    // starts at 6 + 25 = 31.
    EXPECT_EQ(WindowRectOf(menuWindow), CRect(200, 150, 500, 150 + 87));
    EXPECT_EQ(menu->GetItem(102)->GetRect(), CRect(2, 31, 298, 56));
    EXPECT_EQ(menu->GetItem(101)->GetTextInset(), 5);
    EXPECT_EQ(menu->GetItem(101)->GetImage(), nullptr) << "no icon";

    DestroyWindow(menuWindow);
    menu = OpenMenu(300);
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"First", 101, L"", 0, -1);
    menu->AddMenu(L"Second", 102, L"", 0, -1);
    menu->AddSeparator(104, L"");
    menu->AddMenu(L"Third", 103, L"", 0, -1);
    // The separator adds 4 pixels to the 87 of three rows. Its line lies at y 57, one pixel below
    // the end of the second row at 56.
    EXPECT_EQ(WindowRectOf(menuWindow).Height(), 91);
    EXPECT_EQ(menu->GetItem(104)->GetRect(), CRect(6, 57, 299, 58)) << "a one-pixel line";
    EXPECT_TRUE(menu->GetItem(104)->IsSeparator());

    menu->SetItemVisible(L"Second", 0);
    // One row less: 91 - 25 = 66. Items are addressed by title here and by id in GetItem, so
    // renaming an item changes how the title-based calls find it.
    EXPECT_EQ(WindowRectOf(menuWindow).Height(), 66) << "a hidden item takes no space";
    EXPECT_EQ(menu->GetItem(102)->GetRect(), CRect(0, 0, 0, 0));
    menu->SetItemTitle(L"Third", L"Last");
    EXPECT_EQ(menu->GetItem(103)->GetControlTitle(), CString(L"Last"));
    menu->SetItemEnable(L"First", 0);
    EXPECT_FALSE(menu->GetItem(101)->IsEnabled());
    menu->SetItemEnable(L"First", 1);
    EXPECT_TRUE(menu->GetItem(101)->IsEnabled()) << "enabling enables";
}

TEST_F(MenuTest, HoverLightsTheItemAndAClickPostsItToTheOwnerAndCloses)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"Open", 104, L"", 0, -1);
    menu->AddMenu(L"Delete", 105, L"", 0, -1);
    Show(menu);
    EXPECT_EQ(GetActiveWindow(), menuWindow);

    // Row 1 has its centre at y 6 + 25 + 12 = 43. RowCentre counts rows of 25 pixels, so it does
    // not hold below a separator.
    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    EXPECT_TRUE(menu->GetItem(105)->IsHover());
    EXPECT_FALSE(menu->GetItem(104)->IsHover());
    // The hovered row is lit in the library's one accent.
    const DWORD highlight = DUI::Manager::GetSelectColor().GetValue();
    EXPECT_EQ(display_->PixelAt(menuWindow, 4, RowCentre(1)), highlight);
    EXPECT_NE(display_->PixelAt(menuWindow, 4, RowCentre(0)), highlight);

    // A press is posted too, and the menu stays.
    display_->PressButton(MouseButton::Left, Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    EXPECT_TRUE(IsWindow(menuWindow));
    // Passes a notification with code 1 straight to the menu. Together with the real press before
    // it, posted holds a single entry and the menu is still open.
    menu->OnMessage(105, 1, 0, 0);
    PumpMenu();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(IsWindow(menuWindow)) << "only a click closes";

    display_->ReleaseButton(MouseButton::Left, Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    // The release adds the second entry, the actual choice: wParam 0 and the item's id 105 in
    // lParam. The menu then closes and activation returns to the owner.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].wParam, 0u);
    EXPECT_EQ(posted[1].lParam, 105);
    EXPECT_FALSE(IsWindow(menuWindow));
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(MenuTest, ThePressMayStartOnAnotherItem)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"Open", 104, L"", 0, -1);
    menu->AddMenu(L"Delete", 105, L"", 0, -1);
    Show(menu);
    // The three inputs are queued and pumped together. The item under the release counts, not the
    // one under the press.
    display_->PressButton(MouseButton::Left, Screen(menuWindow, 100, RowCentre(0)));
    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(1)));
    display_->ReleaseButton(MouseButton::Left, Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 105);
}

TEST_F(MenuTest, KeyboardMovesOverSeparatorsAndDisabledItemsAndChooses)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"One", 1, L"", 0, -1);
    menu->AddSeparator(2, L"");
    menu->AddMenu(L"Two", 3, L"", 0, -1);
    menu->AddMenu(L"Three", 4, L"", 0, -1);
    menu->SetItemEnable(L"Two", 0);
    Show(menu);
    struct Step {
        UINT key;
        UINT highlighted;
    };
    // Only items 1 and 4 can be reached, since 2 is a separator and 3 is disabled. Down goes 1, 4
    // and wraps to 1; Up wraps back to 4.
    for (const Step& step : { Step { VK_DOWN, 1 }, Step { VK_DOWN, 4 }, Step { VK_DOWN, 1 }, Step { VK_UP, 4 } }) {
        display_->PressKey(step.key);
        PumpMenu();
        ASSERT_NE(menu->GetHighlightedItem(), nullptr);
        EXPECT_EQ(menu->GetHighlightedItem()->GetControlID(), step.highlighted);
    }
    display_->PressKey(VK_RETURN);
    PumpMenu();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 4);
    EXPECT_FALSE(IsWindow(menuWindow));

    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"One", 1, L"", 0, -1);
    Show(menu);
    // Left has no parent menu to return to here, so it does nothing. Escape closes without a
    // choice, and posted keeps the single entry from the first menu.
    display_->PressKey(VK_LEFT);
    PumpMenu();
    EXPECT_TRUE(IsWindow(menuWindow)) << "Left leaves a top menu open";
    display_->PressKey(VK_ESCAPE);
    PumpMenu();
    EXPECT_FALSE(IsWindow(menuWindow));
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(MenuTest, CheckableItemsToggleWhenChosen)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddCheckMenu(L"Start with the system", 21, 1);
    menu->AddMenu(L"Plain", 22, L"", 0, -1);
    MenuItem* check = menu->GetItem(21);
    EXPECT_EQ(check->GetCheck(), 1);
    // A checked item starts in StatePressed, but state and check are separate: after a hover the
    // state is StateNormal while GetCheck still gives 1. Ask GetCheck, not the state, whether an
    // item is checked.
    EXPECT_EQ(check->GetState(), MenuItem::StatePressed);
    EXPECT_EQ(menu->GetItem(22)->SetCheck(1), 0) << "a plain item has no check";
    EXPECT_EQ(menu->GetItem(22)->GetCheck(), 0);
    Show(menu);
    // Counts the pixels in the left part of row 0 that differ from the background, sampled at x 1,
    // left of where the rows begin. The box ends at y 29 and row 1 starts at 31, so a highlight on
    // row 1 is not counted.
    auto tickPixels = [&] {
        DWORD background = display_->PixelAt(menuWindow, 1, RowCentre(0));
        int count = 0;
        for (int y = 8; y < 30; ++y)
            for (int x = 4; x < 24; ++x)
                count += display_->PixelAt(menuWindow, x, y) != background ? 1 : 0;
        return count;
    };
    EXPECT_GT(tickPixels(), 6) << "a tick beside the checked item";

    // Hovered and left again, the item looks normal but stays checked.
    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(0)));
    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    EXPECT_EQ(check->GetState(), MenuItem::StateNormal);
    EXPECT_EQ(check->GetCheck(), 1);

    menu->SetItemCheck(L"Start with the system", 0);
    EXPECT_EQ(check->GetCheck(), 0);
    // Forces a repaint, since tickPixels reads what was last drawn.
    InvalidateRect(menuWindow, nullptr, FALSE);
    UpdateWindow(menuWindow);
    EXPECT_EQ(tickPixels(), 0) << "the tick is gone";

    // Chosen, it toggles before the menu goes.
    menu->OnMessage(21, DUI::NotifyActionDone, 0, 0);
    // Read before PumpMenu on purpose: the toggle has already happened inside OnMessage, whereas
    // pumping closes the menu and check must not be used after that.
    EXPECT_EQ(check->GetCheck(), 1);
    PumpMenu();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 21);
    EXPECT_FALSE(IsWindow(menuWindow));
}

TEST_F(MenuTest, DisabledItemsShowGreyAndIgnoreTheMouse)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"Off", 31, L"", 0, -1);
    MenuItem* item = menu->GetItem(31);
    // Has to come before SetCheck, because a plain item refuses a check, as the test above shows.
    item->SetCheckable(1);
    item->SetCheck(1);
    item->SetControlEnabled(0);
    EXPECT_EQ(item->GetState(), MenuItem::StateDisabled);
    // SetCheck returns the check the item ends up with, so a refused change shows as the old
    // value.
    EXPECT_EQ(item->SetCheck(0), 1) << "a disabled item keeps its check";
    Show(menu);
    ClickMenu(menuWindow, 100, RowCentre(0));
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(IsWindow(menuWindow));
    item->SetControlEnabled(1);
    EXPECT_EQ(item->GetState(), MenuItem::StatePressed) << "enabled again, checked";
}

TEST_F(MenuTest, ASubMenuOpensBesideItsItemAndItsChoiceClosesEveryMenu)
{
    MenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    menu->AddMenu(L"Record", 41, L"", 0, -1);
    MenuWnd* insert = menu->AddPopupMenu(L"Insert", 42);
    ASSERT_NE(insert, nullptr);
    insert->AddMenu(L"Left button", 51, L"", 0, -1);
    insert->AddMenu(L"Right button", 52, L"", 0, -1);
    // The sub-menu's window exists as soon as AddPopupMenu returns, but stays hidden until its
    // item is hovered, clicked or opened by key. The handle is kept for checks after the menus are
    // gone.
    HWND subWindow = insert->GetSafeHwnd();
    EXPECT_TRUE(menu->GetItem(42)->IsPopup());
    Show(menu);
    EXPECT_FALSE(IsWindowVisible(subWindow));

    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(1)));
    PumpMenu();
    ASSERT_TRUE(IsWindowVisible(subWindow));
    EXPECT_EQ(menu->GetOpenSubMenu(), insert);
    // The sub-menu overlaps its parent by 2 pixels of the 200. Its top lies 6 pixels, one margin,
    // above the item's top at 31, so its first row lines up with the item.
    EXPECT_EQ(WindowRectOf(subWindow).left, WindowRectOf(menuWindow).left + 198);
    EXPECT_EQ(WindowRectOf(subWindow).top, WindowRectOf(menuWindow).top + 31 - 6);
    EXPECT_EQ(GetActiveWindow(), menuWindow) << "the sub-menu leaves the activation with the menu";

    display_->MoveMouse(Screen(menuWindow, 100, RowCentre(0)));
    PumpMenu();
    EXPECT_FALSE(IsWindowVisible(subWindow)) << "another item hides it";

    // By keyboard: Down to the popup item, Right into the sub-menu, Left out again.
    display_->PressKey(VK_DOWN);
    // Down moves on from row 0, where the pointer was left, to the popup item; Right opens the
    // sub-menu with its first item, 51, highlighted.
    display_->PressKey(VK_RIGHT);
    PumpMenu();
    ASSERT_TRUE(IsWindowVisible(subWindow));
    ASSERT_NE(insert->GetHighlightedItem(), nullptr);
    EXPECT_EQ(insert->GetHighlightedItem()->GetControlID(), 51u);
    display_->PressKey(VK_LEFT);
    PumpMenu();
    EXPECT_FALSE(IsWindowVisible(subWindow));
    // Left put the highlight back on the popup item, so Right opens the sub-menu again at 51, Down
    // moves to 52 and Return chooses it.
    display_->PressKey(VK_RIGHT);
    display_->PressKey(VK_DOWN);
    display_->PressKey(VK_RETURN);
    PumpMenu();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 52);
    EXPECT_FALSE(IsWindow(subWindow));
    EXPECT_FALSE(IsWindow(menuWindow));

    // By mouse.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The popup item is the sole item this time, hence row 0. posted still holds the entry from
    // the keyboard part.
    insert = menu->AddPopupMenu(L"Insert", 42);
    ASSERT_NE(insert, nullptr);
    insert->AddMenu(L"Left button", 51, L"", 0, -1);
    subWindow = insert->GetSafeHwnd();
    Show(menu);
    ClickMenu(menuWindow, 100, RowCentre(0));
    ASSERT_TRUE(IsWindowVisible(subWindow)) << "a click on the popup item opens it too";
    EXPECT_TRUE(posted.size() == 1u) << "and posts nothing";
    ClickMenu(subWindow, 100, RowCentre(0));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].lParam, 51);
    EXPECT_FALSE(IsWindow(menuWindow));
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(MenuTest, AClickOutsideOrAnotherApplicationClosesTheMenu)
{
    // One way to dismiss the menu; what names it in the failure trace and act performs it.
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        { "a press on the desktop",
            [&] {
                display_->Click(MouseButton::Right, { 900, 700 });
            } },
        { "a press in the owner", [&] { ClickMenu(window, 20, 280); } },
        { "another application", [&] { display_->ActivateOtherApplication(); } },
        { "the owner moving",
            [&] {
                display_->MoveByUser(window, { 120, 90 });
            } },
    };
    for (const Case& check : cases) {
        SCOPED_TRACE(check.what);
        // An earlier case may have moved the activation to another application, so the owner is
        // made active before each menu opens.
        SetActiveWindow(window);
        MenuWnd* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        menu->AddMenu(L"Open", 1, L"", 0, -1);
        MenuWnd* sub = menu->AddPopupMenu(L"More", 2);
        ASSERT_NE(sub, nullptr);
        sub->AddMenu(L"Inner", 3, L"", 0, -1);
        HWND subWindow = sub->GetSafeHwnd();
        Show(menu);
        // Opens the sub-menu first, so every case has to close two windows, not just one.
        display_->MoveMouse(Screen(menuWindow, 100, RowCentre(1)));
        PumpMenu();
        ASSERT_TRUE(IsWindowVisible(subWindow));
        check.act();
        // Pumps once more for the actions that merely queue input; after the case that uses
        // ClickMenu, which pumps itself, this does no harm.
        PumpMenu();
        EXPECT_FALSE(IsWindow(menuWindow));
        EXPECT_FALSE(IsWindow(subWindow));
        EXPECT_TRUE(posted.empty());
    }
}

}

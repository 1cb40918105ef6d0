/*
 * Puts MTabCtrl strips into a TestDialog on the test display and checks their tab rectangles,
 * selection, pages, notifications and pixels. The fixture opens the dialog, helpers build a
 * vertical or a horizontal strip, and the tests then act by direct calls or by mouse input.
 * Results are read from the control's getters, from dialog.notifications and from PixelAt on the
 * window. Click and VerticalStrip end with a Pump, so that queued messages are handled before a
 * test looks at the state; tests that read pixels also force a paint with UpdateWindow first.
 */
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>
#include <unistd.h>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::MTabCtrl;
using platform::MouseButton;

// Code expected in a notification when a selection is made; its wParam carries the tab's index,
// not its id.
constexpr UINT Selected = 2;

// The fixture keeps plain pointers. Controls made with new are handed to dialog.manager through
// AddControl and are not deleted here, so the entries of pages are good only while the dialog's
// window lives.
class MTabCtrlTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window = dialog.Open(CRect(100, 100, 900, 600));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use window
        // without checking it again. TearDown still runs.
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        if (!iconFile.empty())
            std::filesystem::remove(iconFile);
        CoreWindowTest::TearDown();
    }
    // A vertical strip of 190 × 60 tabs at (10, 20), each with a page owned by the window.
    MTabCtrl* VerticalStrip(int count)
    {
        auto* tabs = new MTabCtrl(&dialog, 48, CRect(10, 20, 200, 480), 1, 1);
        dialog.manager.AddControl(1, tabs);
        tabs->SetTabType(DUI::TabVertical);
        tabs->SetTabCtrlWidth(190);
        tabs->SetTabCtrlHeight(60);
        for (int i = 0; i < count; ++i) {
            auto* page = new Probe(&dialog, 60 + i, CRect(220, 20, 780, 480), RGB(40 * i, 80, 120));
            // Pages start hidden, so a page that VisiblePages reports later was shown by a
            // selection or by the test itself.
            page->SetControlVisible(0);
            dialog.manager.AddControl(1, page);
            pages.push_back(page);
            std::wstring text = L"Tab " + std::to_wstring(i);
            // Tab ids start at 100 and page control ids at 60, so an index confused with an id
            // shows up: tab 2 has id 102 and its page has id 62.
            tabs->InsertItem(100 + i, text.c_str(), L"", page, -1, 0);
        }
        tabs->SetItemHeight(60, 60, 1);
        Pump(&dialog);
        return tabs;
    }
    // Returns positions in pages, in ascending order. They match the tab indices only until a tab
    // is deleted, because the later tabs then move down by one while pages keeps its entries.
    std::vector<int> VisiblePages() const
    {
        std::vector<int> shown;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->IsVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }
    // A 3-frame icon strip in the skin folder: red, green, blue squares of 30 pixels, named per
    // process because ctest runs the tests side by side; removed with the fixture.
    std::wstring WriteIconStrip()
    {
        std::filesystem::path folder(std::wstring(DUI::GetSkinDirectory().GetString()));
        std::filesystem::create_directories(folder);
        // Set before the file is written: removing a file that does not exist merely returns
        // false, so TearDown copes with a write that failed.
        iconFile = folder / ("tab_icon_" + std::to_string(getpid()) + ".png");
        cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 90, 30);
        cairo_t* cr = cairo_create(icon);
        for (int frame = 0; frame < 3; ++frame) {
            // The comparisons convert to 0.0 or 1.0, so frame 0 gets (1, 0, 0), frame 1 (0, 1, 0)
            // and frame 2 (0, 0, 1).
            cairo_set_source_rgb(cr, frame == 0, frame == 1, frame == 2);
            cairo_rectangle(cr, frame * 30, 0, 30, 30);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(icon, iconFile.c_str());
        cairo_surface_destroy(icon);
        // The bare name is returned, not the path; the tests pass it to InsertItem as the icon
        // name.
        return iconFile.filename().wstring();
    }
    // Takes window coordinates, which Screen converts for the display. The pointer moves there
    // before the press, so the control meets the same order of events as with a real mouse.
    void Click(int x, int y)
    {
        POINT at = Screen(window, x, y);
        display_->MoveMouse(at);
        display_->PressButton(MouseButton::Left, at);
        display_->ReleaseButton(MouseButton::Left, at);
        Pump(&dialog);
    }

    TestDialog dialog;
    HWND window = nullptr;
    std::vector<Probe*> pages;
    std::filesystem::path iconFile;
};

TEST_F(MTabCtrlTest, VerticalTabsStackWithAOnePixelGap)
{
    MTabCtrl* tabs = VerticalStrip(6);
    ASSERT_EQ(tabs->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // Tab i starts at 20 + 61 i, which is 60 pixels of height plus the gap of one. Tab 1
        // covers y 81 to 141 and tab 2 y 142 to 202, bottom edge excluded.
        EXPECT_EQ(CRect(tabs->GetItemInfo(i)->itemRect), CRect(10, 20 + 61 * i, 200, 20 + 61 * i + 60)) << i;
        EXPECT_EQ(tabs->GetItemID(i), 100 + i);
        EXPECT_EQ(tabs->GetItemInfo(i)->frameCount, 3);
    }
    // An index outside 0 to 5 gives nullptr or the id 0. An id of 0 alone does not prove a bad
    // index, since a tab may be inserted with id 0, as the width test below does.
    EXPECT_EQ(tabs->GetItemInfo(6), nullptr);
    EXPECT_EQ(tabs->GetItemInfo(-1), nullptr);
    EXPECT_EQ(tabs->GetItemID(6), 0);
}

TEST_F(MTabCtrlTest, SelectionByCallNotifiesAndShowsThePage)
{
    MTabCtrl* tabs = VerticalStrip(3);
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    // SetSelectItem returns the index that was selected before the call, -1 for none. The calls
    // with 1, 1 and -1 therefore return -1, 1 and 1.
    EXPECT_EQ(tabs->SetSelectItem(1), -1);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 1 });
    EXPECT_EQ(tabs->SetSelectItem(1), 1) << "the same tab again";
    EXPECT_EQ(tabs->SetSelectItem(-1), 1);
    EXPECT_TRUE(VisiblePages().empty());
    // Choosing the same tab again and clearing the selection notify as well, so three calls give
    // three entries. The index -1 arrives as the largest WPARAM value, and a receiver has to cast
    // it back to a signed type to recognise it.
    ASSERT_EQ(dialog.notifications.size(), 3u);
    for (auto [n, index] : { std::pair { 0, 1 }, { 1, 1 }, { 2, -1 } }) {
        EXPECT_EQ(dialog.notifications[n].id, 48u);
        EXPECT_EQ(dialog.notifications[n].code, Selected);
        EXPECT_EQ(dialog.notifications[n].wParam, static_cast<WPARAM>(index));
    }
}

TEST_F(MTabCtrlTest, APageLeftBehindFreesItsRenderingAndIsDrawnAgainWhenChosen)
{
    MTabCtrl* tabs = VerticalStrip(2);
    // Selects a tab, paints, and reads the pixel at (400, 200), which lies inside the page
    // rectangle (220, 20) - (780, 480). The mask drops the top byte and leaves 0xRRGGBB.
    auto show = [&](int index) {
        tabs->SetSelectItem(index);
        UpdateWindow(window);
        Pump(&dialog);
        return display_->PixelAt(window, 400, 200) & 0xFFFFFF;
    };
    // These are the Probe colours RGB(40 i, 80, 120) in hexadecimal: 80 is 0x50, 120 is 0x78, and
    // for page 1 the red part 40 is 0x28.
    const unsigned first = 0x005078u;
    const unsigned second = 0x285078u;
    EXPECT_EQ(show(0), first);
    ASSERT_NE(pages[0]->GetMemDC(), nullptr);
    EXPECT_EQ(show(1), second);
    // A page loses its memory DC when another is selected, so a pointer from GetMemDC must not be
    // kept across a selection change. Coming back costs exactly one more render.
    EXPECT_EQ(pages[0]->GetMemDC(), nullptr);
    EXPECT_NE(pages[1]->GetMemDC(), nullptr);
    const int renders = pages[0]->Renders();
    EXPECT_EQ(show(0), first);
    EXPECT_EQ(pages[0]->Renders(), renders + 1);
    EXPECT_EQ(pages[1]->GetMemDC(), nullptr);
}

TEST_F(MTabCtrlTest, ClickSelectsTheTabUnderThePointer)
{
    MTabCtrl* tabs = VerticalStrip(4);
    tabs->SetSelectItem(0);
    // SetSelectItem(0) has already notified, so the list is emptied to count the clicks alone.
    dialog.notifications.clear();
    // This is y 172, inside tab 2, which covers 142 to 202. The next click, at y 152, hits the
    // same tab.
    Click(100, 20 + 61 * 2 + 30);
    EXPECT_EQ(tabs->GetSelectItem(), 2);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 2 });
    Click(100, 20 + 61 * 2 + 10);
    ASSERT_EQ(dialog.notifications.size(), 2u) << "a click on the selected tab notifies again";
    EXPECT_EQ(dialog.notifications[1].wParam, 2u);
    // The y is 335, past the last tab's end at 263 but before the strip's end at 480.
    Click(100, 20 + 61 * 5 + 10); // below the last tab, inside the control
    EXPECT_EQ(tabs->GetSelectItem(), 2);
    EXPECT_EQ(dialog.notifications.size(), 2u);
}

TEST_F(MTabCtrlTest, HidingAndDeletingTabsMovesTheSelection)
{
    MTabCtrl* tabs = VerticalStrip(4);
    tabs->SetSelectItem(3);
    // Hiding a tab empties its rectangle but leaves the selection and the page alone, which is why
    // page 3 is still visible further down.
    tabs->SetItemVisible(3, 0);
    EXPECT_EQ(tabs->GetSelectItem(), 3) << "hiding keeps the selection";
    EXPECT_EQ(CRect(tabs->GetItemInfo(3)->itemRect), CRect());
    EXPECT_EQ(tabs->GetItemVisible(3), 0);
    tabs->SetItemVisible(2, 0);
    // The selected tab 3 goes while tab 2 is hidden, so the selection falls back to tab 1 and page
    // 1 is shown.
    tabs->DeleteItem(3);
    EXPECT_EQ(tabs->GetSelectItem(), 1) << "last visible tab";
    // The deleted tab's page belongs to the window: it is neither deleted nor hidden.
    EXPECT_EQ(VisiblePages(), (std::vector<int> { 1, 3 }));
    tabs->SetItemVisible(0, 0);
    tabs->SetItemVisible(1, 0);
    // Three tabs are left here. Deleting 2 keeps the selection on 1; deleting 1 leaves just the
    // hidden tab 0, so nothing is selected. Index 7 is out of range and changes nothing.
    tabs->DeleteItem(2);
    tabs->DeleteItem(1);
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    tabs->DeleteItem(7);
    EXPECT_EQ(tabs->GetItemCount(), 1);
}

// One width calculation: this many tabs ask for the normal width in a control of controlWidth
// pixels, and each should end up expected pixels wide.
struct FitCase {
    int controlWidth;
    int tabs;
    int normal;
    int minimum;
    int expected;
};

// GoogleTest finds this overload through argument-dependent lookup, so it has to stay in the
// namespace of FitCase. A failure then names the case as "4 tabs in 300, 100/50".
void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.tabs << " tabs in " << c.controlWidth << ", " << c.normal << "/" << c.minimum;
}

class MTabCtrlFitTest : public MTabCtrlTest, public ::testing::WithParamInterface<FitCase> { };

TEST_P(MTabCtrlFitTest, ItemWidthFitsTheControl)
{
    const FitCase& c = GetParam();
    auto* tabs = new MTabCtrl(&dialog, 48, CRect(0, 0, c.controlWidth, 40), 1, 1);
    dialog.manager.AddControl(1, tabs);
    tabs->SetTabCtrlHeight(40);
    for (int i = 0; i < c.tabs; ++i)
        tabs->InsertItem(i, L"", L"", nullptr, 1, 30);
    tabs->SetItemWidth(c.normal, c.minimum, 1);
    for (int i = 0; i < c.tabs; ++i)
        EXPECT_EQ(CRect(tabs->GetItemInfo(i)->itemRect), CRect(c.expected * i, 0, c.expected * (i + 1), 40)) << i;
}

// Tabs keep the normal width when they fit, otherwise they share the control: 4 × 100 exceeds 300,
// which gives 300 / 4 = 75. The minimum is a floor, so 75 rises to 80 although 320 pixels then
// overrun the control, and a minimum of 300 wins over a normal width of 100. With a minimum of 0
// the tabs do not shrink at all and 120 stays.
INSTANTIATE_TEST_SUITE_P(Widths, MTabCtrlFitTest,
    ::testing::Values(FitCase { 400, 4, 190, 190, 190 }, FitCase { 300, 4, 100, 50, 75 },
        FitCase { 300, 4, 100, 80, 80 }, FitCase { 800, 4, 100, 50, 100 }, FitCase { 800, 4, 100, 300, 300 },
        FitCase { 300, 4, 120, 0, 120 }));

TEST_F(MTabCtrlTest, PointerOverATabSetsTheTooltipAndLeavingClearsIt)
{
    MTabCtrl* tabs = VerticalStrip(3);
    // Both moves, to y 111 and 112, stay inside tab 1, which covers y 81 to 141.
    display_->MoveMouse(Screen(window, 50, 20 + 61 + 30));
    Pump(&dialog);
    display_->MoveMouse(Screen(window, 52, 20 + 61 + 31));
    Pump(&dialog);
    // The tooltip is registered for the strip as a whole: 48 is the control's id, while the tab
    // under the pointer has id 101.
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 48);
    display_->MoveMouse(Screen(window, 600, 560));
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0);
    (void)tabs;
}

TEST_F(MTabCtrlTest, IconFrameCountAndLookOfTheStrip)
{
    std::wstring icon = WriteIconStrip();
    auto* tabs = new MTabCtrl(&dialog, 48, CRect(10, 20, 200, 480), 1, 1);
    dialog.manager.AddControl(1, tabs);
    tabs->SetTabType(DUI::TabVertical);
    tabs->SetTabCtrlWidth(190);
    tabs->SetTabCtrlHeight(60);
    tabs->SetFont(L"DejaVu Sans", 16, Gdiplus::FontStyleRegular);
    // The three tabs share the id 1, which InsertItem accepts; the test tells them apart by index.
    for (const wchar_t* text : { L"Buttons", L"Lighting", L"Sensor" })
        tabs->InsertItem(1, text, icon.c_str(), nullptr, -1, 0);
    EXPECT_EQ(tabs->GetItemInfo(0)->frameCount, 3);
    // The 90-pixel strip divided by 3 frames.
    EXPECT_EQ(tabs->GetItemInfo(0)->frameWidth, 30);
    tabs->SetSelectItem(1);
    dialog.manager.Invalidate();
    UpdateWindow(window);
    Pump(&dialog);
    // Icons are scaled into 26 × 26 at x + 20: frame 0 (red) normally, frame 2 (blue) when selected.
    EXPECT_EQ(display_->PixelAt(window, 10 + 33, 20 + 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(display_->PixelAt(window, 10 + 33, 20 + 61 + 30) & 0xFFFFFF, 0x0000FFu);

    auto framebuffer = display_->FramebufferOf(window);
    // The surface borrows the framebuffer's pixels without copying them, so framebuffer has to
    // outlive it. The picture lands beside the test program as tabs.png; no expectation depends on
    // it and TearDown leaves it there.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_RGB24, framebuffer.width, framebuffer.height, framebuffer.stride);
    cairo_surface_write_to_png(
        surface, (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tabs.png").c_str());
    cairo_surface_destroy(surface);
}

}

namespace {

using DUI::MTabLayout;

// A horizontal strip 40 pixels high at the top of (10, 20, 610, 420), paddings 5 left and 3 top.
class HorizontalTabsTest : public MTabCtrlTest {
protected:
    // SetTabType is not called, so these tests rely on a new strip being horizontal. With the
    // paddings, tabs start at x 10 + 5 = 15 and y 20 + 3 = 23.
    MTabCtrl* HorizontalStrip()
    {
        auto* tabs = new MTabCtrl(&dialog, 48, CRect(10, 20, 610, 420), 1, 1);
        dialog.manager.AddControl(1, tabs);
        tabs->SetTopBottomPading(3, 0);
        tabs->SetLeftRightPading(5, 5);
        tabs->SetTabCtrlHeight(40);
        return tabs;
    }
};

TEST_F(HorizontalTabsTest, TabsLineUpWithoutGapAndAClickShowsThePage)
{
    MTabCtrl* tabs = HorizontalStrip();
    for (int i = 0; i < 4; ++i) {
        auto* page = new Probe(&dialog, 60 + i, CRect(10, 63, 610, 420), RGB(50 * i, 90, 30));
        page->SetControlVisible(0);
        dialog.manager.AddControl(1, page);
        pages.push_back(page);
        tabs->InsertItem(100 + i, L"", L"", page, 1, 0);
    }
    tabs->SetItemWidth(100, 50, 1);
    Pump(&dialog);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CRect(tabs->GetItemInfo(i)->itemRect), CRect(15 + 100 * i, 23, 115 + 100 * i, 63)) << i;

    // x 265 falls into tab 2, which covers 215 to 315.
    Click(15 + 250, 40);
    EXPECT_EQ(tabs->GetSelectItem(), 2);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 2 });
    ASSERT_EQ(dialog.notifications.size(), 1u);
    EXPECT_EQ(dialog.notifications[0].code, Selected);
    EXPECT_EQ(dialog.notifications[0].wParam, 2u);

    // A hidden tab takes no room: the later ones move left.
    tabs->SetItemVisible(1, 0);
    EXPECT_EQ(CRect(tabs->GetItemInfo(2)->itemRect), CRect(115, 23, 215, 63));
    EXPECT_EQ(CRect(tabs->GetItemInfo(3)->itemRect), CRect(215, 23, 315, 63));
    // x 365 belonged to tab 3 before the hiding; now the tabs end at 315 and the click changes
    // nothing. x 265, which hit tab 2 above, hits tab 3 afterwards.
    Click(15 + 350, 40);
    EXPECT_EQ(tabs->GetSelectItem(), 2) << "nothing lies there any more";
    Click(15 + 250, 40);
    EXPECT_EQ(tabs->GetSelectItem(), 3);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 3 });
}

TEST_F(HorizontalTabsTest, DrawsCentredIconsWithoutTextAndHighlightsTheSelectedTab)
{
    MTabCtrl* tabs = HorizontalStrip();
    std::wstring icon = WriteIconStrip();
    // Replaces the helper's height of 40. Tabs now cover y 23 to 73, so a 30-pixel icon is centred
    // at 33 to 63, and a width of 80 leaves 25 pixels on either side of it.
    tabs->SetTabCtrlHeight(50);
    tabs->SetFont(L"DejaVu Sans", 16, Gdiplus::FontStyleRegular);
    for (const wchar_t* text : { L"WWWWWWWW", L"WWWWWWWW", L"WWWWWWWW" })
        tabs->InsertItem(1, text, icon.c_str(), nullptr, -1, 0);
    tabs->SetItemWidth(80, 0, 1);
    tabs->SetSelectItem(1);
    dialog.manager.Invalidate();
    UpdateWindow(window);
    Pump(&dialog);
    // Icon i: 30 x 30 at (10 + 5 + 80 i + 25, 20 + 3 + 10), frame 0 (red) but for the selected tab (green).
    for (auto [tab, colour] : { std::pair { 0, 0xFF0000u }, { 1, 0x00FF00u }, { 2, 0xFF0000u } }) {
        int left = 10 + 5 + 80 * tab + 25;
        EXPECT_EQ(display_->PixelAt(window, left + 15, 33 + 15) & 0xFFFFFF, colour) << tab;
        // Offset 29 is the icon's last row and column and offset 30 the first column outside, so
        // the two checks pin its right edge.
        EXPECT_EQ(display_->PixelAt(window, left + 29, 33 + 29) & 0xFFFFFF, colour) << tab;
        EXPECT_NE(display_->PixelAt(window, left + 30, 33 + 15) & 0xFFFFFF, colour) << tab;
    }
    // No text: outside the icons the strip shows only the window beneath.
    DWORD beneath = display_->PixelAt(window, 10 + 5 + 2, 22);
    int marks = 0;
    for (int y = 23; y < 63; ++y)
        for (int x = 15; x < 15 + 240; ++x) {
            // (x - 15) % 80 is the column within a tab; columns 25 to 54 belong to the icon.
            bool inIcon = y >= 33 && y < 63 && (x - 15) % 80 >= 25 && (x - 15) % 80 < 55;
            marks += !inIcon && display_->PixelAt(window, x, y) != beneath;
        }
    EXPECT_EQ(marks, 0);
}

TEST_F(HorizontalTabsTest, PagesMadeByTheControlAreItsChildren)
{
    MTabCtrl* tabs = HorizontalStrip();
    // Later counts are compared with this number, so children the strip has from the start do not
    // disturb the test.
    size_t children = tabs->GetControls()->size();
    for (const wchar_t* refused : { L"MPanel", L"mtablayout", L"", static_cast<const wchar_t*>(nullptr) })
        EXPECT_EQ(tabs->CreatePanel(refused, 70, CRect(10, 63, 610, 420)), nullptr);
    EXPECT_EQ(tabs->GetControls()->size(), children);

    std::vector<DUI::MControl*> made;
    for (UINT id : { 70u, 71u }) {
        DUI::MControl* page = tabs->CreatePanel(L"MTabLayout", id, CRect(10, 63, 610, 420));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsClass(L"MTabLayout"));
        EXPECT_EQ(page->GetManager(), &dialog.manager);
        EXPECT_EQ(page->GetParantObject(), tabs);
        made.push_back(page);
        tabs->InsertItem(id, L"", L"", page, 1, 100);
    }
    EXPECT_EQ(tabs->GetControls()->size(), children + 2);
    auto* second = static_cast<MTabLayout*>(made[1]);
    // The slider's rectangle is in window coordinates, like the page's: the point (200, 220)
    // tested below lies on it, while (400, 300) lies on bare page.
    DUI::MControl* slider = second->CreateControl(L"MSlider", 80, CRect(100, 200, 300, 240), L"", 1, 1);
    ASSERT_NE(slider, nullptr);

    tabs->SetSelectItem(0);
    EXPECT_TRUE(made[0]->IsVisible());
    EXPECT_FALSE(made[1]->IsVisible());
    // x 165 falls on the second tab, whose selection swaps the two pages.
    Click(15 + 150, 40);
    EXPECT_EQ(tabs->GetSelectItem(), 1);
    EXPECT_FALSE(made[0]->IsVisible());
    EXPECT_TRUE(made[1]->IsVisible());

    // The page answers the mouse only over its children; their notifications reach the owner unchanged.
    EXPECT_EQ(second->OnCheckMouseResponse(0, CPoint(200, 220)), 1);
    EXPECT_EQ(second->OnCheckMouseResponse(0, CPoint(400, 300)), 0);
    dialog.notifications.clear();
    Click(290, 220);
    ASSERT_FALSE(dialog.notifications.empty());
    EXPECT_EQ(dialog.notifications[0].id, 80u);
    EXPECT_EQ(dialog.notifications[0].code, 8u);
    EXPECT_EQ(dialog.notifications[0].wParam, 9u);

    // A page stores its rectangle only; its scroll bars stay where they were.
    CRect bar = second->GetScrollVertical()->GetRect();
    second->SetControlRect(CRect(0, 0, 50, 50));
    EXPECT_EQ(second->GetRect(), CRect(0, 0, 50, 50));
    EXPECT_EQ(second->GetScrollVertical()->GetRect(), bar);

    // Deleting a tab deletes the page the control made.
    tabs->DeleteItem(0);
    // made[0] dangles from here on. This differs from the pages of VerticalStrip, which belong to
    // the window and outlive their tabs.
    EXPECT_EQ(tabs->GetControls()->size(), children + 1);
    EXPECT_EQ(tabs->GetItemInfo(0)->page, made[1]);
}

TEST_F(MTabCtrlTest, BothKindsAreMadeByClassName)
{
    for (const wchar_t* name : { L"MTabCtrl", L"MTabLayout" }) {
        DUI::MControl* control = dialog.manager.CreateControl(&dialog, name, 3, CRect(0, 0, 100, 20), L"", 1, 1);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->IsClass(name));
        // Each name is tried with both factories, the manager's and that of a page, so a class
        // known to just one of them would fail here.
        auto* page = static_cast<MTabLayout*>(
            dialog.manager.CreateControl(&dialog, L"MTabLayout", 4, CRect(0, 0, 300, 300), L"", 1, 1));
        DUI::MControl* inner = page->CreateControl(name, 5, CRect(0, 0, 100, 20), L"", 1, 1);
        ASSERT_NE(inner, nullptr) << name;
        EXPECT_TRUE(inner->IsClass(name));
        // The next round uses the ids 3, 4 and 5 again, so this round's controls are removed
        // first.
        dialog.manager.RemoveControl(page);
        dialog.manager.RemoveControl(control);
    }
}

// While the strip is hidden its pages stay as its owner left them, whatever size it is given.
TEST_F(MTabCtrlTest, AHiddenStripGivenANewSizeBringsNoPageBack)
{
    MTabCtrl* tabs = VerticalStrip(3);
    tabs->SetSelectItem(1);
    ASSERT_EQ(VisiblePages(), std::vector<int> { 1 });
    // Hiding the strip hides the selected page too, but the strip remembers index 1 and returns to
    // it when shown, replacing page 2.
    tabs->SetVisible(0);
    EXPECT_TRUE(VisiblePages().empty());
    pages[2]->SetVisible(1);
    tabs->SetControlRect(CRect(10, 20, 200, 600));
    tabs->RefreshItems();
    EXPECT_EQ(VisiblePages(), std::vector<int> { 2 }) << "the owner's own choice stays";
    tabs->SetVisible(1);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 1 }) << "shown again, the strip shows its selected page";
}

// Tabs that run past the strip's end have no copy in its cache: what lies below the strip stays as drawn.
TEST_F(MTabCtrlTest, ATabOverrunningTheStripLeavesWhatLiesBelowAlone)
{
    constexpr unsigned belowPixel = 0x14A028u;
    // Added before the strip and filling y 200 to 300, just where tabs 2 and 3 would spill over.
    dialog.manager.AddControl(1, new Probe(&dialog, 59, CRect(10, 200, 200, 300), RGB(0x14, 0xA0, 0x28)));
    auto* tabs = new MTabCtrl(&dialog, 48, CRect(10, 20, 200, 200), 1, 1);
    dialog.manager.AddControl(1, tabs);
    tabs->SetTabType(DUI::TabVertical);
    tabs->SetTabCtrlWidth(190);
    tabs->SetTabCtrlHeight(60);
    for (int i = 0; i < 4; ++i)
        tabs->InsertItem(100 + i, L"", L"", nullptr, -1, 0);
    // The tabs keep their 60 pixels although four of them need 4 × 60 + 3 = 243 and the strip has
    // 180.
    tabs->SetItemHeight(60, 60, 1);
    // The third tab ends two pixels below the strip, the fourth lies wholly below it.
    ASSERT_EQ(CRect(tabs->GetItemInfo(2)->itemRect), CRect(10, 142, 200, 202));
    for (int selected : { 2, 3 }) {
        tabs->SetSelectItem(selected);
        dialog.manager.Invalidate();
        UpdateWindow(window);
        Pump(&dialog);
        // Rows 200 and 201 are the overrun of tab 2; 230 and 262 lie in tab 3, which covers 203 to
        // 263.
        for (int y : { 200, 201, 230, 262 })
            EXPECT_EQ(display_->PixelAt(window, 100, y) & 0xFFFFFF, belowPixel) << "tab " << selected << ", y " << y;
    }
}

TEST_F(MTabCtrlTest, DisabledStripKeepsOnlyItsFirstSlot)
{
    MTabCtrl* tabs = VerticalStrip(3);
    tabs->SetItemVisible(2, 0);
    tabs->SetEnabled(0);
    // The rectangles are read after RefreshItemData has laid the tabs out again. While the strip
    // is disabled, the visible tab 1 gets an empty rectangle just like the hidden tab 2.
    tabs->RefreshItemData();
    EXPECT_EQ(CRect(tabs->GetItemInfo(0)->itemRect), CRect(10, 20, 200, 80));
    EXPECT_EQ(CRect(tabs->GetItemInfo(1)->itemRect), CRect());
    EXPECT_EQ(CRect(tabs->GetItemInfo(2)->itemRect), CRect());
    tabs->SetEnabled(1);
    tabs->RefreshItemData();
    EXPECT_EQ(CRect(tabs->GetItemInfo(1)->itemRect), CRect(10, 81, 200, 141));
}

}

#include "ui/controls/MTabCtrl.h"
#include "ui/core/Manager.h"
#include "ui/core/tests/PaintManagerTestSupport.h"

#include <cairo.h>

#include <filesystem>

namespace {

using coretest::CoreWindowTest;
using coretest::Probe;
using coretest::TestDialog;
using DUI::MTabCtrl;
using platform::MouseButton;

constexpr UINT Selected = 2;

class MTabCtrlTest : public CoreWindowTest {
protected:
    void SetUp() override
    {
        CoreWindowTest::SetUp();
        window = dialog.Open(CRect(100, 100, 900, 600));
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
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
            page->SetControlVisible(0);
            dialog.manager.AddControl(1, page);
            pages.push_back(page);
            std::wstring text = L"Tab " + std::to_wstring(i);
            tabs->InsertItem(100 + i, text.c_str(), L"", page, -1, 0);
        }
        tabs->SetItemHeight(60, 60, 1);
        Pump(&dialog);
        return tabs;
    }
    std::vector<int> VisiblePages() const
    {
        std::vector<int> shown;
        for (size_t i = 0; i < pages.size(); ++i)
            if (pages[i]->IsVisible())
                shown.push_back(static_cast<int>(i));
        return shown;
    }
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
};

TEST_F(MTabCtrlTest, VerticalTabsStackWithAOnePixelGap)
{
    MTabCtrl* tabs = VerticalStrip(6);
    ASSERT_EQ(tabs->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(CRect(tabs->GetItemInfo(i)->itemRect), CRect(10, 20 + 61 * i, 200, 20 + 61 * i + 60)) << i;
        EXPECT_EQ(tabs->GetItemID(i), 100 + i);
        EXPECT_EQ(tabs->GetItemInfo(i)->frameCount, 3);
    }
    EXPECT_EQ(tabs->GetItemInfo(6), nullptr);
    EXPECT_EQ(tabs->GetItemInfo(-1), nullptr);
    EXPECT_EQ(tabs->GetItemID(6), 0);
}

TEST_F(MTabCtrlTest, SelectionByCallNotifiesAndShowsThePage)
{
    MTabCtrl* tabs = VerticalStrip(3);
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    EXPECT_EQ(tabs->SetSelectItem(1), -1);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 1 });
    EXPECT_EQ(tabs->SetSelectItem(1), 1) << "the same tab again";
    EXPECT_EQ(tabs->SetSelectItem(-1), 1);
    EXPECT_TRUE(VisiblePages().empty());
    ASSERT_EQ(dialog.notifications.size(), 3u);
    for (auto [n, index] : { std::pair { 0, 1 }, { 1, 1 }, { 2, -1 } }) {
        EXPECT_EQ(dialog.notifications[n].id, 48u);
        EXPECT_EQ(dialog.notifications[n].code, Selected);
        EXPECT_EQ(dialog.notifications[n].wParam, static_cast<WPARAM>(index));
    }
}

TEST_F(MTabCtrlTest, ClickSelectsTheTabUnderThePointer)
{
    MTabCtrl* tabs = VerticalStrip(4);
    tabs->SetSelectItem(0);
    dialog.notifications.clear();
    Click(100, 20 + 61 * 2 + 30);
    EXPECT_EQ(tabs->GetSelectItem(), 2);
    EXPECT_EQ(VisiblePages(), std::vector<int> { 2 });
    Click(100, 20 + 61 * 2 + 10);
    ASSERT_EQ(dialog.notifications.size(), 2u) << "a click on the selected tab notifies again";
    EXPECT_EQ(dialog.notifications[1].wParam, 2u);
    Click(100, 20 + 61 * 5 + 10); // below the last tab, inside the control
    EXPECT_EQ(tabs->GetSelectItem(), 2);
    EXPECT_EQ(dialog.notifications.size(), 2u);
}

TEST_F(MTabCtrlTest, HidingAndDeletingTabsMovesTheSelection)
{
    MTabCtrl* tabs = VerticalStrip(4);
    tabs->SetSelectItem(3);
    tabs->SetItemVisible(3, 0);
    EXPECT_EQ(tabs->GetSelectItem(), 3) << "hiding keeps the selection";
    EXPECT_EQ(CRect(tabs->GetItemInfo(3)->itemRect), CRect());
    EXPECT_EQ(tabs->GetItemVisible(3), 0);
    tabs->SetItemVisible(2, 0);
    tabs->DeleteItem(3);
    EXPECT_EQ(tabs->GetSelectItem(), 1) << "last visible tab";
    // The deleted tab's page belongs to the window: it is neither deleted nor hidden.
    EXPECT_EQ(VisiblePages(), (std::vector<int> { 1, 3 }));
    tabs->SetItemVisible(0, 0);
    tabs->SetItemVisible(1, 0);
    tabs->DeleteItem(2);
    tabs->DeleteItem(1);
    EXPECT_EQ(tabs->GetSelectItem(), -1);
    tabs->DeleteItem(7);
    EXPECT_EQ(tabs->GetItemCount(), 1);
}

struct FitCase {
    int controlWidth;
    int tabs;
    int normal;
    int minimum;
    int expected;
};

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

INSTANTIATE_TEST_SUITE_P(Widths, MTabCtrlFitTest,
    ::testing::Values(FitCase { 400, 4, 190, 190, 190 }, FitCase { 300, 4, 100, 50, 75 },
        FitCase { 300, 4, 100, 80, 80 }, FitCase { 800, 4, 100, 50, 100 }, FitCase { 800, 4, 100, 300, 300 },
        FitCase { 300, 4, 120, 0, 120 }));

TEST_F(MTabCtrlTest, PointerOverATabSetsTheTooltipAndLeavingClearsIt)
{
    MTabCtrl* tabs = VerticalStrip(3);
    display_->MoveMouse(Screen(window, 50, 20 + 61 + 30));
    Pump(&dialog);
    display_->MoveMouse(Screen(window, 52, 20 + 61 + 31));
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 48);
    display_->MoveMouse(Screen(window, 600, 560));
    Pump(&dialog);
    EXPECT_EQ(dialog.manager.GetTooltipCtrlID(), 0);
    (void)tabs;
}

TEST_F(MTabCtrlTest, IconFrameCountAndLookOfTheStrip)
{
    // A 3-frame icon strip in the skin folder: red, green, blue squares of 30 pixels.
    std::filesystem::path folder(std::wstring(DUI::GetSkinDirectory().GetString()));
    std::filesystem::create_directories(folder);
    cairo_surface_t* icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 90, 30);
    cairo_t* cr = cairo_create(icon);
    for (int frame = 0; frame < 3; ++frame) {
        cairo_set_source_rgb(cr, frame == 0, frame == 1, frame == 2);
        cairo_rectangle(cr, frame * 30, 0, 30, 30);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(icon, (folder / "tab_icon_test.png").c_str());
    cairo_surface_destroy(icon);

    auto* tabs = new MTabCtrl(&dialog, 48, CRect(10, 20, 200, 480), 1, 1);
    dialog.manager.AddControl(1, tabs);
    tabs->SetTabType(DUI::TabVertical);
    tabs->SetTabCtrlWidth(190);
    tabs->SetTabCtrlHeight(60);
    tabs->SetFont(L"DejaVu Sans", 16, Gdiplus::FontStyleRegular);
    for (const wchar_t* text : { L"Buttons", L"Lighting", L"Sensor" })
        tabs->InsertItem(1, text, L"tab_icon_test.png", nullptr, -1, 0);
    EXPECT_EQ(tabs->GetItemInfo(0)->frameCount, 3);
    EXPECT_EQ(tabs->GetItemInfo(0)->frameWidth, 30);
    tabs->SetSelectItem(1);
    dialog.manager.Invalidate();
    UpdateWindow(window);
    Pump(&dialog);
    // Icons are scaled into 26 × 26 at x + 20: frame 0 (red) normally, frame 2 (blue) when selected.
    EXPECT_EQ(display_->PixelAt(window, 10 + 33, 20 + 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(display_->PixelAt(window, 10 + 33, 20 + 61 + 30) & 0xFFFFFF, 0x0000FFu);

    auto framebuffer = display_->FramebufferOf(window);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        framebuffer.pixels, CAIRO_FORMAT_RGB24, framebuffer.width, framebuffer.height, framebuffer.stride);
    cairo_surface_write_to_png(surface, (std::filesystem::current_path() / "tabs.png").c_str());
    cairo_surface_destroy(surface);
    std::filesystem::remove(folder / "tab_icon_test.png");
}

}

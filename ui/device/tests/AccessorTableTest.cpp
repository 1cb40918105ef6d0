// The short accessors the program binds by name: each reads or writes its member and nothing else.
#include "ui/controls/DPISlider.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MenuItem.h"
#include "ui/core/MPanel.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MButton2.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <functional>
#include <memory>

namespace {

using DUI::RecordItem;
using namespace devicetest;

using AccessorTableTest = WidgetWindowTest;

TEST_F(AccessorTableTest, ASlidersProgressIsItsMinimumPlusTheStoredOffset)
{
    // Functions rather than finished objects, so that each slider is created only in its own turn
    // of the loop.
    const std::pair<const char*, std::function<DUI::SliderControl*()>> sliders[] = {
        { "MSlider", [&] { return Add(new DUI::MSlider(&dialog, 5, CRect(10, 10, 210, 50), 1, 1)); } },
        { "LightSlider", [&] { return Add(new DUI::LightSlider(&dialog, 6, CRect(10, 60, 210, 100), 1, 1)); } },
        { "DPISlider", [&] { return Add(new DUI::DPISlider(&dialog, 7, CRect(10, 110, 390, 180), 1, 1)); } },
    };
    for (const auto& [name, make] : sliders) {
        SCOPED_TRACE(name);
        DUI::SliderControl* slider = make();
        slider->SetMinProgress(0);
        slider->SetMaxProgress(100);
        slider->SetProgress(5);
        ASSERT_EQ(slider->GetProgress(), 5);
        // Progress 5 at minimum 0 stores the offset 5. Raising the minimum to 10 must therefore
        // read as 10 + 5 = 15, and putting it back to 0 must read as 5 again.
        slider->SetMinProgress(10);
        EXPECT_EQ(slider->GetMinProgress(), 10);
        EXPECT_EQ(slider->GetProgress(), 15) << "the offset 5 stays where it was";
        slider->SetMinProgress(0);
        EXPECT_EQ(slider->GetProgress(), 5);
        // Moving the minimum up and back must leave the maximum alone.
        EXPECT_EQ(slider->GetMaxProgress(), 100);
    }
}

TEST_F(AccessorTableTest, AMenuItemIsHoveredExactlyInItsHoverState)
{
    auto* item = Add(new DUI::MenuItem(&dialog, 9, CRect(10, 10, 110, 40), L"Item", 1, 1));
    const CPoint inside(20, 20);
    EXPECT_EQ(item->IsHover(), 0);
    item->OnControlMouseMove(0, inside);
    ASSERT_EQ(item->GetState(), DUI::MenuItem::StateHover);
    EXPECT_EQ(item->IsHover(), 1);
    // The pointer has not left the item, so IsHover has to follow the state and not the pointer's
    // position.
    item->OnControlLButtonDown(0, inside);
    ASSERT_EQ(item->GetState(), DUI::MenuItem::StatePressed);
    EXPECT_EQ(item->IsHover(), 0) << "a pressed item is not hovered";
    // Disabled straight from the pressed state, without a release in between.
    item->SetControlEnabled(0);
    ASSERT_EQ(item->GetState(), DUI::MenuItem::StateDisabled);
    EXPECT_EQ(item->IsHover(), 0);
}

TEST_F(AccessorTableTest, ANullGroupNameLeavesTheGroupNameEmpty)
{
    auto* combo = Add(new DUI::MComboBox2(&dialog, 70, CRect(10, 10, 110, 40), 1, 1));
    auto* button = Add(new DUI::MButton2(&dialog, 82, CRect(10, 50, 110, 80), 1, 1));
    // Both names start out filled, so that a null which was merely ignored would leave "Keys"
    // behind and fail the test.
    combo->SetGroupName(L"Keys");
    button->SetGroupName(L"Keys");
    ASSERT_EQ(combo->GetGroupName(), CString(L"Keys"));
    combo->SetGroupName(nullptr);
    button->SetGroupName(nullptr);
    EXPECT_EQ(combo->GetGroupName(), CString());
    EXPECT_EQ(button->GetGroupName(), CString());
}

TEST_F(AccessorTableTest, APaletteBarsHueIsTheOneUnderItsThumb)
{
    // 370 wide: 360 pixels of hues, one degree each.
    auto* bar = Add(new DUI::PaletteBar(&dialog, 50, CRect(10, 10, 380, 40), 1));
    // The thumb starts at offset 180, which on a 360-pixel strip is 180 degrees.
    EXPECT_EQ(bar->GetCurrentHue(), 180);
    // x 13 is only 3 pixels into the bar and x 379 is 369 pixels in, beyond the length of the
    // strip. Presses near the edges must hold the thumb at 0 and 360 rather than let it run past
    // the ends.
    bar->OnControlLButtonDown(0, CPoint(13, 20));
    ASSERT_EQ(bar->GetThumbPos(), 0);
    EXPECT_EQ(bar->GetCurrentHue(), 0);
    bar->OnControlLButtonDown(0, CPoint(379, 20));
    ASSERT_EQ(bar->GetThumbPos(), 360);
    EXPECT_EQ(bar->GetCurrentHue(), 360);
    // A width of 10 less the 10 of margins leaves a strip of length 0. The hue must then be 0,
    // although the thumb still has its starting offset of 180.
    auto* narrow = Add(new DUI::PaletteBar(&dialog, 51, CRect(10, 50, 20, 80), 1));
    EXPECT_EQ(narrow->GetCurrentHue(), 0) << "no strip, no hue";
}

TEST_F(AccessorTableTest, TheRecordVectorIsTheCallersOwn)
{
    auto* page = Add(new DUI::MPanel(&dialog, 150, CRect(0, 0, 400, 300), 1));
    // The control is made from its class name, and the cast gives null if the page returned
    // nothing or another type; the assertion stops the test before the pointer is used.
    auto* list = dynamic_cast<DUI::CRecordList*>(
        page->CreateControl(L"CRecordList", 163, CRect(10, 10, 390, 290), nullptr, 1, 1));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->GetRecordItems().empty());

    list->AddString(L"A", RecordItem::KeyDown, 65, 1);
    list->AddString(L"A", RecordItem::KeyUp, 65, 2);
    std::vector<RecordItem> records = list->GetRecordItems();
    ASSERT_EQ(records.size(), 2u);
    // Changes a field, removes a record and grows the vector from one to three records. The list
    // must still return its own two, with the first text and the second type unchanged. Pushing an
    // element of the same vector is allowed, even when the vector has to reallocate.
    records[0].text = L"changed";
    records.erase(records.begin() + 1);
    records.push_back(records[0]);
    records.push_back(records[0]);
    std::vector<RecordItem> again = list->GetRecordItems();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].text, CString(L"A"));
    EXPECT_EQ(again[1].type, RecordItem::KeyUp);
}

}

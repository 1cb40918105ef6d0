/*
 * Drives a panel's CreateControl and the dialog manager's CreateControl with the same table of
 * class names and checks which names each of them builds. The fixture's panel is the parent that
 * panel-made controls must report, and the place where they must be found again by id. A last step
 * checks that CreateArea leaves the panel's control list alone while GetControl still finds the
 * area.
 */
#include "ui/controls/CArea.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MText.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/MPanel.h"

namespace {

using controltest::ControlWindowTest;

class PanelFactoryTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        ControlWindowTest::SetUp();
        panel = Add(new DUI::MPanel(&dialog, 50, CRect(10, 10, 210, 210), 1));
    }
    DUI::MPanel* panel = nullptr;
};

TEST_F(PanelFactoryTest, PanelBuildsItsClassesByExactNameAndPassesVisibleAndEnabledOn)
{
    struct Case {
        const wchar_t* name;
        bool inPanel;
        bool atTopLevel;
        // True when the control reports itself enabled although the call passes 0 for enabled; the
        // value counts only for rows with inPanel set.
        bool alwaysEnabled;
    };
    const Case cases[] = {
        { L"CArea", true, true, true },
        { L"MText", true, true, false },
        { L"MButton", true, true, false },
        { L"CCheckButton", true, true, false },
        { L"MSlider", true, true, false },
        { L"MTabCtrl", true, true, false },
        { L"LongPressButton", true, false, true },
        { L"CRoundArea", true, false, true },
        { L"mbutton", false, false, false },
        { L"MPanel", false, false, false },
        { L"", false, false, false },
    };
    // Each row takes two ids, 101 and 102 for the first and 121 and 122 for the last, so none
    // meets the panel's 50 or the area's 300.
    UINT id = 100;
    for (const Case& c : cases) {
        DUI::MControl* inPanel = panel->CreateControl(c.name, ++id, CRect(0, 0, 40, 20), L"t", 0, 0);
        EXPECT_EQ(inPanel != nullptr, c.inPanel) << c.name;
        if (inPanel) {
            EXPECT_EQ(inPanel->GetParantObject(), static_cast<DUI::MObject*>(panel)) << c.name;
            EXPECT_EQ(panel->GetControl(id), inPanel) << c.name;
            EXPECT_FALSE(inPanel->IsVisible()) << c.name;
            // MText takes no enabled flag and starts disabled.
            EXPECT_EQ(inPanel->IsEnabled() != 0, c.alwaysEnabled) << c.name;
        }
        DUI::MControl* top = dialog.manager.CreateControl(&dialog, c.name, ++id, CRect(0, 0, 40, 20), L"t", 0, 0);
        EXPECT_EQ(top != nullptr, c.atTopLevel) << c.name;
    }
    const size_t before = panel->GetControls()->size();
    EXPECT_NE(panel->CreateArea(L"CArea", 300, CRect(0, 0, 10, 10), L"", 1, 1), nullptr);
    EXPECT_EQ(panel->GetControls()->size(), before) << "an area joins the area list";
    EXPECT_EQ(panel->GetControl(300)->GetRect(), CRect(0, 0, 10, 10));
}

}

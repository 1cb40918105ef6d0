/*
 * Checks by name and by real type that a page panel builds the device widgets, and that the dialog
 * manager's own factory returns null for the same names. Each table row pairs a name with a
 * dynamic_cast test, so a factory that returned some other control would be noticed. Made widgets
 * must be visible, found by id and attached to the dialog's manager.
 */
#include "ui/core/MPanel.h"
#include "ui/device/CRecordList.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/tests/WidgetTestSupport.h"

#include <functional>

namespace {

using namespace devicetest;

class WidgetFactoryTest : public WidgetWindowTest { };

// The pages build these widgets inside their page containers; the window's own factory has none.
TEST_F(WidgetFactoryTest, PagePanelsBuildTheKeyAndMacroWidgetsByName)
{
    struct Case {
        const wchar_t* name;
        std::function<bool(DUI::MControl*)> isKind;
    };
    const Case cases[] = {
        { L"MouseKeyCtrl", [](DUI::MControl* c) { return dynamic_cast<DUI::MouseKeyCtrl*>(c) != nullptr; } },
        { L"MouseCtrl", [](DUI::MControl* c) { return dynamic_cast<DUI::MouseCtrl*>(c) != nullptr; } },
        { L"MComboBox2", [](DUI::MControl* c) { return dynamic_cast<DUI::MComboBox2*>(c) != nullptr; } },
        { L"MButton2", [](DUI::MControl* c) { return dynamic_cast<DUI::MButton2*>(c) != nullptr; } },
        { L"MButton3", [](DUI::MControl* c) { return dynamic_cast<DUI::MButton3*>(c) != nullptr; } },
        { L"MacroList", [](DUI::MControl* c) { return dynamic_cast<DUI::MacroList*>(c) != nullptr; } },
        { L"CRecordList", [](DUI::MControl* c) { return dynamic_cast<DUI::CRecordList*>(c) != nullptr; } },
    };
    auto* page = Add(new DUI::MPanel(&dialog, 50, CRect(0, 0, 300, 300), 1));
    // The first row takes 61 for the panel and 62 for the manager, the seventh 73 and 74, so no id
    // repeats or meets the panel's 50.
    UINT id = 60;
    for (const Case& entry : cases) {
        DUI::MControl* made = page->CreateControl(entry.name, ++id, CRect(), nullptr, 1, 1);
        // A null result fails here without a crash, since dynamic_cast of a null pointer gives
        // null; the ASSERT below then ends the test before made is dereferenced.
        EXPECT_TRUE(entry.isKind(made)) << entry.name;
        EXPECT_EQ(page->GetControl(id), made);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsVisible());
        EXPECT_EQ(made->GetManager(), &dialog.manager) << entry.name;
        EXPECT_EQ(dialog.manager.CreateControl(&dialog, entry.name, ++id, CRect(), nullptr, 1, 1), nullptr)
            << entry.name;
    }
}

}

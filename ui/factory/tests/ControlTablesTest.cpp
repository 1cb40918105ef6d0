// Both factories' class tables: each name in order, each class built with the arguments its row
// passes, laid out, drawn and deleted; the names one factory leaves to the other; letter case.
#include "ui/controls/CArea.h"
#include "ui/controls/CCheckButton.h"
#include "ui/controls/CColorButton.h"
#include "ui/controls/CComboBoxList.h"
#include "ui/controls/CGifPicture.h"
#include "ui/controls/CHelpButton.h"
#include "ui/controls/CIconButton.h"
#include "ui/controls/CImageButton.h"
#include "ui/controls/CPhotoFrame.h"
#include "ui/controls/CRadioButton.h"
#include "ui/controls/CRoundArea.h"
#include "ui/controls/CSelectButton.h"
#include "ui/controls/CSliderPicture.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/CSwitchButton.h"
#include "ui/controls/CTextButton.h"
#include "ui/controls/CTimerButton.h"
#include "ui/controls/ColorButtonEx.h"
#include "ui/controls/DListBox.h"
#include "ui/controls/DPISlider.h"
#include "ui/controls/DownloadButton.h"
#include "ui/controls/LightSlider.h"
#include "ui/controls/LongPressButton.h"
#include "ui/controls/MButton.h"
#include "ui/controls/MComboBox.h"
#include "ui/controls/MEdit.h"
#include "ui/controls/MEditEx.h"
#include "ui/controls/MLevelCtrl.h"
#include "ui/controls/MListBox.h"
#include "ui/controls/MPicture.h"
#include "ui/controls/MProgress.h"
#include "ui/controls/MRichEdit.h"
#include "ui/controls/MSlider.h"
#include "ui/controls/MSpinButton.h"
#include "ui/controls/MTabCtrl.h"
#include "ui/controls/MTabLayout.h"
#include "ui/controls/MText.h"
#include "ui/controls/MenuItem.h"
#include "ui/controls/NumberEdit.h"
#include "ui/controls/NumberEdit2.h"
#include "ui/controls/TextCheckButton.h"
#include "ui/controls/UpgradeButton.h"
#include "ui/controls/tests/ControlTestSupport.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/MPanel.h"
#include "ui/device/BatteryCtrl.h"
#include "ui/device/CColorPalette.h"
#include "ui/device/CColorSelect.h"
#include "ui/device/CDeviceList.h"
#include "ui/device/CDeviceState.h"
#include "ui/device/CRecordList.h"
#include "ui/device/CirclePalette.h"
#include "ui/device/DPIControl.h"
#include "ui/device/MButton2.h"
#include "ui/device/MButton3.h"
#include "ui/device/MComboBox2.h"
#include "ui/device/MPalette.h"
#include "ui/device/MacroList.h"
#include "ui/device/MouseCtrl.h"
#include "ui/device/MouseKeyCtrl.h"
#include "ui/device/PaletteBar.h"
#include "ui/device/ReporteCtrl.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using controltest::ControlWindowTest;
using DUI::ControlFactory;
using DUI::MControl;

// What a row does with the factory's title and its second int b.
enum class Title { Passed, Placeholder, NotPassed };
// FromB means that IsEnabled() returns b, Always that it returns 1 whatever b is, ClassDefault
// that b has no influence. The value records the state a built control shows, not the adapter of
// its row: MSpinButton's row passes b on, yet it is listed as Always.
enum class Enabled { FromB, Always, ClassDefault };

// One expected row of a class table, written out independently of the tables so that a change on
// either side shows up as a difference.
struct ClassRow {
    const wchar_t* name;
    // Points at the object typeid yields, which lives until the program ends, so rows can be
    // copied freely.
    const std::type_info* type;
    Title title;
    Enabled enabled;
};

// A row names its class twice, as a type and as text; the tests check that the text yields a
// control of exactly that type.
template <class Control> ClassRow Row(const wchar_t* name, Title title, Enabled enabled)
{
    return { name, &typeid(Control), title, enabled };
}

using enum Title;
using enum Enabled;

// The rows both tables begin with, in the same order.
std::vector<ClassRow> SharedRows()
{
    // The position of a row counts: the whole list is compared element by element with the
    // registered table.
    return {
        Row<DUI::CArea>(L"CArea", NotPassed, Always),
        Row<DUI::MText>(L"MText", Passed, ClassDefault),
        Row<DUI::MPicture>(L"MPicture", NotPassed, FromB),
        Row<DUI::CPhotoFrame>(L"CPhotoFrame", NotPassed, FromB),
        Row<DUI::CSliderPicture>(L"CSliderPicture", NotPassed, FromB),
        Row<DUI::CGifPicture>(L"CGifPicture", NotPassed, FromB),
        Row<DUI::MProgress>(L"MProgress", NotPassed, FromB),
        Row<DUI::MSlider>(L"MSlider", NotPassed, FromB),
        Row<DUI::LightSlider>(L"LightSlider", NotPassed, FromB),
        Row<DUI::DPISlider>(L"DPISlider", NotPassed, FromB),
        Row<DUI::MLevelCtrl>(L"MLevelCtrl", NotPassed, FromB),
        Row<DUI::MButton>(L"MButton", Passed, FromB),
        Row<DUI::CImageButton>(L"CImageButton", Passed, FromB),
        Row<DUI::CTextButton>(L"CTextButton", Passed, FromB),
        Row<DUI::CCheckButton>(L"CCheckButton", Passed, FromB),
        Row<DUI::CRadioButton>(L"CRadioButton", Passed, FromB),
        Row<DUI::CSelectButton>(L"CSelectButton", Passed, FromB),
        Row<DUI::CColorButton>(L"CColorButton", NotPassed, FromB),
        // The spin fields start enabled whatever they are given.
        Row<DUI::MSpinButton>(L"MSpinButton", NotPassed, Always),
        Row<DUI::CSpinButton>(L"CSpinButton", NotPassed, Always),
        Row<DUI::CSwitchButton>(L"CSwitchButton", NotPassed, FromB),
        Row<DUI::CIconButton>(L"CIconButton", Passed, FromB),
        Row<DUI::CTimerButton>(L"CTimerButton", Passed, FromB),
        Row<DUI::CHelpButton>(L"CHelpButton", Passed, FromB),
        // The edits show the title while they are empty; the rich edits start enabled.
        Row<DUI::MEdit>(L"MEdit", Placeholder, FromB),
        Row<DUI::MRichEdit>(L"MRichEdit", Placeholder, Always),
        Row<DUI::MEditEx>(L"MEditEx", Placeholder, Always),
        Row<DUI::MComboBox>(L"MComboBox", NotPassed, FromB),
        Row<DUI::MTabCtrl>(L"MTabCtrl", NotPassed, FromB),
        Row<DUI::MTabLayout>(L"MTabLayout", NotPassed, ClassDefault),
        Row<DUI::MListBox>(L"MListBox", NotPassed, ClassDefault),
    };
}

// The shared rows plus 11 of the paint manager's own, 42 in all, in table order.
std::vector<ClassRow> PaintManagerRows()
{
    std::vector<ClassRow> rows = SharedRows();
    rows.insert(rows.end(),
        {
            Row<DUI::DListBox>(L"DListBox", NotPassed, ClassDefault),
            Row<DUI::MPalette>(L"MPalette", NotPassed, ClassDefault),
            Row<DUI::CColorPalette>(L"CColorPalette", NotPassed, ClassDefault),
            Row<DUI::CColorSelect>(L"CColorSelect", NotPassed, ClassDefault),
            Row<DUI::CirclePalette>(L"CirclePalette", NotPassed, Always),
            Row<DUI::CComboBoxList>(L"CComboBoxList", NotPassed, Always),
            Row<DUI::MenuItem>(L"MenuItem", Passed, Always),
            Row<DUI::TextCheckButton>(L"TextCheckButton", Passed, Always),
            Row<DUI::CDeviceState>(L"CDeviceState", Passed, Always),
            Row<DUI::BatteryCtrl>(L"BatteryCtrl", NotPassed, Always),
            Row<DUI::CDeviceList>(L"CDeviceList", NotPassed, Always),
        });
    return rows;
}

// The shared rows plus 24 of the panel's own, 55 in all. Seven of the 24 names are in
// PaintManagerRows too, but at other positions, so the two lists cannot share a common tail.
std::vector<ClassRow> PanelRows()
{
    std::vector<ClassRow> rows = SharedRows();
    rows.insert(rows.end(),
        {
            Row<DUI::MPalette>(L"MPalette", NotPassed, ClassDefault),
            Row<DUI::CColorPalette>(L"CColorPalette", NotPassed, ClassDefault),
            Row<DUI::CColorSelect>(L"CColorSelect", NotPassed, ClassDefault),
            Row<DUI::CirclePalette>(L"CirclePalette", NotPassed, Always),
            Row<DUI::MenuItem>(L"MenuItem", Passed, Always),
            Row<DUI::DListBox>(L"DListBox", NotPassed, ClassDefault),
            Row<DUI::UpgradeButton>(L"UpgradeButton", Passed, Always),
            Row<DUI::DownloadButton>(L"DownloadButton", Passed, Always),
            Row<DUI::MacroList>(L"MacroList", NotPassed, ClassDefault),
            Row<DUI::CRecordList>(L"CRecordList", NotPassed, ClassDefault),
            Row<DUI::DPIControl>(L"DPIControl", NotPassed, Always),
            Row<DUI::LongPressButton>(L"LongPressButton", Passed, Always),
            Row<DUI::MouseKeyCtrl>(L"MouseKeyCtrl", NotPassed, ClassDefault),
            Row<DUI::MouseCtrl>(L"MouseCtrl", NotPassed, ClassDefault),
            Row<DUI::ColorButtonEx>(L"ColorButtonEx", Passed, Always),
            Row<DUI::MComboBox2>(L"MComboBox2", NotPassed, Always),
            Row<DUI::MButton2>(L"MButton2", NotPassed, Always),
            Row<DUI::MButton3>(L"MButton3", NotPassed, Always),
            Row<DUI::PaletteBar>(L"PaletteBar", NotPassed, ClassDefault),
            Row<DUI::NumberEdit>(L"NumberEdit", NotPassed, ClassDefault),
            Row<DUI::NumberEdit2>(L"NumberEdit2", NotPassed, ClassDefault),
            Row<DUI::CDeviceList>(L"CDeviceList", NotPassed, Always),
            Row<DUI::ReporteCtrl>(L"ReporteCtrl", NotPassed, ClassDefault),
            Row<DUI::CRoundArea>(L"CRoundArea", NotPassed, Always),
        });
    return rows;
}

// Copies the names into strings so that two lists compare by text; comparing the const wchar_t
// pointers would compare addresses.
std::vector<std::wstring> NamesOf(const std::vector<ClassRow>& rows)
{
    std::vector<std::wstring> names;
    for (const ClassRow& row : rows)
        names.emplace_back(row.name);
    return names;
}

// The same for a registered table, so that both sides of the comparison have one type.
std::vector<std::wstring> NamesOf(std::span<const DUI::ControlClass> table)
{
    std::vector<std::wstring> names;
    for (const DUI::ControlClass& entry : table)
        names.emplace_back(entry.name);
    return names;
}

// For failure messages. Each wchar_t is cut down to a char, which keeps the text intact for ASCII
// names such as those of the tables.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Takes the name by value and changes the copy: with std::towupper, MText becomes MTEXT while the
// caller's string stays as it is.
std::wstring WithCase(std::wstring name, wint_t (*change)(wint_t))
{
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(change(static_cast<wint_t>(c)));
    return name;
}

// Must differ from any title a class sets by itself, or CheckTitle would take that one for the
// factory's.
constexpr const wchar_t* TitleText = L"Factory title";
// Both rectangles lie inside the 400 by 300 panel, and LaidOut differs from Placed in each edge,
// so a SetRect without effect would be noticed.
const CRect Placed(10, 10, 190, 70);
const CRect LaidOut(20, 20, 220, 90);

// Builds controls through the factories of a window and of a panel in it. Build creates one
// control and checks it against its row, Remove takes it out again, and BuildEveryRow runs both
// over a whole list.
class ControlTablesTest : public ControlWindowTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the panel is built with dialog as its parent.
        ControlWindowTest::SetUp();
        // Id 50 stays clear of the ids the tests hand out, which begin at 101.
        panel = Add(new DUI::MPanel(&dialog, 50, CRect(0, 0, 400, 300), 1));
    }

    // Builds a row's class through one factory with a = visible and b = enabled, and checks what
    // the row passes on.
    MControl* Build(ControlFactory::Kind factory, const ClassRow& row, UINT id, int visible, int enabled)
    {
        // The panel makes itself the parent of what it creates, so only the paint manager's call
        // names one.
        MControl* control = factory == ControlFactory::PanelFactory
            ? panel->CreateControl(row.name, id, Placed, TitleText, visible, enabled)
            : dialog.manager.CreateControl(&dialog, row.name, id, Placed, TitleText, visible, enabled);
        if (!control) {
            // ASSERT_NE cannot be used here: it returns without a value, and this function returns
            // a pointer. The failure is recorded and the caller gets null.
            ADD_FAILURE() << "no control";
            return nullptr;
        }
        // The cast gives both branches of the conditional one type, MObject*.
        DUI::MObject* parent = factory == ControlFactory::PanelFactory ? static_cast<DUI::MObject*>(panel) : &dialog;
        // typeid on the dereferenced pointer gives the class of the object itself, so a row that
        // builds a base or a derived class of the expected one fails.
        EXPECT_TRUE(typeid(*control) == *row.type) << typeid(*control).name();
        EXPECT_EQ(control->GetParantObject(), parent);
        EXPECT_EQ(control->GetManager(), &dialog.manager);
        EXPECT_EQ(
            factory == ControlFactory::PanelFactory ? panel->GetControl(id) : dialog.manager.GetControl(id), control);
        EXPECT_EQ(control->IsVisible(), visible);
        // ClassDefault is not checked here, since a single control cannot show that b was ignored;
        // BuildEveryRow compares two controls built with different b.
        if (row.enabled == FromB) {
            EXPECT_EQ(control->IsEnabled(), enabled);
        } else if (row.enabled == Always) {
            EXPECT_EQ(control->IsEnabled(), 1);
        }
        CheckTitle(*control, row.title);
        return control;
    }

    // Checks where the factory's title ended up: as the control's title, as the tip of an edit, or
    // nowhere.
    static void CheckTitle(MControl& control, Title title)
    {
        // A class that is not an MControlFont has no title to read, so its row must say NotPassed.
        auto* titled = dynamic_cast<DUI::MControlFont*>(&control);
        if (!titled) {
            EXPECT_EQ(title, NotPassed) << "an area takes no title";
            return;
        }
        if (title == Placeholder) {
            // GetTipInfo is called through MRichEdit or MEdit, whichever the control is. A control
            // that is neither gives an empty string, which does not equal TitleText and so fails.
            auto* richEdit = dynamic_cast<DUI::MRichEdit*>(&control);
            auto* edit = dynamic_cast<DUI::MEdit*>(&control);
            EXPECT_EQ(richEdit ? richEdit->GetTipInfo() : edit ? edit->GetTipInfo() : CString(), CString(TitleText));
            // The tip must not double as content: the title proper stays empty.
            EXPECT_EQ(titled->GetControlTitle(), CString());
            return;
        }
        // Compares two truth values, so it works both ways: a Passed row must carry the title and
        // a NotPassed row must not.
        EXPECT_EQ(titled->GetControlTitle() == CString(TitleText), title == Passed)
            << Narrow(titled->GetControlTitle().GetString());
    }

    void Remove(ControlFactory::Kind factory, MControl* control)
    {
        // Read now, because the control must not be touched once RemoveControl has run, and the
        // lookup by id comes after it.
        UINT id = control->GetControlID();
        if (factory == ControlFactory::PanelFactory) {
            panel->RemoveControl(control);
            EXPECT_EQ(panel->GetControl(id), nullptr);
        } else {
            dialog.manager.RemoveControl(control);
            EXPECT_EQ(dialog.manager.GetControl(id), nullptr);
        }
    }

    // Every row: made shown and disabled, then hidden and enabled; the shown one laid out, drawn and
    // deleted while the window still shows.
    void BuildEveryRow(ControlFactory::Kind factory, const std::vector<ClassRow>& rows)
    {
        // Each row uses two ids, the odd one for the hidden control and the even one for the
        // shown: 101 and 102 for CArea, up to 209 and 210 for the panel's 55th row.
        UINT id = 100;
        for (const ClassRow& row : rows) {
            SCOPED_TRACE(Narrow(row.name));
            // The two builds cross the flags, 0 and 1, then 1 and 0. An adapter that swapped a and
            // b would fail the visibility check, and one that passed a twice would fail the
            // enabled check of a FromB row.
            MControl* hidden = Build(factory, row, ++id, 0, 1);
            MControl* shown = Build(factory, row, ++id, 1, 0);
            // Build has already reported the missing control; going on lets the remaining rows
            // have their turn.
            if (!hidden || !shown)
                continue;
            // hidden got b = 1 and shown got b = 0, so equal states mean that b made no
            // difference.
            if (row.enabled == ClassDefault) {
                EXPECT_EQ(shown->IsEnabled(), hidden->IsEnabled()) << "b does not reach the class";
            }
            shown->SetRect(LaidOut);
            EXPECT_EQ(shown->GetRect(), LaidOut);
            Paint();
            Remove(factory, shown);
            Remove(factory, hidden);
            // Draws once more with both controls deleted, which would bring out a pointer to one
            // of them left behind in the parent.
            Paint();
        }
    }

    // Set anew by SetUp for each test; both the parent and the factory of the controls built in
    // it.
    DUI::MPanel* panel = nullptr;
};

// Reads the tables as they were registered at load, so tables handed to the wrong factory fail
// here just as a missing, extra or moved row does.
TEST_F(ControlTablesTest, TablesHoldTheirClassesInTheOrderTheFactoriesCompareThem)
{
    EXPECT_EQ(NamesOf(ControlFactory::Classes(ControlFactory::PaintManagerFactory)), NamesOf(PaintManagerRows()));
    EXPECT_EQ(NamesOf(ControlFactory::Classes(ControlFactory::PanelFactory)), NamesOf(PanelRows()));
}

// Builds two controls for each of the 42 rows, with the dialog as their parent.
TEST_F(ControlTablesTest, PaintManagerBuildsLaysOutDrawsAndDeletesEveryClassOfItsTable)
{
    BuildEveryRow(ControlFactory::PaintManagerFactory, PaintManagerRows());
}

// Covers the 17 classes that the paint manager's table lacks and builds the 38 common ones a
// second time, now with a panel as their parent.
TEST_F(ControlTablesTest, PanelBuildsLaysOutDrawsAndDeletesEveryClassOfItsTable)
{
    BuildEveryRow(ControlFactory::PanelFactory, PanelRows());
}

// Names in both lists are skipped. That leaves 17 names only the panel's list holds and four only
// the paint manager's holds, and each must give null from the other factory.
TEST_F(ControlTablesTest, ANameOfOneTableOnlyGivesNothingInTheOther)
{
    const std::vector<std::wstring> topLevel = NamesOf(PaintManagerRows());
    const std::vector<std::wstring> inPanel = NamesOf(PanelRows());
    UINT id = 400;
    for (const std::wstring& name : inPanel) {
        if (std::find(topLevel.begin(), topLevel.end(), name) == topLevel.end()) {
            EXPECT_EQ(dialog.manager.CreateControl(&dialog, name.c_str(), ++id, Placed, TitleText, 1, 1), nullptr)
                << Narrow(name);
        }
    }
    for (const std::wstring& name : topLevel) {
        if (std::find(inPanel.begin(), inPanel.end(), name) == inPanel.end()) {
            EXPECT_EQ(panel->CreateControl(name.c_str(), ++id, Placed, TitleText, 1, 1), nullptr) << Narrow(name);
        }
    }
    // Keeps these names in the list the first loop runs over: were they dropped from PanelRows,
    // that loop would not try them and would pass with fewer checks. The next loop does the same
    // for the paint manager's four.
    for (const wchar_t* name : { L"CRoundArea", L"MacroList", L"MouseCtrl" })
        EXPECT_NE(std::find(inPanel.begin(), inPanel.end(), name), inPanel.end()) << Narrow(name);
    for (const wchar_t* name : { L"CComboBoxList", L"TextCheckButton", L"CDeviceState", L"BatteryCtrl" })
        EXPECT_NE(std::find(topLevel.begin(), topLevel.end(), name), topLevel.end()) << Narrow(name);
}

// The changed spellings come from the panel's 55 names. Each of these mixes upper and lower case,
// so neither its lower-case nor its upper-case form equals the name itself; a new name in one case
// only would break the test.
TEST_F(ControlTablesTest, NamesCompareCaseSensitivelyAndAnEmptyNameGivesNothing)
{
    UINT id = 600;
    for (const std::wstring& name : NamesOf(PanelRows())) {
        for (const std::wstring& other : { WithCase(name, std::towlower), WithCase(name, std::towupper) }) {
            EXPECT_EQ(panel->CreateControl(other.c_str(), ++id, Placed, TitleText, 1, 1), nullptr) << Narrow(other);
            EXPECT_EQ(dialog.manager.CreateControl(&dialog, other.c_str(), ++id, Placed, TitleText, 1, 1), nullptr)
                << Narrow(other);
        }
    }
    // The cast gives the list one element type, as a bare nullptr would not deduce to const
    // wchar_t*. The checks print no name, because Narrow would build a string from the null
    // pointer. MPanel and MControl have no row in either table.
    for (const wchar_t* name : { L"", static_cast<const wchar_t*>(nullptr), L"MPanel", L"MControl" }) {
        EXPECT_EQ(panel->CreateControl(name, ++id, Placed, TitleText, 1, 1), nullptr);
        EXPECT_EQ(dialog.manager.CreateControl(&dialog, name, ++id, Placed, TitleText, 1, 1), nullptr);
    }
}

// An area can be found by its id but does not count among GetControls(), so code that walks that
// list does not meet it.
TEST_F(ControlTablesTest, AnAreaJoinsTheAreaListOfEitherFactory)
{
    // Taken before the area is created, so that any growth of the list would show.
    const size_t panelControls = panel->GetControls()->size();
    MControl* inPanel = panel->CreateArea(L"CArea", 700, Placed, L"", 1, 1);
    ASSERT_NE(inPanel, nullptr);
    EXPECT_EQ(panel->GetControls()->size(), panelControls);
    EXPECT_EQ(panel->GetControl(700), inPanel);

    // The same check at top level, where the parent is passed to CreateArea.
    const size_t windowControls = dialog.manager.GetControls()->size();
    MControl* atTopLevel = dialog.manager.CreateArea(&dialog, L"CArea", 701, Placed, L"", 1, 1);
    ASSERT_NE(atTopLevel, nullptr);
    EXPECT_EQ(dialog.manager.GetControls()->size(), windowControls);
    EXPECT_EQ(dialog.manager.GetControl(701), atTopLevel);
    // Draws the window with both areas in place.
    Paint();
}

}

// A macro recorded on the macro page and given to a key on the key page, as a person does both in one
// sitting: the recorded keys stored, the key's new function stored, and the macro with the key's entry
// written to the simulated mouse.
#include "app/e2e/tests/DesktopTest.h"

#include <string>
#include <vector>

namespace e2etest::macro_key {

using e2e::ProgramRun;
using e2e::WaitUntil;
using MacroKeyEndToEndTest = DesktopTest;

const std::string kMacroFunction = "4";

TEST_F(MacroKeyEndToEndTest, ARecordedMacroGivenToAKeyIsStoredAndWrittenToTheMouse)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    // The database is read only once the window shows the change: a read meanwhile could hold up the write.
    ASSERT_TRUE(ClickAndSeeChange(program, kNewMacro, kMacroList));
    const auto macros = program.Query(kModel, "SELECT macro_id, name FROM t_macro_data");
    ASSERT_TRUE(macros && macros->size() == 1);
    EXPECT_EQ(macros->front().at(1), "Custom 1");

    ASSERT_TRUE(RecordKeyA(program));
    EXPECT_EQ(RecordedKeys(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));

    ASSERT_TRUE(OpenTab(program, kKeyTab));
    ASSERT_TRUE(CalloutsDrawn(program));
    ASSERT_TRUE(ChooseRightButton(program));
    const std::string entryBefore = KeyEntry(program, kRightButtonKey);
    ASSERT_FALSE(entryBefore.empty());

    // The mouse is asked meanwhile: the program writes it after it stored the key.
    ASSERT_TRUE(ChooseRowAndWait(program, kMacroCombo, 0, [&] {
        return KeyEntry(program, kRightButtonKey) != entryBefore;
    })) << "the key's entry in the mouse";
    // The key's macro: A down and A up.
    const std::string events = MouseState(program)[kRightButtonMacro];
    EXPECT_EQ(MacroUsages(events), (std::vector<std::string> { kUsageOfA, kUsageOfA })) << events;
    const auto key = program.Query(
        kModel, "SELECT macro_type, macro_value, macro_desc FROM t_key_macro_data WHERE profile = 1 AND key_code = 2");
    ASSERT_TRUE(key && key->size() == 1);
    EXPECT_EQ(key->front().at(0), kMacroFunction);
    EXPECT_EQ(key->front().at(1), macros->front().at(0)) << "the key names the recorded macro";
    EXPECT_EQ(key->front().at(2), "Custom 1");
    EXPECT_FALSE(program.Screenshot("e2e_macro_key").empty());
    EXPECT_EQ(program.Stop(), 0);
}

}

// A macro recorded on the macro page and given to a key on the key page, as a person does both in one
// sitting: the recorded keys stored, the key's new function stored, and the macro with the key's entry
// written to the simulated mouse. Edited afterwards on the macro page, the macro the mouse plays follows.
#include "app/e2e/tests/DesktopTest.h"

#include <string>
#include <vector>

namespace e2etest::macro_key {

using e2e::ProgramRun;
using e2e::WaitUntil;

const std::string kMacroFunction = "4";
// The delay between A's press and release, the second of the three recorded events.
constexpr int kDelayRow = 1;

// The right button's entry while it plays its macro once and three times: the key's number with the count flag,
// then the count.
const std::string kPlayedOnce = "902201";
const std::string kPlayedThrice = "902203";

// The macro the mouse plays for A's press with the delay after it and A's release: entries of kind, delay
// (little-endian) and usage.
std::string PlayedA(const std::string& delayLowHigh) { return "30" + delayLowHigh + kUsageOfA + "b00100" + kUsageOfA; }

class MacroKeyEndToEndTest : public DesktopTest {
protected:
    // The stored events: type and value, in their order.
    static std::vector<e2e::DatabaseRow> StoredEvents(ProgramRun& program)
    {
        return program.Query(kModel, "SELECT type, value FROM t_macrorecord ORDER BY record_index")
            .value_or(std::vector<e2e::DatabaseRow> {});
    }
};

TEST_F(MacroKeyEndToEndTest, ARecordedMacroGivenToAKeyIsStoredAndWrittenToTheMouse)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    // The database is read only once the window shows the change: a read meanwhile could hold up the write.
    ASSERT_TRUE(NewMacro(program));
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
    const std::string events = RightButtonMacro(program);
    EXPECT_EQ(MacroUsages(events), (std::vector<std::string> { kUsageOfA, kUsageOfA })) << events;
    const auto key = program.Query(kModel,
        "SELECT macro_type, macro_value, macro_desc FROM t_key_macro_data WHERE profile = 1 AND key_code = "
            + std::to_string(kRightButtonKey));
    ASSERT_TRUE(key && key->size() == 1);
    EXPECT_EQ(key->front().at(0), kMacroFunction);
    EXPECT_EQ(key->front().at(1), macros->front().at(0)) << "the key names the recorded macro";
    EXPECT_EQ(key->front().at(2), "Custom 1");
    EXPECT_FALSE(program.Screenshot("e2e_macro_key").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// Each edit is stored, and the key that plays the macro gets it again: the mouse never keeps the old one.
TEST_F(MacroKeyEndToEndTest, AMacroAKeyPlaysIsSentAgainAfterEachEditOnTheMacroPage)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(MacroOnRightButton(program)) << RightButtonMacro(program);
    const std::string keyEntry = KeyEntry(program, kRightButtonKey);
    ASSERT_TRUE(OpenTab(program, kMacroTab));

    {
        SCOPED_TRACE("a delay typed, kept when another event is chosen");
        ASSERT_TRUE(ChooseEvent(program, kDelayRow));
        ASSERT_TRUE(TypeNumber(program, kEventValueEdit, "300"));
        ASSERT_TRUE(program.ClickItem(kEventList, 0));
        EXPECT_TRUE(WaitUntil([&] { return RightButtonMacro(program) == PlayedA("2c01"); }))
            << RightButtonMacro(program);
        EXPECT_EQ(StoredEvents(program), (std::vector<e2e::DatabaseRow> { kKeyADown, { "1", "300" }, kKeyAUp }));
    }
    {
        SCOPED_TRACE("the delay deleted");
        ASSERT_TRUE(ChooseEvent(program, kDelayRow));
        ASSERT_TRUE(program.Click(kDeleteEventButton));
        EXPECT_TRUE(WaitUntil([&] { return RightButtonMacro(program) == PlayedA("0100"); }))
            << RightButtonMacro(program);
        EXPECT_EQ(StoredEvents(program), (std::vector<e2e::DatabaseRow> { kKeyADown, kKeyAUp }));
    }
    {
        SCOPED_TRACE("a delay inserted before the release");
        ASSERT_TRUE(ChooseEvent(program, 1));
        ASSERT_TRUE(InsertDelay(program));
        ASSERT_TRUE(WaitUntil([&] { return !Shown(program, kMenu); }));
        EXPECT_TRUE(WaitUntil([&] { return RightButtonMacro(program) == PlayedA("3200"); }))
            << RightButtonMacro(program);
        EXPECT_EQ(StoredEvents(program), (std::vector<e2e::DatabaseRow> { kKeyADown, { "1", "50" }, kKeyAUp }));
    }
    EXPECT_EQ(KeyEntry(program, kRightButtonKey), keyEntry) << "the key still plays the macro";
    {
        SCOPED_TRACE("the play count typed: the key's entry in the mouse's table says it");
        ASSERT_EQ(keyEntry, kPlayedOnce);
        ASSERT_TRUE(TypeNumber(program, kPlayCountEdit, "3"));
        ASSERT_TRUE(program.ClickItem(kEventList, 0));
        EXPECT_TRUE(WaitUntil([&] { return KeyEntry(program, kRightButtonKey) == kPlayedThrice; }))
            << KeyEntry(program, kRightButtonKey);
        EXPECT_EQ(program.Query(kModel, "SELECT play_type, play_times FROM t_macro_data"),
            (std::vector<e2e::DatabaseRow> { { "0", "3" } }));
    }
    EXPECT_FALSE(program.Screenshot("e2e_macro_edited").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// Enter keeps the typed delay, Escape drops it, in the store and on the mouse alike.
TEST_F(MacroKeyEndToEndTest, EnterKeepsATypedDelayAndEscapeDropsIt)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(MacroOnRightButton(program)) << RightButtonMacro(program);
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    ASSERT_TRUE(ChooseEvent(program, kDelayRow));

    ASSERT_TRUE(TypeNumber(program, kEventValueEdit, "400"));
    m_desktop->PressKey("Return");
    EXPECT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Enter ends the typing";
    EXPECT_TRUE(WaitUntil([&] { return RightButtonMacro(program) == PlayedA("9001"); })) << RightButtonMacro(program);
    EXPECT_EQ(StoredEvents(program), (std::vector<e2e::DatabaseRow> { kKeyADown, { "1", "400" }, kKeyAUp }));

    ASSERT_TRUE(TypeNumber(program, kEventValueEdit, "700"));
    m_desktop->PressKey("Escape");
    EXPECT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Escape ends the typing";
    EXPECT_TRUE(WaitUntil([&] { return program.Text(kEventValueEdit) == "400"; })) << "the kept delay shows again";
    ASSERT_TRUE(Settled(program));
    EXPECT_EQ(StoredEvents(program), (std::vector<e2e::DatabaseRow> { kKeyADown, { "1", "400" }, kKeyAUp }));
    EXPECT_EQ(RightButtonMacro(program), PlayedA("9001"));
    EXPECT_EQ(program.Stop(), 0);
}

}

// A macro recorded on the macro page and given to a key on the key page, as a person does both in one
// sitting: the recorded keys stored, the key's new function stored, and the macro with the key's entry
// written to the simulated mouse.
#include "app/e2e/tests/DesktopTest.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using MacroKeyEndToEndTest = e2etest::DesktopTest;
using namespace e2etest;

constexpr const char* kMacroPage = "52";
constexpr const char* kNewMacro = "52/154";
constexpr const char* kRecordButton = "52/169";
constexpr const char* kEventList = "52/163";
constexpr const char* kMacroList = "52/153";
constexpr const char* kKeyPage = "50";
constexpr const char* kCallouts = "50/105";
constexpr const char* kMacroCombo = "50/74";
constexpr int kKeyTab = 1;
constexpr int kMacroTab = 3;
constexpr int kChoiceAttempts = 5;
constexpr std::chrono::milliseconds kChoiceTime { 3000 };
// The right button: the model's key 2, second on the picture; its entry (three bytes) in the mouse's key
// table as hexadecimal text.
constexpr int kRightButtonItem = 1;
constexpr size_t kRightButtonEntry = 2 * 3 * 2;
constexpr size_t kEntryDigits = 2 * 3;
const std::string kMacroFunction = "4";
const std::string kRightButtonMacro = "wired.keys.macro.2";
constexpr size_t kMacroEntryDigits = 2 * 4;
const std::string kUsageOfA = "04";

std::string RightButtonEntry(const std::string& table)
{
    return table.size() >= kRightButtonEntry + kEntryDigits ? table.substr(kRightButtonEntry, kEntryDigits) : "";
}

TEST_F(MacroKeyEndToEndTest, ARecordedMacroGivenToAKeyIsStoredAndWrittenToTheMouse)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, kMacroTab));
    ASSERT_TRUE(program.WaitUntilVisible(kMacroPage));
    // The database is read only once the window shows the change: a read meanwhile could hold up the write.
    ASSERT_TRUE(ClickAndSeeChange(program, kNewMacro, kMacroList));
    const auto macros = program.Query("VX1", "SELECT macro_id, name FROM t_macro_data");
    ASSERT_TRUE(macros && macros->size() == 1);
    EXPECT_EQ(macros->front().at(1), "Custom 1");

    ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording starts";
    const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
    m_desktop->KeyTransition("a", true);
    m_desktop->KeyTransition("a", false, 50);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
    ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording stops";
    EXPECT_EQ(program.Query("VX1", "SELECT type, value FROM t_macrorecord WHERE type <> 1 ORDER BY record_index"),
        (std::vector<e2e::DatabaseRow> { { "2", "65" }, { "3", "65" } }));

    ASSERT_TRUE(program.ClickItem(kTabStrip, kKeyTab));
    ASSERT_TRUE(program.WaitUntilVisible(kKeyPage));
    ASSERT_TRUE(WaitUntil([&] {
        const auto label = program.Item(kCallouts, kRightButtonItem);
        return label && label->visible && !label->rect.Empty();
    })) << "the callouts are drawn";
    ASSERT_TRUE(program.ClickItem(kCallouts, kRightButtonItem));
    const std::string entryBefore = RightButtonEntry(MouseState(program)["wired.keys.table"]);
    ASSERT_FALSE(entryBefore.empty());

    // A click that the list took before it was ready to choose leaves it open or closes it; the person
    // clicks again. The mouse is asked meanwhile: the program writes it after it stored the key.
    bool written = false;
    for (int attempt = 0; attempt < kChoiceAttempts && !written; ++attempt) {
        if (Shown(program, kDropDown))
            m_desktop->PressKey("Escape");
        if (!ChooseRow(program, kMacroCombo, 0))
            continue;
        written = WaitUntil(
            [&] { return RightButtonEntry(MouseState(program)["wired.keys.table"]) != entryBefore; }, kChoiceTime);
    }
    ASSERT_TRUE(written) << "the key's entry in the mouse";
    // The key's macro: A down and A up, each entry ending in the key's usage.
    const std::string events = MouseState(program)[kRightButtonMacro];
    ASSERT_EQ(events.size(), 2 * kMacroEntryDigits) << events;
    EXPECT_EQ(events.substr(kMacroEntryDigits - 2, 2), kUsageOfA) << events;
    EXPECT_EQ(events.substr(2 * kMacroEntryDigits - 2, 2), kUsageOfA) << events;
    const auto key = program.Query(
        "VX1", "SELECT macro_type, macro_value, macro_desc FROM t_key_macro_data WHERE profile = 1 AND key_code = 2");
    ASSERT_TRUE(key && key->size() == 1);
    EXPECT_EQ(key->front().at(0), kMacroFunction);
    EXPECT_EQ(key->front().at(1), macros->front().at(0)) << "the key names the recorded macro";
    EXPECT_EQ(key->front().at(2), "Custom 1");
    EXPECT_FALSE(program.Screenshot("e2e_macro_key").empty());
    EXPECT_EQ(program.Stop(), 0);
}

}

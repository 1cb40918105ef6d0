// A macro recorded as a person records one: the program of the build on a desktop of its own, against the
// simulated mouse, with keys typed through XTest at a person's pace and the stored events read back.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace e2etest::macro {

using e2e::ProgramRun;
using e2e::WaitUntil;

class MacroEndToEndTest : public DesktopTest {
protected:
    // The stored delays. A key is timed when the program handles it, so that a busy machine moves the pauses
    // and may even join two keys: only what was measured is stored, never nothing or a negative time.
    static std::vector<int> Delays(ProgramRun& program)
    {
        std::vector<int> delays;
        for (const e2e::DatabaseRow& row :
            program.Query(kModel, "SELECT value FROM t_macrorecord WHERE type = 1 ORDER BY record_index")
                .value_or(std::vector<e2e::DatabaseRow> {}))
            delays.push_back(std::atoi(row.at(0).c_str()));
        return delays;
    }
};

TEST_F(MacroEndToEndTest, KeysRecordedWithRealDelaysAreStoredAndAnUnplugEndsTheRecording)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(StartAndOpenMouse(program));
    ASSERT_TRUE(OpenTab(program, kMacroTab));
    // The database is read only once the window shows the change: a read meanwhile could hold up the write.
    ASSERT_TRUE(NewMacro(program));
    EXPECT_EQ(
        program.Query(kModel, "SELECT name FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "Custom 1" } }));

    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording starts";
    const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
    m_desktop->KeyTransition("a", true);
    m_desktop->KeyTransition("a", false, 120);
    m_desktop->KeyTransition("b", true, 300);
    m_desktop->KeyTransition("b", false, 60);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
    EXPECT_FALSE(program.Screenshot("e2e_macro_recording").empty());
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton)) << "the recording stops";
    const std::vector<e2e::DatabaseRow> keys { kKeyADown, kKeyAUp, { "2", "66" }, { "3", "66" } };
    ASSERT_EQ(RecordedKeys(program), keys) << "stored at the stop";
    EXPECT_FALSE(program.Screenshot("e2e_macro_recorded").empty());

    const std::vector<int> delays = Delays(program);
    EXPECT_FALSE(delays.empty());
    for (int delay : delays) {
        EXPECT_GT(delay, 0);
        EXPECT_LE(delay, 31000);
    }

    // The mouse goes during a recording, C held: it stops and keeps what it took, C released.
    ASSERT_TRUE(ClickAndSeeTextChange(program, kRecordButton));
    const std::vector<std::uint32_t> recordedRows = PictureOf(program, kEventList);
    const std::vector<std::uint32_t> recording = PictureOf(program, kRecordButton);
    m_desktop->KeyTransition("c", true);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != recordedRows; }));
    EXPECT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kRecordButton) != recording; }))
        << "the recording ends when the mouse goes";
    std::vector<e2e::DatabaseRow> afterUnplug = keys;
    afterUnplug.push_back({ "2", "67" });
    afterUnplug.push_back({ "3", "67" });
    ASSERT_EQ(RecordedKeys(program), afterUnplug) << "saved when the mouse went, with the release of the key held";
    m_desktop->KeyTransition("c", false);
    m_desktop->PressKey("d");
    ASSERT_TRUE(Settled(program));
    EXPECT_EQ(RecordedKeys(program), afterUnplug) << "no key is recorded after the stop";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

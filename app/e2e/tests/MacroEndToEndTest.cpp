// A macro recorded as a person records one: the program of the build on a desktop of its own, against the
// simulated mouse, with keys typed through XTest at a person's pace and the stored events read back.
#include "app/e2e/ProgramRun.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;

constexpr const char* kModel = "VX1";
constexpr const char* kDeviceList = "56";
constexpr const char* kTabStrip = "48";
constexpr const char* kMacroPage = "52";
constexpr const char* kNewMacro = "52/154";
constexpr const char* kRecordButton = "52/169";
constexpr const char* kEventList = "52/163";
constexpr const char* kMacroList = "52/153";
constexpr int kMacroTab = 3;

int Number(const std::string& text) { return std::atoi(text.c_str()); }

class MacroEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_desktop = std::make_unique<e2e::Desktop>();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
    }

    // The stored key events (type and key code) in their order.
    static std::vector<e2e::DatabaseRow> KeyEvents(ProgramRun& program)
    {
        return program.Query(kModel, "SELECT type, value FROM t_macrorecord WHERE type <> 1 ORDER BY record_index")
            .value_or(std::vector<e2e::DatabaseRow> {});
    }

    // The stored delays. A key is timed when the program handles it, so that a busy machine moves the pauses
    // and may even join two keys: only what was measured is stored, never nothing or a negative time.
    static std::vector<int> Delays(ProgramRun& program)
    {
        std::vector<int> delays;
        for (const e2e::DatabaseRow& row :
            program.Query(kModel, "SELECT value FROM t_macrorecord WHERE type = 1 ORDER BY record_index")
                .value_or(std::vector<e2e::DatabaseRow> {}))
            delays.push_back(Number(row.at(0)));
        return delays;
    }

    // The control's part of the window's picture.
    static std::vector<std::uint32_t> PictureOf(ProgramRun& program, const char* control)
    {
        const auto place = program.Control(control);
        const e2e::Image picture = program.Capture();
        std::vector<std::uint32_t> pixels;
        if (!place || picture.Empty())
            return pixels;
        for (int y = place->rect.top; y < place->rect.bottom && y < picture.height; ++y) {
            for (int x = place->rect.left; x < place->rect.right && x < picture.width; ++x)
                pixels.push_back(picture.At(x, y));
        }
        return pixels;
    }

    // Clicks the control and waits until its picture changed, so that the click was taken.
    static bool ClickAndSeeChange(ProgramRun& program, const char* control, const char* changing)
    {
        const std::vector<std::uint32_t> before = PictureOf(program, changing);
        return program.Click(control) && WaitUntil([&] { return PictureOf(program, changing) != before; });
    }

    std::unique_ptr<e2e::Desktop> m_desktop;
};

TEST_F(MacroEndToEndTest, KeysRecordedWithRealDelaysAreStoredAndAnUnplugEndsTheRecording)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] {
        const auto card = program.Item(kDeviceList, 0);
        return card && card->visible;
    }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, kMacroTab));
    ASSERT_TRUE(program.WaitUntilVisible(kMacroPage));
    // The database is read only once the window shows the change: a read meanwhile could hold up the write.
    ASSERT_TRUE(ClickAndSeeChange(program, kNewMacro, kMacroList));
    EXPECT_EQ(
        program.Query(kModel, "SELECT name FROM t_macro_data"), (std::vector<e2e::DatabaseRow> { { "Custom 1" } }));

    ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording starts";
    const std::vector<std::uint32_t> emptyList = PictureOf(program, kEventList);
    m_desktop->KeyTransition("a", true);
    m_desktop->KeyTransition("a", false, 120);
    m_desktop->KeyTransition("b", true, 300);
    m_desktop->KeyTransition("b", false, 60);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != emptyList; }));
    EXPECT_FALSE(program.Screenshot("e2e_macro_recording").empty());
    ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton)) << "the recording stops";
    const std::vector<e2e::DatabaseRow> keys { { "2", "65" }, { "3", "65" }, { "2", "66" }, { "3", "66" } };
    ASSERT_EQ(KeyEvents(program), keys) << "stored at the stop";
    EXPECT_FALSE(program.Screenshot("e2e_macro_recorded").empty());

    const std::vector<int> delays = Delays(program);
    EXPECT_FALSE(delays.empty());
    for (int delay : delays) {
        EXPECT_GT(delay, 0);
        EXPECT_LE(delay, 31000);
    }

    // The mouse goes during a recording: it stops and keeps what it took.
    ASSERT_TRUE(ClickAndSeeChange(program, kRecordButton, kRecordButton));
    const std::vector<std::uint32_t> recordedRows = PictureOf(program, kEventList);
    const std::vector<std::uint32_t> recording = PictureOf(program, kRecordButton);
    m_desktop->KeyTransition("c", true);
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kEventList) != recordedRows; }));
    const e2e::CommandResult unplug = program.RunProgram({ "--simulated-mouse-control", "unplug", "wired" });
    EXPECT_EQ(unplug.exitCode, 0) << unplug.output;
    ASSERT_TRUE(WaitUntil([&] { return PictureOf(program, kRecordButton) != recording; }))
        << "the recording ends when the mouse goes";
    std::vector<e2e::DatabaseRow> afterUnplug = keys;
    afterUnplug.push_back({ "2", "67" });
    ASSERT_EQ(KeyEvents(program), afterUnplug) << "saved when the mouse went";
    m_desktop->KeyTransition("c", false);
    m_desktop->PressKey("d");
    EXPECT_FALSE(WaitUntil([&] { return KeyEvents(program) != afterUnplug; }, std::chrono::milliseconds(500)))
        << "no key is recorded after the stop";
    EXPECT_EQ(program.Stop(), 0) << program.Log();
}

}

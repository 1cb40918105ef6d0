// The mice coming and going while the program runs, as a person plugs them: the home page lists
// each, a card opens its pages, the receiver tells its link and battery, and a mouse pulled out in the
// middle of a read costs nothing that was stored.
#include "app/e2e/tests/DesktopTest.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;
using DeviceEndToEndTest = e2etest::DesktopTest;
using namespace e2etest;

TEST_F(DeviceEndToEndTest, PluggedMiceAreListedAndTheirCardsOpenTheirPages)
{
    ProgramRun program(*m_desktop, WithoutMouse());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));

    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the home page lists the plugged mouse";
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel, false));
    EXPECT_TRUE(WaitUntil([&] {
        const auto profiles = program.Query("VX1", "SELECT COUNT(*) FROM t_profile_data");
        return profiles && *profiles == std::vector<e2e::DatabaseRow> { { "4" } };
    })) << "the model's database with its four profiles";
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip)) << "a click on the card opens the pages";
    EXPECT_TRUE(program.WaitUntilVisible(kMousePicture)) << "with the mouse picture";
    EXPECT_FALSE(program.Screenshot("e2e_wired_pages").empty());

    // The receiver is read when no cable is plugged in: its mouse takes the wired one's place.
    ASSERT_TRUE(program.ClickItem(kTabStrip, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip, false));
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";
    ASSERT_TRUE(Control(program, { "plug", "receiver" }));
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the receiver's linked mouse";
    ASSERT_TRUE(Control(program, { "battery", "receiver", "15", "0" }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    EXPECT_TRUE(program.WaitUntilVisible(kBatteryGauge)) << "the wireless mouse's battery";
    EXPECT_TRUE(program.WaitUntilVisible(kDeviceState)) << "and its connection";
    EXPECT_FALSE(program.Screenshot("e2e_receiver_pages").empty());
    EXPECT_EQ(program.Stop(), 0);
}

// The settings the simulated mouse holds, from its dump.
std::string StoredSettings(const e2e::CommandResult& dump)
{
    std::string settings;
    size_t start = 0;
    while (start < dump.output.size()) {
        const size_t end = dump.output.find('\n', start);
        const std::string line = dump.output.substr(start, end - start);
        if (line.rfind("wired.setting.", 0) == 0 || line.rfind("wired.keys.", 0) == 0)
            settings += line + "\n";
        start = end == std::string::npos ? dump.output.size() : end + 1;
    }
    return settings;
}

TEST_F(DeviceEndToEndTest, AMousePulledOutInTheMiddleOfItsReadLosesNothingStored)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    const std::string profiles = "SELECT * FROM t_profile_data ORDER BY 1";
    std::optional<std::vector<e2e::DatabaseRow>> stored;
    ASSERT_TRUE(WaitUntil([&] {
        stored = program.Query("VX1", profiles);
        return stored && stored->size() == 4;
    }));
    const std::string held = StoredSettings(program.RunProgram({ "--simulated-mouse-control", "dump", "wired" }));
    ASSERT_FALSE(held.empty());

    // Each plug starts a read of the mouse; the cable goes again before it can end.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(Control(program, { "unplug", "wired" }));
        ASSERT_TRUE(Control(program, { "plug", "wired" }));
    }
    ASSERT_TRUE(Control(program, { "unplug", "wired" }));
    ASSERT_TRUE(Control(program, { "unplug", "receiver" }));
    EXPECT_TRUE(program.WaitUntilVisible(kNoDevicePanel)) << "the page says the mouse is gone";
    EXPECT_TRUE(program.Running()) << program.Log();

    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    EXPECT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the mouse is recognised when it comes back";
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    EXPECT_TRUE(program.WaitUntilVisible(kMousePicture));
    EXPECT_EQ(program.Query("VX1", profiles), stored) << "the profiles are as they were";
    EXPECT_EQ(StoredSettings(program.RunProgram({ "--simulated-mouse-control", "dump", "wired" })), held)
        << "the mouse keeps its settings";
    EXPECT_EQ(program.Stop(), 0);
}

}

// The mice coming and going while the program runs, as a person plugs them: the home page lists
// each, a card opens its pages, the receiver tells its link and battery, and a mouse pulled out in the
// middle of a read costs nothing that was stored.
#include "app/e2e/tests/DesktopTest.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::device {

using e2e::ProgramRun;
using e2e::WaitUntil;
using DeviceEndToEndTest = DesktopTest;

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
        const auto profiles = program.Query(kModel, "SELECT COUNT(*) FROM t_profile_data");
        return profiles && *profiles == std::vector<e2e::DatabaseRow> { { "4" } };
    })) << "the model's database with its four profiles";
    ASSERT_TRUE(OpenMouse(program));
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
    ASSERT_TRUE(OpenMouse(program));
    EXPECT_TRUE(program.WaitUntilVisible(kBatteryGauge)) << "the wireless mouse's battery";
    EXPECT_TRUE(program.WaitUntilVisible(kDeviceState)) << "and its connection";
    EXPECT_FALSE(program.Screenshot("e2e_receiver_pages").empty());
    EXPECT_EQ(program.Stop(), 0);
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
        stored = program.Query(kModel, profiles);
        return stored && stored->size() == 4;
    }));
    const std::map<std::string, std::string> held = MouseSettings(program);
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
    EXPECT_EQ(program.Query(kModel, profiles), stored) << "the profiles are as they were";
    EXPECT_EQ(MouseSettings(program), held) << "the mouse keeps its settings";
    EXPECT_EQ(program.Stop(), 0);
}

}

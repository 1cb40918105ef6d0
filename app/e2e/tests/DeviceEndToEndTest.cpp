// The mice coming and going while the program runs, as a person plugs them: the home page lists
// each, a card opens its pages, the receiver tells its link and battery, the device page the firmware each
// runs, and a mouse pulled out in the middle of a read costs nothing that was stored.
#include "app/e2e/tests/DesktopTest.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2etest::device {

using e2e::ProgramRun;
using e2e::WaitUntil;
using DeviceEndToEndTest = DesktopTest;

// The device page's line of the firmware the mouse runs.
const std::string kFirmwareLine = PathIn(kDevicePage, 240);

// What the simulated device tells of itself in its dump: "receiver.firmware_version" and the like. Asked through the
// control command, as a person asks, where the other tests ask its socket.
std::string Told(ProgramRun& program, const std::string& device, const std::string& line)
{
    const e2e::CommandResult dump = program.RunProgram({ "--simulated-mouse-control", "dump", device });
    const std::string key = device + "." + line + "=";
    const size_t start = dump.output.find(key);
    if (dump.exitCode != 0 || start == std::string::npos)
        return "";
    const size_t value = start + key.size();
    return dump.output.substr(value, dump.output.find('\n', value) - value);
}

// The version as the device page writes it: the major number in hexadecimal without leading zeros, a full stop and
// the two digits of the minor one; the mouse on its cable's with a "v" before it.
std::string VersionLine(const std::string& majorMinor, bool wired)
{
    std::string major = majorMinor.substr(0, 2);
    major.erase(0, std::min(major.find_first_not_of('0'), major.size() - 1));
    return "Firmware version: " + std::string(wired ? "v" : "") + major + "." + majorMinor.substr(2, 2);
}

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

// The page tells the version the mouse itself tells: on its cable its release number, through the receiver its
// answer to the version request.
TEST_F(DeviceEndToEndTest, TheDevicePageShowsTheFirmwareTheMouseRuns)
{
    ProgramRun program(*m_desktop, WithoutMouse());
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    for (const std::string device : { "wired", "receiver" }) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(Control(program, { "plug", device }));
        ASSERT_TRUE(OpenMouse(program));
        ASSERT_TRUE(OpenTab(program, kDeviceTab));
        const std::string version = Told(program, device, "firmware_version");
        ASSERT_EQ(version.size(), 4u) << version;
        EXPECT_TRUE(WaitUntil([&] { return program.Text(kFirmwareLine) == VersionLine(version, device == "wired"); }))
            << program.Text(kFirmwareLine).value_or("no line") << ", the mouse tells " << version;
        EXPECT_FALSE(program.Screenshot("e2e_firmware_" + device).empty());
        ASSERT_TRUE(OpenTab(program, kHomeTab));
        ASSERT_TRUE(Control(program, { "unplug", device }));
        ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    }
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

// The main window's frame as a person uses it: the program of the build on a desktop of its own,
// against the simulated mouse, clicked where its layout answers put the controls.
#include "app/e2e/ProgramRun.h"
#include "platform/display/x11/tests/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The page containers of the frame: home, keys, DPI and performance, macro, light, device settings.
const std::vector<std::string> kPages { "49", "50", "51", "52", "53", "54" };
constexpr const char* kTabStrip = "48";
constexpr const char* kDeviceList = "56";
constexpr const char* kCloseButton = "38";
constexpr std::uint32_t kSelectColour = 0xFF4B00;

class FrameEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        m_desktop = std::make_unique<e2e::Desktop>();
        ASSERT_TRUE(m_desktop->Ready()) << "Xvfb with openbox did not come up";
    }

    // The pages that show, in the order of kPages.
    static std::vector<std::string> ShownPages(ProgramRun& program)
    {
        std::vector<std::string> shown;
        for (const std::string& page : kPages) {
            const auto place = program.Control(page);
            if (place && place->visible)
                shown.push_back(page);
        }
        return shown;
    }

    std::unique_ptr<e2e::Desktop> m_desktop;
};

TEST_F(FrameEndToEndTest, EveryTabShowsItsPage)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(WaitUntil([&] {
        const auto card = program.Item(kDeviceList, 0);
        return card && card->visible;
    })) << "the home page lists the simulated mouse";
    EXPECT_FALSE(program.Control(kTabStrip)->visible) << "the home page shows without the tab strip";
    EXPECT_FALSE(program.Screenshot("e2e_home_page").empty());
    // A new user's first start: the desktop's language is stored, and the mouse's four profiles.
    EXPECT_EQ(program.Setting(L"LCID"), L"1033");
    EXPECT_TRUE(WaitUntil([&] {
        const auto profiles = program.Query("VX1", "SELECT COUNT(*) FROM t_profile_data");
        return profiles && profiles->size() == 1 && profiles->front() == e2e::DatabaseRow { "4" };
    }));

    // The card under the pointer has the accent outline, until the pointer leaves the window.
    const e2e::Rect card = program.Item(kDeviceList, 0)->rect;
    auto outlined = [&] {
        const e2e::Image picture = program.Capture();
        return !picture.Empty() && picture.At(card.left, card.Centre().y) == kSelectColour;
    };
    ASSERT_TRUE(program.MoveToItem(kDeviceList, 0));
    EXPECT_TRUE(WaitUntil(outlined));
    m_desktop->MoveTo({ 0, 0 });
    EXPECT_TRUE(WaitUntil([&] { return !outlined(); }));

    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip)) << "a click on the card opens the pages";
    EXPECT_EQ(ShownPages(program), std::vector<std::string> { "50" }) << "the key page first";
    // The home tab last: it hides the strip again.
    for (int tab : { 1, 2, 3, 4, 5, 0 }) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        ASSERT_TRUE(program.ClickItem(kTabStrip, tab));
        EXPECT_TRUE(WaitUntil([&] { return ShownPages(program) == std::vector<std::string> { kPages[tab] }; }));
        if (tab == 5) {
            EXPECT_FALSE(program.Screenshot("e2e_device_page").empty());
        }
    }
    EXPECT_TRUE(program.WaitUntilVisible(kTabStrip, false));
    EXPECT_FALSE(WaitUntil(outlined, std::chrono::milliseconds(500))) << "the card was left when the pages opened";

    // The window's outline is one colour right into its corners.
    const e2e::Image picture = program.StillPicture();
    ASSERT_FALSE(picture.Empty());
    const std::uint32_t edge = picture.At(picture.width / 2, 0);
    for (e2e::Point corner : { e2e::Point { 0, 0 }, e2e::Point { picture.width - 1, 0 },
             e2e::Point { 0, picture.height - 1 }, e2e::Point { picture.width - 1, picture.height - 1 } })
        EXPECT_EQ(picture.At(corner.x, corner.y), edge) << corner.x << "," << corner.y;
    EXPECT_EQ(program.Stop(), 0);
}

TEST_F(FrameEndToEndTest, TheWindowManagerMaximisesAndRestoresTheWindow)
{
    e2e::ProgramOptions chinese;
    chinese.language = 2052;
    ProgramRun program(*m_desktop, chinese);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    EXPECT_EQ(program.Setting(L"LCID"), L"2052") << "the desktop's language at the first start";
    const auto designSize = program.Window();
    ASSERT_TRUE(designSize);
    ASSERT_TRUE(program.SetMaximized(true)) << "the window takes the screen";
    const auto maximized = program.Window();
    ASSERT_TRUE(maximized);
    EXPECT_TRUE(maximized->maximized);
    EXPECT_TRUE(WaitUntil([&] {
        const auto close = program.Control(kCloseButton);
        return close && close->rect == e2e::Rect { maximized->width - 50, 10, maximized->width - 20, 40 };
    })) << "the frame is laid out for the new size";
    // The controls are found where they are at this size.
    ASSERT_TRUE(WaitUntil([&] {
        const auto card = program.Item(kDeviceList, 0);
        return card && card->visible;
    }));
    ASSERT_TRUE(program.ClickItem(kDeviceList, 0));
    ASSERT_TRUE(program.WaitUntilVisible(kTabStrip));
    ASSERT_TRUE(program.ClickItem(kTabStrip, 5));
    EXPECT_TRUE(program.WaitUntilVisible("54"));
    EXPECT_FALSE(program.Screenshot("e2e_maximised").empty());

    ASSERT_TRUE(program.SetMaximized(false));
    const auto restored = program.Window();
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->maximized);
    EXPECT_EQ(restored->width, designSize->width);
    EXPECT_EQ(restored->height, designSize->height);
    EXPECT_EQ(program.Stop(), 0);
}

}

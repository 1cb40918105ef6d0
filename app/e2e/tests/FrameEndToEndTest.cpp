// The main window's frame as a person uses it: the program of the build on a desktop of its own,
// against the simulated mouse, clicked where its layout answers put the controls.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2etest::frame {

using e2e::ProgramRun;
using e2e::WaitUntil;

// The tests compare this value exactly with single pixels of the window's picture, so a blended or
// slightly different shade does not count as the outline.
constexpr std::uint32_t kSelectColour = 0xFF4B00;

class FrameEndToEndTest : public DesktopTest {
protected:
    // The tabs whose pages show.
    static std::vector<int> ShownPages(ProgramRun& program)
    {
        // Pages are collected in the order of the loop below, and a page that cannot be found
        // counts as not shown. A result equal to a list of one tab therefore also proves that the
        // other five pages are hidden.
        std::vector<int> shown;
        for (int tab : { kHomeTab, kKeyTab, kDpiTab, kMacroTab, kLightTab, kDeviceTab }) {
            const auto place = program.Control(PageOf(tab));
            if (place && place->visible)
                shown.push_back(tab);
        }
        return shown;
    }
};

// Walks from the home page through each tab and back on one run of the program. The order matters:
// the card's place is measured on the home page at the start and used again at the end, once the
// home tab has brought that page back.
TEST_F(FrameEndToEndTest, EveryTabShowsItsPage)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    // The card has to be listed before its rectangle is read below, because that read dereferences
    // the item without checking it.
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the home page lists the simulated mouse";
    EXPECT_FALSE(program.Control(kTabStrip)->visible) << "the home page shows without the tab strip";
    EXPECT_FALSE(program.Screenshot("e2e_home_page").empty());
    // A new user's first start: the desktop's language is stored, and the mouse's four profiles.
    EXPECT_EQ(program.Setting(L"LCID"), L"1033");
    // The query may fail or find fewer rows while the database is still being filled, so it is
    // repeated until the single row reads 4.
    EXPECT_TRUE(WaitUntil([&] {
        const auto profiles = program.Query(kModel, "SELECT COUNT(*) FROM t_profile_data");
        return profiles && profiles->size() == 1 && profiles->front() == e2e::DatabaseRow { "4" };
    }));

    // The card under the pointer has the accent outline, until the pointer leaves the window.
    const e2e::Rect card = program.Item(kDeviceList, 0)->rect;
    // One pixel tells the outline: the card's left edge at half its height. A fresh picture is
    // taken on each call, so the function can be polled while the window repaints; an empty
    // picture counts as not outlined.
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
    EXPECT_EQ(ShownPages(program), std::vector<int> { kKeyTab }) << "the key page first";
    // The home tab last: it hides the strip again.
    for (int tab : { kKeyTab, kDpiTab, kMacroTab, kLightTab, kDeviceTab, kHomeTab }) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        // The tab's constant serves both as its item index in the strip and as the key to its
        // page.
        ASSERT_TRUE(program.ClickItem(kTabStrip, tab));
        EXPECT_TRUE(WaitUntil([&] { return ShownPages(program) == std::vector<int> { tab }; }));
        if (tab == kDeviceTab) {
            EXPECT_FALSE(program.Screenshot("e2e_device_page").empty());
        }
    }
    EXPECT_TRUE(program.WaitUntilVisible(kTabStrip, false));
    ASSERT_TRUE(Settled(program));
    // This one picture serves the card check and the corner checks, so it is taken only after the
    // home page is back and the program has settled.
    const e2e::Image picture = program.StillPicture();
    ASSERT_FALSE(picture.Empty());
    EXPECT_NE(picture.At(card.left, card.Centre().y), kSelectColour) << "the card was left when the pages opened";

    // The window's outline is one colour right into its corners.
    const std::uint32_t edge = picture.At(picture.width / 2, 0);
    // Pixels count from zero, so the last column and row are width - 1 and height - 1. The
    // reference colour comes from the middle of the top edge, which makes the check independent of
    // what the outline's colour is.
    for (e2e::Point corner : { e2e::Point { 0, 0 }, e2e::Point { picture.width - 1, 0 },
             e2e::Point { 0, picture.height - 1 }, e2e::Point { picture.width - 1, picture.height - 1 } })
        EXPECT_EQ(picture.At(corner.x, corner.y), edge) << corner.x << "," << corner.y;
    EXPECT_EQ(program.Stop(), 0);
}

// Takes the window to the full screen and back through the window manager, opening a mouse and its
// device page in between, so that clicks are tried in the enlarged layout as well.
TEST_F(FrameEndToEndTest, TheWindowManagerMaximisesAndRestoresTheWindow)
{
    e2e::ProgramOptions chinese;
    // The language has to be in the options before the run is made from them, since the first
    // start stores it as the program's own setting.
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
    // The button is 30 pixels square, 20 from the right edge and 10 from the top. In a window 1920
    // wide it spans 1870 to 1900 across and 10 to 40 down. The wait is needed because the frame
    // may be laid out after the window has its new size.
    EXPECT_TRUE(WaitUntil([&] {
        const auto close = program.Control(kCloseButton);
        return close && close->rect == e2e::Rect { maximized->width - 50, 10, maximized->width - 20, 40 };
    })) << "the frame is laid out for the new size";
    // The controls are found where they are at this size.
    ASSERT_TRUE(OpenMouse(program));
    EXPECT_TRUE(OpenTab(program, kDeviceTab));
    EXPECT_FALSE(program.Screenshot("e2e_maximised").empty());

    ASSERT_TRUE(program.SetMaximized(false));
    const auto restored = program.Window();
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->maximized);
    EXPECT_EQ(restored->width, designSize->width);
    EXPECT_EQ(restored->height, designSize->height);
    EXPECT_EQ(program.Stop(), 0);
}

// The title bar's maximise button does what the window manager's maximise does: the same layout, and a second
// click restores the design size.
TEST_F(FrameEndToEndTest, TheMaximiseButtonMaximisesAndRestoresAsTheWindowManagerDoes)
{
    ProgramRun program(*m_desktop);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    ASSERT_TRUE(OpenMouse(program));
    // The device page stays open for the whole test because its state text and buttons are among
    // the controls compared below.
    ASSERT_TRUE(OpenTab(program, kDeviceTab));
    const auto designSize = program.Window();
    ASSERT_TRUE(designSize);
    const auto designButton = program.Control(kMaximizeButton);
    ASSERT_TRUE(designButton && designButton->visible);
    // These placements belong to the design size. The one of the close button is compared again at
    // the end, after the window was maximised twice.
    const auto close = program.Control(kCloseButton);
    const auto minimize = program.Control(kMinimizeButton);
    ASSERT_TRUE(close && minimize);
    EXPECT_EQ(designButton->rect.top, close->rect.top) << "in the title bar";
    EXPECT_LT(minimize->rect.right, designButton->rect.left) << "between minimise and close";
    EXPECT_LT(designButton->rect.right, close->rect.left);

    // Where the frame's and the device page's controls are, once laid out for the maximised window.
    const std::vector<std::string> paths = { kCloseButton, kMaximizeButton, kMinimizeButton, kSettingsButton,
        kBatteryGauge, kDeviceState, kTabStrip, kDevicePage, kFirmwareButton, kResetButton };
    // Waits until the close button's right edge is 20 pixels short of the given width, 1900 for a
    // width of 1920, and the program has settled; only then are the places read. They are returned
    // in the order of the paths, with an empty entry for a control that was not found.
    auto layout = [&](int width) {
        std::vector<std::optional<e2e::Placement>> places;
        WaitUntil([&] {
            const auto placed = program.Control(kCloseButton);
            return placed && placed->rect.right == width - 20 && program.Settled();
        });
        for (const std::string& path : paths)
            places.push_back(program.Control(path));
        return places;
    };
    // Entries are matched by index, so both lists must come from the function above. A failed
    // expectation does not leave the loop, which is why the entries are tested again before they
    // are dereferenced.
    auto same = [&](const std::vector<std::optional<e2e::Placement>>& a,
                    const std::vector<std::optional<e2e::Placement>>& b) {
        for (size_t i = 0; i < paths.size(); ++i) {
            EXPECT_TRUE(a[i] && b[i]) << paths[i];
            if (a[i] && b[i]) {
                EXPECT_EQ(a[i]->visible, b[i]->visible) << paths[i];
                EXPECT_EQ(a[i]->rect, b[i]->rect) << paths[i];
            }
        }
    };

    ASSERT_TRUE(program.SetMaximized(true));
    const auto byManager = layout(program.Window()->width);
    ASSERT_TRUE(program.SetMaximized(false));
    // The button toggles, so the window has to be back at its design size before the click.
    // Clicked while still maximised, it would restore the window instead.
    ASSERT_TRUE(WaitUntil([&] {
        const auto state = program.Window();
        return state && state->width == designSize->width;
    }));

    ASSERT_TRUE(program.Click(kMaximizeButton));
    // The click returns before the window has necessarily changed, so its state is polled; the
    // layout is then measured with the width the window really got.
    ASSERT_TRUE(WaitUntil([&] {
        const auto state = program.Window();
        return state && state->maximized;
    })) << "the button maximises the window";
    const auto byButton = layout(program.Window()->width);
    same(byManager, byButton);
    EXPECT_FALSE(program.Screenshot("e2e_maximised_by_button").empty());

    ASSERT_TRUE(program.Click(kMaximizeButton));
    // Leaving the maximised state is not enough here: width and height must both match the design
    // size before the buttons' places are compared with those recorded at the start.
    ASSERT_TRUE(WaitUntil([&] {
        const auto state = program.Window();
        return state && !state->maximized && state->width == designSize->width && state->height == designSize->height;
    })) << "a second click restores it";
    EXPECT_EQ(program.Control(kCloseButton)->rect, close->rect);
    EXPECT_EQ(program.Control(kMaximizeButton)->rect, designButton->rect);
    EXPECT_FALSE(program.Screenshot("e2e_restored_by_button").empty());
    EXPECT_EQ(program.Stop(), 0);
}

}

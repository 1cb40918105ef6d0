// The window on the work area of a small screen with a panel, and maximised on a large one, in both languages: the
// window takes the work area, and on the home page, every tab's page and the software settings the controls that take
// input lie apart and inside their page (the settings' options inside their panel), and a press at each one's middle
// reaches it; the home page's card lies whole in its list, the DPI page's stage cards and report rates in their rows.
#include "app/e2e/tests/DesktopTest.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2etest::smallwindow {

using e2e::ProgramRun;
using e2e::WaitUntil;

// A screen's work area, the desktop's panel below it, and the language of the program's first start.
struct WorkArea {
    int width;
    int height;
    bool maximised;
    int language;
};

inline void PrintTo(const WorkArea& area, std::ostream* out)
{
    *out << area.width << "x" << area.height << (area.maximised ? " maximised" : "") << " in " << area.language;
}

const std::string kSettingsPanel = PathIn(kSoftwareSettings, 269);
const std::string kCards = PathIn(PageOf(kHomeTab), FrameControlId::DeviceList);

class SmallWindowEndToEndTest : public DesktopTest, public ::testing::WithParamInterface<WorkArea> {
protected:
    e2e::Size ScreenSize() const override { return { GetParam().width, GetParam().height + e2e::TrayHost::kIconSize }; }

    std::string PictureName(const std::string& page) const
    {
        const WorkArea& area = GetParam();
        return "e2e_small_window_" + std::to_string(area.width) + "x" + std::to_string(area.height) + "_"
            + std::to_string(area.language) + "_" + page;
    }

    // The pointer at the point is over that control (or one inside it) for the window.
    ::testing::AssertionResult Reaches(ProgramRun& program, const std::string& path, e2e::Point point)
    {
        const auto screen = program.ToScreen(point);
        if (!screen)
            return ::testing::AssertionFailure() << "no window";
        m_desktop->MoveTo(*screen);
        std::optional<std::string> hovered;
        if (WaitUntil([&] {
                hovered = program.Hovered();
                return hovered && (*hovered == path || hovered->rfind(path + "/", 0) == 0);
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the middle of " << path << " reaches " << hovered.value_or("nothing");
    }

    static bool Holds(const e2e::Rect& outer, const e2e::Rect& inner)
    {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
            && inner.bottom <= outer.bottom;
    }

    static std::string Named(const std::string& path, const e2e::Rect& rect)
    {
        return path + " at (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-("
            + std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
    }

    // The shown rectangles apart and inside the area.
    static void ExpectApartAndInside(const std::vector<std::pair<std::string, e2e::Rect>>& shown, const e2e::Rect& area)
    {
        for (size_t first = 0; first < shown.size(); ++first) {
            const e2e::Rect& a = shown[first].second;
            EXPECT_TRUE(Holds(area, a)) << Named(shown[first].first, a) << " runs off " << Named("its area", area);
            for (size_t second = first + 1; second < shown.size(); ++second) {
                const e2e::Rect& b = shown[second].second;
                // A backdrop that takes input holds the controls laid on it whole.
                if (Holds(a, b) || Holds(b, a))
                    continue;
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << Named(shown[first].first, a) << " covers " << Named(shown[second].first, b);
            }
        }
    }

    // The page's controls that take input and show, by their paths.
    static std::vector<std::pair<std::string, e2e::Rect>> ShownControls(ProgramRun& program, const std::string& page)
    {
        std::vector<std::pair<std::string, e2e::Rect>> shown;
        const auto controls = program.ControlsIn(page);
        EXPECT_TRUE(controls) << page;
        for (const std::string& path : controls.value_or(std::vector<std::string> {})) {
            const auto place = program.Control(path);
            if (place && place->visible && !place->rect.Empty())
                shown.emplace_back(path, place->rect);
        }
        return shown;
    }

    // The page's controls lie apart and inside the page, and a press at each one's middle reaches it.
    void ExpectPageLaidOut(ProgramRun& program, const std::string& page)
    {
        SCOPED_TRACE(page);
        const auto room = program.Control(page);
        ASSERT_TRUE(room && room->visible) << page << " shows";
        const auto shown = ShownControls(program, page);
        EXPECT_FALSE(shown.empty()) << page << " shows controls";
        ExpectApartAndInside(shown, room->rect);
        for (const auto& [path, rect] : shown)
            EXPECT_TRUE(Reaches(program, path, rect.Centre()));
        EXPECT_FALSE(e2e::SavePng(program.StillPicture(), PictureName(page)).empty());
    }

    // The list's items that show lie apart and whole inside it, and the middle of each reaches it.
    void ExpectItemsInRow(ProgramRun& program, const std::string& list, size_t least)
    {
        SCOPED_TRACE(list);
        const auto row = program.Control(list);
        ASSERT_TRUE(row);
        std::vector<std::pair<std::string, e2e::Rect>> items;
        for (int index = 0;; ++index) {
            const auto item = program.Item(list, index);
            if (!item || !item->visible || item->rect.Empty())
                break;
            items.emplace_back("item " + std::to_string(index), item->rect);
        }
        EXPECT_GE(items.size(), least);
        ExpectApartAndInside(items, row->rect);
        for (const auto& [name, rect] : items)
            EXPECT_TRUE(Reaches(program, list, rect.Centre())) << name;
    }
};

TEST_P(SmallWindowEndToEndTest, EveryPagesControlsLieApartInsideTheirPageAndAPressAtEachOnesMiddleReachesIt)
{
    const WorkArea& area = GetParam();
    e2e::ProgramOptions options;
    options.language = area.language;
    ProgramRun program(*m_desktop, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    if (area.maximised) {
        ASSERT_TRUE(program.Click(kMaximizeButton));
        ASSERT_TRUE(WaitUntil([&] {
            const auto state = program.Window();
            return state && state->maximized;
        }));
    }
    ASSERT_TRUE(WaitUntil([&] {
        const auto window = program.Window();
        return window && window->width == area.width && window->height == area.height;
    })) << "the window takes the work area";

    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; })) << "the home page lists the mouse";
    ASSERT_TRUE(Settled(program));
    ExpectPageLaidOut(program, PageOf(kHomeTab));
    ExpectItemsInRow(program, kCards, 1);

    ASSERT_TRUE(OpenMouse(program));
    for (int tab : { kKeyTab, kDpiTab, kMacroTab, kLightTab, kDeviceTab }) {
        ASSERT_TRUE(OpenTab(program, tab));
        ASSERT_TRUE(Settled(program));
        ExpectPageLaidOut(program, PageOf(tab));
    }
    ASSERT_TRUE(OpenTab(program, kDpiTab));
    ExpectItemsInRow(program, kStages, 5);
    // 125 Hz to 8000 Hz: the simulated wired mouse offers them all.
    ExpectItemsInRow(program, kReportRates, 7);

    ASSERT_TRUE(OpenSettings(program));
    ExpectPageLaidOut(program, kSoftwareSettings);
    // The options and the links lie on the settings' panel; the way back stands beside it.
    const auto panel = program.Control(kSettingsPanel);
    ASSERT_TRUE(panel);
    for (const auto& [path, rect] : ShownControls(program, kSoftwareSettings)) {
        if (path != kReturnButton) {
            EXPECT_TRUE(Holds(panel->rect, rect))
                << Named(path, rect) << " runs off " << Named("the panel", panel->rect);
        }
    }
}

// An 800 x 600 and a 1024 x 600 screen, a 1024 x 768 one, each with its panel, and a 2560 x 1440 one maximised.
INSTANTIATE_TEST_SUITE_P(Screens, SmallWindowEndToEndTest,
    ::testing::Values(WorkArea { 800, 570, false, 1033 }, WorkArea { 800, 570, false, 2052 },
        WorkArea { 1024, 570, false, 1033 }, WorkArea { 1024, 570, false, 2052 }, WorkArea { 1024, 738, false, 1033 },
        WorkArea { 1024, 738, false, 2052 }, WorkArea { 2560, 1410, true, 1033 }, WorkArea { 2560, 1410, true, 2052 }),
    [](const ::testing::TestParamInfo<WorkArea>& area) {
        return std::to_string(area.param.width) + "x" + std::to_string(area.param.height)
            + (area.param.maximised ? "Maximised" : "") + "In" + std::to_string(area.param.language);
    });

}

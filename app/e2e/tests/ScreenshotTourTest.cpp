// Every page and dialog of the program as the X server shows it, in each language, at the design size
// and maximised through the window manager, saved with a contact sheet per language and size for a
// person to look at; each picture is checked for what a glance would catch: a window drawn whole, in
// more than one colour.
#include "app/e2e/tests/DesktopTest.h"

#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace e2etest::screenshot_tour {

using e2e::ProgramRun;
using e2e::WaitUntil;

// Fewer colours than this is a window left blank or drawn in one flat fill.
constexpr size_t kFewestColours = 8;

// The pages behind the tabs after home.
const std::vector<std::pair<std::string, Tab>> kTabPages { { "keys", kKeyTab }, { "dpi", kDpiTab },
    { "macro", kMacroTab }, { "light", kLightTab }, { "device", kDeviceTab } };

size_t ColourCount(const e2e::Image& picture)
{
    std::set<std::uint32_t> colours;
    for (std::uint32_t pixel : picture.pixels) {
        colours.insert(pixel);
        if (colours.size() >= kFewestColours)
            break;
    }
    return colours.size();
}

class ScreenshotTourTest : public DesktopTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    std::string Prefix() const
    {
        const auto [language, maximised] = GetParam();
        return "tour_" + std::to_string(language) + (maximised ? "_maximised_" : "_design_");
    }

    void Save(const e2e::Image& picture, const std::string& name)
    {
        ASSERT_FALSE(picture.Empty()) << name;
        EXPECT_GE(ColourCount(picture), kFewestColours) << name << " looks empty";
        const std::filesystem::path file = e2e::SavePng(picture, Prefix() + name);
        EXPECT_FALSE(file.empty()) << name;
        m_saved.push_back(file);
    }

    void SavePage(ProgramRun& program, const std::string& name) { Save(program.StillPicture(), name); }

    void SaveDialog(ProgramRun& program, const std::string& window, const std::string& name)
    {
        const auto state = program.Window(window);
        ASSERT_TRUE(state) << window;
        // A dialog shows before its first paint has reached the server.
        e2e::Image picture;
        WaitUntil([&] {
            picture = m_desktop->Capture(state->xwindow);
            return ColourCount(picture) >= kFewestColours;
        });
        Save(picture, name);
    }

    std::vector<std::filesystem::path> m_saved;
};

TEST_P(ScreenshotTourTest, EveryPageAndDialogIsDrawnWhole)
{
    const auto [language, maximised] = GetParam();
    e2e::ProgramOptions options = WithoutMouse();
    options.language = language;
    ProgramRun program(*m_desktop, options);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForWindow()) << program.Log();
    if (maximised) {
        ASSERT_TRUE(program.SetMaximized(true));
    }
    ASSERT_TRUE(program.WaitUntilVisible(kNoDevicePanel));
    SavePage(program, "no_device");
    ASSERT_TRUE(Control(program, { "plug", "wired" }));
    ASSERT_TRUE(WaitUntil([&] { return CardCount(program) == 1; }));
    SavePage(program, "home");

    ASSERT_TRUE(OpenMouse(program));
    for (const auto& [name, tab] : kTabPages) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(OpenTab(program, tab));
        SavePage(program, name);
    }

    ASSERT_TRUE(OpenSettings(program));
    SavePage(program, "settings");

    // The profile list stays until a profile is chosen; the program ends with it open.
    ASSERT_TRUE(program.Click(kProfileButton));
    ASSERT_TRUE(WaitUntil([&] { return Shown(program, kProfileList); })) << "the profile button opens the list";
    SaveDialog(program, kProfileList, "profile_dialog");
    EXPECT_EQ(program.Stop(), 0);

    EXPECT_FALSE(e2e::SaveContactSheet(m_saved, Prefix() + "contact_sheet").empty()) << "ImageMagick's montage";
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndSizes, ScreenshotTourTest,
    ::testing::Combine(::testing::Values(1033, 2052), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
        return "Language" + std::to_string(std::get<0>(info.param))
            + (std::get<1>(info.param) ? "Maximised" : "DesignSize");
    });

}

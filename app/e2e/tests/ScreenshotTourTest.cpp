// Every page and dialog of the program as the X server shows it, in each language, at the design size
// and maximised through the window manager, saved with a contact sheet per language and size for a
// person to look at; each picture is checked for what a glance would catch: a window drawn whole, in
// more than one colour, and on the dialogs what a person reads off them: a help balloon's text whole
// inside it, the combination panel's modifier labels, rename editors in the lists' dark look, dialogs
// with their captions, one colour in the light page's picker and the colour dialog opening at the colour
// it was given.
#include "app/e2e/tests/DesktopTest.h"

#include <cstdlib>
#include <filesystem>
#include <map>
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

// The DPI page's help icons: the stages' tip of one long line, the sensor's of many.
const std::vector<std::pair<std::string, std::string>> kHelpIcons { { "help_stages", PathIn(kDpiPage, 111) },
    { "help_sensor", PathIn(kDpiPage, 130) } };
const std::string kBalloon = "AirBladder Window";
// A balloon's text keeps at least this much of its skin on its right, where a cut line would run to the edge.
constexpr int kBalloonTextMargin = 12;

const std::string kColourDialog = "PaletteDlg";
const std::string kColourClose = kColourDialog + "/31";
const std::string kColourCaption = kColourDialog + "/49";
const std::vector<std::string> kColourEdits { kColourDialog + "/37", kColourDialog + "/38", kColourDialog + "/39" };
const std::string kEventEditor = "RecordEditDlg";
const std::string kEventEditorTitle = kEventEditor + "/31";
const std::string kEventEditorClose = kEventEditor + "/32";
const std::string kEventEditorFieldCaption = kEventEditor + "/33";
const std::string kComboClose = PathIn(kKeyPage, KeyPageId::ComboCloseButton);
// The insert menu's fourth item inserts a key.
constexpr int kInsertKeyItem = 4;
// The light page's colour field, preview and red, green and blue edits; its third mode takes one colour.
const std::string kLightField = PathIn(kLightPage, 223);
const std::string kLightPreview = PathIn(kLightPage, 224);
const std::vector<std::string> kLightEdits { PathIn(kLightPage, 228), PathIn(kLightPage, 229),
    PathIn(kLightPage, 230) };
constexpr int kOneColourMode = 2;
// The field is drawn from a coarser scale than a byte: its colour under the ring is near the chosen one.
constexpr int kFieldTolerance = 24;
// The preview is filled all but opaque over the page.
constexpr int kPreviewTolerance = 2;
const std::string kUpdateState = PathIn(kSoftwareSettings, 272);
// A point of the main window that no control of the settings page takes.
constexpr e2e::Point kBesideThePages { 60, 400 };
const std::string kFirmwareState = PathIn(kDevicePage, 243);
// The key field's caption of the event editor, in each language.
const std::map<int, std::string> kKeyCaptions { { 1033, "Key" }, { 2052, "按键" } };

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

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

bool Light(std::uint32_t pixel)
{
    return Channel(pixel, 0) > 200 && Channel(pixel, 8) > 200 && Channel(pixel, 16) > 200;
}

// Light pixels (text on the dark skins) in the rectangle of the picture.
int LightPixels(const e2e::Image& picture, const e2e::Rect& rect)
{
    int count = 0;
    for (int y = std::max(rect.top, 0); y < rect.bottom && y < picture.height; ++y) {
        for (int x = std::max(rect.left, 0); x < rect.right && x < picture.width; ++x)
            count += Light(picture.At(x, y)) ? 1 : 0;
    }
    return count;
}

// Pure white pixels: an editor's white box; the skins' text is never brighter than their text colour.
int WhitePixels(const e2e::Image& picture, const e2e::Rect& rect)
{
    int count = 0;
    for (int y = std::max(rect.top, 0); y < rect.bottom && y < picture.height; ++y) {
        for (int x = std::max(rect.left, 0); x < rect.right && x < picture.width; ++x)
            count += picture.At(x, y) == 0xFFFFFF ? 1 : 0;
    }
    return count;
}

// The bounding box of the light pixels; empty without any.
e2e::Rect LightExtent(const e2e::Image& picture)
{
    e2e::Rect extent { picture.width, picture.height, 0, 0 };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!Light(picture.At(x, y)))
                continue;
            extent = { std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1),
                std::max(extent.bottom, y + 1) };
        }
    }
    return extent;
}

// "r g b" of a 0x00RRGGBB pixel.
std::string ChannelsOf(std::uint32_t pixel)
{
    return std::to_string(Channel(pixel, 16)) + " " + std::to_string(Channel(pixel, 8)) + " "
        + std::to_string(Channel(pixel, 0));
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift : { 0, 8, 16 }) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    }
    return true;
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

    e2e::Image SavePage(ProgramRun& program, const std::string& name)
    {
        e2e::Image picture = program.StillPicture();
        Save(picture, name);
        return picture;
    }

    e2e::Image SaveDialog(ProgramRun& program, const std::string& window, const std::string& name)
    {
        const auto state = program.Window(window);
        EXPECT_TRUE(state) << window;
        if (!state)
            return {};
        // A dialog shows before its first paint has reached the server.
        WaitUntil([&] { return ColourCount(m_desktop->Capture(state->xwindow)) >= kFewestColours; });
        e2e::Image picture = StillWindow(program, window);
        Save(picture, name);
        return picture;
    }

    // The balloon's text lies whole inside it, and the balloon inside the main window.
    void ExpectBalloonReadable(ProgramRun& program, const e2e::Image& balloon, const std::string& name)
    {
        const e2e::Rect text = LightExtent(balloon);
        ASSERT_FALSE(text.Empty()) << name << ": no text";
        EXPECT_GE(text.left, 4) << name;
        EXPECT_GE(text.top, 2) << name;
        EXPECT_LE(text.bottom, balloon.height - 2) << name;
        EXPECT_LE(text.right, balloon.width - kBalloonTextMargin) << name << ": the text runs to the edge, cut";
        const auto balloonState = program.Window(kBalloon);
        const auto main = program.Window();
        ASSERT_TRUE(balloonState && main);
        const e2e::Point corner = m_desktop->ToScreen(balloonState->xwindow, { 0, 0 });
        const e2e::Point mainCorner = m_desktop->ToScreen(main->xwindow, { 0, 0 });
        EXPECT_LE(corner.x + balloon.width, mainCorner.x + main->width) << name << ": beyond the window";
        EXPECT_LE(corner.y + balloon.height, mainCorner.y + main->height) << name;
    }

    // The light page's field under its ring, its preview and its edits show one colour.
    void ExpectOneLightColour(ProgramRun& program, const std::string& when)
    {
        const e2e::Image picture = program.StillPicture();
        const auto ring = program.Item(kLightField, 0);
        const auto preview = program.Control(kLightPreview);
        ASSERT_TRUE(ring && preview && !picture.Empty()) << when;
        const std::uint32_t shown = picture.At(preview->rect.Centre().x, preview->rect.Centre().y);
        std::uint32_t typed = 0;
        for (size_t channel = 0; channel < kLightEdits.size(); ++channel)
            typed |= static_cast<std::uint32_t>(std::atoi(program.Text(kLightEdits[channel]).value_or("").c_str()))
                << (16 - 8 * channel);
        EXPECT_TRUE(Near(typed, shown, kPreviewTolerance))
            << when << ": the edits " << ChannelsOf(typed) << ", the preview " << ChannelsOf(shown);
        const std::uint32_t field = picture.At(ring->rect.left, ring->rect.top);
        EXPECT_TRUE(Near(field, shown, kFieldTolerance))
            << when << ": the field's ring at " << ChannelsOf(field) << ", the preview " << ChannelsOf(shown);
    }

    std::vector<std::filesystem::path> m_saved;
};

TEST_P(ScreenshotTourTest, EveryPageAndDialogIsDrawnWholeAndReadsRight)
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
    EXPECT_EQ(program.Text(kFirmwareState), "") << "no update check has run";

    {
        SCOPED_TRACE("the key combination panel");
        ASSERT_TRUE(OpenTab(program, kKeyTab));
        ASSERT_TRUE(program.Click(kComboKeyButton));
        ASSERT_TRUE(program.WaitUntilVisible(kCtrlButton));
        const e2e::Image panel = SavePage(program, "keys_combination");
        for (UINT id = KeyPageId::FirstModifierButton; id <= KeyPageId::LastModifierButton; ++id) {
            const auto button = program.Control(PathIn(kKeyPage, id));
            ASSERT_TRUE(button && button->visible);
            EXPECT_GT(LightPixels(panel, button->rect), 10) << "modifier " << id << " shows its label";
        }
        ASSERT_TRUE(program.Click(kComboClose));
        ASSERT_TRUE(program.WaitUntilVisible(kCtrlButton, false));
    }

    {
        SCOPED_TRACE("the help balloons and the colour dialog");
        ASSERT_TRUE(OpenTab(program, kDpiTab));
        for (const auto& [name, icon] : kHelpIcons) {
            ASSERT_TRUE(program.MoveTo(icon));
            ASSERT_TRUE(WaitUntil([&] { return Shown(program, kBalloon); })) << name;
            ExpectBalloonReadable(program, SaveDialog(program, kBalloon, name), name);
        }
        const auto stage = program.Item(kStages, 0);
        ASSERT_TRUE(stage && stage->visible);
        // The stage's colour band, beside its caption.
        const std::uint32_t band = program.StillPicture().At(stage->rect.left + 8, stage->rect.top + 10);
        m_desktop->Click(*program.ToScreen({ stage->rect.Centre().x, stage->rect.top + 10 }));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kColourDialog); }));
        SaveDialog(program, kColourDialog, "colour_dialog");
        std::string edits;
        for (const std::string& edit : kColourEdits)
            edits += (edits.empty() ? "" : " ") + program.Text(edit).value_or("?");
        EXPECT_EQ(edits, ChannelsOf(band)) << "the dialog opens at the stage's colour";
        EXPECT_NE(program.Text(kColourCaption).value_or(""), "") << "the dialog's caption";
        ASSERT_TRUE(program.Click(kColourClose));
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kColourDialog); }));
    }

    {
        SCOPED_TRACE("the macro list's rename editor and the event editor");
        ASSERT_TRUE(AddMacro(program));
        ASSERT_TRUE(RecordKeyA(program));
        SavePage(program, "macro_events");
        const auto row = program.Item(kMacroList, 0);
        ASSERT_TRUE(row && row->visible);
        const auto named = program.Query(kModel, "SELECT name FROM t_macro_data");
        ASSERT_TRUE(named && named->size() == 1u);
        ASSERT_TRUE(ClickForEditor(program, [&] {
            m_desktop->DoubleClick(*program.ToScreen(row->rect.Centre()));
            return true;
        })) << "a double click opens the rename editor";
        m_desktop->Type("x");
        const e2e::Image renaming = SavePage(program, "macro_rename");
        EXPECT_EQ(WhitePixels(renaming, row->rect), 0) << "the editor keeps the list's dark look";
        m_desktop->PressKey("Escape");
        ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Escape ends the rename";
        EXPECT_EQ(program.Query(kModel, "SELECT name FROM t_macro_data"), named) << "and keeps the name";

        ASSERT_TRUE(program.Click(kInsertButton));
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kMenu); }));
        ASSERT_FALSE(StillWindow(program, kMenu).Empty());
        for (int step = 0; step < kInsertKeyItem; ++step)
            m_desktop->PressKey("Down");
        Save(StillWindow(program, kMenu), "insert_menu");
        m_desktop->PressKey("Return");
        ASSERT_TRUE(WaitUntil([&] { return Shown(program, kEventEditor); }));
        SaveDialog(program, kEventEditor, "event_editor");
        EXPECT_NE(program.Text(kEventEditorTitle).value_or(""), "") << "the editor's caption";
        EXPECT_EQ(program.Text(kEventEditorFieldCaption), kKeyCaptions.at(language)) << "its field takes a key";
        ASSERT_TRUE(program.Click(kEventEditorClose));
        ASSERT_TRUE(WaitUntil([&] { return !program.Window(kEventEditor); }));
    }

    {
        SCOPED_TRACE("the light page's colours");
        ASSERT_TRUE(OpenTab(program, kLightTab));
        ASSERT_TRUE(ChooseRowAndWait(program, kModeCombo, kOneColourMode, [&] {
            const auto preset = program.Control(kSecondPreset);
            return preset && preset->visible;
        }));
        SavePage(program, "light_colours");
        ExpectOneLightColour(program, "the mode's colour");
        ASSERT_TRUE(ClickAndSeeChange(program, kSecondPreset, kLightPreview));
        SavePage(program, "light_preset");
        ExpectOneLightColour(program, "a preset");
    }

    ASSERT_TRUE(OpenSettings(program));
    SavePage(program, "settings");
    EXPECT_EQ(program.Text(kUpdateState), "") << "nothing is known of an update before a check";

    {
        SCOPED_TRACE("the profile list and its rename editor");
        ASSERT_TRUE(OpenProfileList(program));
        SaveDialog(program, kProfileList, "profile_dialog");
        const auto row = program.Item(kProfileRows, 1);
        ASSERT_TRUE(row);
        ASSERT_TRUE(ClickForEditor(program, [&] { return program.ClickItem(kProfileRows, 1, kRightButton); }));
        m_desktop->Type("x");
        const e2e::Image renaming = SaveDialog(program, kProfileList, "profile_rename");
        EXPECT_EQ(WhitePixels(renaming, row->rect), 0) << "the editor keeps the list's dark look";
        m_desktop->PressKey("Escape");
        ASSERT_TRUE(WaitUntil([&] { return program.FocusClass() != kEditorClass; })) << "Escape ends the rename";
        EXPECT_TRUE(Shown(program, kProfileList)) << "and only the rename";
        // A click on the main window closes the list, as one outside the program does.
        m_desktop->Click(*program.ToScreen(kBesideThePages));
        EXPECT_TRUE(WaitUntil([&] { return !Shown(program, kProfileList); })) << "the main window's click closes it";
    }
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

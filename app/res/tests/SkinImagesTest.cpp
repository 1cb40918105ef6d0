/*
 * Checks the skin images on disk against the table of what drawing needs, the library's select
 * colour and the image names in the program's sources. Most tests turn a name into a path with
 * SkinFile, decode it and look at the pixels of the frames. A strip is one decoded frame holding
 * its states side by side, while an animation decodes to several frames. The table is checked both
 * ways: its entries must decode, and the folder may hold no file it lacks.
 */
#include "app/res/tests/ResourceFiles.h"
#include "app/res/tests/SkinTable.h"
#include "platform/gdi/ImageDecoder.h"
#include "ui/core/Manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <regex>
#include <set>

namespace {

using platform::DecodedImage;
using platform::DecodeImage;
using platform::DecodeResult;

::testing::AssertionResult Decode(const std::filesystem::path& file, DecodedImage& image)
{
    auto bytes = ReadFileBytes(file);
    if (!bytes)
        return ::testing::AssertionFailure() << "missing " << file;
    auto result = DecodeImage(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), image);
    // An image without frames counts as a failure too, so callers may use frames[0] after a
    // success.
    if (result != DecodeResult::Ok || image.frames.empty())
        return ::testing::AssertionFailure() << "does not decode: " << file;
    return ::testing::AssertionSuccess();
}

// Compares two states of a strip pixel by pixel, row by row. Both indexes must lie inside the
// strip, as nothing here checks them; a frame width of 0 compares no bytes and gives true.
bool SameFrame(const platform::Surface& strip, int frameWidth, int a, int b)
{
    for (int y = 0; y < strip.Height(); ++y) {
        const DWORD* row = strip.Row(y);
        if (std::memcmp(row + a * frameWidth, row + b * frameWidth, frameWidth * sizeof(DWORD)) != 0)
            return false;
    }
    return true;
}

// The hue in degrees of a colour that stands out (bright, saturated, mostly opaque); nothing for greys,
// dark and faint pixels. The colour is premultiplied ARGB.
std::optional<double> VividHue(DWORD argb)
{
    const double alpha = (argb >> 24) / 255.0;
    if (alpha < 0.5)
        return std::nullopt;
    // Dividing by alpha undoes the premultiplication: red 0x40 under alpha 0x80 is 64 / 128, a
    // true red of 0.5.
    const double red = ((argb >> 16) & 0xFF) / 255.0 / alpha;
    const double green = ((argb >> 8) & 0xFF) / 255.0 / alpha;
    const double blue = (argb & 0xFF) / 255.0 / alpha;
    const double high = std::max({ red, green, blue });
    const double low = std::min({ red, green, blue });
    // The brightness test comes first so that black never reaches the division. What passes has
    // high - low of at least half of high, so the hue formula below has no zero divisor.
    if (high < 0.35 || (high - low) / high < 0.5)
        return std::nullopt;
    // The strongest channel picks the third of the colour circle, centred on 0, 120 or 240
    // degrees, and the other two shift it by up to 60. Red 1, green 0, blue 0.25 gives -0.25, then
    // -15 degrees, returned as 345.
    double hue = high == red ? (green - blue) / (high - low)
        : high == green      ? 2 + (blue - red) / (high - low)
                             : 4 + (red - green) / (high - low);
    hue *= 60;
    return hue < 0 ? hue + 360 : hue;
}

double HueDistance(double a, double b)
{
    const double apart = std::fabs(a - b);
    // Hues lie on a circle, so the shorter way round counts: 350 and 10 are 340 apart one way and
    // 20 the other. Both arguments must be from 0 to 360.
    return std::min(apart, 360 - apart);
}

TEST(SkinImages, TheAccentIsTheLibrarysSelectColour)
{
    const auto description = ReadFileBytes(std::filesystem::path(VEXTOR_SOURCE_DIR) / "app/res/skins/theme1.skin");
    ASSERT_TRUE(description);
    std::smatch accent;
    // The newline ties the match to the start of a line, and the word boundary rejects a value
    // with more than six digits.
    const std::regex line(R"(\ncolor accent +#([0-9a-fA-F]{6})\b)");
    ASSERT_TRUE(std::regex_search(*description, accent, line));
    // The skin file gives red, green and blue only; full alpha is added to compare with the
    // library's ARGB value.
    EXPECT_EQ(0xFF000000 | std::stoul(accent[1], nullptr, 16), DUI::Manager::m_select_color.GetValue());
}

TEST(SkinImages, EveryVividColourHasTheHueOfTheSelectColour)
{
    const auto selectHue = VividHue(DUI::Manager::m_select_color.GetValue());
    // A grey or dark select colour has no hue to compare with, and the loop below dereferences
    // this one.
    ASSERT_TRUE(selectHue);
    // Antialiased edges mix the accent with the dark grounds: a few degrees of hue either way.
    constexpr double kSameHue = 12;
    for (const SkinImageNeed& need : SkinImageTable()) {
        SCOPED_TRACE(need.name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(need.name), image));
        int otherHues = 0;
        for (const auto& frame : image.frames) {
            for (int y = 0; y < frame->Height(); ++y) {
                for (int x = 0; x < frame->Width(); ++x) {
                    const auto hue = VividHue(frame->Row(y)[x]);
                    // Pixels without a vivid hue are not counted, so greys and faint edges pass
                    // whatever their tint.
                    otherHues += hue && HueDistance(*hue, *selectHue) > kSameHue ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(otherHues, 0) << "pixels of another accent";
    }
}

TEST(SkinImages, EachImageDecodesWithItsFramesAndSizes)
{
    for (const SkinImageNeed& need : SkinImageTable()) {
        SCOPED_TRACE(need.name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(need.name), image));
        const platform::Surface& strip = *image.frames[0];
        // The division below drops a remainder, which would shift each later state against its
        // drawn box.
        EXPECT_EQ(strip.Width() % need.frames, 0) << "frames of unequal width";
        int frameWidth = strip.Width() / need.frames;
        EXPECT_GE(frameWidth, need.minFrameWidth);
        EXPECT_GE(strip.Height(), need.minHeight);
        if (need.frames > 1) {
            // A strip whose states were all copied from one picture would pass the size checks;
            // comparing the first two catches it.
            EXPECT_FALSE(SameFrame(strip, frameWidth, 0, 1)) << "the second state looks like the first";
        }
    }
}

// The number edits draw their step buttons' frames as they are into boxes of a fixed size: a larger frame
// would be cut.
TEST(SkinImages, StepButtonFramesFitTheBoxesTheyAreDrawnIn)
{
    const struct {
        const char* name;
        int width;
        int height;
    } boxes[] = {
        { "img_btn_addvalue.png", 15, 15 },
        { "img_btn_subtract.png", 15, 15 },
        { "img_btn_value_up.png", 10, 10 },
        { "img_btn_value_down.png", 10, 10 },
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(box.name), image));
        // The strip holds four states, so a width of 60 gives boxes of 15. The table only asks for
        // at least 8, while here the size must match.
        EXPECT_EQ(image.frames[0]->Width() / 4, box.width);
        EXPECT_EQ(image.frames[0]->Height(), box.height);
    }
}

TEST(SkinImages, CheckMarksShowTheirCheckedState)
{
    for (const char* name : { "btn_checkbox.png", "btn_radiobox.png" }) {
        SCOPED_TRACE(name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(name), image));
        // The strip has eight frames: states 0 to 3 unchecked, then the same four checked. State 1
        // is therefore compared with frame 5.
        int frameWidth = image.frames[0]->Width() / 8;
        for (int state = 0; state < 4; ++state)
            EXPECT_FALSE(SameFrame(*image.frames[0], frameWidth, state, state + 4)) << "state " << state;
    }
}

TEST(SkinImages, WaitAnimationRunsThroughSeveralFrames)
{
    for (const char* name : { "loading.gif", "loading\\loading.gif" }) {
        SCOPED_TRACE(name);
        DecodedImage image;
        ASSERT_TRUE(Decode(SkinFile(name), image));
        // These two stop the test on failure because the code below indexes frames[1] and reads a
        // delay for each frame.
        ASSERT_GE(image.frames.size(), 8u);
        ASSERT_EQ(image.delays.size(), image.frames.size());
        for (size_t i = 0; i < image.frames.size(); ++i) {
            EXPECT_EQ(image.frames[i]->Width(), 100);
            EXPECT_GT(image.delays[i], 0u);
        }
        // The byte count comes from the first frame, so the comparison relies on the second having
        // the same stride and height.
        EXPECT_NE(std::memcmp(image.frames[0]->Pixels(), image.frames[1]->Pixels(),
                      image.frames[0]->Stride() * image.frames[0]->Height()),
            0)
            << "the animation does not move";
    }
}

TEST(SkinImages, ProgramIconHoldsItsThreeSizes)
{
    auto bytes = ReadFileBytes(SkinFile("Vextor.ico"));
    ASSERT_TRUE(bytes);
    // An icon file starts with a 6-byte header followed by 16 bytes per image, so three entries
    // need 54 bytes. The reads below stay within them.
    ASSERT_GE(bytes->size(), 6u + 3 * 16);
    // The cast keeps bytes above 127 from turning negative when they are combined.
    auto byte = [&](size_t at) { return static_cast<unsigned char>((*bytes)[at]); };
    EXPECT_EQ(byte(2) | byte(3) << 8, 1) << "an icon file";
    ASSERT_EQ(byte(4) | byte(5) << 8, 3);
    // Entry widths are the bytes at 6, 22 and 38. A repeated size would collapse in the set and
    // fail the comparison, while the order of the entries does not matter.
    std::set<int> sizes;
    for (int entry = 0; entry < 3; ++entry)
        sizes.insert(byte(6 + 16 * entry));
    EXPECT_EQ(sizes, (std::set<int> { 16, 32, 48 }));
}

TEST(SkinImages, NamesWrittenWithOtherSeparatorsReachTheFiles)
{
    for (const char* name : SkinNamesAsWritten()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(SkinFile(name)));
    }
}

TEST(SkinImages, SourceScanFindsTheNamesAsWritten)
{
    // The raw string keeps both backslashes, just as the scan meets them in a source file. The
    // name with %s must be missing from the result.
    const std::string source = R"(pic->SetImage(L"icon\\tab_home.png", 4);
        LoadBKImage("bk_prompt.png");
        name.Format(L"device\\%s.png", attr);
        SetIconImage(L"icon//icon_windows.png", 1);)";
    EXPECT_EQ(ImageNamesIn(source),
        (std::vector<std::string> { "icon\\\\tab_home.png", "bk_prompt.png", "icon//icon_windows.png" }));
    EXPECT_EQ(SkinFile("icon\\\\tab_home.png"), SkinFolder() / "icon/tab_home.png");
}

TEST(SkinImages, EveryImageTheSourcesNameExists)
{
    for (const auto& source : ProgramSources()) {
        auto text = ReadFileBytes(source);
        ASSERT_TRUE(text);
        for (const std::string& name : ImageNamesIn(*text)) {
            // The trace names the source file as well, and the check below does not stop the test,
            // so one run reports each missing image with its place.
            SCOPED_TRACE(source.string() + ": " + name);
            DecodedImage image;
            EXPECT_TRUE(Decode(SkinFile(name), image));
        }
    }
}

TEST(SkinImages, SkinFolderHoldsNothingBeyondTheTable)
{
    // Paths compare by their text, which works because both the table's paths and the walked ones
    // start from SkinFolder(). Names listed twice in the table merge here.
    std::set<std::filesystem::path> known;
    for (const SkinImageNeed& need : SkinImageTable())
        known.insert(SkinFile(need.name));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SkinFolder())) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(known.contains(entry.path())) << entry.path() << " is in no table";
        }
    }
}

}

/*
 * Tests the description reader and the painter apart from each other. The reader's tests write
 * text to a temporary file and load it, then check the values or the error message. The painter's
 * tests build each ImageSpec by hand beside an empty skin, then look at the error or at single
 * pixels of a Cairo surface.
 */
#include "tools/skingen/SkinDescription.h"
#include "tools/skingen/SkinPainters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class DescriptionFile : public ::testing::Test {
protected:
    std::optional<SkinDescription> Load(const std::string& text)
    {
        // The unnamed stream closes at the end of this statement, so the text is on disk before it
        // is read. Opening truncates, so one test may load many texts in turn.
        std::ofstream(m_file) << text;
        return SkinDescription::Load(m_file.string(), m_error);
    }

    void TearDown() override { std::filesystem::remove(m_file); }

    // The process id keeps test runs going on at the same time from overwriting each other's file.
    std::filesystem::path m_file
        = std::filesystem::temp_directory_path() / ("skingen-test-" + std::to_string(::getpid()) + ".skin");
    std::string m_error;
};

TEST_F(DescriptionFile, ReadsPaletteSizesImagesAndIcons)
{
    auto skin = Load("# comment\n"
                     "color accent #20c0a0 # the one accent\n"
                     "color glass #00000080\n"
                     "size corner 7\n"
                     "image icon/a.png button 4 30x20 radius=corner glyph=close # trailing note\n"
                     "appicon 16 app-16.png\n");
    // Stops the test here on failure, as the lines below dereference skin.
    ASSERT_TRUE(skin) << m_error;
    ASSERT_EQ(skin->Images().size(), 1u);
    const ImageSpec& image = skin->Images()[0];
    EXPECT_EQ(image.path, "icon/a.png");
    EXPECT_EQ(image.kind, "button");
    EXPECT_EQ(image.frames, 4);
    EXPECT_EQ(image.frameWidth, 30);
    EXPECT_EQ(image.height, 20);
    // Lines count from 1 and the comment line counts as well, which makes the image the fifth.
    EXPECT_EQ(image.line, 5);
    // radius=corner names a size instead of a number, and resolves to the 7 set above.
    EXPECT_DOUBLE_EQ(skin->OptionNumber(image, "radius", 0), 7);
    EXPECT_EQ(skin->Option(image, "glyph"), "close");
    // The fourth pair of digits is alpha: 0x80 is 128.
    EXPECT_DOUBLE_EQ(skin->Color("glass").a, 128 / 255.0);
    EXPECT_DOUBLE_EQ(skin->Color("accent/0.5").a, 0.5);
    EXPECT_DOUBLE_EQ(skin->Color("accent").g, 0xc0 / 255.0);
    EXPECT_TRUE(skin->TakeUnknownColors().empty());
    // Called only for its side effect of recording the unknown name.
    skin->Color("acent");
    EXPECT_EQ(skin->TakeUnknownColors(), std::vector<std::string> { "acent" }) << "a misspelt name is remembered";
    // The previous call took the name away, so nothing is left to report twice.
    EXPECT_TRUE(skin->TakeUnknownColors().empty());
    ASSERT_EQ(skin->AppIcons().size(), 1u);
    EXPECT_EQ(skin->AppIcons()[0].size, 16);
}

TEST_F(DescriptionFile, RefusesBadLinesNamingTheLine)
{
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        { "color accent 20c0a0", "bad colour" },
        { "color accent #20c0ag", "bad colour" },
        { "size corner wide", "bad number" },
        { "image a.png button four 30x20", "expected: image" },
        { "image a.png button 4 30", "expected: image" },
        { "image a.png button 0 30x20", "expected: image" },
        { "image a.png button 4 30x20 radius", "expected key=value" },
        { "appicon -16 a.png", "bad icon size" },
        { "picture a.png", "unknown line" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(Load(std::string("color text #ffffff\n") + c.line + "\n"));
        EXPECT_NE(m_error.find(":2: "), std::string::npos) << m_error;
        EXPECT_NE(m_error.find(c.error), std::string::npos) << m_error;
    }
}

TEST(SkinPainting, UnknownKindsAndGlyphsFailWithoutDrawing)
{
    SkinDescription skin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
    cairo_t* cr = cairo_create(surface);
    std::string error;
    // Two frames of 20 x 20, which matches the 40 x 20 surface; the braces hold the options and
    // the last number is the description line.
    ImageSpec unknownKind { "a.png", "sparkle", 2, 20, 20, {}, 1 };
    EXPECT_FALSE(PaintImage(skin, unknownKind, cr, error));
    EXPECT_EQ(error, "unknown kind sparkle");
    ImageSpec unknownGlyph { "b.png", "glyphbutton", 2, 20, 20, { { "glyph", "comet" } }, 2 };
    EXPECT_FALSE(PaintImage(skin, unknownGlyph, cr, error));
    EXPECT_EQ(error, "unknown glyph comet");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(SkinPainting, FramesStayInsideTheirOwnColumns)
{
    // The skin has no colours at all, yet painting must succeed: an unknown colour is not an error
    // of PaintImage, and main asks for those names separately.
    SkinDescription skin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3 * 20, 20);
    cairo_t* cr = cairo_create(surface);
    std::string error;
    // Only the lit frame of a row strip is filled; the frame beside it must stay clear.
    ImageSpec rows { "r.png", "row", 3, 20, 20, {}, 1 };
    ASSERT_TRUE(PaintImage(skin, rows, cr, error)) << error;
    // Cairo may hold drawing back, so it is flushed before the pixels are read directly.
    cairo_surface_flush(surface);
    auto alphaAt = [&](int x, int y) {
        // The stride counts bytes and may include padding, so it is applied before the cast to
        // 32-bit pixels.
        auto* row = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        return row[x] >> 24;
    };
    // The columns 10, 30 and 50 are the middles of the three 20-pixel frames.
    EXPECT_EQ(alphaAt(10, 10), 0u) << "frame 0 is clear but for its divider";
    EXPECT_GT(alphaAt(30, 10), 0u) << "frame 1 is lit";
    EXPECT_GT(alphaAt(50, 10), 0u) << "frame 2 repeats the lit look";
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}

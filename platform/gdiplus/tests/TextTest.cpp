/*
 * Tests font lookup, private font collections, measuring and drawing of strings, and outlines of
 * shapes and text. The cases need Open Sans to be installed, and one reads two of its files from a
 * fixed folder under /usr/share/fonts. Many sizes are checked against a tolerance or against each
 * other, since rounding and hinting shift glyph metrics slightly.
 */
#include "GdiplusTestSupport.h"

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iterator>
#include <vector>

using namespace Gdiplus;

namespace {

class FontTest : public GdiplusTest { };

// A path that cannot be opened gives an empty vector, so callers have to check for that.
std::vector<char> ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

TEST_F(FontTest, FamilyMustMatchTheRequestedName)
{
    FontFamily openSans(L"Open Sans");
    EXPECT_TRUE(openSans.IsAvailable());
    EXPECT_EQ(openSans.GetLastStatus(), Ok);
    WCHAR name[32];
    EXPECT_EQ(openSans.GetFamilyName(name), Ok);
    EXPECT_EQ(std::wstring(name), L"Open Sans");
    // In this face a line is about 1.36 times as high as the em, so the spacing must be the larger
    // number.
    EXPECT_GT(openSans.GetLineSpacing(FontStyleRegular), openSans.GetEmHeight(FontStyleRegular));

    // Fontconfig answers an unknown name with the nearest font it has. Neither a wrong nor an
    // empty name may pass for available because of that.
    for (const wchar_t* missing : { L"No Such Face", L"" }) {
        FontFamily family(missing);
        EXPECT_FALSE(family.IsAvailable()) << missing;
        EXPECT_NE(family.GetLastStatus(), Ok);
        Font font(&family, 12, FontStyleRegular, UnitPixel);
        EXPECT_FALSE(font.IsAvailable());
        EXPECT_EQ(font.GetLastStatus(), FontFamilyNotFound);
    }
}

// A name the font configuration gives to an installed family by an alias stands for that family, as
// the program's own configuration does for the faces its skins name; the fallback of unknown names does not.
TEST_F(FontTest, AnAliasOfTheConfigurationStandsForItsFamily)
{
    // The first alias leads to an installed family and the second to one that does not exist, so
    // having an alias is not enough to make a name available.
    static const char aliases[] = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="same"><family>Vextor Alias Face</family><prefer><family>Open Sans</family></prefer></alias>
  <alias binding="same"><family>Vextor Alias Of Nothing</family><prefer><family>No Such Face</family></prefer></alias>
</fontconfig>)";
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(aliases), FcTrue));
    // Fontconfig takes its own reference here, so ours is dropped next. The configuration is not
    // put back afterwards: later tests in the same process also see these aliases.
    ASSERT_TRUE(FcConfigSetCurrent(config));
    FcConfigDestroy(config);

    // The lower-case entry checks that aliases match regardless of case. The last name could be
    // served only by the general fallback, which must not count.
    const struct {
        const wchar_t* name;
        bool available;
    } cases[] = {
        { L"Vextor Alias Face", true },
        { L"vextor alias face", true },
        { L"Vextor Alias Of Nothing", false },
        { L"Vextor Face Without Alias", false },
    };
    for (const auto& test : cases) {
        FontFamily family(test.name);
        EXPECT_EQ(family.IsAvailable() != 0, test.available) << std::wstring(test.name);
        Font font(&family, 12, FontStyleRegular, UnitPixel);
        EXPECT_EQ(font.IsAvailable() != 0, test.available) << std::wstring(test.name);
    }
}

TEST_F(FontTest, PrivateCollectionsKnowOnlyTheirOwnFamilies)
{
    const auto bytes = ReadFile("/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf");
    ASSERT_FALSE(bytes.empty());
    PrivateFontCollection collection;
    EXPECT_EQ(collection.AddMemoryFont(bytes.data(), static_cast<INT>(bytes.size())), Ok);
    EXPECT_EQ(collection.AddFontFile(L"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf"), Ok);
    // Both faces belong to one family.
    EXPECT_EQ(collection.GetFamilyCount(), 1);
    // There is room for four families but only one is filled in; found tells how many entries are
    // valid.
    FontFamily families[4];
    INT found = 0;
    EXPECT_EQ(collection.GetFamilies(4, families, &found), Ok);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(families[0].Name(), L"Open Sans");
    EXPECT_TRUE(families[0].IsAvailable());

    FontFamily mine(L"Open Sans", &collection);
    EXPECT_TRUE(mine.IsAvailable());
    // This family was not added, so the lookup must fail and not go on to the installed fonts.
    FontFamily other(L"DejaVu Sans", &collection);
    EXPECT_FALSE(other.IsAvailable());

    // Bytes that are no font and a file that is missing give different statuses, and neither may
    // change the family count.
    char garbage[100] = {};
    EXPECT_EQ(collection.AddMemoryFont(garbage, sizeof(garbage)), InvalidParameter);
    EXPECT_EQ(collection.AddFontFile(L"/nonexistent.ttf"), FileNotFound);
    EXPECT_EQ(collection.GetFamilyCount(), 1);
}

TEST_F(FontTest, PixelFontHeightIsItsLineSpacing)
{
    FontFamily family(L"Open Sans");
    Font small(&family, 16, FontStyleRegular, UnitPixel);
    Font large(&family, 32, FontStyleBold, UnitPixel);
    ASSERT_TRUE(small.IsAvailable());
    // 16 pixels times 1.36 is about 21.8. The resolution of 0 does no harm here, because a size in
    // pixels does not depend on it.
    EXPECT_NEAR(small.GetHeight(0.0f), 16 * 1.36, 1.0);
    EXPECT_NEAR(large.GetHeight(0.0f), 2 * small.GetHeight(0.0f), 1.0);
    Font points(&family, 12, FontStyleRegular, UnitPoint);
    // 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, the size of the small font. At 0 dpi the
    // same font has no height.
    EXPECT_NEAR(points.GetHeight(96.0f), small.GetHeight(0.0f), 1.0);
    EXPECT_EQ(points.GetHeight(0.0f), 0.0f);
    std::unique_ptr<Font> clone(large.Clone());
    EXPECT_EQ(clone->GetStyle(), FontStyleBold);
    FontFamily cloneFamily;
    EXPECT_EQ(clone->GetFamily(&cloneFamily), Ok);
    EXPECT_EQ(cloneFamily.Name(), L"Open Sans");
}

TEST_F(FontTest, MeasureStringFollowsTheFormat)
{
    Bitmap target(300, 200);
    Graphics graphics(&target);
    FontFamily family(L"Open Sans");
    Font font(&family, 16, FontStyleRegular, UnitPixel);
    const wchar_t* text = L"the quick brown fox jumps over the lazy dog";
    RectF oneLine;
    // A length of -1 means that the text runs to its terminating null.
    EXPECT_EQ(graphics.MeasureString(text, -1, &font, PointF(0, 0), &oneLine), Ok);
    EXPECT_GT(oneLine.Width, 250);
    EXPECT_NEAR(oneLine.Height, font.GetHeight(0.0f), 1.0);

    RectF wrapped;
    INT lines = 0;
    // Height 0 leaves the rectangle open downwards, so only the width of 100 limits the text and
    // it wraps. The null format stands for the default one.
    graphics.MeasureString(text, -1, &font, RectF(0, 0, 100, 0), nullptr, &wrapped, nullptr, &lines);
    EXPECT_LE(wrapped.Width, 100);
    EXPECT_GE(lines, 3);
    StringFormat noWrap(StringFormatFlagsNoWrap);
    // The rectangle is the same as before, so the flag alone keeps the text on one line.
    graphics.MeasureString(text, -1, &font, RectF(0, 0, 100, 0), &noWrap, &wrapped, nullptr, &lines);
    EXPECT_EQ(lines, 1);

    StringFormat centred;
    centred.SetAlignment(StringAlignmentCenter);
    centred.SetLineAlignment(StringAlignmentCenter);
    RectF box;
    graphics.MeasureString(L"Mid", -1, &font, RectF(0, 0, 200, 100), &centred, &box);
    // The middle of the 200 by 100 rectangle is (100, 50). Comparing centres makes the check
    // independent of how large the word is.
    EXPECT_NEAR(box.X + box.Width / 2, 100, 1.0);
    EXPECT_NEAR(box.Y + box.Height / 2, 50, 1.0);

    SolidBrush white(Color(255, 255, 255, 255));
    EXPECT_EQ(graphics.DrawString(L"Mid", -1, &font, RectF(0, 0, 200, 100), &centred, &white), Ok);
    Color color;
    int inked = 0;
    // The whole bitmap is scanned, including the part outside the layout rectangle, so stray ink
    // is found too. The count afterwards is needed because an empty bitmap would pass the loop.
    for (INT x = 0; x < 300; ++x)
        for (INT y = 0; y < 200; ++y)
            if (target.GetPixel(x, y, &color) == Ok && color.GetA() > 0) {
                ++inked;
                EXPECT_TRUE(x > 80 && x < 120 && y > 35 && y < 65) << x << "," << y;
            }
    EXPECT_GT(inked, 30);
}

TEST_F(FontTest, PathsOfLinesArcsAndText)
{
    GraphicsPath path;
    const REAL x = 10, y = 20, w = 100, h = 40, r = 8;
    // Walks clockwise round a rounded rectangle. Each edge stops r short of its corners, so the
    // top one runs from x 18 to 102, and a quarter arc in a square of side 2r joins it to the
    // next. Angles grow clockwise from the positive x axis: 270 is the top of the circle, and 90
    // degrees further is its right side.
    path.AddLine(x + r, y, x + w - r, y);
    path.AddArc(x + w - 2 * r, y, 2 * r, 2 * r, 270, 90);
    path.AddLine(x + w, y + r, x + w, y + h - r);
    path.AddArc(x + w - 2 * r, y + h - 2 * r, 2 * r, 2 * r, 0, 90);
    path.AddLine(x + w - r, y + h, x + r, y + h);
    path.AddArc(x, y + h - 2 * r, 2 * r, 2 * r, 90, 90);
    path.AddLine(x, y + h - r, x, y + r);
    path.AddArc(x, y, 2 * r, 2 * r, 180, 90);
    RectF bounds;
    EXPECT_EQ(path.GetBounds(&bounds), Ok);
    // The arcs touch the edges without passing them, so the bounds must equal the full rectangle.
    EXPECT_NEAR(bounds.X, x, 0.01);
    EXPECT_NEAR(bounds.Y, y, 0.01);
    EXPECT_NEAR(bounds.Width, w, 0.01);
    EXPECT_NEAR(bounds.Height, h, 0.01);
    EXPECT_EQ(path.AddArc(0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 90.0f), InvalidParameter);

    FontFamily family(L"Open Sans");
    GraphicsPath text;
    // The empty rectangle sets no width limit, so the text stays on one line from the origin.
    EXPECT_EQ(text.AddString(L"Hi", -1, &family, FontStyleRegular, 20, RectF(0, 0, 0, 0), nullptr), Ok);
    EXPECT_GT(text.GetPointCount(), 10);
    RectF glyphs;
    text.GetBounds(&glyphs);
    EXPECT_GT(glyphs.Width, 10);
    EXPECT_LT(glyphs.Width, 30);
    EXPECT_GT(glyphs.Height, 10);
    FontFamily missing(L"No Such Face");
    EXPECT_EQ(text.AddString(L"Hi", -1, &missing, 0, 20, RectF(), nullptr), FontFamilyNotFound);

    // A line far wider than any scratch surface keeps every glyph: its outline is as wide as the line measures.
    const wchar_t* line = L"Click a stage to make it the current one, drag the slider to set its DPI";
    GraphicsPath longLine;
    ASSERT_EQ(longLine.AddString(line, -1, &family, FontStyleRegular, 14, RectF(0, 0, 0, 0), nullptr), Ok);
    RectF outline;
    longLine.GetBounds(&outline);
    const Font font(&family, 14, FontStyleRegular, UnitPixel);
    // Measuring does not depend on the target's size: the line is over 300 wide on a bitmap of 10.
    Bitmap target(10, 10);
    Graphics graphics(&target);
    RectF measured;
    ASSERT_EQ(graphics.MeasureString(line, -1, &font, PointF(0, 0), &measured), Ok);
    EXPECT_GT(measured.Width, 300);
    // The outline covers ink while the measurement covers glyph advances, so the space beside the
    // first and last glyph may differ by a few pixels.
    EXPECT_NEAR(outline.Width, measured.Width, 4);
}

}

/*
 * Draws the skin images on one labelled sheet and writes it as a PNG to the build folder, to be
 * judged by eye. A first pass decodes each image and works out its place, because the height of
 * the sheet must be known before the cairo surface is made; a second pass draws at those places.
 * The test itself proves that the images can be read and decoded and that the sheet is written.
 */
#include "app/res/tests/ResourceFiles.h"
#include "app/res/tests/SkinTable.h"
#include "platform/gdi/ImageDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cairo.h>
#include <set>

namespace {

constexpr int SheetWidth = 1400;
constexpr int Margin = 12;
constexpr int LabelHeight = 14;
// Small images are shown enlarged, pixel for pixel, so that their edges can be judged.
constexpr int SmallHeight = 40;
constexpr int Zoom = 3;

// Takes the largest whole zoom at which one frame fits the 1376 usable pixels, held between 1 and
// Zoom. A small frame 100 wide gives 1376 / 102 = 13, so 3; one 600 wide gives 2; one 2000 wide
// gives 0, raised to 1.
int ZoomOf(const platform::DecodedImage& image)
{
    if (image.frames[0]->Height() > SmallHeight)
        return 1;
    int fits = (SheetWidth - 2 * Margin) / (image.frames[0]->Width() + 2);
    return std::clamp(fits, 1, Zoom);
}

// Every skin image on one sheet, each over a dark and a light band so that edges and alpha show.
TEST(ContactSheet, ShowsEverySkinImage)
{
    std::vector<std::pair<std::string, platform::DecodedImage>> images;
    int x = Margin, y = Margin, rowHeight = 0;
    std::vector<std::pair<int, int>> places;
    std::set<std::string> shown;
    for (const SkinImageNeed& need : SkinImageTable()) {
        // The table may name an image more than once; it is drawn the first time.
        if (!shown.insert(need.name).second)
            continue;
        auto bytes = ReadFileBytes(SkinFile(need.name));
        ASSERT_TRUE(bytes) << need.name;
        platform::DecodedImage image;
        ASSERT_EQ(platform::DecodeImage(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size(), image),
            platform::DecodeResult::Ok);
        int zoom = ZoomOf(image);
        int width = 0;
        for (const auto& frame : image.frames)
            width += frame->Width() * zoom + 2;
        int height = image.frames[0]->Height() * zoom + LabelHeight;
        // Narrow images still get 120 pixels, which leaves room for the label.
        width = std::max(width, 120);
        // Starts a new row when the image would cross the right margin: at x = 1300 a width of 120
        // reaches 1420, beyond 1388.
        if (x + width > SheetWidth - Margin) {
            x = Margin;
            y += rowHeight + Margin;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += width + Margin;
        rowHeight = std::max(rowHeight, height);
        images.emplace_back(need.name, std::move(image));
    }
    int sheetHeight = y + rowHeight + Margin;

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SheetWidth, sheetHeight);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.05, 0.06, 0.07);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Open Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    for (size_t i = 0; i < images.size(); ++i) {
        auto [left, top] = places[i];
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
        cairo_move_to(cr, left, top + 10);
        cairo_show_text(cr, images[i].first.c_str());
        // Must be the same zoom as in the first pass, or the frames would outgrow the space kept
        // for them.
        int zoom = ZoomOf(images[i].second);
        int frameLeft = left;
        for (const auto& frame : images[i].second.frames) {
            int frameTop = top + LabelHeight;
            int width = frame->Width() * zoom;
            int height = frame->Height() * zoom;
            cairo_set_source_rgb(cr, 0.55, 0.55, 0.58);
            // The light band covers the lower half and the dark sheet shows in the upper one.
            // Rounding up closes odd heights: 41 starts at 20 and is 21 high.
            cairo_rectangle(cr, frameLeft, frameTop + height / 2, width, (height + 1) / 2);
            cairo_fill(cr);
            // Keeps the shift and scale to this frame; without the restore they would add up.
            cairo_save(cr);
            cairo_translate(cr, frameLeft, frameTop);
            cairo_scale(cr, zoom, zoom);
            cairo_set_source_surface(cr, frame->Cairo(), 0, 0);
            // The filter belongs to the source pattern, so it has to be set after the source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            frameLeft += width + 2;
        }
    }
    cairo_destroy(cr);
    auto file = std::filesystem::path(VEXTOR_BUILD_DIR) / "skins-contact-sheet.png";
    EXPECT_EQ(cairo_surface_write_to_png(sheet, file.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(sheet);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

}

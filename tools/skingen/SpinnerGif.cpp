/*
 * Turns a ring of dots, drawn in white with Cairo, into a looping GIF in which only the alpha of
 * each drawn pixel matters: it picks the palette entry. The palette already holds every blend of
 * ink over back, so no colour is worked out per pixel. A GIF is written as one stream, so the
 * order is fixed: version, screen, loop block, then for each frame its control block, descriptor
 * and rows from top to bottom. The ok flag runs through all of it; after a failure the remaining
 * writes are skipped, but the Cairo objects are still destroyed and the file is still closed.
 */
#include "tools/skingen/SpinnerGif.h"

#include "tools/skingen/Shapes.h"

#include <gif_lib.h>

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// GIF keeps one bit of transparency, so each pixel becomes an opacity step of the accent laid over the
// dialog's back colour; index 0 stays transparent.
constexpr int PaletteSize = 256;
constexpr double TransparentBelow = 0.06;

std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> MakePalette(const Rgba& ink, const Rgba& back)
{
    // The deleter travels with the pointer, so the map is released on every return path; a null
    // map tells the caller that giflib could not make it.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
        GifMakeMapObject(PaletteSize, nullptr), GifFreeMapObject);
    if (!map)
        return map;
    for (int i = 0; i < PaletteSize; ++i) {
        // Index 1 is pure back and index 255 pure ink: (255 - 1) / 254 = 1. Index 0 also gets the
        // back colour, though it is never seen where transparency is honoured.
        Rgba color = back.Mix(ink, i == 0 ? 0.0 : (i - 1) / double(PaletteSize - 2));
        map->Colors[i] = { static_cast<GifByteType>(std::lround(color.r * 255)),
            static_cast<GifByteType>(std::lround(color.g * 255)),
            static_cast<GifByteType>(std::lround(color.b * 255)) };
    }
    return map;
}

void DrawSpinnerFrame(cairo_t* cr, int width, int height, int frame, int frames, double dotRadius)
{
    // One surface serves all frames, so the last frame is wiped first. OVER must be set again
    // afterwards, or the dots would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    int dots = frames;
    // Keeps the outer edge of a full-size dot 4 pixels inside the shorter side: 40 x 40 with a dot
    // radius of 5 gives 20 - 5 - 4 = 11.
    double ring = std::min(width, height) / 2.0 - dotRadius - 4;
    for (int d = 0; d < dots; ++d) {
        // Steps since the bright dot stood at d. Adding dots keeps the remainder from going
        // negative: with 8 dots, frame 0 and d 1 give 7, the oldest.
        int age = (frame - d + dots) % dots;
        // With 8 dots, age 1 gives 0.8625, while age 7 gives 0.0375 and is raised to 0.15. That
        // floor lies above TransparentBelow, so the oldest dots stay visible.
        double opacity = std::max(0.15, 1.0 - age / double(dots) * 1.1);
        // The quarter turn back puts dot 0 at the top; as y grows downwards, higher d runs
        // clockwise.
        double angle = 2 * M_PI * d / dots - M_PI / 2;
        double radius = dotRadius * (age == 0 ? 1.0 : 0.85);
        cairo_set_source_rgba(cr, 1, 1, 1, opacity);
        cairo_arc(cr, width / 2.0 + ring * std::cos(angle), height / 2.0 + ring * std::sin(angle), radius, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

}

bool WriteSpinnerGif(
    const SkinDescription& skin, const ImageSpec& image, const std::string& fileName, std::string& error)
{
    const int width = image.frameWidth;
    const int height = image.height;
    auto palette = MakePalette(skin.OptionColor(image, "ink", "accent"), skin.OptionColor(image, "back", "panel"));
    if (!palette) {
        error = "cannot make the GIF palette";
        return false;
    }
    int status = 0;
    GifFileType* gif = EGifOpenFileName(fileName.c_str(), false, &status);
    if (!gif) {
        error = std::string("cannot write ") + fileName + ": " + GifErrorString(status);
        return false;
    }
    // Extension blocks belong to GIF89a, and the version goes out with the screen descriptor, so
    // it is chosen before that call.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, palette.get()) == GIF_OK;

    // Sub-block id 1, then the repeat count as two bytes, low byte first; 0 means repeat for ever.
    unsigned char loop[] = { 1, 0, 0 };
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK
        && EGifPutExtensionTrailer(gif) == GIF_OK;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    double dotRadius = skin.OptionNumber(image, "dot", 5);
    // GIF delays count hundredths of a second, so the default of 8 shows each frame for 80 ms.
    int delay = static_cast<int>(skin.OptionNumber(image, "delay", 8));
    std::vector<GifPixelType> row(width);
    for (int frame = 0; ok && frame < image.frames; ++frame) {
        DrawSpinnerFrame(cr, width, height, frame, image.frames, dotRadius);
        cairo_surface_flush(surface);
        // Background disposal clears each frame before the next; otherwise old dots would show
        // through the transparent pixels. The final 0 names the transparent index.
        GraphicsControlBlock control { DISPOSE_BACKGROUND, false, delay, 0 };
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
            && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        const unsigned char* pixels = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; ok && y < height; ++y) {
            auto* line = reinterpret_cast<const uint32_t*>(pixels + y * stride);
            for (int x = 0; x < width; ++x) {
                // ARGB32 pixels are native-endian 32-bit words, so the shift finds alpha on any
                // byte order.
                double alpha = (line[x] >> 24) / 255.0;
                // Full alpha gives 1 + 254 = 255, and 128 / 255 gives 1 + 127 = 128. Fainter edge
                // pixels become fully transparent.
                row[x] = alpha < TransparentBelow
                    ? 0
                    : static_cast<GifPixelType>(1 + std::lround(alpha * (PaletteSize - 2)));
            }
            ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // Closing can fail too, and that counts as a failed write.
    if (EGifCloseFile(gif, &status) != GIF_OK)
        ok = false;
    if (!ok)
        error = "cannot write " + fileName;
    return ok;
}

// One frame of the main window's size: a nine-slice background, 60 skin frames and 100 text runs,
// drawn through MRender and GDI+ and then directly with Cairo and Pango. Prints both costs and their
// ratio; exits with 1 when the layer costs more than 1.25 times the direct drawing.
#include "platform/gdi/FontSystem.h"
#include "platform/gdi/Surface.h"
#include "platform/text/CodePage.h"
#include "tools/renderbench/BenchScene.h"
#include "ui/core/MRender.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pango/pangocairo.h>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kRounds = 15;
// Inclusive: a ratio of exactly 1.25 still passes.
constexpr double kAllowedRatio = 1.25;

// Where a piece lands in the target, then where it comes from in the source. NineSlice fills the
// fields by position, so their order must not change.
struct Slice {
    int x, y, width, height;
    int sourceX, sourceY, sourceWidth, sourceHeight;
};

// The nine slices of a nine-slice draw, in the order MRender draws them.
std::vector<Slice> NineSlice(const CRect& d, int x, int y, int w, int h, int c)
{
    // Corners keep their size c, edges stretch along one axis and the centre along both. For the
    // background, a 64-pixel source with c = 10, the centre takes 44 × 44 px to 1380 × 768 px at
    // (10, 10). Target and source must both be larger than 2c each way, or a slice gets no size
    // and the scale computed from it is unusable.
    const int L = d.left, T = d.top, R = d.right, B = d.bottom;
    return {
        { L, T, c, c, x, y, c, c },
        { L, T + c, c, B - T - 2 * c, x, y + c, c, h - 2 * c },
        { L, B - c, c, c, x, y + h - c, c, c },
        { L + c, T, R - L - 2 * c, c, x + c, y, w - 2 * c, c },
        { R - c, T, c, c, x + w - c, y, c, c },
        { R - c, T + c, c, B - T - 2 * c, x + w - c, y + c, c, h - 2 * c },
        { R - c, B - c, c, c, x + w - c, y + h - c, c, c },
        { L + c, B - c, R - L - 2 * c, c, x + c, y + h - c, w - 2 * c, c },
        { L + c, T + c, R - L - 2 * c, B - T - 2 * c, x + c, y + c, w - 2 * c, h - 2 * c },
    };
}

void DrawSlicesDirectly(cairo_t* cr, cairo_surface_t* source, const std::vector<Slice>& slices)
{
    for (const Slice& slice : slices) {
        const bool unscaled = slice.width == slice.sourceWidth && slice.height == slice.sourceHeight;
        // A stretched slice gets a surface of its own, so that filtering at its border repeats its
        // own edge pixels and does not mix in the neighbouring slice or button state. An unscaled
        // slice needs no such limit and takes an extra reference instead, so that both cases are
        // released the same way below.
        cairo_surface_t* sampled = unscaled ? cairo_surface_reference(source)
                                            : cairo_surface_create_for_rectangle(source, slice.sourceX, slice.sourceY,
                                                slice.sourceWidth, slice.sourceHeight);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(sampled);
        // The pattern holds its own reference from here on, as the context does for the pattern
        // after cairo_set_source.
        cairo_surface_destroy(sampled);
        cairo_matrix_t matrix;
        const double scaleX = double(slice.sourceWidth) / slice.width;
        const double scaleY = double(slice.sourceHeight) / slice.height;
        // A sub-surface counts from its own corner, so the source offset applies only when the
        // whole bitmap is sampled.
        const double originX = unscaled ? slice.sourceX : 0;
        const double originY = unscaled ? slice.sourceY : 0;
        // The matrix leads from target to source coordinates, hence source size over target size.
        // The background's centre slice has scaleX 44 / 1380, which maps x = 10 to 0 and x = 1390
        // to 44. Its top right corner is unscaled with an offset of 54 - 1390, so x = 1390 reads
        // column 54.
        cairo_matrix_init(&matrix, scaleX, 0, 0, scaleY, originX - slice.x * scaleX, originY - slice.y * scaleY);
        cairo_pattern_set_matrix(pattern, &matrix);
        // Unscaled pixels are copied exactly; only stretched ones are interpolated.
        cairo_pattern_set_filter(pattern, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, pattern);
        cairo_pattern_destroy(pattern);
        cairo_rectangle(cr, slice.x, slice.y, slice.width, slice.height);
        cairo_fill(cr);
    }
}

void DrawDirectly(cairo_surface_t* target, const Scene& scene, PangoLayout* layout)
{
    cairo_t* cr = cairo_create(target);
    // Slices lie on whole pixels and need no edge smoothing. Text is not affected, as its
    // antialiasing comes from the font options.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    DrawSlicesDirectly(
        cr, scene.background->ActiveSurface()->Cairo(), NineSlice(CRect(0, 0, kWidth, kHeight), 0, 0, 64, 64, 10));
    for (int i = 0; i < kSkinFrames; ++i)
        DrawSlicesDirectly(
            cr, scene.buttons->ActiveSurface()->Cairo(), NineSlice(scene.buttonRects[i], (i % 4) * 32, 0, 32, 32, 6));
    for (int i = 0; i < kTextRuns; ++i) {
        const Gdiplus::RectF& rect = scene.textRects[i];
        // Pango takes UTF-8, which MakeScene has prepared, so no conversion is timed here. One
        // layout serves all texts, keeping its font between them.
        pango_layout_set_text(layout, scene.utf8Texts[i].c_str(), -1);
        cairo_save(cr);
        cairo_rectangle(cr, rect.X, rect.Y, rect.Width, rect.Height);
        // Limits the text to its rectangle and also clears the path, so the following move sets
        // the layout's top left corner afresh. The restore lifts the clip for the next text.
        cairo_clip(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_move_to(cr, rect.X, rect.Y);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
}

// Wall time of a single call in fractional milliseconds, from a clock that never runs backwards.
template <typename Draw> double Milliseconds(Draw&& draw)
{
    const auto start = std::chrono::steady_clock::now();
    draw();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Works on a copy and expects at least one value; the 15 rounds give values[7].
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok)
        return 2;
    int result = 0;
    {
        // Lives inside the block so that its bitmaps are destroyed before GdiplusShutdown.
        const Scene scene = MakeScene();
        Gdiplus::FontFamily family(L"Open Sans");
        Gdiplus::Font font(&family, 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        Gdiplus::SolidBrush brush(Gdiplus::Color(0xFFFFFFFF));
        // Pango would quietly substitute another font for a missing one, and the two frames would
        // then not be comparable.
        if (!font.IsAvailable()) {
            std::fprintf(stderr, "Open Sans is not installed\n");
            return 2;
        }

        BITMAPINFO info {};
        info.bmiHeader = { sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
        HDC dc = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        // bits gives direct access to the layer's pixels for the comparison below. It is valid
        // only as long as the bitmap exists.
        HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(dc, dib);

        cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
        PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Glyph rendering is set explicitly and not left to the defaults, because differing glyph
        // edges would count in the pixel comparison.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        PangoLayout* layout = pango_layout_new(context);
        PangoFontDescription* description = pango_font_description_from_string("Open Sans");
        // An absolute size is in device units, 14 px here, to match the GDI+ font's UnitPixel. A
        // plain size would be in points and depend on the resolution.
        pango_font_description_set_absolute_size(description, 14 * PANGO_SCALE);
        pango_layout_set_font_description(layout, description);

        // Warm both paths (glyph caches, font loading), then alternate them so that both see the same machine.
        DrawThroughLayer(dc, scene, font, format, brush);
        DrawDirectly(direct, scene, layout);
        std::vector<double> layerTimes;
        std::vector<double> directTimes;
        for (int round = 0; round < kRounds; ++round) {
            layerTimes.push_back(Milliseconds([&] { DrawThroughLayer(dc, scene, font, format, brush); }));
            directTimes.push_back(Milliseconds([&] { DrawDirectly(direct, scene, layout); }));
        }
        const double layer = Median(layerTimes);
        const double directCost = Median(directTimes);
        const double ratio = layer / directCost;
        std::printf("frame %dx%d, %d skin frames, %d text runs\n", kWidth, kHeight, kSkinFrames, kTextRuns);
        std::printf(
            "layer:  %.3f ms\ndirect: %.3f ms\nratio:  %.3f (allowed %.2f)\n", layer, directCost, ratio, kAllowedRatio);
        // Both paths must have drawn the same picture for the comparison to mean anything.
        cairo_surface_flush(direct);
        const unsigned char* directPixels = cairo_image_surface_get_data(direct);
        const int directStride = cairo_image_surface_get_stride(direct);
        long different = 0;
        for (int y = 0; y < kHeight; ++y) {
            // At 32 bits per pixel the layer's rows follow each other without padding, so y *
            // kWidth finds a row. Cairo chooses its own stride, in bytes, so that offset is added
            // before the cast.
            const auto* ours = static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(y) * kWidth;
            const auto* theirs = reinterpret_cast<const std::uint32_t*>(directPixels + y * directStride);
            for (int x = 0; x < kWidth; ++x) {
                for (int shift = 0; shift < 32; shift += 8) {
                    const int a = (ours[x] >> shift) & 0xFF;
                    const int b = (theirs[x] >> shift) & 0xFF;
                    // Small rounding differences in any of the four channels are tolerated: 0x80
                    // against 0x98 differs by 24 and passes, against 0x99 it counts. The break
                    // makes a pixel count once, however many channels differ.
                    if (std::abs(a - b) > 24) {
                        ++different;
                        break;
                    }
                }
            }
        }
        const double differentShare = double(different) / (kWidth * kHeight);
        std::printf("pixels that differ between the two frames: %.3f%%\n", differentShare * 100);
        // Both conditions must hold for exit code 0. Of 1,103,200 pixels fewer than 5,516 may
        // differ, so a fast layer that draws another picture fails as well.
        result = ratio <= kAllowedRatio && differentShare < 0.005 ? 0 : 1;

        pango_font_description_free(description);
        g_object_unref(layout);
        g_object_unref(context);
        cairo_surface_destroy(direct);
        // The DIB has to be deselected before it can be deleted, and bits goes with it, so this
        // follows the comparison.
        SelectObject(dc, previous);
        DeleteObject(dib);
        DeleteDC(dc);
    }
    Gdiplus::GdiplusShutdown(token);
    return result;
}

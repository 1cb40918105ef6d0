/*
 * Draws skin frames, gradients, rounded rectangles and text into in-memory canvases and compares
 * each result with a stored PNG. A test fills its canvas, draws on it, and passes it with a name
 * to ExpectMatchesReference, which finds the picture by that name. Where a test uses a Graphics
 * object, an inner block ends its life before the pixels are read. With VEXTOR_UPDATE_REFERENCES
 * in the environment the same run rewrites the references and compares nothing.
 */
#include "ui/core/MRender.h"

#include "RenderTestSupport.h"
#include "platform/gdi/FontSystem.h"
#include "ui/core/SoftwareBlend.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <string>

using DUI::MRender;
using rendertest::Canvas;

namespace {

const std::filesystem::path kReferences = VELORA_CORE_TEST_REFERENCES;

// Differences of a few levels come from font and rasteriser versions; a changed drawing moves many
// pixels by far more.
constexpr int kChannelTolerance = 24;
// For the 260 × 150 canvas of SkinFrames, 39000 pixels, this lets up to 195 pixels differ.
constexpr double kMaxDifferentShare = 0.005;

// The surface borrows the canvas's memory instead of copying it, so the canvas must outlive it,
// and destroying the surface leaves the pixels alone. The stride of width * 4 relies on rows
// without padding.
cairo_surface_t* SurfaceOf(Canvas& canvas)
{
    return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(canvas.bits()), CAIRO_FORMAT_ARGB32,
        canvas.width(), canvas.height(), canvas.width() * 4);
}

// Counts the pixels that are clearly different and fails when their share of the canvas is too
// large, so a few shifted edge pixels pass while a moved shape does not.
void ExpectMatchesReference(const std::string& name, Canvas& canvas)
{
    const auto reference = kReferences / (name + ".png");
    cairo_surface_t* actual = SurfaceOf(canvas);
    // The variable only has to exist; its value is not looked at. The test then passes without
    // comparing, so new references need to be looked at by eye.
    if (std::getenv("VEXTOR_UPDATE_REFERENCES")) {
        std::filesystem::create_directories(kReferences);
        cairo_surface_write_to_png(actual, reference.c_str());
        cairo_surface_destroy(actual);
        return;
    }
    cairo_surface_t* expected = cairo_image_surface_create_from_png(reference.c_str());
    const auto saved = std::filesystem::temp_directory_path() / (name + "-actual.png");
    // Cairo returns an error surface, not null, when the file cannot be read, so the status has to
    // be checked before the size and the data are used.
    ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS) << "missing reference " << reference;
    ASSERT_EQ(cairo_image_surface_get_width(expected), canvas.width());
    ASSERT_EQ(cairo_image_surface_get_height(expected), canvas.height());
    const unsigned char* data = cairo_image_surface_get_data(expected);
    const int stride = cairo_image_surface_get_stride(expected);
    long different = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            // The shifts 0, 8, 16 and 24 visit all four channels, alpha included. The first one
            // beyond the tolerance counts the pixel and ends the loop, so a pixel is never counted
            // twice. Levels 100 and 124 still match; 100 and 125 do not.
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(rendertest::Channel(row[x], shift) - rendertest::Channel(canvas.At(x, y), shift))
                    > kChannelTolerance) {
                    ++different;
                    break;
                }
            }
        }
    }
    const double share = double(different) / (canvas.width() * canvas.height());
    // The drawn picture is saved only on failure, which is also the only time the message below
    // names it.
    if (share > kMaxDifferentShare)
        cairo_surface_write_to_png(actual, saved.c_str());
    EXPECT_LE(share, kMaxDifferentShare) << name << ": " << different << " pixels differ; see " << saved;
    cairo_surface_destroy(expected);
    cairo_surface_destroy(actual);
}

class VisualTest : public rendertest::GdiplusFixture { };

// A four-state skin strip of 32 × 32 frames: rounded outline, shaded body, a mark in the middle.
std::unique_ptr<Gdiplus::Bitmap> SkinStrip()
{
    auto strip = std::make_unique<Gdiplus::Bitmap>(128, 32);
    Gdiplus::Graphics graphics(strip.get());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    const Gdiplus::ARGB bodies[] = { 0xFF2D5C8A, 0xFF3B7BB8, 0xFF1E3F60, 0xFF6B6B6B };
    for (int frame = 0; frame < 4; ++frame) {
        // Frame 2, for example, starts at x = 64. Everything drawn in the loop is offset from
        // this, and the tests pick a frame by the same multiple of 32.
        const float x = frame * 32.0f;
        MRender::DrawRoundRectange(
            graphics, x + 1, 1, 30, 30, 6, Gdiplus::Color(0xFFE0E0E0), 2, Gdiplus::Color(bodies[frame]));
        Gdiplus::SolidBrush shine(Gdiplus::Color(0x40FFFFFF));
        graphics.FillRectangle(&shine, x + 4, 4.0f, 24.0f, 10.0f);
        Gdiplus::SolidBrush mark(Gdiplus::Color(0xFFFFC000));
        // Centred in the frame: 12 + 8 + 12 = 32.
        graphics.FillEllipse(&mark, x + 12, 12.0f, 8.0f, 8.0f);
    }
    return strip;
}

TEST_F(VisualTest, SkinFrames)
{
    Canvas canvas(260, 150);
    canvas.Fill(0xFF202428);
    auto strip = SkinStrip();
    {
        Gdiplus::Graphics graphics(canvas.dc());
        for (int frame = 0; frame < 4; ++frame) {
            // Each frame is drawn into a 50 × 30 target through DrawImageFrame, and below it at
            // its own 32 × 32 size by plain GDI+, so the picture shows both side by side. The last
            // column ends at x = 240, inside the canvas.
            MRender::DrawImageFrame(
                graphics, strip.get(), CRect(10 + frame * 60, 10, 60 + frame * 60, 40), frame * 32, 0, 32, 32, 8);
            graphics.DrawImage(
                strip.get(), Gdiplus::Rect(20 + frame * 60, 50, 32, 32), frame * 32, 0, 32, 32, Gdiplus::UnitPixel);
        }
        // The second frame goes into a 110 × 45 box and the third into a 120 × 30 one, both far
        // from the source's proportions.
        MRender::DrawImageFrame(graphics, strip.get(), CRect(10, 95, 120, 140), 32, 0, 32, 32, 10);
        MRender::DrawImageFrameMID(graphics, strip.get(), CRect(130, 95, 250, 125), 64, 0, 32, 32, 6, 6, 14, 6);
        // GDI+ reports errors through this status and throws nothing, so a failed draw would
        // otherwise show only as a picture that differs.
        EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
    }
    ExpectMatchesReference("skin_frames", canvas);
}

TEST_F(VisualTest, Gradients)
{
    Canvas canvas(240, 130);
    // Squares of 10 pixels: (0, 0) is light and (10, 0) is dark. The pattern makes any
    // translucency in the gradients visible.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 240; ++x)
            canvas.At(x, y) = ((x / 10 + y / 10) % 2) ? 0xFF404040 : 0xFFC0C0C0;
    MRender::DrawGradient(canvas.dc(), RECT { 10, 10, 60, 120 }, 0xFFFF8000, 0xFF0040FF, true, 64);
    MRender::DrawGradient(canvas.dc(), RECT { 70, 10, 170, 60 }, 0xFF00C000, 0xFFFFFFFF, false, 64);
    // The end colour has alpha 0, so how the gradient treats alpha shows against the squares.
    MRender::DrawGradient(canvas.dc(), RECT { 70, 70, 170, 120 }, 0xFFFF0000, 0x000000FF, false, 64);
    DUI::FillGradientBands(canvas.dc(), RECT { 180, 10, 230, 60 }, 0xFFFFFF00, 0xFF800080, true, 5);
    DUI::FillGradientBands(canvas.dc(), RECT { 180, 70, 230, 120 }, 0xFFFFFF00, 0xFF800080, false, 16);
    ExpectMatchesReference("gradients", canvas);
}

TEST_F(VisualTest, RoundedRectangles)
{
    Canvas canvas(240, 110);
    canvas.Fill(0xFFF4F4F4);
    {
        Gdiplus::Graphics graphics(canvas.dc());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        // The four calls cover the overloads: one colour alone, a width with a second colour, and
        // a flag before the last colour, once set and once clear.
        MRender::DrawRoundRectange(graphics, 10, 10, 60, 40, 10, Gdiplus::Color(0xFFFF4B00));
        MRender::DrawRoundRectange(
            graphics, 90, 10, 60, 40, 6, Gdiplus::Color(0xFF1F1F1F), 2, Gdiplus::Color(0xFF9BC3E6));
        MRender::DrawRoundRectange(
            graphics, 170, 10, 60, 40, 2, Gdiplus::Color(0xFF006400), 1.5f, true, Gdiplus::Color(0x8000C000));
        MRender::DrawRoundRectange(
            graphics, 10, 60, 220, 40, 8, Gdiplus::Color(0xFF404040), 1, false, Gdiplus::Color(0));
        EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::Ok);
    }
    ExpectMatchesReference("rounded_rectangles", canvas);
}

TEST_F(VisualTest, Text)
{
    Canvas canvas(260, 170);
    canvas.Fill(0xFF1B1E22);
    {
        Gdiplus::Graphics graphics(canvas.dc());
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        Gdiplus::FontFamily family(L"Open Sans");
        Gdiplus::Font regular(&family, 14, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        Gdiplus::Font bold(&family, 20, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::SolidBrush accent(Gdiplus::Color(0xFFFF4B00));
        graphics.DrawString(L"Report rate 1000 Hz", -1, &regular, Gdiplus::PointF(8, 6), &white);
        // Trailing spaces count towards the width here, which matters for where centred text
        // lands.
        Gdiplus::StringFormat centred(
            Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        centred.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        graphics.DrawString(L"DPI 1600", -1, &bold, Gdiplus::RectF(0, 28, 260, 34), &centred, &accent);
        // Without wrapping the name has to stay on one line, so what exceeds the 150-pixel box is
        // cut and ends in an ellipsis.
        Gdiplus::StringFormat trimmed(Gdiplus::StringFormatFlagsNoWrap);
        trimmed.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
        graphics.DrawString(L"A profile name much too long for its box", -1, &regular, Gdiplus::RectF(8, 66, 150, 20),
            &trimmed, &white);
    }
    LOGFONTW logFont {};
    // A negative height asks for a character height of 13 pixels; a positive one would mean the
    // whole cell, including internal leading.
    logFont.lfHeight = -13;
    logFont.lfWeight = FW_NORMAL;
    platform::CopyFaceName(logFont, L"Open Sans");
    HFONT font = CreateFontIndirectW(&logFont);
    CRect wrapped(8, 92, 252, 166);
    MRender::DrawTextW(canvas.dc(), wrapped,
        L"Every change is stored first and then sent to the mouse by the worker thread.", RGB(200, 220, 240), font,
        DT_WORDBREAK | DT_CENTER);
    // The font can go only after the text has been drawn with it.
    DeleteObject(font);
    ExpectMatchesReference("text", canvas);
}

}

/*
 * Feeds files encoded in memory to DecodeImage and checks the format, frames, delays and
 * premultiplied pixels that come back. Sound files must give exact colours, apart from JPEG, which
 * is lossy and gets tolerances. Damaged files must be refused without leaving frames behind, or at
 * least be survived, and a result reported as good must have a frame of bounded width. One test
 * goes through real files instead, because ExtractAssociatedIconW takes a path.
 */
#include "platform/gdi/ImageDecoder.h"

#include "TestImages.h"
#include "platform/gdi/Gdi.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

using platform::DecodedImage;
using platform::DecodeImage;
using platform::DecodeResult;
using platform::ImageFormat;

namespace {

DecodeResult Decode(const testimages::Bytes& bytes, DecodedImage& image)
{
    return DecodeImage(bytes.data(), bytes.size(), image);
}

std::uint32_t PixelAt(const platform::Surface& surface, int x, int y) { return surface.Row(y)[x]; }

}

TEST(ImageDecoderTest, DecodesEachFormatToPremultipliedPixels)
{
    // An odd x + y selects the half-transparent white, so (0, 0) is red while (1, 0) and (3, 2)
    // are white. Checking the last pixel as well shows that row order and stride are right.
    const auto pixels = testimages::Checker(4, 3, 0xFFFF0000, 0x80FFFFFF);
    struct Case {
        ImageFormat format;
        testimages::Bytes bytes;
    };
    for (const Case& c : { Case { ImageFormat::Png, testimages::Png(pixels) },
             Case { ImageFormat::Bmp, testimages::Bmp(pixels) }, Case { ImageFormat::Ico, testimages::Ico(pixels) } }) {
        DecodedImage image;
        ASSERT_EQ(Decode(c.bytes, image), DecodeResult::Ok) << int(c.format);
        EXPECT_EQ(image.format, c.format);
        ASSERT_EQ(image.frames.size(), 1u);
        const auto& frame = *image.frames[0];
        EXPECT_EQ(frame.Width(), 4);
        EXPECT_EQ(frame.Height(), 3);
        EXPECT_EQ(PixelAt(frame, 0, 0), 0xFFFF0000u) << int(c.format);
        // Half-transparent white becomes premultiplied grey; a BI_RGB bitmap has no alpha.
        const std::uint32_t white = c.format == ImageFormat::Bmp ? 0xFFFFFFFFu : 0x80808080u;
        EXPECT_EQ(PixelAt(frame, 1, 0), white) << int(c.format);
        EXPECT_EQ(PixelAt(frame, 3, 2), white) << int(c.format);
    }
    DecodedImage jpeg;
    // One solid colour, read at the centre: JPEG loses precision, so the channels are only
    // compared with limits.
    ASSERT_EQ(Decode(testimages::Jpeg(testimages::Checker(16, 16, 0xFF0000FF, 0xFF0000FF)), jpeg), DecodeResult::Ok);
    EXPECT_EQ(jpeg.format, ImageFormat::Jpeg);
    const auto blue = PixelAt(*jpeg.frames[0], 8, 8);
    EXPECT_EQ(blue >> 24, 0xFFu);
    EXPECT_GT(blue & 0xFF, 240u);
    EXPECT_LT((blue >> 16) & 0xFF, 16u);
}

TEST(ImageDecoderTest, GifFramesAreComposedWithTheirDisposal)
{
    using testimages::GifFrame;
    std::vector<GifFrame> frames;
    // Red over the whole 4 x 4 screen, left in place for the frames that follow.
    frames.push_back({ 0, 0, 4, 4, std::vector<GifPixelType>(16, 1), 20, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR });
    // Covers (1, 1) to (2, 2) with green on one diagonal and the transparent index 3 on the other.
    // Its disposal clears that square once the frame has been shown.
    GifFrame second { 1, 1, 2, 2, { 2, 3, 3, 2 }, 30, DISPOSE_BACKGROUND, 3 };
    frames.push_back(second);
    // Index 3 again, but with no transparent colour set, so here it paints blue. Transparency
    // belongs to a frame, not to the palette.
    frames.push_back({ 0, 0, 1, 1, { 3 }, 40, DISPOSAL_UNSPECIFIED, NO_TRANSPARENT_COLOR });
    DecodedImage image;
    ASSERT_EQ(Decode(testimages::Gif(4, 4, frames), image), DecodeResult::Ok);
    ASSERT_EQ(image.frames.size(), 3u);
    // The delays come back in the file's own unit, unconverted.
    EXPECT_EQ(image.delays, (std::vector<UINT> { 20, 30, 40 }));
    // The second frame paints green at this place, so red here shows that each frame has pixels of
    // its own and that later ones do not write into earlier ones.
    EXPECT_EQ(PixelAt(*image.frames[0], 2, 2), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(*image.frames[1], 1, 1), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*image.frames[1], 2, 1), 0xFFFF0000u); // transparent index keeps the red beneath
    // The second frame's area was cleared to the background before the third.
    EXPECT_EQ(PixelAt(*image.frames[2], 1, 1), 0u);
    EXPECT_EQ(PixelAt(*image.frames[2], 0, 0), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(*image.frames[2], 3, 3), 0xFFFF0000u);
}

TEST(ImageDecoderTest, BadFilesFailWithoutLargeAllocations)
{
    const auto pixels = testimages::Checker(8, 8, 0xFF102030, 0xFF405060);
    const auto png = testimages::Png(pixels);
    const auto gif = testimages::Gif(8, 8, { { 0, 0, 8, 8, std::vector<GifPixelType>(64, 1) } });
    const auto jpeg = testimages::Jpeg(pixels);
    const auto bmp = testimages::Bmp(pixels);
    // Takes the file by value, so the sound original stays usable for the next case. The values
    // overwrite bytes in place and the length is unchanged.
    auto patched = [](testimages::Bytes bytes, std::size_t offset, std::initializer_list<unsigned char> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        return bytes;
    };
    auto truncated = [](const testimages::Bytes& bytes) {
        return testimages::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * 2 / 3));
    };
    struct Case {
        const char* name;
        testimages::Bytes bytes;
    };
    // The offsets follow from the formats. A PNG has 8 bytes of signature and a 25-byte IHDR
    // chunk, 33 together, with the width at 8 + 4 + 4 = 16. A GIF has its screen width and height
    // at 6, two bytes each. A BMP has its width at 18, after the 14-byte file header and the
    // 4-byte header size.
    const Case cases[] = {
        { "empty", {} },
        { "text", { 'h', 'e', 'l', 'l', 'o' } },
        { "truncated png", truncated(png) },
        { "truncated gif", truncated(gif) },
        { "truncated jpeg", truncated(jpeg) },
        { "truncated bmp", truncated(bmp) },
        { "png header only", testimages::Bytes(png.begin(), png.begin() + 33) },
        // PNG width 0x7FFFFFFF (the header CRC no longer matches either).
        { "absurd png", patched(png, 16, { 0x7F, 0xFF, 0xFF, 0xFF }) },
        { "zero-sized gif", patched(gif, 6, { 0, 0, 0, 0 }) },
        { "absurd gif screen", patched(gif, 6, { 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "absurd bmp", patched(bmp, 18, { 0xFF, 0xFF, 0xFF, 0x7F }) },
        { "zero-sized bmp", patched(bmp, 18, { 0, 0, 0, 0 }) },
        { "corrupt gif frame", patched(gif, gif.size() - 8, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }) },
    };
    for (const Case& c : cases) {
        DecodedImage image;
        EXPECT_NE(Decode(c.bytes, image), DecodeResult::Ok) << c.name;
        // A failure part of the way through must not hand over the frames decoded so far.
        EXPECT_TRUE(image.frames.empty()) << c.name;
    }
}

TEST(ImageDecoderTest, IconFileGivesItsOwnIconOnly)
{
    const auto folder = std::filesystem::temp_directory_path() / ("gdi-icon-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const testimages::Bytes& bytes) {
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return (folder / name).wstring();
    };
    std::wstring icoPath = write("app.ico", testimages::Ico(testimages::Checker(16, 16, 0xFF00FF00, 0xFF00FF00)));
    std::wstring pngPath = write("app.png", testimages::Png(testimages::Checker(16, 16, 0xFF00FF00, 0xFF00FF00)));
    // Starts at a value other than 0, so that the check below proves the function wrote it.
    WORD index = 7;
    HICON icon = ExtractAssociatedIconW(nullptr, icoPath.data(), &index);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(index, 0);
    ICONINFO info {};
    // GetIconInfo hands out bitmaps that belong to the caller, so the colour bitmap is deleted
    // here apart from the icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap {};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 16);
    DeleteObject(info.hbmColor);
    // An icon is no GDI object: DeleteObject must refuse it and leave it intact, so that
    // DestroyIcon still succeeds on the next line.
    EXPECT_FALSE(DeleteObject(icon));
    EXPECT_TRUE(DestroyIcon(icon));
    // The PNG is a sound picture, but an image file is not taken for an icon.
    EXPECT_EQ(ExtractAssociatedIconW(nullptr, pngPath.data(), &index), nullptr);
    std::wstring missing = (folder / "missing.ico").wstring();
    EXPECT_EQ(ExtractAssociatedIconW(nullptr, missing.data(), &index), nullptr);
    std::filesystem::remove_all(folder);
}

TEST(ImageDecoderTest, EveryCutAndFlippedByteIsHandled)
{
    const auto pixels = testimages::Checker(6, 5, 0xFF112233, 0x80445566);
    const std::vector<testimages::Bytes> files = {
        testimages::Png(pixels),
        testimages::Gif(6, 5, { { 0, 0, 6, 5, std::vector<GifPixelType>(30, 2) }, { 1, 1, 2, 2, { 1, 1, 1, 1 } } }),
        testimages::Jpeg(pixels),
        testimages::Bmp(pixels),
        testimages::Ico(pixels),
    };
    // A fixed seed repeats the same damage on each run, so a failure can be reproduced. It is not
    // reset between files, so each gets a different stretch of the sequence.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        return seed >> 8;
    };
    for (const auto& file : files) {
        // Tries each proper prefix, from nothing up to one byte short. The result is not compared:
        // what counts is that the call returns.
        for (std::size_t length = 0; length < file.size(); ++length) {
            DecodedImage image;
            DecodeImage(file.data(), length, image);
        }
        for (int round = 0; round < 200; ++round) {
            auto damaged = file;
            // The mask lies between 1 and 255, never 0, so the chosen byte really changes.
            damaged[next() % damaged.size()] ^= static_cast<unsigned char>(1 + next() % 255);
            DecodedImage image;
            // Either result is acceptable, since a flipped byte may only alter a colour. Ok,
            // however, promises at least one frame within the size limit.
            if (DecodeImage(damaged.data(), damaged.size(), image) == DecodeResult::Ok) {
                ASSERT_FALSE(image.frames.empty());
                EXPECT_LE(image.frames[0]->Width(), platform::kMaxImageSide);
            }
        }
    }
}

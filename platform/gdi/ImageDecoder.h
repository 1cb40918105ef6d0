#pragma once

// Decoding of image files (PNG, GIF with its frames, JPEG, BMP, ICO) into surfaces, through the
// established decoder libraries. Sizes are bounded before anything large is allocated.
#include "platform/gdi/Surface.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL << 20;
// All frames of an animation together.
constexpr long long kMaxImageBytes = 256LL << 20;
// Larger files are not images this program reads: they are refused before they are read.
constexpr std::size_t kMaxImageFileBytes = 64u << 20;

enum class ImageFormat { Png, Gif, Jpeg, Bmp, Ico };
enum class DecodeResult { Ok, UnknownFormat, Corrupt, TooLarge };

struct DecodedImage {
    ImageFormat format = ImageFormat::Png;
    std::vector<std::unique_ptr<Surface>> frames;
    // Per frame, in hundredths of a second (animated GIFs).
    std::vector<UINT> delays;
};

DecodeResult DecodeImage(const BYTE* data, std::size_t size, DecodedImage& image);
bool ImageSizeAllowed(long long width, long long height);
// Straight alpha to premultiplied, in place.
void Premultiply(Surface& surface);

DecodeResult DecodePng(const BYTE* data, std::size_t size, DecodedImage& image);
DecodeResult DecodeGif(const BYTE* data, std::size_t size, DecodedImage& image);
DecodeResult DecodeJpeg(const BYTE* data, std::size_t size, DecodedImage& image);
DecodeResult DecodeWithPixbuf(const BYTE* data, std::size_t size, ImageFormat format, DecodedImage& image);

}

/*
 * Loads images from files and streams into decoded frames and answers questions about size,
 * frames, delays and pixels from them. Both load paths check that GDI+ is running, gather the
 * bytes under a size limit and end in Load, which stores the frames only when decoding succeeds. A
 * null m_data therefore marks an image without pixels, and the other methods test for it directly
 * or through ActiveSurface. Bitmap adds blank images, pixel access and conversion to an HBITMAP on
 * top of the same data.
 */
#include "platform/gdiplus/Image.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace Gdiplus {

namespace {

    // Corrupt data shares the final return with values not listed in the switch.
    Status StatusOf(platform::DecodeResult result)
    {
        switch (result) {
        case platform::DecodeResult::Ok:
            return Ok;
        case platform::DecodeResult::UnknownFormat:
            return UnknownImageFormat;
        case platform::DecodeResult::TooLarge:
            return OutOfMemory;
        case platform::DecodeResult::Corrupt:
            break;
        }
        return InvalidParameter;
    }

    // Why ReadRegularFile did not take the file.
    Status StatusOfRefusedFile(DWORD error)
    {
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_DIRECTORY:
            return FileNotFound;
        case ERROR_ACCESS_DENIED:
            return AccessDenied;
        // An oversized file gets the same status as an image the decoder finds too large.
        case ERROR_FILE_TOO_LARGE:
            return OutOfMemory;
        default:
            break;
        }
        return Win32Error;
    }

    // Returns null when the surface cannot be created, so callers must check.
    std::unique_ptr<platform::Surface> CopyOf(const platform::Surface& source)
    {
        auto copy = platform::Surface::Create(source.Width(), source.Height());
        // Copying in one block relies on both surfaces having the same stride.
        if (copy)
            std::memcpy(copy->Pixels(), source.Pixels(), static_cast<std::size_t>(source.Stride()) * source.Height());
        return copy;
    }

}

// The frames and delays are parallel lists, and active must stay a valid index into the frames,
// because ActiveSurface uses it unchecked.
struct Image::Data {
    platform::DecodedImage decoded;
    std::size_t active = 0;
    PixelFormat pixelFormat = PixelFormat32bppARGB;
};

// Takes ownership of ready data. Null data with an error status is how the methods below hand out
// a failed image.
Image::Image(std::unique_ptr<Data> data, Status status)
    : m_data(std::move(data))
{
    SetStatus(status);
}

// A load failure shows only in the object's status. The unnamed flag is ignored.
Image::Image(const WCHAR* filename, BOOL) { LoadFile(filename); }

Image::Image(IStream* stream, BOOL) { LoadStream(stream); }

// Defaulted here and not in the class, because destroying the unique_ptr needs the complete Data
// type.
Image::~Image() = default;

// The caller owns the result, which is not null even if loading failed, so the status has to be
// checked.
Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return new Image(filename, useEmbeddedColorManagement);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Image(stream, useEmbeddedColorManagement);
}

void Image::Load(const BYTE* bytes, std::size_t size)
{
    // Decoding goes into a local object, so a failure leaves m_data as it was.
    auto data = std::make_unique<Data>();
    const Status status = StatusOf(platform::DecodeImage(bytes, size, data->decoded));
    if (status != Ok) {
        SetStatus(status);
        return;
    }
    m_data = std::move(data);
}

void Image::LoadFile(const WCHAR* filename)
{
    if (!platform::GdiplusRunning()) {
        SetStatus(GdiplusNotInitialized);
        return;
    }
    if (!filename) {
        SetStatus(InvalidParameter);
        return;
    }
    const std::optional<std::string> bytes
        = platform::ReadRegularFile(platform::NativePath(filename), platform::kMaxImageFileBytes);
    if (!bytes) {
        // The error code is read at once, before another call can replace it.
        SetStatus(StatusOfRefusedFile(GetLastError()));
        return;
    }
    Load(reinterpret_cast<const BYTE*>(bytes->data()), bytes->size());
}

void Image::LoadStream(IStream* stream)
{
    if (!platform::GdiplusRunning()) {
        SetStatus(GdiplusNotInitialized);
        return;
    }
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    // The stream is read to its end without asking for its length.
    std::vector<BYTE> bytes;
    BYTE chunk[16384];
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(chunk, sizeof(chunk), &read))) {
            SetStatus(Win32Error);
            return;
        }
        // A short read is not taken as the end; only a successful read of zero bytes stops the
        // loop.
        if (read == 0)
            break;
        // Checked before appending, so the buffer does not grow past the limit.
        if (bytes.size() + read > platform::kMaxImageFileBytes) {
            SetStatus(OutOfMemory);
            return;
        }
        bytes.insert(bytes.end(), chunk, chunk + read);
    }
    Load(bytes.data(), bytes.size());
}

// Makes a deep copy: each frame gets its own pixels, so changes to one image do not show in the
// other.
Image* Image::Clone() const
{
    // A failed image clones to a failed one with InvalidParameter, whatever its own status was.
    if (!m_data)
        return new Image(std::unique_ptr<Data>(), InvalidParameter);
    auto data = std::make_unique<Data>();
    data->decoded.format = m_data->decoded.format;
    data->decoded.delays = m_data->decoded.delays;
    data->active = m_data->active;
    data->pixelFormat = m_data->pixelFormat;
    for (const auto& frame : m_data->decoded.frames) {
        auto copy = CopyOf(*frame);
        // One failed frame gives up the whole clone; the frames copied so far are freed with data.
        if (!copy)
            return new Image(std::unique_ptr<Data>(), OutOfMemory);
        data->decoded.frames.push_back(std::move(copy));
    }
    return new Image(std::move(data), Ok);
}

platform::Surface* Image::ActiveSurface() const
{
    // The pointer is borrowed and becomes invalid once m_data is replaced or destroyed.
    return m_data ? m_data->decoded.frames[m_data->active].get() : nullptr;
}

UINT Image::GetWidth() const
{
    const auto* surface = ActiveSurface();
    if (!surface) {
        // The zero width doubles as the failure value, and the status tells why.
        SetStatus(InvalidParameter);
        return 0;
    }
    return static_cast<UINT>(surface->Width());
}

UINT Image::GetHeight() const
{
    const auto* surface = ActiveSurface();
    if (!surface) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return static_cast<UINT>(surface->Height());
}

// An image without data gives 0 here and leaves the status untouched.
PixelFormat Image::GetPixelFormat() const { return m_data ? m_data->pixelFormat : 0; }

Image* Image::GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort, void*)
{
    const auto* source = ActiveSurface();
    // Errors are recorded on this image as well as on the returned one, which is not null in
    // either case. The abort callback is not called.
    if (!source || width == 0 || height == 0 || width > platform::kMaxImageSide || height > platform::kMaxImageSide) {
        SetStatus(InvalidParameter);
        return new Image(std::unique_ptr<Data>(), InvalidParameter);
    }
    auto thumbnail = platform::Surface::Create(static_cast<int>(width), static_cast<int>(height));
    if (!thumbnail) {
        SetStatus(OutOfMemory);
        return new Image(std::unique_ptr<Data>(), OutOfMemory);
    }
    cairo_t* cr = cairo_create(thumbnail->Cairo());
    // The axes scale separately, so the aspect ratio is not kept: 200x100 to 50x50 uses 0.25 and
    // 0.5. The scale must come before the source is set, as Cairo fixes a pattern to the transform
    // in force at that moment.
    cairo_scale(cr, double(width) / source->Width(), double(height) / source->Height());
    cairo_set_source_surface(cr, source->Cairo(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Samples past the border repeat the edge pixels; otherwise the rim would blend with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto data = std::make_unique<Data>();
    data->decoded.frames.push_back(std::move(thumbnail));
    // One delay goes with the one frame to keep the lists the same length.
    data->decoded.delays.push_back(0);
    return new Image(std::move(data), Ok);
}

UINT Image::GetFrameDimensionsCount() const { return m_data ? 1 : 0; }

Status Image::GetFrameDimensionsList(GUID* dimensionIds, UINT count) const
{
    if (!m_data || !dimensionIds || count < 1)
        return SetStatus(InvalidParameter);
    // Each image has a single dimension: time for GIF, page for the other formats.
    dimensionIds[0] = m_data->decoded.format == platform::ImageFormat::Gif ? FrameDimensionTime : FrameDimensionPage;
    return Ok;
}

UINT Image::GetFrameCount(const GUID* dimensionId) const
{
    GUID own {};
    // The id must match the image's own dimension, so asking a GIF for its page count fails and
    // gives 0.
    if (!dimensionId || GetFrameDimensionsList(&own, 1) != Ok || !(own == *dimensionId)) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return static_cast<UINT>(m_data->decoded.frames.size());
}

Status Image::SelectActiveFrame(const GUID* dimensionId, UINT frameIndex)
{
    const UINT count = GetFrameCount(dimensionId);
    // A failed GetFrameCount gives 0, so any index is refused here before m_data is used.
    if (frameIndex >= count)
        return SetStatus(InvalidParameter);
    m_data->active = frameIndex;
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID propertyId) const
{
    // Frame delays of a GIF are the one property offered.
    if (!m_data || propertyId != PropertyTagFrameDelay || m_data->decoded.format != platform::ImageFormat::Gif) {
        SetStatus(PropertyNotFound);
        return 0;
    }
    // Room for the header and the values behind it: three frames need sizeof(PropertyItem) plus
    // three ULONGs.
    return static_cast<UINT>(sizeof(PropertyItem) + m_data->decoded.delays.size() * sizeof(ULONG));
}

Status Image::GetPropertyItem(PROPID propertyId, UINT size, PropertyItem* buffer) const
{
    const UINT needed = GetPropertyItemSize(propertyId);
    if (needed == 0)
        return SetStatus(PropertyNotFound);
    if (!buffer || size < needed)
        return SetStatus(InvalidParameter);
    // The values sit right behind the header in the caller's buffer, and value points at them.
    // They are freed together, and a bytewise copy of the buffer would still point into the old
    // one.
    auto* values = reinterpret_cast<ULONG*>(buffer + 1);
    const auto& delays = m_data->decoded.delays;
    std::copy(delays.begin(), delays.end(), values);
    buffer->id = propertyId;
    buffer->length = static_cast<ULONG>(delays.size() * sizeof(ULONG));
    buffer->type = PropertyTagTypeLong;
    buffer->value = values;
    return Ok;
}

// Starts with no data, so each early return leaves a bitmap without pixels and with an error
// status.
Bitmap::Bitmap(INT width, INT height, PixelFormat format)
    : Image(std::unique_ptr<Data>(), Ok)
{
    if (!platform::GdiplusRunning()) {
        SetStatus(GdiplusNotInitialized);
        return;
    }
    if (width <= 0 || height <= 0 || !platform::ImageSizeAllowed(width, height)) {
        SetStatus(InvalidParameter);
        return;
    }
    auto surface = platform::Surface::Create(width, height);
    if (!surface) {
        SetStatus(OutOfMemory);
        return;
    }
    m_data = std::make_unique<Data>();
    m_data->decoded.frames.push_back(std::move(surface));
    m_data->decoded.delays.push_back(0);
    // The format is only remembered for GetPixelFormat; the surface is created the same way for
    // each format.
    m_data->pixelFormat = format;
}

Bitmap::Bitmap(const WCHAR* filename, BOOL)
    : Image(std::unique_ptr<Data>(), Ok)
{
    LoadFile(filename);
}

Bitmap::Bitmap(IStream* stream, BOOL)
    : Image(std::unique_ptr<Data>(), Ok)
{
    LoadStream(stream);
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement)
{
    return new Bitmap(stream, useEmbeddedColorManagement);
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const
{
    const auto* surface = ActiveSurface();
    if (!surface || !color || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return SetStatus(InvalidParameter);
    const DWORD pixel = surface->Row(y)[x];
    const DWORD alpha = pixel >> 24;
    // Stored channels are premultiplied by alpha, so this divides it out with rounding. With alpha
    // 128, a stored 64 becomes (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0 and avoids the
    // division, and the cap covers channels larger than alpha.
    auto straight = [alpha](DWORD channel) {
        return alpha ? static_cast<BYTE>(std::min<DWORD>(255, (channel * 255 + alpha / 2) / alpha)) : BYTE(0);
    };
    *color = Color(static_cast<BYTE>(alpha), straight((pixel >> 16) & 0xFF), straight((pixel >> 8) & 0xFF),
        straight(pixel & 0xFF));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color)
{
    auto* surface = ActiveSurface();
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height())
        return SetStatus(InvalidParameter);
    const DWORD alpha = color.GetA();
    // The reverse of GetPixel: channel 128 at alpha 128 is stored as (128 * 128 + 127) / 255 = 64.
    // Low alpha loses detail, as channel 100 at alpha 1 is stored as 0.
    auto pre = [alpha](DWORD channel) { return (channel * alpha + 127) / 255; };
    surface->Row(y)[x] = (alpha << 24) | (pre(color.GetR()) << 16) | (pre(color.GetG()) << 8) | pre(color.GetB());
    // Cairo must be told about pixels written behind its back, or it may go on using cached
    // contents.
    cairo_surface_mark_dirty(surface->Cairo());
    return Ok;
}

Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) const
{
    const auto* surface = ActiveSurface();
    if (!surface || !bitmap)
        return SetStatus(InvalidParameter);
    BITMAPINFO info {};
    // The negative height asks for a top-down bitmap, with the first row at the top.
    info.bmiHeader = { sizeof(BITMAPINFOHEADER), surface->Width(), -surface->Height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP result = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!result)
        return SetStatus(OutOfMemory);
    // The handle is resolved to its object so that Cairo can draw straight into the new bitmap's
    // surface.
    auto target = platform::FindGdiObjectOf<platform::BitmapObject>(result);
    cairo_t* cr = cairo_create(target->surface->Cairo());
    cairo_set_source_rgba(
        cr, background.GetR() / 255.0, background.GetG() / 255.0, background.GetB() / 255.0, background.GetA() / 255.0);
    // SOURCE writes the background with its own alpha instead of blending it. Switching back to
    // OVER afterwards lets it show through where the image is transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, surface->Cairo(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    *bitmap = result;
    return Ok;
}

}

/*
 * Declares the GDI+ image types: a base that loads and describes pictures of one or more frames,
 * and a bitmap that adds access to single pixels. Content comes from a file name or an IStream and
 * is kept behind one pointer to a type that is only declared here, which keeps its details out of
 * this header. Constructors cannot return a status, so a failed load still gives an object, and
 * callers ask it for its last status before relying on it.
 */
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

#include <memory>

namespace platform {
class Surface;
struct DecodedImage;
}

namespace Gdiplus {

using GetThumbnailImageAbort = BOOL (*)(void* data);

class Image : public StatusKeeper {
public:
    explicit Image(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Image(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // Defined out of line because Data is incomplete here, and unique_ptr needs the full type to
    // destroy it. Virtual so that a Bitmap can be deleted through an Image pointer.
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    Image* Clone() const;
    UINT GetWidth() const;
    UINT GetHeight() const;
    PixelFormat GetPixelFormat() const;
    // The caller owns the result. A width of 0 still returns an object, with InvalidParameter as
    // its status, and this image records the same failure.
    Image* GetThumbnailImage(UINT width, UINT height, GetThumbnailImageAbort callback = nullptr, void* data = nullptr);
    UINT GetFrameDimensionsCount() const;
    Status GetFrameDimensionsList(GUID* dimensionIds, UINT count) const;
    UINT GetFrameCount(const GUID* dimensionId) const;
    Status SelectActiveFrame(const GUID* dimensionId, UINT frameIndex);
    UINT GetPropertyItemSize(PROPID propertyId) const;
    Status GetPropertyItem(PROPID propertyId, UINT size, PropertyItem* buffer) const;

    // The pixels of the active frame; null for an image that failed.
    platform::Surface* ActiveSurface() const;

protected:
    struct Data;
    Image(std::unique_ptr<Data> data, Status status);
    void Load(const BYTE* bytes, std::size_t size);
    void LoadFile(const WCHAR* filename);
    void LoadStream(IStream* stream);

    std::unique_ptr<Data> m_data;
};

class Bitmap final : public Image {
public:
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    // Colours are straight (not premultiplied) ARGB, as GDI+ hands them out.
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap) const;
};

}

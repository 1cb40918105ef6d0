/*
 * Declares the object that draws images, shapes, paths and text on a device context or an image,
 * with a Cairo context and two Pango layouts as its working state. The rendering modes are plain
 * members with fixed starting values, and their getters read them without touching the context.
 * Drawing and measuring calls report through a returned Status, so results such as a bounding box
 * come back through pointers. The clip, the transform and the modes belong to the object and not
 * to a single call, so the order of calls matters.
 */
#pragma once

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/StringFormat.h"

#include <memory>
#include <optional>
#include <vector>

// These typedefs repeat the ones in the Cairo and Pango headers, which C++ allows as long as they
// name the same struct. They let this header be included without pulling in either library.
typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace platform {
// A forward declaration is enough here, as the class holds only a shared_ptr and a raw pointer to
// these types.
class BitmapObject;
class Surface;
}

namespace Gdiplus {

class ImageAttributes;
using DrawImageAbort = BOOL (*)(void* data);

// Replace and Intersect are the two ways to combine that can be named here; SetClip falls back to
// Replace when no mode is given.
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1 };

class Graphics final : public StatusKeeper {
public:
    explicit Graphics(HDC dc);
    explicit Graphics(Image* image);
    ~Graphics();
    // Copying is deleted because the raw Cairo and Pango pointers below would end up shared
    // between two objects.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The caller owns the result and must delete it. Plain new does not return null, so a null
    // check says nothing about whether the setup worked.
    static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    Status SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    Status SetPixelOffsetMode(PixelOffsetMode mode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_pixelOffset; }
    Status SetCompositingMode(CompositingMode mode);
    CompositingMode GetCompositingMode() const { return m_compositing; }
    // Unlike the modes above, the quality has no getter and no member in this class.
    Status SetCompositingQuality(CompositingQuality quality);

    // A second call without a mode asks for replacement; pass CombineModeIntersect to narrow the
    // current clip.
    Status SetClip(const Rect& rect, CombineMode mode = CombineModeReplace);
    Status SetClip(const RectF& rect, CombineMode mode = CombineModeReplace);
    Status ResetClip();
    Status TranslateTransform(REAL dx, REAL dy);
    Status ResetTransform();
    // Returns Ok without touching the context or the target.
    Status Flush() { return Ok; }

    Status Clear(const Color& color);

    // The INT and REAL overloads tie when a call mixes the two, as in DrawImage(image, 1, 2.5f),
    // and the compiler rejects it as ambiguous. Cast so that the coordinates agree.
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const Rect& dest);
    Status DrawImage(Image* image, const RectF& dest);
    Status DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit,
        const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr, void* callbackData = nullptr);
    Status DrawImage(Image* image, const RectF& dest, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, Unit srcUnit,
        const ImageAttributes* attributes = nullptr, DrawImageAbort callback = nullptr, void* callbackData = nullptr);

    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const Rect& rect);
    Status FillRectangle(const Brush* brush, const RectF& rect);
    Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const Rect& rect);
    Status DrawRectangle(const Pen* pen, const RectF& rect);
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
        const StringFormat* format, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin, const StringFormat* format,
        const Brush* brush);
    // This is the overload that can also report fitted characters and filled lines; both outputs
    // default to null for callers that want just the box.
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layoutRect,
        const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
        INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
        const StringFormat* format, RectF* boundingBox) const;
    Status MeasureString(
        const WCHAR* text, INT length, const Font* font, const PointF& origin, RectF* boundingBox) const;

private:
    Status Ready() const;
    Status Fill(const Brush* brush);
    Status Stroke(const Pen* pen);
    void ApplyAntialias();
    void ClipToDC();
    PangoLayout* Layout() const;

    cairo_t* m_cr = nullptr;
    // The shared ownership keeps the bitmap alive for as long as this object refers to it.
    std::shared_ptr<platform::BitmapObject> m_bitmap;
    // A raw pointer does not keep the surface alive, so its owner has to outlast the drawing.
    platform::Surface* m_target = nullptr;
    // The clip selected into the DC this object was made on; none for an image.
    std::optional<std::vector<RECT>> m_dcClip;
    // A constructor has no return value, so a Status kept in the object is the way to remember how
    // construction went.
    Status m_creation = Ok;
    SmoothingMode m_smoothing = SmoothingModeNone;
    InterpolationMode m_interpolation = InterpolationModeBilinear;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeNone;
    CompositingMode m_compositing = CompositingModeSourceOver;
    // Mutable so that const methods such as Layout and MeasureString can work with the layouts. As
    // raw pointers they are not released by themselves.
    mutable PangoLayout* m_smoothLayout = nullptr;
    mutable PangoLayout* m_sharpLayout = nullptr;
};

}

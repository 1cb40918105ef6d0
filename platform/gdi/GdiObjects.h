#pragma once

// The objects behind GDI handles. A handle is the object's address, valid while the object is
// registered; a DC keeps what is selected into it alive after DeleteObject.
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Surface.h"

#include <memory>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

class DeviceContext;

class GdiObject {
public:
    virtual ~GdiObject() = default;
    virtual DWORD Type() const = 0;
    bool stock = false;
};

class BitmapObject final : public GdiObject {
public:
    explicit BitmapObject(std::unique_ptr<Surface> pixels)
        : surface(std::move(pixels))
    {
    }
    DWORD Type() const override { return OBJ_BITMAP; }
    std::unique_ptr<Surface> surface;
    bool dibSection = false;
    DeviceContext* selectedInto = nullptr;
};

class BrushObject final : public GdiObject {
public:
    BrushObject(COLORREF brushColor, bool hollow)
        : color(brushColor)
        , null(hollow)
    {
    }
    DWORD Type() const override { return OBJ_BRUSH; }
    COLORREF color;
    bool null;
};

class FontObject final : public GdiObject {
public:
    explicit FontObject(const LOGFONTW& font);
    ~FontObject() override;
    DWORD Type() const override { return OBJ_FONT; }
    LOGFONTW logFont;
    PangoFontDescription* description;
};

// Rectangles that do not overlap, sorted top to bottom and left to right; none for an empty region.
class RegionObject final : public GdiObject {
public:
    explicit RegionObject(std::vector<RECT> parts)
        : rects(std::move(parts))
    {
    }
    DWORD Type() const override { return OBJ_REGION; }
    std::vector<RECT> rects;
};

class PaletteObject final : public GdiObject {
public:
    DWORD Type() const override { return OBJ_PAL; }
};

HGDIOBJ RegisterGdiObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ handle);
bool UnregisterGdiObject(HGDIOBJ handle);

template <typename T> std::shared_ptr<T> FindGdiObjectOf(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(FindGdiObject(handle));
}

// The 1 × 1 bitmap that a new memory DC holds.
std::shared_ptr<BitmapObject> DefaultBitmap();
std::shared_ptr<GdiObject> StockObject(int index);

}

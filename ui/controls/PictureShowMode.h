#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdiplus/Gdiplus.h"
#include "ui/controls/PictureTypes.h"
#include "ui/core/VeloraApi.h"

namespace DUI {

// The drawing rule of a picture's image: the show mode with its corner size and margins.
class VELORA_API PictureShowMode {
public:
    enum Mode : enumShowMode {
        Natural = 0,
        Tiled = 1,
        Stretched = 2,
        NineSlice = 3,
        NineSliceMargins = 4,
        SourcePart = 5
    };

    // False when nothing changes: the same mode, and for a nine-slice the same corner.
    bool Set(enumShowMode mode, int corner);
    void SetMargins(int left, int top, int right, int bottom);
    enumShowMode GetMode() const;
    int GetCorner() const;

    struct Frame {
        Gdiplus::Image* image;
        int width;
        int height;
    };
    // Draws the first frame into (0, 0, width, height); a source part is drawn only when one is given.
    void Draw(Gdiplus::Graphics& graphics, const Frame& frame, CSize size, UINT horizontal, UINT vertical,
        const CRect* sourcePart) const;

private:
    void DrawTiles(Gdiplus::Graphics& graphics, const Frame& frame, CSize size) const;

    enumShowMode m_mode = Natural;
    int m_corner = 4;
    int m_left = 0;
    int m_top = 0;
    int m_right = 0;
    int m_bottom = 0;
};

}

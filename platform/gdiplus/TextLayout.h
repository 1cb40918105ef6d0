#pragma once

// Lays out GDI+ text with Pango: wrapping, trimming and alignment in a layout rectangle as a
// StringFormat asks. Callers hold platform::TextLock().
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/StringFormat.h"

#include <string_view>

typedef struct _PangoLayout PangoLayout;

namespace Gdiplus {

struct PlacedText {
    // Where the layout's origin goes, and its logical box in the caller's coordinates.
    double originX = 0;
    double originY = 0;
    RectF bounds;
};

PlacedText LayOutText(PangoLayout* layout, std::wstring_view text, const PangoFontDescription* description, INT style,
    const RectF& layoutRect, const StringFormat& format);

}

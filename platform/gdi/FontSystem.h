#pragma once

// Fonts and text layout for GDI and GDI+: fontconfig finds the fonts, Pango lays text out and Cairo
// draws it. Pango's font map is shared by the process, so every use holds TextLock().
#include "platform/gdi/GdiTypes.h"

#include <mutex>
#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;

namespace platform {

constexpr wchar_t kDefaultFontFace[] = L"Open Sans";

void CopyFaceName(LOGFONTW& font, const wchar_t* face);
PangoFontDescription* CreateFontDescription(const LOGFONTW& font);
PangoFontDescription* CreateFontDescription(const std::string& family, double pixelSize, int weight, bool italic);
void FreeFontDescription(PangoFontDescription* description);

std::recursive_mutex& TextLock();
// The shared layout context: grey antialiasing, or none.
PangoContext* TextContext(bool antialias);

// Adds a font file or font bytes to the process's own fonts; the family names it holds, empty when
// it is not a font (last error ERROR_INVALID_DATA) or its copy could not be written (the system's error).
std::vector<std::string> AddProcessFontFile(const std::string& path);
std::vector<std::string> AddProcessFontData(const void* data, std::size_t size);
// Whether an installed (system) font has this family name, or the font configuration gives the name
// to one by an alias (not the fallback of unknown names).
bool IsInstalledFamily(const std::string& family);

struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
};
FontMetrics MeasureFont(const PangoFontDescription* description);

}

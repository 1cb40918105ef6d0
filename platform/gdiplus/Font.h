/*
 * Declares the font side of the library: a collection keeps family names, a FontFamily holds one
 * name and whether it is available, and a Font joins a family name, size, style and unit to one
 * Pango description. Text drawing and measuring take that description from the Font, so a Font
 * without one cannot be used for either. Failures are recorded through the StatusKeeper base.
 */
#pragma once

#include "platform/gdiplus/GdiplusTypes.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

namespace Gdiplus {

class FontFamily;
class Graphics;

class FontCollection : public StatusKeeper {
public:
    virtual ~FontCollection() = default;
    INT GetFamilyCount() const { return static_cast<INT>(m_families.size()); }
    Status GetFamilies(INT numSought, FontFamily* families, INT* numFound) const;
    // Whether the collection holds a family of exactly this name.
    bool HasFamily(const std::wstring& name) const;

protected:
    // Holds names, not FontFamily objects; GetFamilyCount is simply the length of this list.
    std::vector<std::wstring> m_families;
};

class InstalledFontCollection final : public FontCollection {
public:
    InstalledFontCollection() = default;
};

class PrivateFontCollection final : public FontCollection {
public:
    PrivateFontCollection();
    Status AddFontFile(const WCHAR* filename);
    Status AddMemoryFont(const void* memory, INT length);

private:
    Status AddFamilies(const std::vector<std::string>& families);
};

class FontFamily final : public StatusKeeper {
public:
    FontFamily();
    FontFamily(const WCHAR* name, const FontCollection* fontCollection = nullptr);

    static const FontFamily* GenericSansSerif();
    FontFamily* Clone() const;
    BOOL IsAvailable() const { return m_available; }
    // The bound of 32 is not enforced by the compiler, because an array parameter is a plain
    // pointer: the caller must pass room for 32 characters.
    Status GetFamilyName(WCHAR name[32], LANGID language = 0) const;
    WORD GetEmHeight(INT style) const;
    WORD GetLineSpacing(INT style) const;
    WORD GetCellAscent(INT style) const;
    WORD GetCellDescent(INT style) const;

    const std::wstring& Name() const { return m_name; }

private:
    friend class FontCollection;
    friend class Font;
    std::wstring m_name;
    bool m_available = false;
};

class Font final : public StatusKeeper {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const WCHAR* familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint,
        const FontCollection* fontCollection = nullptr);
    ~Font();
    // m_description is a raw pointer that a copy would share with the original, so copying is
    // ruled out.
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    Font* Clone() const;
    // Graphics::DrawString and Graphics::MeasureString return InvalidParameter for a font whose
    // description is null.
    BOOL IsAvailable() const { return m_description != nullptr; }
    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return m_size; }
    INT GetStyle() const { return m_style; }
    Unit GetUnit() const { return m_unit; }
    // The line spacing in the font's unit converted for the given resolution.
    REAL GetHeight(REAL dpi) const;
    REAL GetHeight(const Graphics* graphics) const;

    // The em size in pixels at 96 dpi, and the Pango description of the font.
    double PixelSize() const;
    const PangoFontDescription* Description() const { return m_description; }

private:
    void Build(const FontFamily& family);

    std::wstring m_family;
    REAL m_size;
    INT m_style;
    Unit m_unit;
    PangoFontDescription* m_description = nullptr;
};

}

/*
 * Implements GDI+ font collections, families and fonts on top of the platform's Pango-based font
 * system. A collection registers fonts with the process and remembers their family names; a family
 * checks its name against a collection or the installed fonts; a font turns an available family, a
 * size and a style into a font description that it owns and measures. Constructors cannot return
 * errors, so they record a status, and callers have to check it. GDI+ must be running before
 * fonts, named families or private collections are created.
 */
#include "platform/gdiplus/Font.h"

#include "platform/files/FileSystem.h"
#include "platform/gdi/FontSystem.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <pango/pango.h>

namespace Gdiplus {

namespace {

    // GDI+ reports family metrics in design units; they are measured at this em size.
    constexpr int kDesignEm = 2048;

    // Ignores case one character at a time. The sizes are compared first because std::equal reads
    // as many characters from b as a has.
    bool SameName(const std::wstring& a, const std::wstring& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
            return std::towlower(x) == std::towlower(y);
        });
    }

    int WeightOf(INT style) { return (style & FontStyleBold) ? 700 : 400; }

    platform::FontMetrics DesignMetrics(const std::wstring& family, INT style)
    {
        // The description is needed for one measurement and is freed before returning, so each
        // metric query builds a new one.
        PangoFontDescription* description = platform::CreateFontDescription(
            platform::ToUtf8(family), kDesignEm, WeightOf(style), style & FontStyleItalic);
        const auto metrics = platform::MeasureFont(description);
        platform::FreeFontDescription(description);
        return metrics;
    }

    // Rounds to the nearest whole unit and keeps the result within a WORD: 1900.5 becomes 1901,
    // and 70000 becomes 65535 without wrapping.
    WORD Rounded(double value) { return static_cast<WORD>(std::clamp(std::lround(value), 0L, 65535L)); }

}

Status FontCollection::GetFamilies(INT numSought, FontFamily* families, INT* numFound) const
{
    if (numSought <= 0 || !families || !numFound)
        return SetStatus(InvalidParameter);
    // Fills no more than the caller's array holds. With 3 families and room for 2, it writes 2 and
    // reports 2.
    const INT count = std::min<INT>(numSought, static_cast<INT>(m_families.size()));
    for (INT i = 0; i < count; ++i) {
        families[i].m_name = m_families[i];
        families[i].m_available = true;
    }
    *numFound = count;
    return Ok;
}

bool FontCollection::HasFamily(const std::wstring& name) const
{
    return std::any_of(
        m_families.begin(), m_families.end(), [&](const auto& family) { return SameName(family, name); });
}

PrivateFontCollection::PrivateFontCollection()
{
    if (!platform::GdiplusRunning())
        SetStatus(GdiplusNotInitialized);
}

Status PrivateFontCollection::AddFamilies(const std::vector<std::string>& families)
{
    if (families.empty())
        return SetStatus(FileNotFound);
    for (const auto& family : families) {
        const std::wstring name = platform::FromUtf8(family);
        // Adding the same family twice, or its bold file after the regular one, leaves a single
        // entry.
        if (!HasFamily(name))
            m_families.push_back(name);
    }
    return Ok;
}

Status PrivateFontCollection::AddFontFile(const WCHAR* filename)
{
    if (!filename)
        return SetStatus(InvalidParameter);
    if (!platform::GdiplusRunning())
        return SetStatus(GdiplusNotInitialized);
    return AddFamilies(platform::AddProcessFontFile(platform::NativePath(filename)));
}

Status PrivateFontCollection::AddMemoryFont(const void* memory, INT length)
{
    if (!memory || length <= 0)
        return SetStatus(InvalidParameter);
    if (!platform::GdiplusRunning())
        return SetStatus(GdiplusNotInitialized);
    const auto families = platform::AddProcessFontData(memory, static_cast<std::size_t>(length));
    // Data that yields no family is a bad argument here, while a file that yields none is reported
    // by AddFamilies as FileNotFound.
    return families.empty() ? SetStatus(InvalidParameter) : AddFamilies(families);
}

FontFamily::FontFamily() = default;

FontFamily::FontFamily(const WCHAR* name, const FontCollection* fontCollection)
{
    if (!platform::GdiplusRunning()) {
        SetStatus(GdiplusNotInitialized);
        return;
    }
    if (!name || !*name) {
        SetStatus(InvalidParameter);
        return;
    }
    m_name = name;
    // The family must be there under exactly this name, not a substitute.
    m_available
        = fontCollection ? fontCollection->HasFamily(m_name) : platform::IsInstalledFamily(platform::ToUtf8(m_name));
    if (!m_available)
        SetStatus(FontFamilyNotFound);
}

const FontFamily* FontFamily::GenericSansSerif()
{
    // Built on the first call and kept until the program ends, so callers must not delete it.
    static const FontFamily family(platform::kDefaultFontFace);
    return &family;
}

FontFamily* FontFamily::Clone() const
{
    // Copies the earlier result of the availability check and does not look the name up again.
    auto* clone = new FontFamily();
    clone->m_name = m_name;
    clone->m_available = m_available;
    return clone;
}

Status FontFamily::GetFamilyName(WCHAR name[32], LANGID) const
{
    if (!name)
        return SetStatus(InvalidParameter);
    // All 32 characters are cleared and at most 31 copied, so the name always ends in a null. If
    // the family is unavailable, the caller gets an empty string.
    std::wmemset(name, 0, 32);
    if (!m_available)
        return SetStatus(FontFamilyNotFound);
    std::wcsncpy(name, m_name.c_str(), 31);
    return Ok;
}

// The other metrics are measured at this same em size, so they scale by division: a line spacing
// of 2355 at 16 pixels is 2355 × 16 / 2048, about 18.4.
WORD FontFamily::GetEmHeight(INT) const { return m_available ? kDesignEm : 0; }

WORD FontFamily::GetLineSpacing(INT style) const
{
    return m_available ? Rounded(DesignMetrics(m_name, style).lineHeight) : 0;
}

WORD FontFamily::GetCellAscent(INT style) const
{
    return m_available ? Rounded(DesignMetrics(m_name, style).ascent) : 0;
}

WORD FontFamily::GetCellDescent(INT style) const
{
    return m_available ? Rounded(DesignMetrics(m_name, style).descent) : 0;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_size(emSize)
    , m_style(style)
    , m_unit(unit)
{
    if (!family) {
        SetStatus(InvalidParameter);
        return;
    }
    Build(*family);
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection* fontCollection)
    : m_size(emSize)
    , m_style(style)
    , m_unit(unit)
{
    // The temporary family is enough because Build copies its name. An unknown name ends up as
    // FontFamilyNotFound on the font.
    Build(FontFamily(familyName, fontCollection));
}

Font::~Font() { platform::FreeFontDescription(m_description); }

void Font::Build(const FontFamily& family)
{
    if (!platform::GdiplusRunning()) {
        SetStatus(GdiplusNotInitialized);
        return;
    }
    if (!family.IsAvailable()) {
        SetStatus(FontFamilyNotFound);
        return;
    }
    // The comparison is written as a negation so that a size that is not a number is refused along
    // with zero and negative ones.
    if (!(m_size > 0) || m_unit == UnitDisplay || m_unit < UnitWorld || m_unit > UnitMillimeter) {
        SetStatus(InvalidParameter);
        return;
    }
    m_family = family.Name();
    m_description = platform::CreateFontDescription(
        platform::ToUtf8(m_family), PixelSize(), WeightOf(m_style), m_style & FontStyleItalic);
}

Font* Font::Clone() const
{
    FontFamily family;
    family.m_name = m_family;
    // A font without a description passes on an unavailable family, so its clone fails as well and
    // does not become usable.
    family.m_available = m_description != nullptr;
    return new Font(&family, m_size, m_style, m_unit);
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return SetStatus(InvalidParameter);
    if (!m_description)
        return SetStatus(FontFamilyNotFound);
    family->m_name = m_family;
    family->m_available = true;
    return Ok;
}

// Converts the size to pixels at 96 per inch: 12 points are 12 × 96 / 72 = 16 pixels. Pixel and
// world sizes pass through unchanged.
double Font::PixelSize() const
{
    switch (m_unit) {
    case UnitPoint:
        return m_size * 96.0 / 72.0;
    case UnitInch:
        return m_size * 96.0;
    case UnitDocument:
        return m_size * 96.0 / 300.0;
    case UnitMillimeter:
        return m_size * 96.0 / 25.4;
    default:
        return m_size;
    }
}

REAL Font::GetHeight(REAL dpi) const
{
    if (!m_description) {
        SetStatus(InvalidParameter);
        return 0;
    }
    const double lineHeight = platform::MeasureFont(m_description).lineHeight;
    // Pixel and world units are device pixels already; the others scale with the resolution.
    if (m_unit == UnitPixel || m_unit == UnitWorld)
        return static_cast<REAL>(lineHeight);
    // The description was sized for 96 dpi, so the measured height is scaled from there: 20 pixels
    // become 40 at 192 dpi.
    return static_cast<REAL>(lineHeight * dpi / 96.0);
}

// The Graphics argument is not used; the height is for 96 dpi.
REAL Font::GetHeight(const Graphics*) const { return GetHeight(96.0f); }

}

/*
 * Keeps the process's Pango state, adds fonts to it from files or memory, and answers questions
 * about installed families and font metrics. Added fonts take one route: a file is read into
 * bytes, the bytes go into a memory file, and Fontconfig receives that file's path. Pango is then
 * told to look again, and the family names are remembered so that a repeated request costs no
 * reload. The layout contexts, the record of added fonts and the cache of known families are
 * shared, and the functions that add, look up or measure fonts take TextLock() themselves.
 */
#include "platform/gdi/FontSystem.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

    // The member order matters: both contexts are created from fontMap, so it must be initialised
    // before them.
    struct TextSystem {
        PangoFontMap* fontMap = pango_cairo_font_map_new();
        PangoContext* smooth = CreateContext(CAIRO_ANTIALIAS_GRAY);
        PangoContext* sharp = CreateContext(CAIRO_ANTIALIAS_NONE);

        PangoContext* CreateContext(cairo_antialias_t antialias)
        {
            PangoContext* context = pango_font_map_create_context(fontMap);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_antialias(options, antialias);
            // With metrics hinting off, advances keep their fractions instead of being rounded to
            // whole pixels.
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
            pango_cairo_context_set_font_options(context, options);
            // At 96 dots per inch a size in points is scaled by 96/72. The descriptions made in
            // CreateFontDescription have absolute sizes and are not affected.
            pango_cairo_context_set_resolution(context, 96.0);
            cairo_font_options_destroy(options);
            return context;
        }

        // The font map is told first, so that the contexts lay text out against the new font list.
        // Layouts made from a context notice its change and compute themselves again.
        void FontsChanged()
        {
            pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
            pango_context_changed(smooth);
            pango_context_changed(sharp);
        }
    };

    TextSystem& System()
    {
        static TextSystem system;
        return system;
    }

    // Gives the first family name of each face, so a collection whose faces share a family yields
    // it repeatedly. An unreadable file or one that is not a font gives an empty list.
    std::vector<std::string> FamiliesOf(const std::string& path)
    {
        std::vector<std::string> families;
        // One is only a starting value to allow the first query, which then writes the file's real
        // face count here.
        int faces = 1;
        for (int index = 0; index < faces; ++index) {
            FcPattern* pattern
                = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), index, nullptr, &faces);
            if (!pattern)
                break;
            FcChar8* family = nullptr;
            if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
                families.emplace_back(reinterpret_cast<const char*>(family));
            // The family string belongs to the pattern, so it has to be copied before this.
            FcPatternDestroy(pattern);
        }
        return families;
    }

}

void CopyFaceName(LOGFONTW& font, const wchar_t* face)
{
    // Clearing the whole array first guarantees a terminator, since at most LF_FACESIZE - 1
    // characters are copied. A null face leaves an empty name.
    std::wmemset(font.lfFaceName, 0, LF_FACESIZE);
    if (face)
        std::wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
}

// The caller owns the result and releases it with FreeFontDescription.
PangoFontDescription* CreateFontDescription(const std::string& family, double pixelSize, int weight, bool italic)
{
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    // An absolute size is in device units times PANGO_SCALE, so 12 pixels become 12 * 1024 =
    // 12288, whatever the context's resolution.
    pango_font_description_set_absolute_size(description, pixelSize * PANGO_SCALE);
    pango_font_description_set_weight(description, static_cast<PangoWeight>(weight));
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    return description;
}

PangoFontDescription* CreateFontDescription(const LOGFONTW& font)
{
    // The length is bounded because a face name that fills the array may have no terminator.
    const std::wstring face(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
    // The sign is dropped, so heights of 16 and -16 both give 16 pixels; zero becomes 12 below.
    const LONG height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    // Zero and negative weights mean normal, 400, and larger ones stop at 1000, the top of Pango's
    // range.
    const LONG weight = font.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(font.lfWeight, 1000);
    return CreateFontDescription(
        ToUtf8(face.empty() ? kDefaultFontFace : face), height ? height : 12, weight, font.lfItalic != 0);
}

void FreeFontDescription(PangoFontDescription* description)
{
    if (description)
        pango_font_description_free(description);
}

// Recursive because holders call functions that lock again: AddProcessFontFile calls
// AddProcessFontData, and MeasureFont may run under a caller's own lock.
std::recursive_mutex& TextLock()
{
    static std::recursive_mutex lock;
    return lock;
}

PangoContext* TextContext(bool antialias) { return antialias ? System().smooth : System().sharp; }

namespace {

    // Larger files are not fonts the windows use.
    constexpr std::size_t kMaxFontFileBytes = 64u << 20;

    // Every top-level window asks for the program's fonts, and each font the configuration gains makes
    // Pango drop the fonts it has loaded: a font the current configuration already has is not added again.
    struct AddedFonts {
        FcConfig* config = nullptr;
        std::unordered_map<std::string, std::vector<std::string>> families;

        // Under the text lock.
        std::unordered_map<std::string, std::vector<std::string>>& OfCurrentConfig()
        {
            FcConfig* current = FcConfigGetCurrent();
            // Fonts are added to one configuration, so once another becomes current the record no
            // longer holds and starts empty.
            if (current != config) {
                config = current;
                families.clear();
            }
            return families;
        }
    };

    AddedFonts& Added()
    {
        static AddedFonts added;
        return added;
    }

    std::string DataKey(const void* data, std::size_t size)
    {
        const std::string_view bytes(static_cast<const char*>(data), size);
        return "data:" + std::to_string(size) + ":" + std::to_string(std::hash<std::string_view> {}(bytes));
    }

    // Under the text lock.
    std::vector<std::string> AddFontAt(const std::string& path)
    {
        // The families are read before the file is added, so a file without any never changes the
        // configuration or makes Pango reload.
        auto families = FamiliesOf(path);
        if (families.empty() || !FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())))
            return {};
        System().FontsChanged();
        return families;
    }

}

std::vector<std::string> AddProcessFontFile(const std::string& path)
{
    std::lock_guard guard(TextLock());
    // A known path is answered without opening the file, so contents changed since then are not
    // noticed.
    if (const auto& added = Added().OfCurrentConfig(); added.contains(path))
        return added.at(path);
    // FreeType opens the path it is given as it finds it, and would wait on a FIFO there: the bytes are taken here.
    const std::optional<std::string> bytes = ReadRegularFile(path, kMaxFontFileBytes);
    if (!bytes)
        return {};
    // The same bytes under a second path are recognised there by their data key, so only the new
    // path is recorded and no font is added twice.
    auto families = AddProcessFontData(bytes->data(), bytes->size());
    // Failures are not recorded, so a later call tries the file again.
    if (!families.empty())
        Added().OfCurrentConfig().emplace(path, families);
    return families;
}

std::vector<std::string> AddProcessFontData(const void* data, std::size_t size)
{
    if (!data || size == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return {};
    }
    std::lock_guard guard(TextLock());
    const std::string key = DataKey(data, size);
    auto& added = Added().OfCurrentConfig();
    if (const auto known = added.find(key); known != added.end())
        return known->second;
    // Fontconfig reads fonts from paths; an anonymous memory file gives the bytes one. It stays open
    // for the life of the process because the font list keeps referring to it.
    const int file = memfd_create("font", MFD_CLOEXEC);
    if (file < 0) {
        SetLastError(ErrorFromErrno(errno));
        return {};
    }
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        // The process's file-size limit holds for the memory file as for any other.
        const ssize_t result = write(file, bytes + written, size - written);
        // A write may take only part of the bytes, hence the loop. A result of zero sets no errno
        // and would repeat forever, so it is reported as a full device.
        if (result <= 0) {
            SetLastError(ErrorFromErrno(result < 0 ? errno : ENOSPC));
            close(file);
            return {};
        }
        written += static_cast<std::size_t>(result);
    }
    // The path names the descriptor, for example /proc/self/fd/7, and works only while that
    // descriptor is open. It is therefore closed only when the font was refused.
    auto families = AddFontAt("/proc/self/fd/" + std::to_string(file));
    if (families.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        close(file);
    } else
        added.emplace(key, families);
    return families;
}

namespace {

    // Lists the fonts of the set that match a pattern holding only the family; one hit is enough.
    // The system set belongs to the configuration and is not destroyed here, unlike the list
    // found.
    bool HasSystemFamily(FcConfig* config, FcFontSet* system, const FcChar8* family)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, family);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* sets[] = { system };
        FcFontSet* found = FcFontSetList(config, sets, 1, pattern, objects);
        const bool present = found && found->nfont > 0;
        if (found)
            FcFontSetDestroy(found);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return present;
    }

    // An alias of the font configuration puts the families it gives the name before the name itself;
    // the fallback every unknown name gets comes after it and does not count.
    bool IsAliasOfSystemFamily(FcConfig* config, FcFontSet* system, const FcChar8* family)
    {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, family);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        bool aliased = false;
        FcChar8* substitute = nullptr;
        // Walks the substituted names in order of preference. If asking for A gives B, A, C, only
        // B is tested: reaching A itself ends the search, and C is a fallback.
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &substitute) == FcResultMatch; ++i) {
            if (FcStrCmpIgnoreCase(substitute, family) == 0)
                break;
            if (HasSystemFamily(config, system, substitute)) {
                aliased = true;
                break;
            }
        }
        FcPatternDestroy(pattern);
        return aliased;
    }

}

bool IsInstalledFamily(const std::string& family)
{
    if (family.empty())
        return false;
    std::lock_guard guard(TextLock());
    // The installed fonts do not change while the program runs; controls ask for their family often.
    static std::unordered_map<std::string, bool> known;
    if (auto found = known.find(family); found != known.end())
        return found->second;
    FcConfig* config = FcConfigGetCurrent();
    // Only the system set is searched. Fonts added by AddProcessFontData are in the application
    // set and do not make a family installed.
    FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
    // This answer is not cached, so a later call can still find the system fonts.
    if (!system)
        return false;
    const auto* name = reinterpret_cast<const FcChar8*>(family.c_str());
    const bool present = HasSystemFamily(config, system, name) || IsAliasOfSystemFamily(config, system, name);
    known.emplace(family, present);
    return present;
}

FontMetrics MeasureFont(const PangoFontDescription* description)
{
    std::lock_guard guard(TextLock());
    // The smooth context serves for measuring whichever antialiasing the text is drawn with.
    PangoFontMetrics* metrics = pango_context_get_metrics(TextContext(true), description, nullptr);
    FontMetrics result;
    if (!metrics)
        return result;
    result.ascent = pango_font_metrics_get_ascent(metrics) / double(PANGO_SCALE);
    result.descent = pango_font_metrics_get_descent(metrics) / double(PANGO_SCALE);
    result.lineHeight = pango_font_metrics_get_height(metrics) / double(PANGO_SCALE);
    // Pango gives a height of zero when the font's line height is not known.
    if (result.lineHeight <= 0)
        result.lineHeight = result.ascent + result.descent;
    pango_font_metrics_unref(metrics);
    return result;
}

}

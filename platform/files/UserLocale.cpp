/*
 * Turns the POSIX locale variables into Windows language ids. Both getters take the first variable
 * of their list that is set and not empty, and pass its text to the parser, which cuts it into
 * parts and tries them against a constant table from the most exact name to the least. The first
 * variable found decides alone: with LC_ALL=C and LANG=de_DE the answer is English, as "C" is not
 * in the table and LANG is not asked. Nothing is cached, so each call reads the environment again.
 */
#include "platform/files/UserLocale.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

constexpr LANGID EnglishUnitedStates = 0x0409;

// The name is the whole key, without a codeset but with its modifier where that changes the id, as
// in "sr_RS@latin".
struct LocaleLanguage {
    std::string_view name;
    LANGID id;
};

// Language and territory, with the ids Windows assigns; a bare language is its default id.
constexpr LocaleLanguage KnownLanguages[] = {
    { "ar", 0x0401 },
    { "ar_SA", 0x0401 },
    { "ar_EG", 0x0C01 },
    { "ar_AE", 0x3801 },
    { "bg", 0x0402 },
    { "bg_BG", 0x0402 },
    { "ca", 0x0403 },
    { "ca_ES", 0x0403 },
    { "cs", 0x0405 },
    { "cs_CZ", 0x0405 },
    { "da", 0x0406 },
    { "da_DK", 0x0406 },
    { "de", 0x0407 },
    { "de_DE", 0x0407 },
    { "de_CH", 0x0807 },
    { "de_AT", 0x0C07 },
    { "el", 0x0408 },
    { "el_GR", 0x0408 },
    { "en", 0x0409 },
    { "en_US", 0x0409 },
    { "en_GB", 0x0809 },
    { "en_AU", 0x0C09 },
    { "en_CA", 0x1009 },
    { "en_NZ", 0x1409 },
    { "en_IE", 0x1809 },
    { "en_IN", 0x4009 },
    { "es", 0x0C0A },
    { "es_ES", 0x0C0A },
    { "es_MX", 0x080A },
    { "es_AR", 0x2C0A },
    { "es_US", 0x540A },
    { "et", 0x0425 },
    { "et_EE", 0x0425 },
    { "fi", 0x040B },
    { "fi_FI", 0x040B },
    { "fr", 0x040C },
    { "fr_FR", 0x040C },
    { "fr_BE", 0x080C },
    { "fr_CA", 0x0C0C },
    { "fr_CH", 0x100C },
    { "he", 0x040D },
    { "he_IL", 0x040D },
    { "hr", 0x041A },
    { "hr_HR", 0x041A },
    { "hu", 0x040E },
    { "hu_HU", 0x040E },
    { "id", 0x0421 },
    { "id_ID", 0x0421 },
    { "it", 0x0410 },
    { "it_IT", 0x0410 },
    { "it_CH", 0x0810 },
    { "ja", 0x0411 },
    { "ja_JP", 0x0411 },
    { "ko", 0x0412 },
    { "ko_KR", 0x0412 },
    { "lt", 0x0427 },
    { "lt_LT", 0x0427 },
    { "lv", 0x0426 },
    { "lv_LV", 0x0426 },
    { "nb", 0x0414 },
    { "nb_NO", 0x0414 },
    { "nn", 0x0814 },
    { "nn_NO", 0x0814 },
    { "nl", 0x0413 },
    { "nl_NL", 0x0413 },
    { "nl_BE", 0x0813 },
    { "pl", 0x0415 },
    { "pl_PL", 0x0415 },
    { "pt", 0x0416 },
    { "pt_BR", 0x0416 },
    { "pt_PT", 0x0816 },
    { "ro", 0x0418 },
    { "ro_RO", 0x0418 },
    { "ru", 0x0419 },
    { "ru_RU", 0x0419 },
    { "sk", 0x041B },
    { "sk_SK", 0x041B },
    { "sl", 0x0424 },
    { "sl_SI", 0x0424 },
    { "sr", 0x281A },
    { "sr_RS", 0x281A },
    { "sr_RS@latin", 0x241A },
    { "sv", 0x041D },
    { "sv_SE", 0x041D },
    { "sv_FI", 0x081D },
    { "th", 0x041E },
    { "th_TH", 0x041E },
    { "tr", 0x041F },
    { "tr_TR", 0x041F },
    { "uk", 0x0422 },
    { "uk_UA", 0x0422 },
    { "vi", 0x042A },
    { "vi_VN", 0x042A },
    { "zh", 0x0804 },
    { "zh_CN", 0x0804 },
    { "zh_SG", 0x1004 },
    { "zh_TW", 0x0404 },
    { "zh_HK", 0x0C04 },
    { "zh_MO", 0x1404 },
};

// Compares exactly, case included: "en_gb" is not found, and the caller then falls back to "en",
// 0x0409.
std::optional<LANGID> Lookup(std::string_view name)
{
    for (const auto& entry : KnownLanguages) {
        if (entry.name == name)
            return entry.id;
    }
    return std::nullopt;
}

// An empty variable counts as unset. The view points into the environment itself, so it must be
// used before anything changes the variable.
std::string_view FirstSetVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (const char* value = std::getenv(name); value && *value)
            return value;
    }
    return {};
}

}

LANGID platform::LanguageIdFromLocale(std::string_view locale)
{
    size_t modifierStart = locale.find('@');
    std::string_view modifier = modifierStart == locale.npos ? std::string_view() : locale.substr(modifierStart);
    // The codeset stands between territory and modifier, so the base ends at whichever mark comes
    // first: "sr_RS.UTF-8@latin" gives "sr_RS". A missing mark is npos, the largest value, which
    // leaves the name whole.
    std::string_view base = locale.substr(0, std::min(locale.find('.'), modifierStart));
    std::string_view language = base.substr(0, base.find('_'));

    // Tried first, since the base alone would find 0x281A for "sr_RS@latin" instead of 0x241A. A
    // modifier the table lacks, as in "de_DE@euro", is ignored by the next lookup.
    if (!modifier.empty()) {
        if (auto id = Lookup(std::string(base) + std::string(modifier)))
            return *id;
    }
    if (auto id = Lookup(base))
        return *id;
    // A territory the table lacks ends here: "de_LU" gives "de", 0x0407.
    if (auto id = Lookup(language))
        return *id;
    return EnglishUnitedStates;
}

// The 16-bit id is widened, so the upper half, which holds the sort order, is zero: the default
// order.
LCID GetUserDefaultLCID() { return platform::LanguageIdFromLocale(FirstSetVariable({ "LC_ALL", "LANG" })); }

LANGID GetUserDefaultUILanguage()
{
    return platform::LanguageIdFromLocale(FirstSetVariable({ "LC_ALL", "LC_MESSAGES", "LANG" }));
}

/*
 * Builds the notice about a damaged settings file from the current language's text, or from an
 * English one when the language has none.
 */
#include "app/window/SettingsFileDamageText.h"

#include "app/storage/settings/LanguageStrings.h"
#include "app/storage/settings/SystemReasonText.h"
#include "platform/text/CodePage.h"

namespace {

constexpr int kKeptTextId = 447;
constexpr int kNotKeptTextId = 448;

CString WideText(const std::string& text) { return CString(platform::FromUtf8(text).c_str()); }

}

CString SettingsFileDamageText(const platform::registry::DamagedStore& store)
{
    // An empty keptAs means no copy was kept. The one flag picks both the text and what fills %2,
    // the copy's path or the system's reason, so the two stay matched.
    const bool kept = !store.keptAs.empty();
    CString text = GetLanguageString(L"LAN", kept ? kKeptTextId : kNotKeptTextId);
    if (text.IsEmpty())
        text = kept ? L"The settings file %1 was damaged. It was kept as %2, and the program's options are back to "
                      L"their defaults."
                    : L"The settings file %1 was damaged and could not be kept (%2). The program's options are back "
                      L"to their defaults.";
    return FillPlaces(text, WideText(store.path), kept ? WideText(store.keptAs) : SystemReasonText(store.error));
}

/*
 * Turns text ids into wording of the current language and settles which language that is. Lookups
 * go through one process-wide LanguageFile, whose lock covers the file name, the cached sections
 * and the copying of the text found. CurrentLcid is read at each lookup, so a changed id takes
 * effect with the next one. SupportedLanguages has to be filled before the id is settled, since an
 * id it lacks gives way to the fallback.
 */
#include "app/storage/settings/LanguageStrings.h"

#include "app/storage/settings/LanguageFileTexts.h"
#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/base/WinError.h"
#include "platform/files/UserLocale.h"
#include "platform/registry/Registry.h"

#include <cwctype>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Stands until the id is settled, and remains the candidate when the application key fails to open
// for a reason other than being absent.
constexpr int InitialLanguageId = 2052;
constexpr int FallbackLanguageId = 1033;
constexpr int MaxTextLength = 259;
constexpr const wchar_t* TextSection = L"LAN";

std::wstring Lowered(std::wstring_view text)
{
    std::wstring lowered(text);
    for (wchar_t& ch : lowered)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    return lowered;
}

// The texts of the current language file, read once per file and section and kept for the run.
class LanguageFile {
public:
    static LanguageFile& Current()
    {
        static LanguageFile file;
        return file;
    }

    CString Lookup(const CString& section, int id)
    {
        std::lock_guard guard(m_lock);
        const std::optional<std::wstring_view> text = Section(section).Find(std::to_wstring(id));
        if (!text)
            return CString();
        // Copied while the lock is held: the view points into a cached section, which a lookup
        // under another language id destroys.
        return CString(std::wstring(text->substr(0, MaxTextLength)).c_str());
    }

    CString Problem()
    {
        std::lock_guard guard(m_lock);
        return Section(TextSection).ProblemText();
    }

private:
    // The caller must hold m_lock, and may use the returned reference only as long as it does.
    const LanguageFileTexts& Section(const CString& section)
    {
        // The program's folder does not change while it runs.
        if (m_folder.IsEmpty())
            m_folder = GetExeFolder() + L"language/";
        CString fileName;
        fileName.Format(L"%s%d.lan", m_folder.GetString(), CurrentLcid.load());
        // The file name carries the language id, so a new id shows up here as a new name and drops
        // the sections of the old language.
        if (fileName != m_fileName) {
            m_fileName = fileName;
            m_sections.clear();
        }
        const std::wstring name = Lowered(section.GetString());
        auto found = m_sections.find(name);
        if (found == m_sections.end())
            found = m_sections.emplace(name, std::make_unique<LanguageFileTexts>(m_fileName, section)).first;
        return *found->second;
    }

    std::mutex m_lock;
    CString m_folder;
    CString m_fileName;
    std::unordered_map<std::wstring, std::unique_ptr<LanguageFileTexts>> m_sections;
};

}

std::atomic<int> CurrentLcid = InitialLanguageId;
std::map<int, int> SupportedLanguages;

CString GetLanguageString(const CString& section, int id) { return LanguageFile::Current().Lookup(section, id); }

CString FillPlaces(const CString& text, const CString& first, const CString& second)
{
    CString result;
    // Only the pattern is scanned, not what was inserted: "%1 (%2)" with "a%2" and "x" gives "a%2
    // (x)". A '%' at the end or before another character is copied as it stands.
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == L'%' && i + 1 < text.GetLength() && (text[i + 1] == L'1' || text[i + 1] == L'2')) {
            result += text[i + 1] == L'1' ? first : second;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

CString FilledLanguageText(int id, const wchar_t* english, const CString& first, const CString& second)
{
    const CString text = GetLanguageString(TextSection, id);
    return FillPlaces(text.IsEmpty() ? CString(english) : text, first, second);
}

CString LanguageFileProblem() { return LanguageFile::Current().Problem(); }

namespace {

// The stored choice, else the desktop's language, else the fallback; kept as the stored choice when it was not
// taken unchanged from it and keep is set.
void SettleLanguageId(bool keep)
{
    int id = InitialLanguageId;
    HKEY key = nullptr;
    LONG status = OpenApplicationKey(key);
    if (status == ERROR_SUCCESS) {
        // A missing LCID value reads as 0, and so leads to the desktop's language just as a first
        // start does.
        id = ReadNumberValue(key, L"LCID");
        RegCloseKey(key);
    } else if (status == ERROR_FILE_NOT_FOUND) {
        // A first start takes the desktop's language, also when its key cannot be made: an option written then
        // tells why.
        id = 0;
    }

    bool store = false;
    if (id == 0) {
        id = GetUserDefaultUILanguage();
        store = true;
    }
    // Checked for a stored id too: with only 1033 and 2052 offered, 1031 becomes 1033 and is
    // marked for storing.
    if (!SupportedLanguages.contains(id)) {
        id = FallbackLanguageId;
        store = true;
    }
    CurrentLcid = id;
    if (store && keep)
        WriteLanguageId(id);
}

}

void InitLanguageId() { SettleLanguageId(true); }

void UseStoredLanguageId() { SettleLanguageId(false); }

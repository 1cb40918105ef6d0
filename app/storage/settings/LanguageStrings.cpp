#include "app/storage/settings/LanguageStrings.h"

#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/base/WinError.h"
#include "platform/files/ProfileString.h"
#include "platform/files/UserLocale.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

#include <cwctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>

namespace {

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

// As the INI reader gives a value: one pair of matching quotes removed.
std::wstring_view StripQuotes(std::wstring_view value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

using Texts = std::unordered_map<std::wstring, std::wstring>;

// The entries of one section of the file, read in one go; the first of equal keys counts.
Texts ReadSection(const CString& fileName, const CString& section)
{
    Texts texts;
    std::error_code error;
    const auto size = std::filesystem::file_size(platform::ToUtf8(fileName.GetString()), error);
    if (error)
        return texts;
    // No entry is longer than its line, so the file's size in characters holds the whole section.
    std::wstring buffer(static_cast<size_t>(size) + 2, L'\0');
    const DWORD length = GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), fileName);
    for (size_t start = 0; start < length;) {
        const std::wstring_view entry(buffer.data() + start);
        start += entry.size() + 1;
        const size_t equals = entry.find(L'=');
        if (equals != std::wstring_view::npos)
            texts.emplace(Lowered(entry.substr(0, equals)), StripQuotes(entry.substr(equals + 1)));
    }
    return texts;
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
        const Texts& texts = Section(section);
        const auto text = texts.find(std::to_wstring(id));
        if (text == texts.end())
            return CString();
        return CString(text->second.substr(0, MaxTextLength).c_str());
    }

    CString Problem()
    {
        std::lock_guard guard(m_lock);
        if (!Section(TextSection).empty())
            return CString();
        CString message;
        std::error_code error;
        const std::filesystem::path path(platform::ToUtf8(m_fileName.GetString()));
        const auto type = std::filesystem::status(path, error).type();
        if (type == std::filesystem::file_type::not_found)
            message.Format(L"%s: the file is missing.", m_fileName.GetString());
        else if (type != std::filesystem::file_type::regular || !std::ifstream(path))
            message.Format(L"%s: the file cannot be read.", m_fileName.GetString());
        else if (std::filesystem::file_size(path, error) == 0)
            message.Format(L"%s: the file is empty.", m_fileName.GetString());
        else
            message.Format(L"%s: the file has no texts in its [%s] section.", m_fileName.GetString(), TextSection);
        return message;
    }

private:
    const Texts& Section(const CString& section)
    {
        CString fileName;
        fileName.Format(L"%slanguage/%d.lan", GetExeFolder().GetString(), CurrentLcid.load());
        if (fileName != m_fileName) {
            m_fileName = fileName;
            m_sections.clear();
        }
        const std::wstring name = Lowered(section.GetString());
        auto found = m_sections.find(name);
        if (found == m_sections.end())
            found = m_sections.emplace(name, ReadSection(m_fileName, section)).first;
        return found->second;
    }

    std::mutex m_lock;
    CString m_fileName;
    std::unordered_map<std::wstring, Texts> m_sections;
};

}

std::atomic<int> CurrentLcid = InitialLanguageId;
std::map<int, int> SupportedLanguages;

CString GetLanguageString(const CString& section, int id) { return LanguageFile::Current().Lookup(section, id); }

CString LanguageFileProblem() { return LanguageFile::Current().Problem(); }

void InitLanguageId()
{
    int id = InitialLanguageId;
    HKEY key = nullptr;
    LONG status = OpenApplicationKey(key);
    if (status == ERROR_SUCCESS) {
        id = ReadNumberValue(key, L"LCID");
        RegCloseKey(key);
    } else if (status == ERROR_FILE_NOT_FOUND && CreateApplicationKey()) {
        id = 0;
    }

    bool store = false;
    if (id == 0) {
        id = GetUserDefaultUILanguage();
        store = true;
    }
    if (!SupportedLanguages.contains(id)) {
        id = FallbackLanguageId;
        store = true;
    }
    CurrentLcid = id;
    if (store)
        WriteLanguageId(id);
}

#include "app/storage/settings/LanguageStrings.h"

#include "app/storage/settings/ProgramFolders.h"
#include "app/storage/settings/RegistryOptions.h"
#include "platform/base/WinError.h"
#include "platform/files/ProfileString.h"
#include "platform/files/UserLocale.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int InitialLanguageId = 2052;
constexpr int FallbackLanguageId = 1033;
constexpr int MaxTextLength = 259;
constexpr const wchar_t* TextSection = L"LAN";
// A language file holds a few thousand characters; what is far larger is no language file.
constexpr DWORD MaxFileBytes = 1u << 20;
// What the INI reader gives for a character that the end of a UTF-8 file cuts short.
constexpr wchar_t CutCharacter = L'\uFFFD';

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

// The entries of one section of a file, read in one go: the file's text is kept and the entries are views
// into it, sorted by key; the first of equal keys counts. A file larger than MaxFileBytes is not read.
class SectionTexts {
public:
    enum class Problem { None, TooLarge, CutCharacter };

    SectionTexts(const CString& fileName, const CString& section)
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(platform::ToUtf8(fileName.GetString()), error);
        if (error)
            return;
        if (size > MaxFileBytes) {
            m_problem = Problem::TooLarge;
            return;
        }
        // No entry is longer than its line, so the file's size in characters holds the whole section; a file
        // that grew since its size was taken needs more, up to the limit.
        DWORD capacity = static_cast<DWORD>(size) + 2;
        DWORD length = 0;
        for (;;) {
            m_text = std::make_unique_for_overwrite<wchar_t[]>(capacity);
            length = GetPrivateProfileSectionW(section, m_text.get(), capacity, fileName);
            if (length == 0 || length + 2 < capacity || capacity > MaxFileBytes)
                break;
            capacity = std::min<DWORD>(capacity * 2, MaxFileBytes + 2);
        }
        // Only what the read returned is parsed, each entry up to its NUL or the end of that.
        for (DWORD start = 0; start < length;) {
            wchar_t* key = m_text.get() + start;
            const std::wstring_view entry(key, wcsnlen(key, length - start));
            start += static_cast<DWORD>(entry.size()) + 1;
            const size_t equals = entry.find(L'=');
            if (equals == std::wstring_view::npos)
                continue;
            // Keys match without regard to case: they are lowered where they stand.
            for (size_t i = 0; i < equals; ++i)
                key[i] = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(key[i])));
            const std::wstring_view value = StripQuotes(entry.substr(equals + 1));
            if (value.find(CutCharacter) != std::wstring_view::npos)
                m_problem = Problem::CutCharacter;
            m_entries.emplace_back(entry.substr(0, equals), value);
        }
        std::stable_sort(m_entries.begin(), m_entries.end(),
            [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

    bool Empty() const { return m_entries.empty(); }
    Problem GetProblem() const { return m_problem; }

    std::optional<std::wstring_view> Find(std::wstring_view key) const
    {
        const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), key,
            [](const Entry& entry, std::wstring_view wanted) { return entry.first < wanted; });
        if (found == m_entries.end() || found->first != key)
            return std::nullopt;
        return found->second;
    }

private:
    using Entry = std::pair<std::wstring_view, std::wstring_view>;

    std::unique_ptr<wchar_t[]> m_text;
    std::vector<Entry> m_entries;
    Problem m_problem = Problem::None;
};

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
        return CString(std::wstring(text->substr(0, MaxTextLength)).c_str());
    }

    CString Problem()
    {
        std::lock_guard guard(m_lock);
        const SectionTexts& texts = Section(TextSection);
        CString message;
        switch (texts.GetProblem()) {
        case SectionTexts::Problem::TooLarge:
            message.Format(L"%s: the file is larger than %u bytes.", m_fileName.GetString(), MaxFileBytes);
            return message;
        case SectionTexts::Problem::CutCharacter:
            message.Format(L"%s: the file ends inside a character; it was cut short.", m_fileName.GetString());
            return message;
        case SectionTexts::Problem::None:
            break;
        }
        if (!texts.Empty())
            return CString();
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
    const SectionTexts& Section(const CString& section)
    {
        // The program's folder does not change while it runs.
        if (m_folder.IsEmpty())
            m_folder = GetExeFolder() + L"language/";
        CString fileName;
        fileName.Format(L"%s%d.lan", m_folder.GetString(), CurrentLcid.load());
        if (fileName != m_fileName) {
            m_fileName = fileName;
            m_sections.clear();
        }
        const std::wstring name = Lowered(section.GetString());
        auto found = m_sections.find(name);
        if (found == m_sections.end())
            found = m_sections.emplace(name, std::make_unique<SectionTexts>(m_fileName, section)).first;
        return *found->second;
    }

    std::mutex m_lock;
    CString m_folder;
    CString m_fileName;
    std::unordered_map<std::wstring, std::unique_ptr<SectionTexts>> m_sections;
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

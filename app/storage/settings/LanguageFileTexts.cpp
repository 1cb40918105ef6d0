#include "app/storage/settings/LanguageFileTexts.h"

#include "platform/base/WinError.h"
#include "platform/files/ProfileString.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

static_assert(LanguageFileTexts::MaxFileBytes <= platform::kMaxProfileFileBytes, "the INI reader takes the file whole");

// What the INI reader gives for a character that the end of a UTF-8 file cuts short.
constexpr wchar_t CutCharacter = L'\uFFFD';

// As the INI reader gives a value: one pair of matching quotes removed.
std::wstring_view StripQuotes(std::wstring_view value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}

LanguageFileTexts::LanguageFileTexts(const CString& fileName, const CString& section)
    : m_fileName(fileName)
    , m_section(section)
{
    Read();
    if (m_problem == Problem::None && m_entries.empty())
        FindProblem();
}

// The entries are views into the text the reader returned, sorted by key; the first of equal keys counts.
void LanguageFileTexts::Read()
{
    std::error_code error;
    const auto size = std::filesystem::file_size(platform::ToUtf8(m_fileName.GetString()), error);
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
        SetLastError(ERROR_SUCCESS);
        length = GetPrivateProfileSectionW(m_section, m_text.get(), capacity, m_fileName);
        if (length == 0 && GetLastError() == ERROR_FILE_TOO_LARGE)
            m_problem = Problem::TooLarge;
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
    std::stable_sort(
        m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

// Why the file gave no entries, as it stands now; nothing here opens it.
void LanguageFileTexts::FindProblem()
{
    std::error_code error;
    const std::filesystem::path path(platform::ToUtf8(m_fileName.GetString()));
    const auto type = std::filesystem::status(path, error).type();
    if (type == std::filesystem::file_type::not_found)
        m_problem = Problem::Missing;
    else if (type != std::filesystem::file_type::regular || access(path.c_str(), R_OK) != 0)
        m_problem = Problem::Unreadable;
    else if (std::filesystem::file_size(path, error) == 0)
        m_problem = Problem::Empty;
    else
        m_problem = Problem::NoTexts;
}

std::optional<std::wstring_view> LanguageFileTexts::Find(std::wstring_view key) const
{
    std::wstring lowered(key);
    for (wchar_t& ch : lowered)
        ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), std::wstring_view(lowered),
        [](const Entry& entry, std::wstring_view wanted) { return entry.first < wanted; });
    if (found == m_entries.end() || found->first != lowered)
        return std::nullopt;
    return found->second;
}

bool LanguageFileTexts::Skipped() const
{
    return m_problem == Problem::Missing || m_problem == Problem::Unreadable || m_problem == Problem::TooLarge;
}

CString LanguageFileTexts::ProblemText() const
{
    CString message;
    const wchar_t* file = m_fileName.GetString();
    switch (m_problem) {
    case Problem::None:
        break;
    case Problem::Missing:
        message.Format(L"%s: the file is missing.", file);
        break;
    case Problem::Unreadable:
        message.Format(L"%s: the file cannot be read.", file);
        break;
    case Problem::TooLarge:
        message.Format(L"%s: the file is larger than %u bytes.", file, MaxFileBytes);
        break;
    case Problem::Empty:
        message.Format(L"%s: the file is empty.", file);
        break;
    case Problem::NoTexts:
        message.Format(L"%s: the file has no texts in its [%s] section.", file, m_section.GetString());
        break;
    case Problem::CutCharacter:
        message.Format(L"%s: the file ends inside a character; it was cut short.", file);
        break;
    }
    return message;
}

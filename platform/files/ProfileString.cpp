#include "platform/files/ProfileString.h"

#include "platform/base/WinError.h"
#include "platform/files/FileSystem.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cwctype>
#include <optional>

namespace {

constexpr UINT CodePageUtf16Le = 1200;
constexpr UINT CodePageUtf16Be = 1201;

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

std::wstring_view StripQuotes(std::wstring_view value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Calls visit(name, value) for each entry of the first section of that name, in file order, until it returns
// false; an entry without '=' has no value. Names and values come trimmed, comments and blank lines are skipped.
template <typename Visit> void WalkSection(std::wstring_view text, std::wstring_view section, Visit visit)
{
    bool inSection = false;
    bool sectionSeen = false;
    size_t position = 0;
    while (position < text.size()) {
        size_t end = text.find_first_of(L"\r\n", position);
        if (end == std::wstring_view::npos)
            end = text.size();
        std::wstring_view line = Trim(text.substr(position, end - position));
        position = end + 1;

        if (line.empty() || line.front() == L';')
            continue;
        if (line.front() == L'[') {
            if (inSection)
                return;
            size_t close = line.find(L']');
            std::wstring_view name = Trim(line.substr(1, close == std::wstring_view::npos ? line.npos : close - 1));
            inSection = !sectionSeen && EqualNoCase(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection)
            continue;
        size_t equals = line.find(L'=');
        if (equals == std::wstring_view::npos) {
            if (!visit(line, std::optional<std::wstring_view>()))
                return;
            continue;
        }
        if (!visit(Trim(line.substr(0, equals)), std::optional<std::wstring_view>(Trim(line.substr(equals + 1)))))
            return;
    }
}

// The value of the first matching key in the first matching section.
std::optional<std::wstring> FindValue(std::wstring_view text, std::wstring_view section, std::wstring_view key)
{
    std::optional<std::wstring> found;
    WalkSection(text, section, [&](std::wstring_view name, std::optional<std::wstring_view> value) {
        if (!value || !EqualNoCase(name, key))
            return true;
        found = std::wstring(StripQuotes(*value));
        return false;
    });
    return found;
}

DWORD CopyOut(std::wstring_view value, LPWSTR buffer, DWORD size)
{
    size_t count = std::min<size_t>(value.size(), size - 1);
    value.copy(buffer, count);
    buffer[count] = L'\0';
    return static_cast<DWORD>(count);
}

// The bytes of a UTF-8 character that the text's end cuts short (its lead and the continuations that came);
// 0 when the text ends with a whole character.
size_t CutUtf8Tail(std::string_view bytes)
{
    size_t continuations = 0;
    while (continuations < 3 && continuations < bytes.size()
        && (static_cast<unsigned char>(bytes[bytes.size() - 1 - continuations]) & 0xC0) == 0x80)
        ++continuations;
    if (continuations == bytes.size())
        return 0;
    const auto lead = static_cast<unsigned char>(bytes[bytes.size() - 1 - continuations]);
    const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    return length > continuations + 1 ? continuations + 1 : 0;
}

// A text that is UTF-8 but for a character cut at its end (a copy that stopped early). The cut character becomes
// U+FFFD. A text of plain ASCII up to a lone high byte at its end could also be ANSI; it is taken as cut all the same,
// so that the loss is shown rather than hidden behind a wrong character.
std::optional<std::wstring> DecodeCutUtf8(std::string_view bytes)
{
    const size_t cut = CutUtf8Tail(bytes);
    if (cut == 0)
        return std::nullopt;
    auto text = platform::DecodeBytesStrict(CP_UTF8, bytes.substr(0, bytes.size() - cut));
    if (text)
        *text += L'\uFFFD';
    return text;
}

// Decoded by the byte-order mark, else as UTF-8 when valid (or cut short inside its last character), else as
// ANSI.
std::wstring DecodeProfileText(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE"))
        return platform::DecodeBytes(CodePageUtf16Le, bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF"))
        return platform::DecodeBytes(CodePageUtf16Be, bytes.substr(2));
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return platform::FromUtf8(bytes.substr(3));
    if (auto utf8 = platform::DecodeBytesStrict(CP_UTF8, bytes))
        return *utf8;
    if (auto cut = DecodeCutUtf8(bytes))
        return *cut;
    return platform::AnsiToWide(bytes);
}

}

DWORD GetPrivateProfileStringW(
    LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    if (!section || !key) {
        buffer[0] = L'\0';
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }

    std::wstring_view fallback = defaultValue ? defaultValue : L"";
    while (!fallback.empty() && fallback.back() == L' ')
        fallback.remove_suffix(1);

    auto bytes = platform::ReadRegularFile(platform::NativePath(fileName), platform::kMaxProfileFileBytes);
    if (!bytes)
        return CopyOut(fallback, buffer, size);
    auto value = FindValue(DecodeProfileText(*bytes), section, key);
    if (!value) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return CopyOut(fallback, buffer, size);
    }
    return CopyOut(*value, buffer, size);
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    if (!buffer || size == 0)
        return 0;
    buffer[0] = L'\0';
    if (size < 2)
        return 0;
    buffer[1] = L'\0';
    if (!section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto bytes = platform::ReadRegularFile(platform::NativePath(fileName), platform::kMaxProfileFileBytes);
    if (!bytes)
        return 0;
    // Entries are copied while each fits with its NUL and the list's final NUL.
    DWORD used = 0;
    bool cut = false;
    WalkSection(DecodeProfileText(*bytes), section, [&](std::wstring_view name, std::optional<std::wstring_view> value) {
        const size_t length = name.size() + (value ? value->size() + 1 : 0);
        if (used + length + 2 > size) {
            cut = true;
            return false;
        }
        wchar_t* at = buffer + used;
        at += name.copy(at, name.size());
        if (value) {
            *at++ = L'=';
            value->copy(at, value->size());
        }
        used += static_cast<DWORD>(length);
        buffer[used++] = L'\0';
        return true;
    });
    buffer[used] = L'\0';
    if (!cut)
        return used;
    // Up to the length returned, past the entries that fit, there are only NULs.
    std::fill(buffer + used, buffer + size, L'\0');
    return size - 2;
}

/*
 * Maps Windows code page numbers to iconv charset names and converts text through iconv, following
 * the calling conventions of the Windows functions. The conversion functions end up in Decode or
 * Encode, which open a converter for the call, run it over the input and deal with whatever does
 * not convert. A null optional from those two means either that iconv has no such charset or that
 * strict mode met bad input; the Windows-style functions tell the two apart to choose an error
 * code. The ANSI code page is read from the locale once and kept.
 */
#include "platform/text/CodePage.h"

#include "platform/base/WinError.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <memory>

namespace {

constexpr wchar_t ReplacementCharacter = 0xFFFD;

struct CharsetCodePage {
    const char* charset;
    UINT codePage;
};

// Names are compared exactly with what nl_langinfo_l reports, so the spelling matters. UTF-8 has
// no entry and therefore ends at 1252.
constexpr CharsetCodePage LegacyLocaleCharsets[] = {
    { "ISO-8859-1", 28591 },
    { "ISO-8859-2", 28592 },
    { "ISO-8859-3", 28593 },
    { "ISO-8859-4", 28594 },
    { "ISO-8859-5", 28595 },
    { "ISO-8859-6", 28596 },
    { "ISO-8859-7", 28597 },
    { "ISO-8859-8", 28598 },
    { "ISO-8859-9", 28599 },
    { "ISO-8859-13", 28603 },
    { "ISO-8859-15", 28605 },
    { "KOI8-R", 20866 },
    { "KOI8-U", 21866 },
    { "CP1251", 1251 },
    { "CP1252", 1252 },
    { "CP1255", 1255 },
    { "GB2312", 936 },
    { "GBK", 936 },
    { "GB18030", 54936 },
    { "BIG5", 950 },
    { "BIG5-HKSCS", 950 },
    { "EUC-JP", 20932 },
    { "SHIFT_JIS", 932 },
    { "EUC-KR", 949 },
    { "EUC-TW", 51950 },
    { "TIS-620", 874 },
};

UINT LocaleCodePage()
{
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (!locale)
        return 1252;
    // Copied into a string before freelocale, since the returned text may belong to the locale
    // object.
    std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    for (const auto& entry : LegacyLocaleCharsets) {
        if (charset == entry.charset)
            return entry.codePage;
    }
    return 1252;
}

struct IconvCloser {
    void operator()(void* descriptor) const { iconv_close(static_cast<iconv_t>(descriptor)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenConverter(const std::string& to, const std::string& from)
{
    iconv_t descriptor = iconv_open(to.c_str(), from.c_str());
    // iconv_open reports failure as -1, not null. An empty handle lets callers test the result and
    // keeps the closer from running on -1.
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    return IconvHandle(descriptor);
}

bool IsUtf(UINT codePage) { return codePage == CP_UTF8 || codePage == CP_UTF7; }

// Bytes of one code unit, so that a bad unit is skipped whole and the rest stays aligned.
size_t UnitSize(UINT codePage)
{
    if (codePage == 1200 || codePage == 1201)
        return 2;
    if (codePage == 12000 || codePage == 12001)
        return 4;
    return 1;
}

// Changes only the four placeholders. A resolved number comes back as it is, so resolving it again
// in CodePageCharset gives the same page.
UINT ResolveCodePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP)
        return GetACP();
    if (codePage == CP_OEMCP)
        return GetOEMCP();
    if (codePage == CP_MACCP)
        return 10000;
    return codePage;
}

// Decodes, replacing (or, when strict, failing on) every byte sequence that does not decode.
std::optional<std::wstring> Decode(
    UINT codePage, std::string_view bytes, bool strict, wchar_t replacement = ReplacementCharacter)
{
    IconvHandle converter = OpenConverter("WCHAR_T", platform::CodePageCharset(codePage));
    if (!converter)
        return std::nullopt;
    std::wstring out;
    // Holds one wide character per input byte and 16 more. Output that still does not fit ends in
    // E2BIG and goes on in the next pass.
    std::wstring chunk(bytes.size() + 16, L'\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPointer = reinterpret_cast<char*>(chunk.data());
        size_t outLeft = chunk.size() * sizeof(wchar_t);
        size_t result = iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPointer, &outLeft);
        // What was converted before an error is kept, as iconv has moved its pointers up to the
        // failing sequence.
        out.append(chunk.data(), (chunk.size() * sizeof(wchar_t) - outLeft) / sizeof(wchar_t));
        if (result != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        if (strict)
            return std::nullopt;
        // The input is malformed here, or cut short at its end. For the UTF-8 bytes 61 FF 62 the
        // first pass yields 'a', FF becomes the replacement and the next pass yields 'b'.
        out += replacement;
        // The minimum matters for a truncated last unit: if one byte of UTF-16 is left,
        // subtracting 2 would wrap inLeft round.
        size_t skip = std::min(UnitSize(codePage), inLeft);
        in += skip;
        inLeft -= skip;
        // Null arguments return the converter to its initial shift state, so the bad sequence does
        // not affect what follows.
        iconv(static_cast<iconv_t>(converter.get()), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Surrogate values and numbers above 0x10FFFF are not characters. A wchar_t holds a whole
// character here, so a surrogate is not half of a pair.
bool IsEncodableScalar(wchar_t ch)
{
    auto value = static_cast<std::uint32_t>(ch);
    return value < 0xD800 || (value > 0xDFFF && value <= 0x10FFFF);
}

// Encodes, replacing (or, when strict, failing on) every character that does not encode.
std::optional<std::string> Encode(
    UINT codePage, std::wstring_view text, bool strict, std::string_view replacement, bool* replaced)
{
    IconvHandle converter = OpenConverter(platform::CodePageCharset(codePage), "WCHAR_T");
    if (!converter)
        return std::nullopt;
    std::string out;
    std::string chunk(text.size() * 4 + 16, '\0');
    size_t position = 0;
    while (position < text.size()) {
        // Only runs of valid scalars reach iconv; the value that ends a run is replaced below. For
        // 'a', 0xD800, 'b' the runs are 'a' and 'b', with one replacement between them.
        size_t end = position;
        while (end < text.size() && IsEncodableScalar(text[end]))
            ++end;
        char* in = reinterpret_cast<char*>(const_cast<wchar_t*>(text.data() + position));
        size_t inLeft = (end - position) * sizeof(wchar_t);
        while (inLeft > 0) {
            char* outPointer = chunk.data();
            size_t outLeft = chunk.size();
            size_t result = iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPointer, &outLeft);
            out.append(chunk.data(), chunk.size() - outLeft);
            if (result != static_cast<size_t>(-1))
                break;
            if (errno == E2BIG)
                continue;
            if (strict)
                return std::nullopt;
            // Appended as it is, so the caller must pass a replacement already encoded for the
            // target code page.
            out += replacement;
            if (replaced)
                *replaced = true;
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
        }
        position = end;
        if (position < text.size()) {
            if (strict)
                return std::nullopt;
            out += replacement;
            if (replaced)
                *replaced = true;
            ++position;
        }
    }
    // A stateful charset such as ISO-2022-JP may need closing bytes to return to its initial
    // state; null input makes iconv write them.
    char* outPointer = chunk.data();
    size_t outLeft = chunk.size();
    iconv(static_cast<iconv_t>(converter.get()), nullptr, nullptr, &outPointer, &outLeft);
    out.append(chunk.data(), chunk.size() - outLeft);
    return out;
}

}

UINT GetACP()
{
    static const UINT codePage = LocaleCodePage();
    return codePage;
}

UINT GetOEMCP() { return 437; }

// Refuses the placeholders, although the conversion functions accept them. For other numbers the
// answer depends on the converters iconv finds installed.
BOOL IsValidCodePage(UINT codePage)
{
    if (codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_MACCP || codePage == CP_THREAD_ACP)
        return FALSE;
    return OpenConverter("WCHAR_T", platform::CodePageCharset(codePage)) != nullptr;
}

// A number without an entry still gets a name, such as CP1252 for 1252, so only opening the
// converter shows whether the charset exists.
std::string platform::CodePageCharset(UINT codePage)
{
    codePage = ResolveCodePage(codePage);
    switch (codePage) {
    case CP_UTF8:
        return "UTF-8";
    case CP_UTF7:
        return "UTF-7";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 12000:
        return "UTF-32LE";
    case 12001:
        return "UTF-32BE";
    case 10000:
        return "MACINTOSH";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 20932:
        return "EUC-JP";
    case 50220:
        return "ISO-2022-JP";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 154:
        return "PT154";
    case 10007:
        return "MACCYRILLIC";
    case 10017:
        return "MACUKRAINIAN";
    case 10029:
        return "MAC-CENTRALEUROPE";
    case 10079:
        return "MAC-IS";
    case 20106:
        return "ISO646-DE";
    case 20107:
        return "ISO646-SE";
    case 20108:
        return "ISO646-NO";
    case 20261:
        return "T.61";
    case 20269:
        return "ISO6937";
    case 20936:
    case 51936:
        return "EUC-CN";
    case 38598:
        return "ISO-8859-8";
    case 50225:
        return "ISO-2022-KR";
    case 50227:
        return "ISO-2022-CN";
    case 51932:
        return "EUC-JP";
    default:
        break;
    }
    // The ISO 8859 part is the number less 28590: 28592 gives ISO-8859-2 and 28605 gives
    // ISO-8859-15.
    if (codePage >= 28591 && codePage <= 28605)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

std::wstring platform::DecodeBytes(UINT codePage, std::string_view bytes)
{
    // A code page that iconv cannot open gives an empty string, just as empty input does; the
    // strict form tells them apart.
    return Decode(codePage, bytes, false).value_or(std::wstring());
}

std::optional<std::wstring> platform::DecodeBytesStrict(UINT codePage, std::string_view bytes)
{
    return Decode(codePage, bytes, true);
}

std::wstring platform::DecodeBytes(UINT codePage, std::string_view bytes, wchar_t replacement)
{
    return Decode(codePage, bytes, false, replacement).value_or(std::wstring());
}

std::string platform::EncodeText(UINT codePage, std::wstring_view text)
{
    UINT resolved = ResolveCodePage(codePage);
    if (IsUtf(resolved))
        return Encode(codePage, text, false, "\xEF\xBF\xBD", nullptr).value_or(std::string());
    // In UTF-16 and UTF-32 the '?' takes a whole unit.
    std::string replacement = Encode(codePage, L"?", true, "", nullptr).value_or("?");
    return Encode(codePage, text, false, replacement, nullptr).value_or(std::string());
}

std::optional<std::string> platform::EncodeTextStrict(UINT codePage, std::wstring_view text)
{
    return Encode(codePage, text, true, "", nullptr);
}

int MultiByteToWideChar(
    UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination, int destinationChars)
{
    // A length of -1 means zero-terminated; 0 and other negative lengths are refused. A null
    // destination is accepted only with size 0, which asks for the needed size.
    if (!source || sourceBytes == 0 || sourceBytes < -1 || destinationChars < 0
        || (destinationChars > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT resolved = ResolveCodePage(codePage);
    constexpr DWORD knownFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_USEGLYPHCHARS | MB_ERR_INVALID_CHARS;
    // The UTF code pages accept MB_ERR_INVALID_CHARS alone. For the others the remaining known
    // flags pass but do not alter the result.
    if ((flags & ~knownFlags) || (IsUtf(resolved) && (flags & ~MB_ERR_INVALID_CHARS))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    // With -1 the terminator is converted and counted too, so "a" gives 2. With an explicit length
    // the output ends in a zero only if the source bytes do.
    size_t length = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes);
    auto decoded = Decode(resolved, std::string_view(source, length), (flags & MB_ERR_INVALID_CHARS) != 0);
    if (!decoded) {
        // If the code page can be opened, strict mode met bad bytes; otherwise the code page
        // itself is refused. The resolved number is tested because IsValidCodePage rejects
        // placeholders.
        SetLastError(IsValidCodePage(resolved) ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(decoded->size());
    if (destinationChars == 0)
        return needed;
    // A buffer that is too small is left untouched, not filled in part.
    if (destinationChars < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(decoded->begin(), decoded->end(), destination);
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR destination,
    int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!source || sourceChars == 0 || sourceChars < -1 || destinationBytes < 0
        || (destinationBytes > 0 && !destination)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UINT resolved = ResolveCodePage(codePage);
    bool utf = IsUtf(resolved);
    if (utf && (defaultChar || usedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // WC_ERR_INVALID_CHARS is accepted for the UTF pages alone, so strict encoding cannot happen
    // for the others; their other flags are ignored.
    if ((utf && (flags & ~WC_ERR_INVALID_CHARS)) || (!utf && (flags & WC_ERR_INVALID_CHARS))) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    size_t length = sourceChars == -1 ? std::wcslen(source) + 1 : static_cast<size_t>(sourceChars);
    bool replaced = false;
    std::string replacement = utf ? "\xEF\xBF\xBD" : std::string(defaultChar ? defaultChar : "?", 1);
    // A one-byte '?' would misalign UTF-16 and UTF-32 output, so it is encoded to a full unit, 3F
    // 00 for 1200.
    if (!defaultChar && UnitSize(resolved) > 1)
        replacement = Encode(resolved, L"?", true, "", nullptr).value_or(replacement);
    auto encoded = Encode(
        resolved, std::wstring_view(source, length), (flags & WC_ERR_INVALID_CHARS) != 0, replacement, &replaced);
    if (!encoded) {
        SetLastError(IsValidCodePage(resolved) ? ERROR_NO_UNICODE_TRANSLATION : ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Set before the sizes are compared, so a size query or a buffer that is too small reports it
    // as well.
    if (usedDefaultChar)
        *usedDefaultChar = replaced;
    int needed = static_cast<int>(encoded->size());
    if (destinationBytes == 0)
        return needed;
    if (destinationBytes < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(encoded->begin(), encoded->end(), destination);
    return needed;
}

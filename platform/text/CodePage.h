#pragma once

// Code pages and the two conversion functions of KERNEL32, on glibc iconv.
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_MACCP = 2;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF7 = 65000;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x01;
constexpr DWORD MB_COMPOSITE = 0x02;
constexpr DWORD MB_USEGLYPHCHARS = 0x04;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_COMPOSITECHECK = 0x200;
constexpr DWORD WC_DEFAULTCHAR = 0x40;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x400;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// The locale's legacy code page, or 1252 when the locale is UTF-8 (or plain C), so that results
// do not depend on the machine.
UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT codePage);

int MultiByteToWideChar(
    UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination, int destinationChars);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceChars, LPSTR destination,
    int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);

namespace platform {

// The iconv name of a Windows code page, empty when there is none.
std::string CodePageCharset(UINT codePage);

// Whole-string conversions. Bytes that do not decode become U+FFFD; characters that do not
// encode become '?' (U+FFFD in UTF-8).
std::wstring DecodeBytes(UINT codePage, std::string_view bytes);
// The same with the given character for each unit that does not decode.
std::wstring DecodeBytes(UINT codePage, std::string_view bytes, wchar_t replacement);
std::string EncodeText(UINT codePage, std::wstring_view text);
// The same, failing on the first sequence that does not convert.
std::optional<std::wstring> DecodeBytesStrict(UINT codePage, std::string_view bytes);
std::optional<std::string> EncodeTextStrict(UINT codePage, std::wstring_view text);

inline std::wstring AnsiToWide(std::string_view bytes) { return DecodeBytes(CP_ACP, bytes); }
inline std::string WideToAnsi(std::wstring_view text) { return EncodeText(CP_ACP, text); }
inline std::wstring FromUtf8(std::string_view bytes) { return DecodeBytes(CP_UTF8, bytes); }
inline std::string ToUtf8(std::wstring_view text) { return EncodeText(CP_UTF8, text); }

}

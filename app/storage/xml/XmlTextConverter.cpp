/*
 * Converts between encoded bytes and wide text with the Windows code page functions, and UTF-32
 * through the platform helpers. Each direction has its own encoding name, looked up again on each
 * conversion. FromWide also records whether characters were lost, and that flag describes its
 * latest call only.
 */
#include "app/storage/xml/XmlTextConverter.h"

#include "app/storage/xml/XmlEncodingNames.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT Utf32LittleEndian = 12000;

// An unknown name is read and written in the ANSI code page.
UINT CodePageOf(const CString& name)
{
    // The -1 of an unknown name must be caught before the cast to an unsigned type.
    int codePage = CodePageFromEncodingName(name.Str());
    return codePage < 0 ? CP_ACP : static_cast<UINT>(codePage);
}

// Code pages whose converter cannot say whether it used a default character.
bool ReportsDefaultCharacter(UINT codePage)
{
    constexpr UINT silent[] = { 50220, 50221, 50222, 50225, 50227, 50229, 52936, 54936, CP_UTF7, CP_UTF8 };
    if (codePage >= 57002 && codePage <= 57011)
        return false;
    return std::find(std::begin(silent), std::end(silent), codePage) == std::end(silent);
}

}

XmlTextConverter::XmlTextConverter(const CString& targetEncoding, const CString& sourceEncoding)
    : m_targetEncoding(targetEncoding)
    , m_sourceEncoding(sourceEncoding)
{
}

CString XmlTextConverter::ToWide(std::string_view bytes)
{
    if (bytes.empty())
        return CString();
    UINT codePage = CodePageOf(m_sourceEncoding);
    if (codePage == XmlCodePageUtf32)
        return CString(std::wstring_view(platform::DecodeBytes(Utf32LittleEndian, bytes, L'?')));
    int length = static_cast<int>(bytes.size());
    // The first call only measures. With an explicit length, no terminating null is needed or
    // added.
    int count = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (count <= 0)
        return CString();
    std::vector<wchar_t> buffer(static_cast<size_t>(count));
    count = MultiByteToWideChar(codePage, 0, bytes.data(), length, buffer.data(), count);
    return CString(buffer.data(), std::max(count, 0));
}

std::string XmlTextConverter::FromWide(const CString& text)
{
    m_charactersLost = false;
    if (text.IsEmpty())
        return std::string();
    UINT codePage = CodePageOf(m_targetEncoding);
    if (codePage == XmlCodePageUtf32)
        return platform::EncodeText(Utf32LittleEndian, text.Str());
    BOOL usedDefault = FALSE;
    // Windows rejects this pointer for code pages such as UTF-8, so those get null. For them the
    // flag stays false, which means only that no loss was reported.
    LPBOOL lost = ReportsDefaultCharacter(codePage) ? &usedDefault : nullptr;
    int length = text.GetLength();
    int count = WideCharToMultiByte(codePage, 0, text.GetString(), length, nullptr, 0, nullptr, lost);
    // A failed conversion gives an empty string and leaves the flag false.
    if (count <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(count), '\0');
    count = WideCharToMultiByte(codePage, 0, text.GetString(), length, bytes.data(), count, nullptr, lost);
    bytes.resize(static_cast<size_t>(std::max(count, 0)));
    m_charactersLost = usedDefault != FALSE;
    return bytes;
}

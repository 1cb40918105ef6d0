/*
 * Converts between wide text and UTF-8 in two passes: the first call measures, the second fills a
 * buffer of that size.
 */
#include "app/storage/database/Utf8Text.h"

#include "platform/text/CodePage.h"

std::string WideToUtf8(const CString& text)
{
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string result(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.GetString(), -1, result.data(), bytes, nullptr, nullptr);
    // The measured size counts the terminator, which std::string keeps by itself: "abc" measures 4
    // and is cut to 3.
    result.resize(static_cast<size_t>(bytes - 1));
    return result;
}

CString Utf8ToWide(const char* text)
{
    int chars = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (chars <= 0)
        return CString();
    CString result;
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.GetBuffer(chars), chars);
    result.ReleaseBuffer();
    return result;
}

/*
 * Small helpers over XmlDocument for the exchange files: writing a number as an attribute, saving
 * the text, and reading the main element's name straight from the document's text.
 */
#include "app/storage/profiles/ExchangeFileXml.h"

#include "app/storage/xml/XmlDocument.h"

#include <algorithm>

void SetDecimalAttribute(XmlDocument& document, const wchar_t* name, int value)
{
    CString text;
    text.Format(L"%d", value);
    document.SetAttribute(document.GetMainPosition(), name, text);
}

bool SaveExchangeFile(const XmlDocument& document, const CString& path)
{
    CString result;
    int flags = 0;
    return XmlDocument::SaveFile(document.GetText(), result, path, flags);
}

// The result is a view, not a copy, and must not be used once the document is gone or changed.
std::wstring_view MainElementName(const XmlDocument& document)
{
    const XmlElementRecord* record = document.GetElementRecord(document.GetMainPosition());
    if (!record)
        return {};
    // The name as a search for the element reads it: after the "<" and any white space, up to a character that
    // ends a name.
    constexpr std::wstring_view kWhiteSpace = L" \t\r\n";
    constexpr std::wstring_view kNameEnds = L" \t\r\n<>=\\/?!\"';";
    const std::wstring_view text(document.GetText().GetString(), static_cast<size_t>(document.GetText().GetLength()));
    const size_t tagStart = std::min(text.size(), static_cast<size_t>(record->start) + 1);
    const std::wstring_view tag = text.substr(tagStart, static_cast<size_t>(std::max(record->StartTagLength() - 1, 0)));
    // A tag of only white space gives npos, which min turns into the tag's size, so substr yields
    // an empty name.
    const size_t start = std::min(tag.size(), tag.find_first_not_of(kWhiteSpace));
    // For the tag " macro a=1>" start is 1 and the next name end is at 6, which gives the five
    // characters "macro".
    return tag.substr(start, tag.find_first_of(kNameEnds, start) - start);
}

#pragma once

#include "platform/base/CString.h"

#include <optional>
#include <span>
#include <string_view>

struct XmlEntity {
    std::wstring_view name;
    char32_t codePoint;
};

// The character entities of HTML 4.01 plus "apos", as HTML writes them.
std::span<const XmlEntity> XmlEntityTable();

// The code point of an entity name: a name written all in lower case gives the small letter of a
// pair such as oslash/Oslash, any other spelling the capital.
std::optional<char32_t> FindXmlEntity(std::wstring_view name);

// Replaces each "&name;" reference (named, decimal or hexadecimal) by its character.
CString UnescapeXmlValue(std::wstring_view raw);
// '<', '&' and '>' as references.
CString EscapeXmlText(std::wstring_view text);
// As element text, and also the apostrophe and the double quote.
CString EscapeXmlAttribute(std::wstring_view text);
